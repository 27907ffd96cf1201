// The choice of a font family, and the board font fitted to a cell: the size
// found without measuring every size must be the one a plain search from the
// largest size down finds, with the same placement of the glyphs.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRawFont>

#include <cmath>
#include <ostream>
#include <string>

#include "pisma.h"
#include "pismo_plochy.h"

using namespace dvojkar;

namespace {

struct Volba {
    QStringList kandidáti;
    QStringList čekaná;
};

void PrintTo(const Volba& v, std::ostream* os) {
    *os << v.kandidáti.join(u',').toStdString();
}

class VolbaRodiny : public ::testing::TestWithParam<Volba> {};

TEST_P(VolbaRodiny, PrvníNainstalovanáSama) {
    for (const QString& r : {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Mono PS")})
        if (!QFontDatabase::hasFamily(r)) GTEST_SKIP() << r.toStdString() << " not installed";
    EXPECT_EQ(prvníNainstalovaná(GetParam().kandidáti), GetParam().čekaná);
}

INSTANTIATE_TEST_SUITE_P(
    Písma, VolbaRodiny,
    ::testing::Values(
        // A missing first choice gives way to the next installed one.
        Volba{{"Není Takové Písmo", "Liberation Sans", "Arial"}, {"Liberation Sans"}},
        // The first choice, where it exists, stays the choice.
        Volba{{"Liberation Sans", "Nimbus Mono PS"}, {"Liberation Sans"}},
        // Names are matched regardless of case, as fontconfig matches them.
        Volba{{"liberation SANS"}, {"liberation SANS"}},
        // Listed by the database with a foundry ("Nimbus Mono PS [urw]").
        Volba{{"Není Takové Písmo", "Nimbus Mono PS"}, {"Nimbus Mono PS"}},
        // Nothing installed: the whole list is left to the font matching.
        Volba{{"Není Takové Písmo", "Ani Toto"}, {"Není Takové Písmo", "Ani Toto"}},
        // A family name that merely begins like an installed one is not it.
        Volba{{"Liberation", "Liberation Sans"}, {"Liberation Sans"}}));

struct Usazení {
    std::string rodina;
    bool tučně;
    int velikost; // the size to start from
};

void PrintTo(const Usazení& u, std::ostream* os) {
    *os << u.rodina << (u.tučně ? " bold " : " ") << u.velikost << " px";
}

class UsazeníPísma : public ::testing::TestWithParam<Usazení> {};

QFont písmo(const Usazení& u, int px) {
    QFont f(QString::fromStdString(u.rodina));
    f.setBold(u.tučně);
    f.setPixelSize(px);
    return f;
}

// Every size from the largest down, each from a font asked for at that size,
// every symbol measured: the largest size that fits, and the centred origin.
std::pair<int, QPointF> prostéHledání(const Usazení& u) {
    const QString znaky = QStringLiteral("?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int px = u.velikost; px >= 8; --px) {
        const QRawFont r = QRawFont::fromFont(písmo(u, px));
        QRectF inkoust;
        for (const quint32 g : r.glyphIndexesForString(znaky)) inkoust |= r.boundingRect(g);
        if (inkoust.width() <= 13 && inkoust.height() <= 19)
            return {px, QPointF(std::round((14 - inkoust.width()) / 2 - inkoust.left()),
                                std::round((20 - inkoust.height()) / 2 - inkoust.top()))};
    }
    return {8, QPointF()};
}

TEST_P(UsazeníPísma, JakoHledáníOdNejvětšíVelikosti) {
    const Usazení& u = GetParam();
    if (!QFontDatabase::hasFamily(QString::fromStdString(u.rodina)))
        GTEST_SKIP() << u.rodina << " not installed";
    const auto [čekanáVelikost, čekanýPosun] = prostéHledání(u);
    QRawFont r = QRawFont::fromFont(písmo(u, u.velikost));
    const QPointF posun = usaďPísmo(r);
    EXPECT_EQ(r.pixelSize(), čekanáVelikost);
    EXPECT_EQ(posun, čekanýPosun);
}

// Monospaced and proportional faces, TrueType and Type 1, sizes that fit at
// once, after one step down, or only after a long way down.
INSTANTIATE_TEST_SUITE_P(
    Písma, UsazeníPísma,
    ::testing::Values(Usazení{"Nimbus Mono PS", true, 20}, Usazení{"Nimbus Mono PS", false, 20},
                      Usazení{"Nimbus Mono PS", true, 32}, Usazení{"Liberation Mono", true, 20},
                      Usazení{"Liberation Mono", false, 26}, Usazení{"DejaVu Sans Mono", true, 20},
                      Usazení{"Liberation Sans", true, 20}, Usazení{"Liberation Sans", false, 40},
                      Usazení{"Nimbus Mono PS", true, 12}, Usazení{"Liberation Mono", true, 9}));

} // namespace
