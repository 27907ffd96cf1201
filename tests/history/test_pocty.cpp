// Czech counted nouns: each noun the programs count, at the counts where the
// form changes and beyond.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "pocty.h"

using namespace dvojkar;

namespace {

struct Tvary {
    const char* jedna;
    const char* dvě;
    const char* pět;
};

constexpr Tvary HRA{"hra", "hry", "her"};
constexpr Tvary HRÁČ{"hráč", "hráči", "hráčů"};
constexpr Tvary BOD{"bod", "body", "bodů"};
constexpr Tvary DEN{"den", "dny", "dní"};
constexpr Tvary ŘÁDEK{"řádek", "řádky", "řádků"};
constexpr Tvary DVOJICE{"dvojice", "dvojice", "dvojic"};

struct Případ {
    int64_t n;
    Tvary tvary;
    const char* čekám;
};

const Případ případy[] = {
    {0, HRA, "0 her"},
    {1, HRA, "1 hra"},
    {2, HRA, "2 hry"},
    {3, HRA, "3 hry"},
    {4, HRA, "4 hry"},
    {5, HRA, "5 her"},
    {11, HRA, "11 her"},
    {12, HRA, "12 her"},
    {21, HRA, "21 her"},
    {22, HRA, "22 her"},
    {100, HRA, "100 her"},
    {1, HRÁČ, "1 hráč"},
    {2, HRÁČ, "2 hráči"},
    {10, HRÁČ, "10 hráčů"},
    {1, BOD, "1 bod"},
    {4, BOD, "4 body"},
    {36, BOD, "36 bodů"},
    {1, DEN, "1 den"},
    {3, DEN, "3 dny"},
    {30, DEN, "30 dní"},
    {1, ŘÁDEK, "1 řádek"},
    {2, ŘÁDEK, "2 řádky"},
    {9, ŘÁDEK, "9 řádků"},
    {1, DVOJICE, "1 dvojice"},
    {3, DVOJICE, "3 dvojice"},
    {35, DVOJICE, "35 dvojic"},
    {-1, BOD, "-1 bod"},
    {-3, BOD, "-3 body"},
    {-5, BOD, "-5 bodů"},
    {std::numeric_limits<int64_t>::max(), ŘÁDEK, "9223372036854775807 řádků"},
    {std::numeric_limits<int64_t>::min(), ŘÁDEK, "-9223372036854775808 řádků"},
};

TEST(Počty, TvarPodlePočtu) {
    for (const Případ& p : případy) {
        EXPECT_EQ(početně(p.n, p.tvary.jedna, p.tvary.dvě, p.tvary.pět).toStdString(), p.čekám)
            << p.n;
        // The form alone is the same word without its number.
        const std::string tvar =
            tvarPočtu(p.n, p.tvary.jedna, p.tvary.dvě, p.tvary.pět).toStdString();
        EXPECT_EQ(std::string(p.čekám).substr(std::string(p.čekám).find(' ') + 1), tvar) << p.n;
    }
}

} // namespace
