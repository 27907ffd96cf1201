// What a change of a score label or of the message repaints on the screen:
// the label itself, and neither the players selector (whose bottom row lies
// under the labels' top row) nor the window's background nor the board.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "pomoc_okna.h"

using namespace dvojkar;

namespace {

// Counts the paint events of the widgets it is installed on.
struct PočítadloKreslení : QObject {
    std::map<QObject*, int> kreslení;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++kreslení[o];
        return false;
    }
};

struct Změna {
    std::string název; // of the test: ASCII
    std::function<void(Okno&)> proveď;
    int štítek; // index of the score label that must be repainted, -1: the message
};

// A failing case names itself in the report, not the bytes of its parameter.
void PrintTo(const Změna& z, std::ostream* os) {
    *os << z.název;
}

class PřekresleníŠtítků : public ::testing::TestWithParam<Změna>, public PevnéOkno {};

} // namespace

TEST_P(PřekresleníŠtítků, PřekreslíJenSebe) {
    const Změna& z = GetParam();
    okno.PočetHráčůScroll->setValue(2);
    ASSERT_TRUE(ukaž());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    QApplication::processEvents();

    PočítadloKreslení počítadlo;
    QWidget* změněný = z.štítek >= 0 ? static_cast<QWidget*>(okno.PočetBodů[z.štítek])
                                     : static_cast<QWidget*>(okno.Message);
    for (QWidget* w : {static_cast<QWidget*>(&okno), static_cast<QWidget*>(okno.PočetHráčůScroll),
                       static_cast<QWidget*>(okno.plocha), změněný})
        w->installEventFilter(&počítadlo);

    z.proveď(okno);
    ASSERT_TRUE(QTest::qWaitFor([&] { return počítadlo.kreslení[změněný] > 0; }));
    QApplication::processEvents();

    EXPECT_EQ(počítadlo.kreslení[okno.PočetHráčůScroll], 0);
    EXPECT_EQ(počítadlo.kreslení[&okno], 0);
    EXPECT_EQ(počítadlo.kreslení[okno.plocha], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Okno, PřekresleníŠtítků,
    ::testing::Values(Změna{"BodyPrvnihoHrace", [](Okno& o) { o.textBodů(0, "7"); }, 0},
                      Změna{"BodyDruhehoHrace", [](Okno& o) { o.textBodů(1, "12"); }, 1},
                      Změna{"TucnaZnackaPryc", [](Okno& o) { o.tučnéBody(0, false); }, 0},
                      Změna{"TucnaZnackaNaDruheho", [](Okno& o) { o.tučnéBody(1, true); }, 1},
                      Změna{"Zprava",
                            [](Okno& o) {
                                o.pozadíZprávy(rgb(255, 0, 0));
                                o.textZprávy("K<>7");
                            },
                            -1}),
    [](const ::testing::TestParamInfo<Změna>& info) { return info.param.název; });
