// Czech counted nouns: each noun the programs count, at the counts where the
// form changes and beyond.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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

// A noun and the counts that take each of its forms.
struct Případ {
    Tvary tvary;
    std::vector<int64_t> jedna, dvě, pět;
};

constexpr int64_t NEJVÍC = std::numeric_limits<int64_t>::max();
constexpr int64_t NEJMÉNĚ = std::numeric_limits<int64_t>::min();

const Případ případy[] = {
    {HRA, {1}, {2, 3, 4}, {0, 5, 11, 12, 21, 22, 100}},
    {HRÁČ, {1}, {2}, {10}},
    {BOD, {1, -1}, {4, -3}, {36, -5}},
    {DEN, {1}, {3}, {30}},
    {ŘÁDEK, {1}, {2}, {9, NEJVÍC, NEJMÉNĚ}},
    {DVOJICE, {1}, {3}, {35}},
};

TEST(Počty, TvarPodlePočtu) {
    for (const Případ& p : případy) {
        for (const auto& [počty, tvar] :
             {std::pair{&p.jedna, p.tvary.jedna}, std::pair{&p.dvě, p.tvary.dvě},
              std::pair{&p.pět, p.tvary.pět}}) {
            for (const int64_t n : *počty) {
                SCOPED_TRACE(std::to_string(n) + " " + tvar);
                // The number as written, then the form.
                EXPECT_EQ(početně(n, p.tvary.jedna, p.tvary.dvě, p.tvary.pět).toStdString(),
                          std::to_string(n) + " " + tvar);
                // The form alone is the same word without its number.
                EXPECT_EQ(tvarPočtu(n, p.tvary.jedna, p.tvary.dvě, p.tvary.pět).toStdString(),
                          tvar);
            }
        }
    }
}

} // namespace
