// The window icon built into the program: one image for each size the window
// manager is offered, each pixel for pixel the PNG it was made from.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <set>

#include "ikona.h"

using namespace dvojkar;

TEST(IkonaVProgramu, ObrazyJsouPixelyPng) {
    std::set<int> velikosti;
    for (int i = 0; i < početObrazůIkony; ++i) {
        const ObrazIkony& o = obrazyIkony[i];
        SCOPED_TRACE(o.šířka);
        velikosti.insert(o.šířka);
        const QImage png(
            QStringLiteral(DVOJKAR_IKONY "/%1x%1/apps/cz.dvojkar.Dvojkar.png").arg(o.šířka), "png");
        ASSERT_FALSE(png.isNull());
        const QImage vestavěný(reinterpret_cast<const uchar*>(o.body), o.šířka, o.výška, o.formát);
        EXPECT_EQ(vestavěný.size(), png.size());
        EXPECT_EQ(vestavěný.convertToFormat(QImage::Format_ARGB32),
                  png.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(velikosti, (std::set<int>{16, 32, 64}));
}
