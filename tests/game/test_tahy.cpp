// Turns and scoring, keys and clicks, played on the deal a generator stuck at 0
// gives (rows Z 0 0 1 1 2 2 3 3 4 4 5 / 5 6 6 7 7 ... / ... Y Y Z).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "falesna_obrazovka.h"
#include "hra.h"
#include "kontrola_hry.h"

using namespace dvojkar;

namespace {

constexpr Barva BARVA_OKNA = rgb(212, 208, 200);
constexpr int SHIFT = 16; // a key the board does nothing with

// One input on the board.
struct Krok {
    enum Druh { Klik, Klávesa } druh;
    float x = 0, y = 0;
    int kód = 0;
};
// A click in the middle of a cell, off the cell's corner so rounding counts.
Krok klik(int a, int b) {
    return {Krok::Klik, static_cast<float>(b * 14) + 6.5f, static_cast<float>(a * 20) + 9.75f};
}
Krok klikXY(float x, float y) {
    return {Krok::Klik, x, y};
}
Krok klávesa(int kód) {
    return {Krok::Klávesa, 0, 0, kód};
}
const Krok ENTER = klávesa(KlávesaEnter);

struct Tahy : ::testing::Test {
    FalešnáObrazovka o;
    Hra hra{o, [] { return 0.0; }};
    Modul& m = hra.m;
    bool tahVeHře = false; // the selector should be disabled

    void SetUp() override { hra.spusť(BARVA_OKNA); }

    void proveď(const Krok& k) {
        if (k.druh == Krok::Klik) {
            const bool vBloku = k.x < 168 && k.y < 120;
            hra.klik(k.x, k.y);
            tahVeHře = tahVeHře || vBloku;
        } else {
            hra.klávesa(k.kód);
            if (k.kód == KlávesaEnter) tahVeHře = true;
            if (k.kód == KlávesaN) tahVeHře = false;
        }
    }
    void proveď(const std::vector<Krok>& kroky) {
        for (const Krok& k : kroky) proveď(k);
    }
    // Moves the cursor with the keys alone: to the top-left corner, then down and right.
    void jdiNa(int a, int b) {
        proveď({klávesa(KlávesaPageUp), klávesa(KlávesaHome)});
        for (int i = 0; i < a; ++i) proveď(klávesa(KlávesaDolů));
        for (int i = 0; i < b; ++i) proveď(klávesa(KlávesaVpravo));
    }
    std::set<Pole> lícem() const {
        std::set<Pole> s;
        for (int a = 0; a < ŘÁDKŮ; ++a)
            for (int b = 0; b < SLOUPCŮ; ++b)
                if (m.odkryté[a][b] != RUB) s.insert({a, b});
        return s;
    }
};

struct Očekávání {
    int pípnutí;
    std::vector<int> pokusy; // of each player in play
    std::vector<int> body;
    int hráč;
    std::string zpráva;
    enum { Žádné, Modrá, Červená } pozadí;
    int otočena;
    std::set<Pole> lícem; // face-up cells
    Pole kurzor;
    bool volič;
};

struct Případ {
    const char* název;
    int hráčů;
    std::vector<Krok> kroky;
    Očekávání čekám;
};

} // namespace

