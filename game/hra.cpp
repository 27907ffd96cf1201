#include "hra.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace dvojkar {

Barva paleta(int index) {
    static constexpr Barva barvy[16] = {
        rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
        rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
        rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
    };
    return index >= 0 && index < 16 ? barvy[index] : barvy[0];
}

namespace {

// floor(u * n) kept inside 0 .. n-1 whatever the generator returns.
int16_t náhodnýIndex(double u, int16_t n) {
    if (!(u > 0.0)) return 0; // also NaN
    if (u >= 1.0) return static_cast<int16_t>(n - 1);
    // u * n is positive here, so truncation is the floor (and far cheaper).
    auto i = static_cast<int16_t>(u * n);
    return i < n ? i : static_cast<int16_t>(n - 1);
}

// The pairs in reading order, each symbol in two neighbouring cells: a
// counter from 48 in steps of a half, jumping from 57.5 ('9') to 65 ('A').
constexpr std::array<char, ŘÁDKŮ* SLOUPCŮ> USPOŘÁDANÉ = [] {
    std::array<char, ŘÁDKŮ * SLOUPCŮ> karty{};
    float s = 48.0f;
    for (char& karta : karty) {
        karta = static_cast<char>(static_cast<int>(s));
        s = s == 57.5f ? 65.0f : s + 0.5f;
    }
    return karty;
}();
static_assert(USPOŘÁDANÉ[0] == '0' && USPOŘÁDANÉ[19] == '9' && USPOŘÁDANÉ[20] == 'A' &&
              USPOŘÁDANÉ[71] == 'Z');

} // namespace

SplitMix SplitMix::zHodin() {
    return {static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
}

Hra::Hra(Obrazovka& obrazovka, Náhoda náhoda)
    : obrazovka(obrazovka), náhoda(std::move(náhoda)), vlastní(SplitMix::zHodin()) {}

Hra::Náhoda Hra::náhodaZHodin() {
    return SplitMix::zHodin();
}

void Hra::spusť(Barva barva_okna) {
    m.modrá = paleta(9);
    m.azurová = paleta(11);
    m.červená = paleta(12);
    m.purpurová = paleta(13);
    m.žlutá = paleta(14);
    m.barva_okna = barva_okna;
    m.šířka = ŠÍŘKA_BUŇKY;
    m.výška = VÝŠKA_BUŇKY;
    nová_hra();
}

void Hra::pišZnak(char znak, int16_t a, int16_t b, Barva popředí, Barva pozadí) {
    const int y = a * m.výška;
    const int x = b * m.šířka;
    if (pozadí >= 0) obrazovka.vyplň(x, y, m.šířka, m.výška, pozadí);
    obrazovka.tiskni(x, y, znak, popředí);
}

void Hra::posuň_kurzor(int16_t& starý_a, int16_t& starý_b, int16_t& a, int16_t& b) {
    const char c1 = m.odkryté[starý_a][starý_b];
    const char c2 = m.odkryté[a][b];
    pišZnak(c1, starý_a, starý_b, barvaZnaku(c1), m.modrá);
    pišZnak(c2, a, b, barvaZnaku(c2), m.purpurová);
    starý_a = a;
    starý_b = b;
}

void Hra::smaž_zprávu() {
    obrazovka.pozadíZprávy(m.barva_okna);
    obrazovka.textZprávy({});
    m.čeká_smazání = 0;
}

void Hra::zapišBody(int i) {
    char text[8];
    auto [konec, chyba] = std::to_chars(text, text + sizeof text, m.body[i]);
    (void)chyba;
    obrazovka.textBodů(i, std::string_view(text, static_cast<size_t>(konec - text)));
}

void Hra::nová_hra() {
    obrazovka.smažPlochu();
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        m.body[i] = 0;
        zapišBody(i);
        m.pokusy[i] = 0;
    }
    // The pairs in reading order, every card face down.
    std::memcpy(m.karty, USPOŘÁDANÉ.data(), sizeof m.karty);
    std::memset(m.odkryté, RUB, sizeof m.odkryté);
    for (int16_t a = 0; a < ŘÁDKŮ; ++a)
        for (int16_t b = 0; b < SLOUPCŮ; ++b) pišZnak(RUB, a, b, m.azurová, -1);
    // Swap every cell with one chosen uniformly from the whole board.
    for (int16_t a = 0; a < ŘÁDKŮ; ++a) {
        for (int16_t b = 0; b < SLOUPCŮ; ++b) {
            int16_t r, c;
            if (náhoda) {
                r = náhodnýIndex(náhoda(), ŘÁDKŮ);
                c = náhodnýIndex(náhoda(), SLOUPCŮ);
            } else {
                // The built-in generator gives two 32-bit values u, u' at a
                // time, and floor(u * n) of u = k / 2^32 is (k * n) >> 32.
                const uint64_t z = vlastní.další64();
                r = static_cast<int16_t>(((z >> 32) * ŘÁDKŮ) >> 32);
                c = static_cast<int16_t>(((z & 0xFFFFFFFFu) * SLOUPCŮ) >> 32);
            }
            std::swap(m.karty[r][c], m.karty[a][b]);
        }
    }
    m.hráč = 0;
    for (int i = 0; i < MAX_HRÁČŮ; ++i) obrazovka.tučnéBody(i, i == 0);
    m.řádek = m.sloupec = m.starý_řádek = m.starý_sloupec = 0;
    m.otočena = 0;
    m.nalezeno = 0;
    pišZnak(m.odkryté[0][0], 0, 0, m.azurová, m.purpurová);
    m.čeká_obrácení = 0;
    m.čeká_smazání = 0;
    smaž_zprávu();
    m.volič_povolen = true;
    obrazovka.povolVolič(true);
    obrazovka.rozdáno();
}

