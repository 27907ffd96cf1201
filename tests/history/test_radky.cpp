// The lines of the evaluation: alignment, the rate and its rounding, the result
// and total lines, in a locale with a decimal point and in one with a comma.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "radky.h"
#include "vysledky.h"

using namespace dvojkar;

namespace {

// Expected texts are written with '#' where the locale's separator goes.
std::string sOddělovačem(std::string vzor, const std::string& oddělovač) {
    std::string s;
    for (char c : vzor) {
        if (c == '#')
            s += oddělovač;
        else
            s += c;
    }
    return s;
}

class VOddělovači : public ::testing::TestWithParam<const char*> {
protected:
    std::string oddělovač = GetParam();
    std::string čekej(const char* vzor) const { return sOddělovačem(vzor, oddělovač); }
};

INSTANTIATE_TEST_SUITE_P(Tečka, VOddělovači, ::testing::Values("."));
INSTANTIATE_TEST_SUITE_P(Čárka, VOddělovači, ::testing::Values(","));

} // namespace

TEST(Zarovnej, DoplníZlevaMezeramiNaPočetZnaků) {
    struct Případ {
        const char* text;
        int16_t n;
        const char* výsledek;
    };
    const Případ případy[] = {
        {"7", 2, " 7"},    {"36", 2, "36"},  {"1234", 3, "1234"},     {"", 3, "   "},
        {"–", 5, "    –"}, {"ěš", 3, " ěš"}, {"6,3", 5, "  6,3"},     {"100.0", 5, "100.0"},
        {"x", 0, "x"},     {"x", -4, "x"},   {"příliš", 2, "příliš"},
    };
    for (const Případ& p : případy)
        EXPECT_EQ(zarovnej(p.text, p.n), p.výsledek) << '"' << p.text << "\", " << p.n;
}

// Each case: points, attempts, the rate as shown before alignment.
TEST_P(VOddělovači, ÚspěšnostZaokrouhlujePůlkyOdNuly) {
    struct Případ {
        int64_t body, pokusy;
        const char* výsledek;
    };
    const Případ případy[] = {
        {7, 19, "36#8"},                                        // 36.842
        {36, 50, "72#0"},  {36, 36, "100#0"}, {36, 64, "56#3"}, // 56.25 exactly: the half goes up
        {1, 16, "6#3"},                                         // 6.25 exactly
        {1, 8, "12#5"},    {1, 3, "33#3"},    {2, 3, "66#7"},   {1, 2000, "0#1"}, // 0.05
        {1, 2001, "0#0"},                                                         // just under 0.05
        {0, 5, "0#0"},     {-1, 16, "-6#3"}, // away from zero on the other side too
        {-1, 2001, "0#0"},                   // no minus sign for a rate that rounds to zero
        {0, 0, "–"},       {5, 0, "–"},
    };
    for (const Případ& p : případy)
        EXPECT_EQ(úspěšnost(p.body, p.pokusy, oddělovač), čekej(p.výsledek))
            << p.body << " / " << p.pokusy;
}

// Counts far beyond 16 bits neither overflow nor wrap.
TEST_P(VOddělovači, ÚspěšnostObrovskýchPočtů) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(úspěšnost(MAX, 1, oddělovač), čekej("922337203685477580700#0"));
    EXPECT_EQ(úspěšnost(MAX, MAX, oddělovač), čekej("100#0"));
    EXPECT_EQ(úspěšnost(1, MAX, oddělovač), čekej("0#0"));
    EXPECT_EQ(úspěšnost(36, 2147483647, oddělovač), čekej("0#0"));
    EXPECT_EQ(úspěšnost(2147483647, 3, oddělovač), čekej("71582788233#3"));
    EXPECT_EQ(úspěšnost(std::numeric_limits<int64_t>::min(), 1, oddělovač),
              čekej("-922337203685477580800#0"));
}