TEST_F(Tahy, PravidlaTahu) {
    const Případ případy[] = {
        {"a match by clicks",
         1,
         {klik(0, 1), klik(0, 2)},
         {0, {1}, {1}, 0, "OK!", Očekávání::Modrá, 0, {{0, 1}, {0, 2}}, {0, 2}, false}},
        {"a mismatch shows first<>second and both cards",
         1,
         {klik(0, 0), klik(0, 1)},
         {0, {1}, {0}, 0, "Z<>0", Očekávání::Červená, 1, {{0, 0}, {0, 1}}, {0, 1}, false}},
        {"a mismatch names the first card first",
         1,
         {klik(1, 0), klik(0, 0)},
         {0, {1}, {0}, 0, "5<>Z", Očekávání::Červená, 1, {{1, 0}, {0, 0}}, {0, 0}, false}},
        {"one player keeps the turn after a mismatch",
         1,
         {klik(0, 0), klik(0, 1), klávesa(SHIFT)},
         {0, {1}, {0}, 0, "", Očekávání::Žádné, 0, {}, {0, 1}, false}},
        {"two players: a mismatch passes the turn once cleared",
         2,
         {klik(0, 0), klik(0, 1), klávesa(SHIFT)},
         {0, {1, 0}, {0, 0}, 1, "", Očekávání::Žádné, 0, {}, {0, 1}, false}},
        {"the same player goes on after a match",
         2,
         {klik(0, 1), klik(0, 2), klik(0, 3), klik(0, 4)},
         {0,
          {2, 0},
          {2, 0},
          0,
          "OK!",
          Očekávání::Modrá,
          0,
          {{0, 1}, {0, 2}, {0, 3}, {0, 4}},
          {0, 4},
          false}},
        {"picking the first card again beeps and counts nothing",
         1,
         {klik(0, 1), klik(0, 1)},
         {1, {0}, {0}, 0, "", Očekávání::Žádné, 1, {{0, 1}}, {0, 1}, false}},
        {"picking the first card again by Enter",
         1,
         {klik(2, 2), ENTER, ENTER},
         {2, {0}, {0}, 0, "", Očekávání::Žádné, 1, {{2, 2}}, {2, 2}, false}},
        {"a found pair in phase A beeps",
         1,
         {klik(0, 1), klik(0, 2), klik(0, 1)},
         {1, {1}, {1}, 0, "", Očekávání::Žádné, 0, {{0, 1}, {0, 2}}, {0, 1}, false}},
        {"a found pair in phase B beeps and keeps the first card up",
         1,
         {klik(0, 1), klik(0, 2), klik(0, 3), klik(0, 2)},
         {1, {1}, {1}, 0, "", Očekávání::Žádné, 1, {{0, 1}, {0, 2}, {0, 3}}, {0, 2}, false}},
        {"...and the turn goes on to a pair after the beep",
         1,
         {klik(0, 1), klik(0, 2), klik(0, 3), klik(0, 2), klik(0, 4)},
         {1,
          {2},
          {2},
          0,
          "OK!",
          Očekávání::Modrá,
          0,
          {{0, 1}, {0, 2}, {0, 3}, {0, 4}},
          {0, 4},
          false}},
        {"Enter on a shown mismatch passes the turn, then turns the second card as the first",
         2,
         {ENTER, klávesa(KlávesaVpravo), ENTER, ENTER},
         {0, {1, 0}, {0, 0}, 1, "", Očekávání::Žádné, 1, {{0, 1}}, {0, 1}, false}},
        {"...which the new player can then pair",
         2,
         {ENTER, klávesa(KlávesaVpravo), ENTER, ENTER, klik(0, 2)},
         {0, {1, 1}, {0, 1}, 1, "OK!", Očekávání::Modrá, 0, {{0, 1}, {0, 2}}, {0, 2}, false}},
        {"a click on a shown mismatch settles it first",
         2,
         {klik(0, 0), klik(0, 1), klik(0, 2)},
         {0, {1, 0}, {0, 0}, 1, "", Očekávání::Žádné, 1, {{0, 2}}, {0, 2}, false}},
        {"N on a shown mismatch: the turn passes, then a new deal makes the first player current",
         3,
         {klik(0, 0), klik(0, 1), klávesa(SHIFT), klik(0, 3), klik(0, 5), klávesa(KlávesaN)},
         {0, {0, 0, 0}, {0, 0, 0}, 0, "", Očekávání::Žádné, 0, {}, {0, 0}, true}},
        {"N on a shown OK! deals afresh",
         1,
         {klik(0, 1), klik(0, 2), klávesa(KlávesaN)},
         {0, {0}, {0}, 0, "", Očekávání::Žádné, 0, {}, {0, 0}, true}},
        {"a click beyond the block settles a mismatch and makes no move",
         2,
         {klik(0, 0), klik(0, 1), klikXY(170, 50)},
         {0, {1, 0}, {0, 0}, 1, "", Očekávání::Žádné, 0, {}, {0, 1}, false}},
        {"a click beyond the block clears OK! and leaves the cursor",
         1,
         {klik(0, 1), klik(0, 2), klikXY(170, 10)},
         {0, {1}, {1}, 0, "", Očekávání::Žádné, 0, {{0, 1}, {0, 2}}, {0, 2}, false}},
        {"clicks beyond the block or below it are no move: the selector stays enabled",
         1,
         {klikXY(170, 10), klikXY(168, 0), klikXY(50, 120), klikXY(176.9f, 128.9f)},
         {0, {0}, {0}, 0, "", Očekávání::Žádné, 0, {}, {0, 0}, true}},
        {"a click just inside the block's corner is the bottom-right card",
         1,
         {klikXY(167.9f, 119.9f)},
         {0, {0}, {0}, 0, "", Očekávání::Žádné, 1, {{5, 11}}, {5, 11}, false}},
        {"positions round down to the cell",
         1,
         {klikXY(13.99f, 19.99f), klikXY(14.0f, 0.0f), klikXY(0.0f, 20.0f)},
         {0, {1}, {0}, 0, "", Očekávání::Žádné, 1, {{1, 0}}, {1, 0}, false}},
        {"Shift clears a shown OK! and nothing more",
         1,
         {klik(0, 1), klik(0, 2), klávesa(SHIFT)},
         {0, {1}, {1}, 0, "", Očekávání::Žádné, 0, {{0, 1}, {0, 2}}, {0, 2}, false}},
        {"other keys before the first move change nothing",
         1,
         {klávesa(SHIFT), klávesa(0), klávesa(27), klávesa('A'), klávesa(77), klávesa(79),
          klávesa(12), klávesa(41), klávesa(-1)},
         {0, {0}, {0}, 0, "", Očekávání::Žádné, 0, {}, {0, 0}, true}},
        {"cursor keys are no move",
         1,
         {klávesa(KlávesaVpravo), klávesa(KlávesaDolů), klávesa(KlávesaEnd),
          klávesa(KlávesaPageDown), klávesa(KlávesaHome), klávesa(KlávesaPageUp),
          klávesa(KlávesaNahoru), klávesa(KlávesaVlevo)},
         {0, {0}, {0}, 0, "", Očekávání::Žádné, 0, {}, {5, 11}, true}},
        {"a cursor key clears a mismatch, then moves",
         1,
         {klik(0, 0), klik(0, 1), klávesa(KlávesaDolů)},
         {0, {1}, {0}, 0, "", Očekávání::Žádné, 0, {}, {1, 1}, false}},
    };

    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        o = FalešnáObrazovka{};
        hra.spusť(BARVA_OKNA);
        hra.nastav_počet_hráčů(p.hráčů);
        tahVeHře = false;
        for (const Krok& k : p.kroky) {
            proveď(k);
            ASSERT_TRUE(stavSedí(hra, o, !tahVeHře));
        }
        const Očekávání& č = p.čekám;
        EXPECT_EQ(o.pípnutí, č.pípnutí);
        for (int i = 0; i < p.hráčů; ++i) {
            EXPECT_EQ(m.pokusy[i], č.pokusy.at(i)) << "player " << i;
            EXPECT_EQ(o.body[i], std::to_string(č.body.at(i))) << "player " << i;
        }
        EXPECT_EQ(m.hráč, č.hráč);
        for (int i = 0; i < MAX_HRÁČŮ; ++i) EXPECT_EQ(o.tučné[i], i == č.hráč) << i;
        EXPECT_EQ(o.zpráva, č.zpráva);
        const Barva pozadí[] = {BARVA_OKNA, m.modrá, m.červená};
        EXPECT_EQ(o.pozadíZprávyBarva, pozadí[č.pozadí]);
        EXPECT_EQ(m.otočena, č.otočena);
        EXPECT_EQ(lícem(), č.lícem);
        EXPECT_EQ((Pole{m.řádek, m.sloupec}), č.kurzor);
        EXPECT_EQ((Pole{m.starý_řádek, m.starý_sloupec}), č.kurzor);
        EXPECT_EQ(o.volič, č.volič);
        EXPECT_EQ(o.vyhodnocení, 0);
    }
}