void Hra::tah() {
    auto odkryj = [this] {
        m.odkryté[m.řádek][m.sloupec] = m.karty[m.řádek][m.sloupec];
        posuň_kurzor(m.starý_řádek, m.starý_sloupec, m.řádek, m.sloupec);
        obrazovka.kartaOtočena(m.řádek, m.sloupec);
    };
    auto pípniNaKartě = [this] {
        posuň_kurzor(m.starý_řádek, m.starý_sloupec, m.řádek, m.sloupec);
        obrazovka.pípni();
    };

    if (m.otočena == 0) {
        if (m.odkryté[m.řádek][m.sloupec] == RUB) {
            odkryj();
            m.otočena = 1;
            m.první_řádek = m.řádek;
            m.první_sloupec = m.sloupec;
        } else {
            pípniNaKartě();
        }
    } else if (m.odkryté[m.řádek][m.sloupec] != RUB) {
        pípniNaKartě();
    } else {
        odkryj();
        int32_t& pokusy = m.pokusy[m.hráč];
        if (pokusy < std::numeric_limits<int32_t>::max()) ++pokusy;
        if (m.karty[m.řádek][m.sloupec] == m.karty[m.první_řádek][m.první_sloupec]) {
            ++m.body[m.hráč];
            zapišBody(m.hráč);
            m.otočena = 0;
            ++m.nalezeno;
            dobře();
            obrazovka.dvojiceNalezena(m.hráč, m.karty[m.řádek][m.sloupec]);
            if (m.nalezeno == PÁRŮ) {
                obrazovka.hraSkončila();
                summary();
                return;
            }
        } else {
            špatně();
            obrazovka.dvojiceMinula(m.karty[m.první_řádek][m.první_sloupec],
                                    m.karty[m.řádek][m.sloupec]);
        }
    }
    m.volič_povolen = false;
    obrazovka.povolVolič(false);
}

void Hra::dobře() {
    obrazovka.pozadíZprávy(m.modrá);
    obrazovka.textZprávy("OK!");
    m.čeká_smazání = -1;
}

void Hra::špatně() {
    obrazovka.pozadíZprávy(m.červená);
    const char text[4] = {m.karty[m.první_řádek][m.první_sloupec], '<', '>',
                          m.karty[m.řádek][m.sloupec]};
    obrazovka.textZprávy(std::string_view(text, sizeof text));
    m.čeká_obrácení = -1;
}

