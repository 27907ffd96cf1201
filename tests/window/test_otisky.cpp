// The board surface copies a glyph printed before over the same plain colour
// instead of blending it again. Whatever it has printed before, a glyph must
// come out exactly as on a surface printing it for the first time.
#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <string>
#include <vector>

#include "plocha.h"

using namespace dvojkar;

namespace {

constexpr Barva MODRÁ = rgb(0, 0, 255), PURPUROVÁ = rgb(255, 0, 255), AZUROVÁ = rgb(0, 255, 255),
                ŽLUTÁ = rgb(255, 255, 0);

struct Tisk {
    char znak;
    Barva barva;
    Barva podklad;     // the cell is filled with it first; -1: printed over what is there
    Barva spodek = -1; // then the lower half of the cell, if not -1
};

void vytiskni(Plocha& p, int a, int b, const Tisk& t) {
    if (t.podklad >= 0) p.vyplň(b * 14, a * 20, 14, 20, t.podklad);
    if (t.spodek >= 0) p.vyplň(b * 14, a * 20 + 10, 14, 10, t.spodek);
    p.tiskni(b * 14, a * 20, t.znak, t.barva);
}

QImage buňka(const Plocha& p, int a, int b) {
    const qreal dpr = p.obraz().devicePixelRatio();
    return p.obraz().copy(qRound(b * 14 * dpr), qRound(a * 20 * dpr), qRound(14 * dpr),
                          qRound(20 * dpr));
}

struct Případ {
    std::string název;         // of the test: ASCII
    std::vector<Tisk> předtím; // printed in other cells first, one cell each
    std::vector<Tisk> nakonec; // printed one over the other in the cell compared
};

// A failing case names itself in the report, not the bytes of its parameter.
void PrintTo(const Případ& c, std::ostream* os) {
    *os << c.název;
}

class OtiskyZnaků : public ::testing::TestWithParam<Případ> {};

} // namespace

TEST_P(OtiskyZnaků, ZnakVypadáJakoNaČistéPloše) {
    const Případ& c = GetParam();
    Plocha použitá, čistá;
    for (size_t i = 0; i < c.předtím.size(); ++i)
        vytiskni(použitá, 1 + static_cast<int>(i) / 12, static_cast<int>(i) % 12, c.předtím[i]);
    for (const Tisk& t : c.nakonec) {
        vytiskni(použitá, 0, 5, t);
        vytiskni(čistá, 0, 5, t);
    }
    EXPECT_TRUE(buňka(použitá, 0, 5) == buňka(čistá, 0, 5));
    // The glyph did print: the cell is not just its plain colour.
    const QImage hotová = buňka(použitá, 0, 5);
    bool jenPodklad = true;
    for (int y = 0; y < hotová.height() && jenPodklad; ++y)
        for (int x = 0; x < hotová.width() && jenPodklad; ++x)
            jenPodklad = hotová.pixel(x, y) == hotová.pixel(0, 0);
    EXPECT_FALSE(jenPodklad);
}

INSTANTIATE_TEST_SUITE_P(
    Plocha, OtiskyZnaků,
    ::testing::Values(
        Případ{"StejnyZnakBarvaIPodklad", {{'?', AZUROVÁ, MODRÁ}}, {{'?', AZUROVÁ, MODRÁ}}},
        Případ{"JinyPodklad", {{'?', AZUROVÁ, MODRÁ}}, {{'?', AZUROVÁ, PURPUROVÁ}}},
        Případ{"JinaBarva", {{'K', ŽLUTÁ, MODRÁ}}, {{'K', AZUROVÁ, MODRÁ}}},
        Případ{"JinyZnak", {{'K', ŽLUTÁ, MODRÁ}}, {{'7', ŽLUTÁ, MODRÁ}}},
        // Over another glyph the background is not plain: blended, never copied.
        Případ{"PresJinyZnak", {{'?', AZUROVÁ, MODRÁ}}, {{'A', ŽLUTÁ, MODRÁ}, {'?', AZUROVÁ, -1}}},
        // Plain where the glyph starts, another colour below.
        Případ{"DvaPodklady", {{'?', AZUROVÁ, MODRÁ}}, {{'?', AZUROVÁ, MODRÁ, PURPUROVÁ}}},
        // More combinations than are remembered, then the first one again.
        Případ{"PoVytlaceni",
               {{'?', AZUROVÁ, MODRÁ},
                {'?', AZUROVÁ, PURPUROVÁ},
                {'A', ŽLUTÁ, MODRÁ},
                {'A', ŽLUTÁ, PURPUROVÁ},
                {'B', ŽLUTÁ, MODRÁ},
                {'B', ŽLUTÁ, PURPUROVÁ}},
               {{'?', AZUROVÁ, MODRÁ}}},
        // On the surface as cleared (the fresh deal), without a fill.
        Případ{"PoSmazani", {{'?', AZUROVÁ, -1}}, {{'?', AZUROVÁ, -1}}}),
    [](const ::testing::TestParamInfo<Případ>& info) { return info.param.název; });