// With three players, each mismatch hands the turn on when it is cleared, and
// the bold mark goes with it; while a mismatch is shown it stays put.
TEST_F(Tahy, TřiHráčiSeStřídajíDokola) {
    hra.nastav_počet_hráčů(3);
    const Pole neshody[][2] = {
        {{0, 0}, {0, 1}}, {{0, 3}, {0, 5}}, {{1, 1}, {1, 3}}, {{2, 1}, {2, 3}}};
    int hráč = 0;
    for (const auto& [první, druhá] : neshody) {
        SCOPED_TRACE(::testing::Message() << "player " << hráč);
        proveď({klik(první.a, první.b), klik(druhá.a, druhá.b)});
        ASSERT_TRUE(stavSedí(hra, o, false));
        EXPECT_EQ(m.čeká_obrácení, -1);
        EXPECT_EQ(m.hráč, hráč);
        EXPECT_TRUE(o.tučné[hráč]);
        proveď(klávesa(SHIFT));
        ASSERT_TRUE(stavSedí(hra, o, false));
        hráč = (hráč + 1) % 3;
        EXPECT_EQ(m.hráč, hráč);
        for (int i = 0; i < MAX_HRÁČŮ; ++i) EXPECT_EQ(o.tučné[i], i == hráč) << i;
        // The two cards are face down again, the second one still highlighted.
        EXPECT_EQ(o.buňky[první.a][první.b].znak, '?');
        EXPECT_EQ(o.buňky[první.a][první.b].pozadí, m.modrá);
        EXPECT_EQ(o.buňky[druhá.a][druhá.b].znak, '?');
        EXPECT_EQ(o.buňky[druhá.a][druhá.b].pozadí, m.purpurová);
    }
    EXPECT_EQ(hráč, 1); // four mismatches: 0 → 1 → 2 → 0 → 1
    EXPECT_EQ(m.pokusy[0], 2);
    EXPECT_EQ(m.pokusy[1], 1);
    EXPECT_EQ(m.pokusy[2], 1);
}