void Hra::obrať_karty_zpět() {
    m.odkryté[m.řádek][m.sloupec] = RUB;
    m.odkryté[m.první_řádek][m.první_sloupec] = RUB;
    obrazovka.tučnéBody(m.hráč, false);
    pišZnak(RUB, m.první_řádek, m.první_sloupec, m.azurová, m.modrá);
    m.hráč = static_cast<int16_t>((m.hráč + 1) % m.počet_hráčů);
    m.otočena = 0;
    obrazovka.tučnéBody(m.hráč, true);
    pišZnak(m.odkryté[m.řádek][m.sloupec], m.řádek, m.sloupec, m.azurová, m.purpurová);
    obrazovka.pozadíZprávy(m.barva_okna);
    obrazovka.textZprávy({});
    m.čeká_obrácení = 0;
    obrazovka.kartyObráceny(m.hráč);
}

void Hra::překresli() {
    for (int16_t a = 0; a < ŘÁDKŮ; ++a) {
        for (int16_t b = 0; b < SLOUPCŮ; ++b) {
            const char znak = m.odkryté[a][b];
            const bool kurzor = a == m.starý_řádek && b == m.starý_sloupec;
            pišZnak(znak, a, b, barvaZnaku(znak), kurzor ? m.purpurová : m.modrá);
        }
    }
}

void Hra::summary() {
    obrazovka.ukažVyhodnocení([this] { nová_hra(); });
}

void Hra::usaď() {
    if (m.čeká_obrácení != 0) obrať_karty_zpět();
    if (m.čeká_smazání != 0) smaž_zprávu();
}

void Hra::klávesa(int kód) {
    usaď();
    switch (kód) {
    case KlávesaEnter:
        tah();
        return;
    case KlávesaPageUp:
        m.řádek = 0;
        break;
    case KlávesaPageDown:
        m.řádek = ŘÁDKŮ - 1;
        break;
    case KlávesaEnd:
        m.sloupec = SLOUPCŮ - 1;
        break;
    case KlávesaHome:
        m.sloupec = 0;
        break;
    case KlávesaVlevo:
        m.sloupec = static_cast<int16_t>((m.sloupec + SLOUPCŮ - 1) % SLOUPCŮ);
        break;
    case KlávesaNahoru:
        m.řádek = static_cast<int16_t>((m.řádek + ŘÁDKŮ - 1) % ŘÁDKŮ);
        break;
    case KlávesaVpravo:
        m.sloupec = static_cast<int16_t>((m.sloupec + 1) % SLOUPCŮ);
        break;
    case KlávesaDolů:
        m.řádek = static_cast<int16_t>((m.řádek + 1) % ŘÁDKŮ);
        break;
    case KlávesaN:
        nová_hra();
        return;
    default:
        return;
    }
    posuň_kurzor(m.starý_řádek, m.starý_sloupec, m.řádek, m.sloupec);
}

void Hra::klik(float x, float y) {
    usaď();
    // Divide in floating point and round down; anything outside the 72 cells
    // (or not a number at all) makes no move.
    const float řádek = std::floor(y / static_cast<float>(m.výška));
    const float sloupec = std::floor(x / static_cast<float>(m.šířka));
    if (!(řádek >= 0.0f && řádek < ŘÁDKŮ && sloupec >= 0.0f && sloupec < SLOUPCŮ)) {
        m.řádek = m.starý_řádek;
        m.sloupec = m.starý_sloupec;
        return;
    }
    m.řádek = static_cast<int16_t>(řádek);
    m.sloupec = static_cast<int16_t>(sloupec);
    tah();
}

void Hra::nastav_počet_hráčů(int n) {
    // The number of players is fixed from the first move until the next deal.
    if (!m.volič_povolen) return;
    if (n < 1) n = 1;
    if (n > MAX_HRÁČŮ) n = MAX_HRÁČŮ;
    m.počet_hráčů = static_cast<int16_t>(n);
    for (int i = 0; i < MAX_HRÁČŮ; ++i) obrazovka.viditelnéBody(i, i < n);
}

} // namespace dvojkar
