// Dealing a new game and drawing single cells.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "falesna_obrazovka.h"
#include "hra.h"

using namespace dvojkar;

namespace {

std::string řádekKaret(const Modul& m, int a) {
    std::string s;
    for (int b = 0; b < SLOUPCŮ; ++b) s += m.karty[a][b];
    return s;
}

struct Rozdání : ::testing::Test {
    FalešnáObrazovka obrazovka;
    double hodnota = 0.0;
    Hra hra{obrazovka, [this] { return hodnota; }};
};

} // namespace

TEST(Paleta, PětBarevHryZeStandardníPalety) {
    EXPECT_EQ(paleta(9), 0x00FF0000);
    EXPECT_EQ(paleta(11), 0x00FFFF00);
    EXPECT_EQ(paleta(12), 0x000000FF);
    EXPECT_EQ(paleta(13), 0x00FF00FF);
    EXPECT_EQ(paleta(14), 0x0000FFFF);
}

// A generator stuck at either end moves every symbol one cell on in reading
// order, the last wrapping to the front.
TEST_F(Rozdání, KrajníHodnotyGenerátoruDávajíPootočenéPořadí) {
    const char* očekávané[ŘÁDKŮ] = {"Z00112233445", "566778899AAB", "BCCDDEEFFGGH",
                                    "HIIJJKKLLMMN", "NOOPPQQRRSST", "TUUVVWWXXYYZ"};
    for (double u : {0.0, std::nextafter(1.0, 0.0), double(std::nextafter(1.0f, 0.0f))}) {
        hodnota = u;
        hra.spusť(rgb(212, 208, 200));
        for (int a = 0; a < ŘÁDKŮ; ++a)
            EXPECT_EQ(řádekKaret(hra.m, a), očekávané[a]) << "u = " << u << ", row " << a;
    }
}

// Whatever the generator returns, even outside [0, 1), the deal stays on the
// board and holds every symbol twice.
TEST_F(Rozdání, KaždýSymbolPrávěDvakrát) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> rozdělení(0.0, 1.0);
    const double zvláštní[] = {1.0, 7.5, -0.5, NAN, INFINITY};
    for (int pokus = 0; pokus < 200; ++pokus) {
        hodnota = pokus < 5 ? zvláštní[pokus] : rozdělení(gen);
        hra.spusť(0);
        std::map<char, int> počty;
        for (auto& řádek : hra.m.karty)
            for (char c : řádek) ++počty[c];
        ASSERT_EQ(počty.size(), 36u) << "deal " << pokus;
        for (auto [znak, počet] : počty) {
            EXPECT_TRUE((znak >= '0' && znak <= '9') || (znak >= 'A' && znak <= 'Z')) << znak;
            EXPECT_EQ(počet, 2) << znak;
        }
    }
}

TEST(RozdáníNáhodné, RůznáRozdáníSeLiší) {
    FalešnáObrazovka o1, o2;
    std::mt19937 g1(1), g2(2);
    Hra h1(o1, [&] { return std::generate_canonical<double, 53>(g1); });
    Hra h2(o2, [&] { return std::generate_canonical<double, 53>(g2); });
    h1.spusť(0);
    h2.spusť(0);
    std::string a, b;
    for (int r = 0; r < ŘÁDKŮ; ++r) a += řádekKaret(h1.m, r), b += řádekKaret(h2.m, r);
    EXPECT_NE(a, b);
}

TEST_F(Rozdání, StavPoSpuštění) {
    hra.spusť(rgb(1, 2, 3));
    const Modul& m = hra.m;
    EXPECT_EQ(m.šířka, 14);
    EXPECT_EQ(m.výška, 20);
    EXPECT_EQ(m.barva_okna, rgb(1, 2, 3));
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b) EXPECT_EQ(m.odkryté[a][b], '?');
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        EXPECT_EQ(m.pokusy[i], 0);
        EXPECT_EQ(obrazovka.body[i], "0");
        EXPECT_EQ(obrazovka.tučné[i], i == 0);
        EXPECT_EQ(obrazovka.viditelné[i], i == 0);
    }
    EXPECT_EQ(m.hráč, 0);
    EXPECT_EQ(m.řádek, 0);
    EXPECT_EQ(m.sloupec, 0);
    EXPECT_EQ(m.starý_řádek, 0);
    EXPECT_EQ(m.starý_sloupec, 0);
    EXPECT_EQ(m.otočena, 0); // phase A
    EXPECT_EQ(m.čeká_obrácení, 0);
    EXPECT_EQ(m.čeká_smazání, 0);
    EXPECT_EQ(m.nalezeno, 0);
    EXPECT_TRUE(obrazovka.volič);
    EXPECT_EQ(obrazovka.zpráva, "");
    EXPECT_EQ(obrazovka.pozadíZprávyBarva, rgb(1, 2, 3));
}

// A fresh deal prints every '?' without filling cells, on a cleared surface,
// and only the top-left cell is filled, with the highlight.
TEST_F(Rozdání, ObrazPoRozdání) {
    hra.spusť(0);
    EXPECT_FALSE(obrazovka.mimoBuňky);
    for (int a = 0; a < ŘÁDKŮ; ++a) {
        for (int b = 0; b < SLOUPCŮ; ++b) {
            const ViděnáBuňka& c = obrazovka.buňky[a][b];
            EXPECT_EQ(c.znak, '?');
            EXPECT_EQ(c.barvaZnaku, paleta(11));
            EXPECT_EQ(c.pozadí, a == 0 && b == 0 ? paleta(13) : -1) << a << ", " << b;
        }
    }
}

