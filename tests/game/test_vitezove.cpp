// Who won: the players with the most points, every one of them in a tie, and
// nobody in a game of one player; the same over the record of a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "hra.h"
#include "vitezove.h"

using namespace dvojkar;

namespace {

struct PřípadVítězů {
    const char* název;
    std::vector<int64_t> body;
    int počet;      // winners
    uint16_t hráči; // bit i for player i
};

void PrintTo(const PřípadVítězů& p, std::ostream* os) {
    *os << p.název;
}

class VítězovéHry : public ::testing::TestWithParam<PřípadVítězů> {};

TEST_P(VítězovéHry, NejvícBodů) {
    const PřípadVítězů& p = GetParam();
    const Vítězové v = vítězové(p.body);
    EXPECT_EQ(v.počet, p.počet);
    EXPECT_EQ(v.hráči, p.hráči);
    for (size_t i = 0; i < p.body.size(); ++i) EXPECT_EQ(v.je(int(i)), (p.hráči >> i) & 1) << i;
}

const PřípadVítězů PŘÍPADY[] = {
    PřípadVítězů{"zadny_hrac", {}, 0, 0},
    PřípadVítězů{"jeden_hrac", {36}, 0, 0},
    PřípadVítězů{"dva_prvni", {20, 16}, 1, 0b1},
    PřípadVítězů{"tri_posledni", {10, 12, 14}, 1, 0b100},
    PřípadVítězů{"remiza_dvou", {12, 12, 0}, 2, 0b011},
    PřípadVítězů{"remiza_ob_jednoho", {12, 0, 12, 11}, 2, 0b0101},
    PřípadVítězů{"vsichni_nula", {0, 0, 0}, 3, 0b111},
    PřípadVítězů{"deset_hracu", {3, 3, 3, 3, 3, 3, 3, 3, 3, 9}, 1, 0b1000000000},
    PřípadVítězů{"velke_body", {INT64_MAX, INT64_MAX - 1}, 1, 0b1},
    PřípadVítězů{"zaporne", {-5, -3, -3}, 2, 0b110},
    PřípadVítězů{"prilis_hracu", std::vector<int64_t>(17, 1), 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Případy, VítězovéHry, ::testing::ValuesIn(PŘÍPADY),
                         [](const auto& i) { return std::string(i.param.název); });

// The record of a game just played: the same winners for every case a record
// can hold, whatever the players beyond the game's count have.
TEST(VítězovéZáznamu, StejníJakoZBodů) {
    int případů = 0;
    for (const PřípadVítězů& p : PŘÍPADY) {
        const bool vejdeSe = std::all_of(p.body.begin(), p.body.end(), [](int64_t b) {
            return b >= INT16_MIN && b <= INT16_MAX;
        });
        if (p.body.empty() || p.body.size() > size_t(MAX_HRÁČŮ) || !vejdeSe) continue;
        SCOPED_TRACE(p.název);
        ++případů;
        Modul m;
        m.počet_hráčů = static_cast<int16_t>(p.body.size());
        for (size_t i = 0; i < p.body.size(); ++i) m.body[i] = static_cast<int16_t>(p.body[i]);
        for (size_t i = p.body.size(); i < size_t(MAX_HRÁČŮ); ++i) m.body[i] = 99;
        const Vítězové v = vítězové(m);
        EXPECT_EQ(v.počet, p.počet);
        EXPECT_EQ(v.hráči, p.hráči);
    }
    EXPECT_GE(případů, 5);
}

} // namespace