// The arrows wrap round the edges; Page Up/Down and Home/End jump to them.
// Only the highlight moves.
TEST_F(Tahy, KlávesyKurzoru) {
    struct Pohyb {
        Pole z;
        int kód;
        Pole na;
    };
    const Pohyb pohyby[] = {
        {{0, 0}, KlávesaVlevo, {0, 11}},  {{0, 0}, KlávesaNahoru, {5, 0}},
        {{5, 11}, KlávesaVpravo, {5, 0}}, {{5, 11}, KlávesaDolů, {0, 11}},
        {{0, 11}, KlávesaVpravo, {0, 0}}, {{5, 0}, KlávesaDolů, {0, 0}},
        {{2, 5}, KlávesaVlevo, {2, 4}},   {{2, 5}, KlávesaVpravo, {2, 6}},
        {{2, 5}, KlávesaNahoru, {1, 5}},  {{2, 5}, KlávesaDolů, {3, 5}},
        {{3, 4}, KlávesaPageUp, {0, 4}},  {{3, 4}, KlávesaPageDown, {5, 4}},
        {{3, 4}, KlávesaHome, {3, 0}},    {{3, 4}, KlávesaEnd, {3, 11}},
        {{0, 0}, KlávesaPageUp, {0, 0}},  {{5, 11}, KlávesaEnd, {5, 11}},
    };
    // Some cards face up, so the move must keep what the old cell shows.
    proveď({klik(0, 1), klik(0, 2), klik(3, 5)});
    for (const Pohyb& p : pohyby) {
        SCOPED_TRACE(::testing::Message() << p.z << " key " << p.kód);
        m.řádek = static_cast<int16_t>(p.z.a);
        m.sloupec = static_cast<int16_t>(p.z.b);
        hra.posuň_kurzor(m.starý_řádek, m.starý_sloupec, m.řádek, m.sloupec);
        const int pípnutí = o.pípnutí;
        const std::set<Pole> předtím = lícem();
        proveď(klávesa(p.kód));
        EXPECT_EQ((Pole{m.řádek, m.sloupec}), p.na);
        EXPECT_EQ(lícem(), předtím);
        EXPECT_EQ(o.pípnutí, pípnutí);
        EXPECT_EQ(m.otočena, 1);
        ASSERT_TRUE(stavSedí(hra, o, false));
    }
}