TEST_F(Rozdání, PišZnakBezPozadíJenTiskne) {
    hra.spusť(0);
    obrazovka.buňky[2][3] = ViděnáBuňka{rgb(9, 9, 9), 'X', rgb(1, 1, 1), 1};
    hra.pišZnak('7', 2, 3, paleta(14), -1);
    EXPECT_EQ(obrazovka.buňky[2][3].pozadí, rgb(9, 9, 9));
    EXPECT_EQ(obrazovka.buňky[2][3].znak, '7');
    EXPECT_EQ(obrazovka.buňky[2][3].tisků, 2);
    hra.pišZnak('7', 2, 3, paleta(14), paleta(9));
    EXPECT_EQ(obrazovka.buňky[2][3].pozadí, paleta(9));
    EXPECT_EQ(obrazovka.buňky[2][3].tisků, 1);
}

TEST_F(Rozdání, PosunKurzoruPřekreslíStarouANovouBuňku) {
    hra.spusť(0);
    hra.m.odkryté[1][1] = hra.m.karty[1][1];
    hra.m.řádek = 1;
    hra.m.sloupec = 1;
    hra.posuň_kurzor(hra.m.starý_řádek, hra.m.starý_sloupec, hra.m.řádek, hra.m.sloupec);
    EXPECT_EQ(hra.m.starý_řádek, 1);
    EXPECT_EQ(hra.m.starý_sloupec, 1);
    EXPECT_EQ(obrazovka.buňky[0][0].pozadí, paleta(9));
    EXPECT_EQ(obrazovka.buňky[0][0].barvaZnaku, paleta(11));
    EXPECT_EQ(obrazovka.buňky[1][1].pozadí, paleta(13));
    EXPECT_EQ(obrazovka.buňky[1][1].znak, hra.m.karty[1][1]);
    EXPECT_EQ(obrazovka.buňky[1][1].barvaZnaku, paleta(14));
    // Onto itself: drawn twice, ends highlighted.
    hra.posuň_kurzor(hra.m.starý_řádek, hra.m.starý_sloupec, hra.m.řádek, hra.m.sloupec);
    EXPECT_EQ(obrazovka.buňky[1][1].pozadí, paleta(13));
}

// A new game in the middle of a shown mismatch with the third player on turn.
TEST_F(Rozdání, NováHraUprostředNeshody) {
    hra.spusť(0);
    hra.nastav_počet_hráčů(3);
    hra.m.hráč = 2;
    obrazovka.tučné = {false, false, true};
    hra.m.odkryté[0][0] = hra.m.karty[0][0];
    hra.m.odkryté[0][5] = hra.m.karty[0][5];
    hra.m.otočena = 1;
    hra.m.čeká_obrácení = -1;
    hra.m.pokusy[2] = 4;
    hra.m.body[1] = 3;
    obrazovka.zpráva = "Z<>4";
    hra.nová_hra();
    EXPECT_EQ(hra.m.odkryté[0][0], '?');
    EXPECT_EQ(hra.m.odkryté[0][5], '?');
    EXPECT_EQ(hra.m.čeká_obrácení, 0);
    EXPECT_EQ(hra.m.otočena, 0);
    EXPECT_EQ(hra.m.pokusy[2], 0);
    EXPECT_EQ(obrazovka.body[1], "0");
    EXPECT_EQ(obrazovka.zpráva, "");
    EXPECT_EQ(hra.m.hráč, 0);
    for (int i = 0; i < MAX_HRÁČŮ; ++i) EXPECT_EQ(obrazovka.tučné[i], i == 0);
    EXPECT_EQ(hra.m.počet_hráčů, 3); // the number of players stays
    EXPECT_TRUE(obrazovka.viditelné[2]);
}

// The built-in generator (no generator passed) deals valid boards that move
// every symbol anywhere: over many deals each symbol turns up in the top-left
// cell, and the symbol 0 in every cell, about equally often (row and column
// drawn independently). The bounds lie seven standard deviations out, so a
// sound shuffle misses them with a probability far below one in a billion.
TEST(RozdáníVestavěnéNáhody, PlatnáAPromíchanáRozdání) {
    FalešnáObrazovka obrazovka;
    Hra hra(obrazovka);
    hra.spusť(0);
    constexpr int ROZDÁNÍ = 3000;
    std::map<char, int> vRohu;
    int nuly[ŘÁDKŮ][SLOUPCŮ] = {};
    for (int i = 0; i < ROZDÁNÍ; ++i) {
        hra.nová_hra();
        std::map<char, int> počty;
        for (int a = 0; a < ŘÁDKŮ; ++a) {
            for (int b = 0; b < SLOUPCŮ; ++b) {
                const char c = hra.m.karty[a][b];
                ++počty[c];
                if (c == '0') ++nuly[a][b];
            }
        }
        ASSERT_EQ(počty.size(), 36u) << "deal " << i;
        for (auto [znak, počet] : počty) ASSERT_EQ(počet, 2) << znak << " in deal " << i;
        ++vRohu[hra.m.karty[0][0]];
    }
    ASSERT_EQ(vRohu.size(), 36u);
    for (auto [znak, počet] : vRohu) {
        EXPECT_GT(počet, 20) << znak; // expected 83
        EXPECT_LT(počet, 150) << znak;
    }
    for (int a = 0; a < ŘÁDKŮ; ++a) {
        for (int b = 0; b < SLOUPCŮ; ++b) {
            EXPECT_GT(nuly[a][b], 20) << a << ", " << b; // expected 83
            EXPECT_LT(nuly[a][b], 150) << a << ", " << b;
        }
    }
}
