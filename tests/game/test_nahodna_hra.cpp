// Long random play: keys of the board's table and others, clicks anywhere on
// the 177 × 129 surface, new games and attempts to change the number of players
// at any time (ignored once a game is under way), with
// one to ten players. After every event the record and the picture must agree
// with the rules; a failure names the seed of its sequence and the event.
//
// CI plays a bounded number of events. A longer run, or one sequence again:
//   DVOJKAR_UDALOSTI=1000000 ctest --test-dir build -R NáhodnáHra --output-on-failure
//   DVOJKAR_SEMINKO=<seed> DVOJKAR_UDALOSTI=<events> ctest --test-dir build -R NáhodnáHra
// (DVOJKAR_SEMINKO sets the seed of the first sequence; the others follow it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "falesna_obrazovka.h"
#include "hra.h"
#include "kontrola_hry.h"

using namespace dvojkar;

namespace {

constexpr Barva BARVA_OKNA = rgb(240, 240, 240);
constexpr int64_t UDÁLOSTÍ_V_CI = 120000;
constexpr int64_t UDÁLOSTÍ_NA_SEKVENCI = 4000;

// What the cursor keys do, as a table: the row or the column each sets, or
// the step it takes round the board.
struct KlávesaKurzoru {
    int kód;
    bool řádek;  // the row, or else the column
    bool krokem; // a step round the board, or else a row or column to go to
    int hodnota;
};
constexpr KlávesaKurzoru KLÁVESY_KURZORU[] = {
    {KlávesaPageUp, true, false, 0}, {KlávesaPageDown, true, false, 5},
    {KlávesaEnd, false, false, 11},  {KlávesaHome, false, false, 0},
    {KlávesaVlevo, false, true, -1}, {KlávesaNahoru, true, true, -1},
    {KlávesaVpravo, false, true, 1}, {KlávesaDolů, true, true, 1},
};

// The cursor at k after the key kód; any other key leaves it.
Pole poKlávese(Pole k, int kód) {
    for (const KlávesaKurzoru& t : KLÁVESY_KURZORU) {
        if (t.kód != kód) continue;
        int& souřadnice = t.řádek ? k.a : k.b;
        const int délka = t.řádek ? 6 : 12;
        souřadnice = t.krokem ? (souřadnice + délka + t.hodnota) % délka : t.hodnota;
    }
    return k;
}

int64_t zProstředí(const char* jméno, int64_t výchozí) {
    const char* hodnota = std::getenv(jméno);
    if (!hodnota || !*hodnota) return výchozí;
    return std::strtoll(hodnota, nullptr, 0);
}

const int KLÁVESY_TABULKY[] = {KlávesaEnter,  KlávesaPageUp, KlávesaPageDown,
                               KlávesaEnd,    KlávesaHome,   KlávesaVlevo,
                               KlávesaNahoru, KlávesaVpravo, KlávesaDolů};
// Codes the board does nothing with, the table's neighbours among them.
const int JINÉ_KLÁVESY[] = {0,  8,  9,  12, 14, 16, 17,  18,  27, 32,
                            41, 45, 46, 65, 77, 79, 110, 255, -1};
// Edges of the block and of the surface.
const float OKRAJE_X[] = {0.0f, 13.999f, 14.0f, 167.0f, 167.99f, 168.0f, 170.0f, 176.99f};
const float OKRAJE_Y[] = {0.0f, 19.999f, 20.0f, 119.0f, 119.99f, 120.0f, 128.99f};

struct Událost {
    enum Druh { Klávesa, Klik, Hráči } druh;
    int kód = 0; // key code or number of players
    float x = 0, y = 0;
};

std::string popis(const Událost& u) {
    std::ostringstream s;
    switch (u.druh) {
    case Událost::Klávesa:
        s << "key " << u.kód;
        break;
    case Událost::Klik:
        s.precision(9);
        s << "click at (" << u.x << ", " << u.y << ")";
        break;
    case Událost::Hráči:
        s << "players set to " << u.kód;
        break;
    }
    return s.str();
}

// One sequence of events from its seed.
class Sekvence {
public:
    explicit Sekvence(uint64_t semínko)
        : los(semínko), rozdávání(semínko ^ 0x5DEECE66Dull),
          hra(o, [this] { return std::generate_canonical<double, 53>(rozdávání); }) {}

    // Plays `událostí` events, checking after each; false on the first failure.
    bool hraj(int64_t událostí) {
        hra.spusť(BARVA_OKNA);
        hra.nastav_počet_hráčů(std::uniform_int_distribution<int>(1, MAX_HRÁČŮ)(los));
        o.přiVyhodnocení = [this] { naKonci(); };
        if (!zkontroluj("after start-up")) return false;
        for (int64_t i = 0; i < událostí; ++i) {
            const Událost u = další();
            if (!proveď(u)) {
                ADD_FAILURE() << "event " << i << ": " << popis(u) << "\n" << chyba;
                return false;
            }
        }
        return true;
    }