// The attempts of a player stop at the largest count instead of wrapping to a
// negative one, with a mismatch and with a pair found.
TEST_F(Tahy, PokusySeZastavíNaNejvětšímPočtu) {
    constexpr int32_t NEJVÍC = std::numeric_limits<int32_t>::max();
    m.pokusy[0] = NEJVÍC - 1;
    proveď({klik(0, 0), klik(0, 1)}); // Z and 0: a mismatch
    EXPECT_EQ(m.pokusy[0], NEJVÍC);
    proveď({klik(0, 1), klik(0, 2)}); // settles it, then 0 and 0: a pair
    EXPECT_EQ(m.pokusy[0], NEJVÍC);
    EXPECT_EQ(m.body[0], 1);
    EXPECT_EQ(m.nalezeno, 1);
}

// Finding every pair in turn: the score counts up as text, the evaluation
// opens on the 36th with everything face up, and the next deal is clean, with
// the selector enabled again.
TEST_F(Tahy, PoslednímPáremKončíHraANásledujeNovéRozdání) {
    hra.nastav_počet_hráčů(2);
    // Player 0 misses once, so player 1 finds every pair.
    proveď({klik(0, 0), klik(0, 1)});
    int přiKonci = 0;
    o.přiVyhodnocení = [&] {
        ++přiKonci;
        EXPECT_TRUE(stavSedí(hra, o, false));
        EXPECT_EQ(m.nalezeno, PÁRŮ);
        EXPECT_EQ(o.body[1], "36");
        EXPECT_EQ(o.body[0], "0");
        EXPECT_EQ(m.pokusy[1], 36);
        EXPECT_EQ(m.pokusy[0], 1);
        EXPECT_EQ(o.zpráva, "OK!");
        EXPECT_EQ(m.hráč, 1);
        EXPECT_FALSE(o.volič);
        for (int a = 0; a < ŘÁDKŮ; ++a)
            for (int b = 0; b < SLOUPCŮ; ++b) EXPECT_EQ(o.buňky[a][b].znak, m.karty[a][b]);
    };
    const int smazání = o.smazání;
    for (int j = 0; j < PÁRŮ; ++j) {
        SCOPED_TRACE(::testing::Message() << "pair " << symbolPáru(j));
        const Pole p1 = prvníKartaPáru(j), p2 = druháKartaPáru(j);
        // Alternate keys and clicks.
        if (j % 2) {
            jdiNa(p1.a, p1.b);
            proveď(ENTER);
        } else {
            proveď(klik(p1.a, p1.b));
        }
        ASSERT_EQ(m.karty[p1.a][p1.b], symbolPáru(j));
        ASSERT_EQ(m.karty[p2.a][p2.b], symbolPáru(j));
        proveď(klik(p2.a, p2.b));
        if (j < PÁRŮ - 1) {
            ASSERT_TRUE(stavSedí(hra, o, false));
            EXPECT_EQ(o.body[1], std::to_string(j + 1));
            EXPECT_EQ(o.vyhodnocení, 0);
        }
    }
    EXPECT_EQ(přiKonci, 1);
    EXPECT_EQ(o.vyhodnocení, 1);
    // The last pair, then the end, then the next deal; nothing between.
    ASSERT_GE(o.události.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(o.události.end() - 3, o.události.end()),
              (std::vector<std::string>{std::string("shoda 1 ") + symbolPáru(PÁRŮ - 1), "konec",
                                        "rozdáno"}));
    EXPECT_EQ(o.smazání, smazání + 1);
    // A clean deal: the selector enabled, nothing up, no scores, no message.
    EXPECT_TRUE(stavSedí(hra, o, true));
    EXPECT_EQ(m.nalezeno, 0);
    EXPECT_TRUE(lícem().empty());
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        EXPECT_EQ(o.body[i], "0");
        EXPECT_EQ(m.pokusy[i], 0);
    }
    EXPECT_EQ(m.hráč, 0);
    EXPECT_EQ(m.počet_hráčů, 2);
    EXPECT_EQ(o.zpráva, "");
    EXPECT_EQ((Pole{m.řádek, m.sloupec}), (Pole{0, 0}));
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b)
            EXPECT_EQ(o.buňky[a][b].pozadí, a == 0 && b == 0 ? m.purpurová : -1) << Pole{a, b};
    // And the new game plays: the selector goes off with its first card.
    proveď(ENTER);
    EXPECT_TRUE(stavSedí(hra, o, false));
    EXPECT_EQ(m.otočena, 1);
}

