// A window moved from a screen of ratio 1 to one of ratio 2 (two offscreen
// screens from dve_obrazovky.json): the board's picture is made again at the
// new ratio and every cell is drawn afresh, sharp, as it stood.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "okno.h"
#include "ostrost.h"
#include "plocha.h"

using namespace dvojkar;

namespace {

constexpr int ŠÍŘKA = 14, VÝŠKA = 20;

QRgb naRgb(Barva c) {
    return qRgb(červenáSložka(c), zelenáSložka(c), modráSložka(c));
}

QImage buňka(const QImage& obraz, int a, int b) {
    const int d = static_cast<int>(obraz.devicePixelRatio());
    return obraz.copy(b * ŠÍŘKA * d, a * VÝŠKA * d, ŠÍŘKA * d, VÝŠKA * d);
}

} // namespace

TEST(PřesunNaHustouObrazovku, PlochaSePřekreslíOstřeAJakStála) {
    QScreen* obyčejná = nullptr;
    QScreen* hustá = nullptr;
    for (QScreen* o : QGuiApplication::screens()) {
        if (o->devicePixelRatio() == 1.0) obyčejná = o;
        if (o->devicePixelRatio() == 2.0) hustá = o;
    }
    ASSERT_TRUE(obyčejná && hustá) << "run with the offscreen configfile of two screens";

    // The same moves in a window that starts on either screen.
    auto zahraj = [](Okno& okno) {
        // A found pair (0 0), a first card up (1), the cursor on it.
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Return, Qt::Key_Right, Qt::Key_Return,
                          Qt::Key_Right, Qt::Key_Return})
            QTest::keyClick(okno.plocha, k);
    };
    auto otevři = [](Okno& okno, QScreen* kde) {
        okno.setScreen(kde);
        okno.move(kde->geometry().topLeft() + QPoint(100, 100));
        okno.show();
        return QTest::qWaitForWindowExposed(&okno);
    };

    Okno okno{[] { return 0.0; }};
    ASSERT_TRUE(otevři(okno, obyčejná));
    ASSERT_EQ(okno.devicePixelRatioF(), 1.0);
    zahraj(okno);
    ASSERT_EQ(okno.hra.m.nalezeno, 1);
    ASSERT_EQ(okno.plocha->obraz().size(), QSize(177, 129));

    okno.windowHandle()->setScreen(hustá);
    okno.move(hustá->geometry().topLeft() + QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return okno.devicePixelRatioF() == 2.0; }));
    okno.plocha->repaint();

    const QImage& teď = okno.plocha->obraz();
    ASSERT_EQ(teď.size(), QSize(354, 258));
    ASSERT_EQ(teď.devicePixelRatio(), 2.0);

    // Exactly what a window that was on the dense screen all along shows.
    Okno vždyHusté{[] { return 0.0; }};
    ASSERT_TRUE(otevři(vždyHusté, hustá));
    ASSERT_EQ(vždyHusté.devicePixelRatioF(), 2.0);
    zahraj(vždyHusté);
    const QImage& vzor = vždyHusté.plocha->obraz();
    ASSERT_EQ(vzor.size(), teď.size());
    int jinak = 0;
    for (int y = 0; y < vzor.height(); ++y)
        for (int x = 0; x < vzor.width(); ++x) jinak += teď.pixel(x, y) != vzor.pixel(x, y);
    EXPECT_EQ(jinak, 0);

    // So sharp: every cell drawn at ratio 2, not the old picture enlarged.
    const Modul& m = okno.hra.m;
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b) {
            const bool kurzor = a == m.starý_řádek && b == m.starý_sloupec;
            const QRgb pozadí = naRgb(kurzor ? m.purpurová : m.modrá);
            const QRgb znak = naRgb(m.odkryté[a][b] == RUB ? m.azurová : m.žlutá);
            EXPECT_GE(ostréHrany(buňka(teď, a, b), pozadí, znak), 10) << a << ", " << b;
        }
}