TEST_P(VOddělovači, ŘádekHráče) {
    struct Případ {
        int i;
        int64_t body, pokusy;
        const char* řádek;
    };
    const Případ případy[] = {
        {2, 7, 19, "2. hráč:  body:  7 / pokusy:  19 = úspěšnost: 36#8 %"},
        {1, 36, 50, "1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72#0 %"},
        // 100.0 fills its field: nothing between the colon and the number
        {1, 36, 36, "1. hráč:  body: 36 / pokusy:  36 = úspěšnost:100#0 %"},
        {1, 36, 64, "1. hráč:  body: 36 / pokusy:  64 = úspěšnost: 56#3 %"},
        {1, 1, 16, "1. hráč:  body:  1 / pokusy:  16 = úspěšnost:  6#3 %"},
        // four digits widen the attempts field instead of being cut
        {3, 36, 1234, "3. hráč:  body: 36 / pokusy: 1234 = úspěšnost:  2#9 %"},
        {10, 3, 12, "10. hráč:  body:  3 / pokusy:  12 = úspěšnost: 25#0 %"},
        // no attempts: the placeholder stands right-aligned in the rate field
        {4, 0, 0, "4. hráč:  body:  0 / pokusy:   0 = úspěšnost:    – %"},
        {1, 36, 2147483647, "1. hráč:  body: 36 / pokusy: 2147483647 = úspěšnost:  0#0 %"},
    };
    for (const Případ& p : případy)
        EXPECT_EQ(řádekHráče(p.i, p.body, p.pokusy, oddělovač), čekej(p.řádek));
}

TEST_P(VOddělovači, ŘádekCelkem) {
    EXPECT_EQ(řádekCelkem(36, 50, oddělovač),
              čekej("Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72#0 %"));
    EXPECT_EQ(řádekCelkem(36, 36, oddělovač),
              čekej("Celkem :  body: 36 / pokusy:  36 = úspěšnost:100#0 %"));
    EXPECT_EQ(řádekCelkem(0, 0, oddělovač),
              čekej("Celkem :  body:  0 / pokusy:   0 = úspěšnost:    – %"));
}

// A separator of more than one byte still counts as one character of the field.
TEST(Úspěšnost, OddělovačVíceBajtů) {
    EXPECT_EQ(řádekHráče(1, 1, 16, "٫"), "1. hráč:  body:  1 / pokusy:  16 = úspěšnost:  6٫3 %");
    EXPECT_EQ(řádekHráče(1, 36, 36, "٫"), "1. hráč:  body: 36 / pokusy:  36 = úspěšnost:100٫0 %");
}

TEST_P(VOddělovači, ŘádkyVýsledkůZeZáznamuHry) {
    Modul m;
    nastavVýsledky(m, 3, {12, 20, 4, 9}, {30, 41, 9, 99});
    // The fourth player is not in the game: neither listed nor counted.
    const std::vector<std::string> čekané = {
        čekej("1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40#0 %"),
        čekej("2. hráč:  body: 20 / pokusy:  41 = úspěšnost: 48#8 %"),
        čekej("3. hráč:  body:  4 / pokusy:   9 = úspěšnost: 44#4 %"),
        čekej("Celkem :  body: 36 / pokusy:  80 = úspěšnost: 45#0 %"),
    };
    EXPECT_EQ(řádkyVýsledků(m, oddělovač), čekané);
}

// Ten players each at the saturated attempt count: the sums go far past 16 and
// 32 bits and the lines still come out right.
TEST_P(VOddělovači, SoučtyPřesahujíŠestnáctBitů) {
    Modul m;
    m.počet_hráčů = MAX_HRÁČŮ;
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        m.body[i] = std::numeric_limits<int16_t>::max();
        m.pokusy[i] = std::numeric_limits<int32_t>::max();
    }
    const std::vector<std::string> řádky = řádkyVýsledků(m, oddělovač);
    ASSERT_EQ(řádky.size(), 11u);
    EXPECT_EQ(řádky[9], čekej("10. hráč:  body: 32767 / pokusy: 2147483647 = úspěšnost:  0#0 %"));
    EXPECT_EQ(řádky[10], čekej("Celkem :  body: 327670 / pokusy: 21474836470 = úspěšnost:  0#0 %"));
}

TEST_P(VOddělovači, JedenHráčDváŘádky) {
    Modul m;
    m.počet_hráčů = 1;
    m.body[0] = 36;
    m.pokusy[0] = 50;
    const std::vector<std::string> čekané = {
        čekej("1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72#0 %"),
        čekej("Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72#0 %"),
    };
    EXPECT_EQ(řádkyVýsledků(m, oddělovač), čekané);
}