    int konců = 0; // games played to the last pair
    int nejvícHráčů = 0;

private:
    Událost další() {
        const int k = std::uniform_int_distribution<int>(0, 999)(los);
        auto náhodně = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(los); };
        if (k < 350) {
            // A useful click: the partner of the first card, or any face-down one.
            const Modul& m = hra.m;
            Pole cíl{náhodně(ŘÁDKŮ), náhodně(SLOUPCŮ)};
            if (m.otočena && !m.čeká_obrácení && náhodně(10) < 7) {
                for (int a = 0; a < ŘÁDKŮ; ++a)
                    for (int b = 0; b < SLOUPCŮ; ++b)
                        if (m.karty[a][b] == m.karty[m.první_řádek][m.první_sloupec] &&
                            (a != m.první_řádek || b != m.první_sloupec))
                            cíl = {a, b};
            } else {
                for (int pokus = 0; pokus < 20 && m.odkryté[cíl.a][cíl.b] != RUB; ++pokus)
                    cíl = {náhodně(ŘÁDKŮ), náhodně(SLOUPCŮ)};
            }
            std::uniform_real_distribution<float> v(0.0f, 1.0f);
            return {Událost::Klik, 0, (static_cast<float>(cíl.b) + v(los)) * 14.0f,
                    (static_cast<float>(cíl.a) + v(los)) * 20.0f};
        }
        if (k < 550) {
            std::uniform_real_distribution<float> x(0.0f, 177.0f), y(0.0f, 129.0f);
            return {Událost::Klik, 0, x(los), y(los)};
        }
        if (k < 580) {
            const float x = náhodně(2) ? OKRAJE_X[náhodně(std::size(OKRAJE_X))]
                                       : static_cast<float>(náhodně(177));
            const float y = náhodně(2) ? OKRAJE_Y[náhodně(std::size(OKRAJE_Y))]
                                       : static_cast<float>(náhodně(129));
            return {Událost::Klik, 0, x, y};
        }
        if (k < 700) return {Událost::Klávesa, KlávesaEnter};
        if (k < 920)
            return {Událost::Klávesa, KLÁVESY_TABULKY[náhodně(std::size(KLÁVESY_TABULKY))]};
        if (k < 970) return {Událost::Klávesa, JINÉ_KLÁVESY[náhodně(std::size(JINÉ_KLÁVESY))]};
        if (k < 972) return {Událost::Klávesa, KlávesaN};
        // Any time, also while a game is under way and the rules must ignore it.
        return {Událost::Hráči, 1 + náhodně(MAX_HRÁČŮ)};
    }

    bool proveď(const Událost& u) {
        const Modul& m = hra.m;
        pokusůPředUdálostí = součetPokusů();
        const int pípnutíPředtím = o.pípnutí;
        const int nalezenoPředtím = m.nalezeno;
        const int konecPředtím = konců;
        bool tah = false, nováHra = false;

        // What the event should do, worked out from the state before it:
        // settling turns a shown mismatch back and passes the turn, then a key
        // moves the cursor by the table and a click in the block picks a cell.
        // The selector settles nothing.
        const bool neshoda = u.druh != Událost::Hráči && m.čeká_obrácení != 0;
        const Pole první{m.první_řádek, m.první_sloupec};
        const int hráč = neshoda ? (m.hráč + 1) % m.počet_hráčů : m.hráč;
        Pole kurzor{m.řádek, m.sloupec};
        const Pole druhá = kurzor;
        if (u.druh == Událost::Klávesa) {
            kurzor = poKlávese(kurzor, u.kód);
        } else if (u.druh == Událost::Klik && u.x < 168.0f && u.y < 120.0f) {
            kurzor = {static_cast<int>(u.y / 20.0f), static_cast<int>(u.x / 14.0f)};
        }
        // A pick beeps on a card that is still up once the mismatch is back down.
        const bool lícem = m.odkryté[kurzor.a][kurzor.b] != RUB &&
                           !(neshoda && (kurzor == první || kurzor == druhá));
        switch (u.druh) {
        case Událost::Klávesa:
            hra.klávesa(u.kód);
            tah = u.kód == KlávesaEnter;
            nováHra = u.kód == KlávesaN;
            break;
        case Událost::Klik:
            hra.klik(u.x, u.y);
            tah = u.x < 168.0f && u.y < 120.0f;
            break;
        case Událost::Hráči: {
            const int předtím = m.počet_hráčů;
            hra.nastav_počet_hráčů(u.kód);
            if (!tahVeHře && m.počet_hráčů != u.kód)
                return selži("the number of players did not change");
            if (tahVeHře && m.počet_hráčů != předtím)
                return selži("the number of players changed from " + std::to_string(předtím) +
                             " during a game");
            break;
        }
        }
        // The move that finds the last pair ends the game, and a new one is dealt.
        nováHra = nováHra || konců != konecPředtím;
        if (konců > konecPředtím + 1) return selži("the evaluation opened twice");
        tahVeHře = !nováHra && (tahVeHře || tah);
        if (m.počet_hráčů > nejvícHráčů) nejvícHráčů = m.počet_hráčů;

        // A move counts at most one attempt or beeps once, and nothing else
        // does either; a pair found takes an attempt.
        const int pokusů = součetPokusů() - pokusůPředUdálostí;
        const int pípnutí = o.pípnutí - pípnutíPředtím;
        if (pípnutí != (tah && lícem ? 1 : 0) || (pípnutí && pokusů))
            return selži("beeped " + std::to_string(pípnutí) + " times");
        if (nováHra) {
            if (součetPokusů() != 0 || m.nalezeno != 0 || m.hráč != 0 || m.otočena != 0 ||
                m.řádek != 0 || m.sloupec != 0)
                return selži("the new game is not clean");
        } else {
            if (m.hráč != hráč)
                return selži("player " + std::to_string(m.hráč) + " on turn, expected " +
                             std::to_string(hráč));
            if (Pole{m.řádek, m.sloupec} != kurzor) {
                std::ostringstream s;
                s << "cursor at " << Pole{m.řádek, m.sloupec} << ", expected " << kurzor;
                return selži(s.str());
            }
            if (tah && m.odkryté[kurzor.a][kurzor.b] == RUB)
                return selži("the picked card is face down");
            if (pokusů != 0 && !(tah && pokusů == 1))
                return selži("attempts changed by " + std::to_string(pokusů));
            const int nalezeno = m.nalezeno - nalezenoPředtím;
            if (nalezeno != 0 && !(nalezeno == 1 && tah && pokusů == 1))
                return selži("nalezeno went from " + std::to_string(nalezenoPředtím) + " to " +
                             std::to_string(m.nalezeno));
        }
        return zkontroluj("");
    }

