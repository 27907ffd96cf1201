// The window at a high pixel density (run with QT_SCALE_FACTOR=2, and with a
// fractional factor): the layout stays the one in logical pixels, the board's
// picture is kept in device pixels with its glyphs drawn at that resolution
// rather than enlarged, and no cell paints into its neighbour.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "okno.h"
#include "ostrost.h"
#include "plocha.h"
#include "pomoc_okna.h"
#include "rozlozeni_okna.h"

using namespace dvojkar;

namespace {

struct HustéOkno : OknoNaObrazovce {
    void SetUp() override {
        OknoNaObrazovce::SetUp();
        if (HasFatalFailure()) return;
        // Without the scale factor this would all pass at ratio 1 and prove
        // nothing.
        bool číslo = false;
        const double hustota = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&číslo);
        ASSERT_TRUE(číslo && hustota > 1.0) << "run with QT_SCALE_FACTOR above 1";
        ASSERT_EQ(okno.devicePixelRatioF(), hustota);
    }
    Modul& m() { return okno.hra.m; }
    // Draws a symbol in yellow on a plain blue cell (5, 0) and returns the
    // cell's device pixels.
    QImage buňkaSeZnakem(char znak) {
        okno.hra.pišZnak(znak, 5, 0, m().žlutá, m().modrá);
        const QImage& o = okno.plocha->obraz();
        const int dpr = static_cast<int>(o.devicePixelRatio());
        return o.copy(0, 5 * VÝŠKA * dpr, ŠÍŘKA * dpr, VÝŠKA * dpr);
    }
};

QRgb naRgb(Barva c) {
    return qRgb(červenáSložka(c), zelenáSložka(c), modráSložka(c));
}

} // namespace

TEST_F(HustéOkno, KurzorNezasahujeDoSousedníchBuněk) {
    // At every step of a walk over the board the picture differs from the
    // fresh deal only in the cell with the highlight and in the top-left cell
    // that lost it: no device pixel of a neighbour changes, whatever the
    // rounding of a fractional pixel ratio.
    const QImage poRozdání = okno.plocha->obraz().copy();
    const double dpr = poRozdání.devicePixelRatio();
    // Whether device pixel i (along one axis) shares any part with cell n of size s.
    auto vBuňce = [dpr](int i, int n, int s) {
        return i < (n + 1) * s * dpr && i + 1 > n * s * dpr;
    };
    auto kontroluj = [&](const char* kde) {
        const QImage& teď = okno.plocha->obraz();
        int mimo = 0;
        for (int y = 0; y < teď.height(); ++y)
            for (int x = 0; x < teď.width(); ++x) {
                if (teď.pixel(x, y) == poRozdání.pixel(x, y)) continue;
                const bool vKurzoru = vBuňce(x, m().sloupec, ŠÍŘKA) && vBuňce(y, m().řádek, VÝŠKA);
                const bool vRohu = vBuňce(x, 0, ŠÍŘKA) && vBuňce(y, 0, VÝŠKA);
                mimo += !vKurzoru && !vRohu;
            }
        EXPECT_EQ(mimo, 0) << kde << " with the cursor on (" << m().řádek << ", " << m().sloupec
                           << ")";
    };
    auto klávesa = [&](Qt::Key k, const char* kde) {
        QTest::keyClick(okno.plocha, k);
        kontroluj(kde);
    };
    // A snake through every cell, down and back up, each row walked both ways.
    for (int a = 0; a < ŘÁDKŮ; ++a) {
        for (int b = 0; b < SLOUPCŮ - 1; ++b)
            klávesa(a % 2 == 0 ? Qt::Key_Right : Qt::Key_Left, "going down");
        klávesa(Qt::Key_Down, "going down");
    }
    for (int a = ŘÁDKŮ - 1; a >= 0; --a) {
        for (int b = 0; b < SLOUPCŮ - 1; ++b)
            klávesa(a % 2 == 0 ? Qt::Key_Left : Qt::Key_Right, "going up");
        klávesa(Qt::Key_Up, "going up");
    }
}

TEST_F(HustéOkno, OknoMáPředepsanéRozloženíVLogickýchBodech) {
    for (const MístoPrvku& p : rozloženíOkna(okno))
        EXPECT_EQ(p.prvek->geometry(), p.místo) << p.jméno.toStdString();

    EXPECT_EQ(okno.size(), QSize(422, 217));
    EXPECT_EQ(okno.minimumSize(), QSize(422, 217));
    EXPECT_EQ(okno.maximumSize(), QSize(422, 217));
    // On screen the window takes that many logical pixels, each of them
    // dpr x dpr device pixels.
    const QPixmap obrazOkna = okno.grab();
    EXPECT_EQ(obrazOkna.devicePixelRatio(), okno.devicePixelRatioF());
    EXPECT_EQ(obrazOkna.size(), (QSizeF(422, 217) * okno.devicePixelRatioF()).toSize());
}

TEST_F(HustéOkno, ObrazPlochyJeVBodechZařízení) {
    const double dpr = okno.devicePixelRatioF();
    const QImage& o = okno.plocha->obraz();
    EXPECT_EQ(o.devicePixelRatio(), dpr);
    EXPECT_EQ(o.size(), QSize(std::lround(177 * dpr), std::lround(129 * dpr)));
    if (dpr == 2.0) {
        EXPECT_EQ(o.size(), QSize(354, 258));
    }

    // What the board puts on screen is that picture pixel for pixel, not a
    // rescaled copy.
    QImage naObrazovce = okno.plocha->grab().toImage().convertToFormat(o.format());
    ASSERT_EQ(naObrazovce.size(), o.size());
    int jinak = 0;
    for (int y = 0; y < o.height(); ++y)
        for (int x = 0; x < o.width(); ++x) jinak += naObrazovce.pixel(x, y) != o.pixel(x, y);
    EXPECT_EQ(jinak, 0);
}

TEST_F(HustéOkno, ZnakyMajíOstréHranyVBodechZařízení) {
    ASSERT_EQ(okno.devicePixelRatioF(), 2.0) << "the edge test reads a 2x picture";
    const QRgb modrá = naRgb(m().modrá), žlutá = naRgb(m().žlutá);
    for (const char* z = ZNAKY; *z; ++z) {
        const QImage buňka = buňkaSeZnakem(*z);
        // Drawn at the device resolution, every glyph has plenty of edges
        // finer than a logical pixel (some 50 to 100 for this font).
        EXPECT_GE(ostréHrany(buňka, modrá, žlutá), 10) << "symbol " << *z;

        // The same glyph reduced to logical pixels and enlarged again, as
        // a board drawn at ratio 1 and scaled up would look, has none: the
        // check tells the two apart.
        const QImage hrubá =
            buňka.scaled(ŠÍŘKA, VÝŠKA, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (Qt::TransformationMode jak : {Qt::FastTransformation, Qt::SmoothTransformation})
            EXPECT_EQ(
                ostréHrany(hrubá.scaled(buňka.size(), Qt::IgnoreAspectRatio, jak), modrá, žlutá), 0)
                << "symbol " << *z << ", enlarged with mode " << jak;
    }
}