// What the rules report to the screen besides the picture, in the order it
// happened, for the inputs that bring something: a screen reader's narration
// is built on these alone.
TEST_F(Tahy, UdálostiTahu) {
    struct Případ {
        const char* název;
        int hráčů;
        std::vector<Krok> kroky;
        std::vector<std::string> události;
    };
    const Případ případy[] = {
        {"a first card alone reports nothing", 1, {klik(0, 1)}, {}},
        {"a match, with the player and the symbol", 2, {klik(0, 1), klik(0, 2)}, {"shoda 0 0"}},
        {"a mismatch names the first card first", 1, {klik(1, 0), klik(0, 0)}, {"neshoda 5 Z"}},
        {"the next input turns them back and passes the turn",
         3,
         {klik(0, 0), klik(0, 1), klávesa(SHIFT)},
         {"neshoda Z 0", "obráceny 1"}},
        {"one player keeps the turn",
         1,
         {klik(0, 0), klik(0, 1), klik(5, 5)},
         {"neshoda Z 0", "obráceny 0"}},
        {"the turn wraps round to the first player",
         2,
         {klik(0, 0), klik(0, 1), klik(0, 0), klik(0, 3), ENTER},
         {"neshoda Z 0", "obráceny 1", "neshoda Z 1", "obráceny 0"}},
        {"the player after a match keeps it",
         2,
         {klik(0, 1), klik(0, 2), klik(0, 3), klik(0, 4)},
         {"shoda 0 0", "shoda 0 1"}},
        {"a beep on a face-up card reports no event", 1, {klik(0, 1), klik(0, 1)}, {}},
        {"N settles a mismatch, then deals",
         2,
         {klik(0, 0), klik(0, 1), klávesa(KlávesaN)},
         {"neshoda Z 0", "obráceny 1", "rozdáno"}},
        {"N alone deals", 1, {klávesa(KlávesaN)}, {"rozdáno"}},
        {"a click off the board settles and reports only that",
         2,
         {klik(0, 0), klik(0, 1), klikXY(500, 5)},
         {"neshoda Z 0", "obráceny 1"}},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        proveď(klávesa(KlávesaN));
        hra.nastav_počet_hráčů(p.hráčů);
        o.události.clear();
        proveď(p.kroky);
        EXPECT_EQ(o.události, p.události);
    }
}

// The start-up deal reports itself once, after the board is drawn.
TEST(UdálostiSpuštění, SpuštěníJeRozdání) {
    FalešnáObrazovka o;
    Hra hra{o, [] { return 0.0; }};
    hra.spusť(BARVA_OKNA);
    EXPECT_EQ(o.události, std::vector<std::string>{"rozdáno"});
}