    // The evaluation opens on the 36th pair with the whole board face up.
    void naKonci() {
        ++konců;
        const Modul& m = hra.m;
        if (m.nalezeno != PÁRŮ)
            chybaNaKonci += "evaluation with " + std::to_string(m.nalezeno) + " pairs\n";
        if (o.zpráva != "OK!") chybaNaKonci += "evaluation without OK!\n";
        if (součetPokusů() != pokusůPředUdálostí + 1)
            chybaNaKonci += "the last pair counted no attempt\n";
        const auto r = stavSedí(hra, o, false);
        if (!r) chybaNaKonci += std::string("at the evaluation: ") + r.message();
    }

    bool zkontroluj(const std::string& kde) {
        if (!chybaNaKonci.empty()) return selži(chybaNaKonci);
        const auto r = stavSedí(hra, o, !tahVeHře);
        if (r) return true;
        return selži(kde + r.message());
    }

    bool selži(const std::string& co) {
        chyba = co;
        return false;
    }

    int součetPokusů() const {
        int s = 0;
        for (int32_t p : hra.m.pokusy) s += p;
        return s;
    }

    std::mt19937_64 los;       // the events
    std::mt19937_64 rozdávání; // the deals
    FalešnáObrazovka o;
    Hra hra;
    int pokusůPředUdálostí = 0;
    bool tahVeHře = false; // a move was made in this game: the selector is off
    std::string chyba, chybaNaKonci;
};

} // namespace

TEST(NáhodnáHra, PravidlaPlatíPoKaždéUdálosti) {
    const int64_t celkem = zProstředí("DVOJKAR_UDALOSTI", UDÁLOSTÍ_V_CI);
    const auto první = static_cast<uint64_t>(zProstředí("DVOJKAR_SEMINKO", 20261218));
    int konců = 0, nejvícHráčů = 0;
    int64_t odehráno = 0;
    for (uint64_t semínko = první; odehráno < celkem; ++semínko) {
        const int64_t událostí = std::min(UDÁLOSTÍ_NA_SEKVENCI, celkem - odehráno);
        Sekvence s(semínko);
        const bool prošla = s.hraj(událostí);
        ASSERT_TRUE(prošla) << "seed " << semínko << " (replay: DVOJKAR_SEMINKO=" << semínko
                            << " DVOJKAR_UDALOSTI=" << událostí << ")";
        konců += s.konců;
        nejvícHráčů = std::max(nejvícHráčů, s.nejvícHráčů);
        odehráno += událostí;
    }
    // The run reached the end of games and many players, or it proved little.
    if (celkem >= UDÁLOSTÍ_V_CI) {
        EXPECT_GT(konců, 0);
        EXPECT_EQ(nejvícHráčů, MAX_HRÁČŮ);
    }
    std::printf("%lld events, %d games played to the end\n", static_cast<long long>(odehráno),
                konců);
}
