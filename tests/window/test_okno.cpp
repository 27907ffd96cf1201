// The main window: layout, texts, fonts and colours of its controls, the
// keyboard focus, Esc, the two buttons and the players selector.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTimer>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ohlaseni.h"
#include "pomoc_okna.h"
#include "pristupnost.h"
#include "rozlozeni_okna.h"

using namespace dvojkar;

namespace {

struct OknoHry : PevnéOkno {
    QScrollBar& volič() { return *okno.PočetHráčůScroll; }
    QWidget* fokus() { return QApplication::focusWidget(); }

    // Keys as a player types them: to the window, which hands them to the
    // control with the focus (or to a shortcut).
    void stiskni(Qt::Key klávesa) { QTest::keyClick(okno.windowHandle(), klávesa); }

    std::vector<bool> viditelnéBody() {
        std::vector<bool> v;
        for (QLabel* l : okno.PočetBodů) v.push_back(l->isVisible());
        return v;
    }
    static std::vector<bool> prvníchN(int n) {
        std::vector<bool> v(MAX_HRÁČŮ, false);
        for (int i = 0; i < n; ++i) v[i] = true;
        return v;
    }

    // On the generator's 0 the first row reads Z 0 0 1 1 ...: Enter, Right,
    // Enter turns up Z and 0, a mismatch.
    void ukažNeshodu() {
        stiskni(Qt::Key_Return);
        stiskni(Qt::Key_Right);
        stiskni(Qt::Key_Return);
    }
    // Right, Enter, Right, Enter turns up the two 0s, a pair.
    void najdiPár() {
        stiskni(Qt::Key_Right);
        stiskni(Qt::Key_Return);
        stiskni(Qt::Key_Right);
        stiskni(Qt::Key_Return);
    }
};

struct HlavníOkno : ::testing::Test, OknoHry {};

QColor barva(Barva c) {
    return QColor(červenáSložka(c), zelenáSložka(c), modráSložka(c));
}

QStyleOptionSlider volbyPosuvníku(const QScrollBar& s) {
    QStyleOptionSlider o;
    o.initFrom(&s);
    o.subControls = QStyle::SC_All;
    o.orientation = s.orientation();
    if (s.orientation() == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    o.minimum = s.minimum();
    o.maximum = s.maximum();
    o.sliderPosition = s.sliderPosition();
    o.sliderValue = s.value();
    o.singleStep = s.singleStep();
    o.pageStep = s.pageStep();
    o.upsideDown = s.invertedAppearance();
    return o;
}

QRect částPosuvníku(const QScrollBar& s, QStyle::SubControl část) {
    const QStyleOptionSlider o = volbyPosuvníku(s);
    return s.style()->subControlRect(QStyle::CC_ScrollBar, &o, část, &s);
}

} // namespace

// ---------------------------------------------------------------------------
// Layout, texts, fonts, colours

TEST_F(HlavníOkno, OvládacíPrvkyMajíSvéMístoAJméno) {
    ASSERT_TRUE(ukaž());
    for (const MístoPrvku& p : rozloženíOkna(okno)) {
        SCOPED_TRACE(p.jméno.toStdString());
        ASSERT_NE(p.prvek, nullptr);
        EXPECT_EQ(p.prvek->geometry(), p.místo);
        EXPECT_EQ(p.prvek->parentWidget(), &okno);
        EXPECT_EQ(okno.findChild<QWidget*>(p.jméno), p.prvek);
    }
}

TEST_F(HlavníOkno, KlientskáPlochaMáPevnou422Na217) {
    ASSERT_TRUE(ukaž());
    EXPECT_EQ(okno.size(), QSize(422, 217));
    EXPECT_EQ(okno.minimumSize(), QSize(422, 217));
    EXPECT_EQ(okno.maximumSize(), QSize(422, 217));
    okno.resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(okno.size(), QSize(422, 217));
    EXPECT_EQ(okno.windowHandle()->size(), QSize(422, 217));
}

TEST_F(HlavníOkno, PočátečníTextyAZarovnání) {
    struct Popisek {
        QLabel* popisek;
        QString text;
        Qt::Alignment vodorovně;
        bool rámeček;
    };
    std::vector<Popisek> popisky = {
        {okno.Message, "", Qt::AlignHCenter, false}, // framed by its own painting
        {okno.Label1, "Ovládání =  Šipky, Enter / myš", Qt::AlignLeft, true},
        {okno.Label2, "Počet hráčů:", Qt::AlignRight, false},
        {okno.PočetHráčů, "1", Qt::AlignRight, false},
        {okno.Label3, "Počet bodů:", Qt::AlignRight, false},
    };
    // The scores are framed by their own painting, in the window's text colour.
    for (QLabel* l : okno.PočetBodů) popisky.push_back({l, "0", Qt::AlignRight, false});
    for (const Popisek& p : popisky) {
        SCOPED_TRACE(p.popisek->objectName().toStdString());
        EXPECT_EQ(p.popisek->text(), p.text);
        EXPECT_EQ(p.popisek->alignment() & Qt::AlignHorizontal_Mask, p.vodorovně);
        if (p.rámeček) {
            EXPECT_EQ(p.popisek->frameShape(), QFrame::Box);
            EXPECT_EQ(p.popisek->frameShadow(), QFrame::Plain);
            EXPECT_EQ(p.popisek->lineWidth(), 1);
        }
    }
    EXPECT_EQ(okno.NováHra->text(), "Nová hra = N");
    EXPECT_EQ(okno.Konec->text(), "Konec = Esc");
}

// The message area shows yellow text centred on its own background, inside a
// one-pixel line in the window's text colour.
TEST_F(HlavníOkno, ZprávaMáRámečekŽlutýTextAPozadí) {
    EXPECT_EQ(okno.Message->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(okno.Message->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);

    const QColor čára = okno.palette().color(QPalette::WindowText);
    auto ověřRámeček = [&](const QImage& o) {
        const int w = o.width() - 1, h = o.height() - 1;
        for (QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h), QPoint(w / 2, 0),
                         QPoint(0, h / 2), QPoint(w, h / 2), QPoint(w / 2, h)})
            EXPECT_EQ(o.pixelColor(p), čára) << p.x() << "," << p.y();
    };

    // Pixels of the grabbed picture, at whatever device pixel ratio it has.
    auto bod = [](const QImage& o, int x, int y) {
        const qreal dpr = o.devicePixelRatio();
        return o.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
    };
    QImage prázdná = okno.Message->grab().toImage();
    ASSERT_EQ(prázdná.deviceIndependentSize().toSize(), QSize(129, 41));
    ověřRámeček(prázdná);
    EXPECT_EQ(bod(prázdná, 64, 20), barva(m().barva_okna));

    okno.hra.dobře();
    QImage ok = okno.Message->grab().toImage();
    ověřRámeček(ok);
    EXPECT_EQ(bod(ok, 3, 3), barva(m().modrá));
    int žlutých = 0;
    for (int y = 1; y < ok.height() - 1; ++y)
        for (int x = 1; x < ok.width() - 1; ++x)
            žlutých += ok.pixelColor(x, y) == QColor(255, 255, 0);
    EXPECT_GT(žlutých, 20) << "no yellow text for OK!";
}

TEST_F(HlavníOkno, PísmaOvládacíchPrvků) {
    struct Písmo {
        QWidget* prvek;
        bool tučné;
        int pixelů; // 8.25 pt and 24 pt at 96 dpi
    };
    const int obyčejné = QFontInfo(okno.font()).pixelSize();
    const std::vector<Písmo> písma = {
        {okno.Message, true, 32},
        {okno.NováHra, true, 11},
        {okno.Label2, true, 11},
        {okno.Label3, true, 11},
        {okno.Konec, false, obyčejné},
        {okno.Label1, false, obyčejné},
        {okno.PočetHráčů, false, obyčejné},
        {okno.PočetBodů[1], false, obyčejné},
        {okno.PočetBodů[9], false, obyčejné},
    };
    for (const Písmo& p : písma) {
        SCOPED_TRACE(p.prvek->objectName().toStdString());
        const QFontInfo info(p.prvek->font());
        EXPECT_EQ(info.bold(), p.tučné);
        EXPECT_EQ(info.pixelSize(), p.pixelů);
        EXPECT_FALSE(info.fixedPitch()) << info.family().toStdString();
    }
    // The current player's score is the bold one.
    EXPECT_TRUE(QFontInfo(okno.PočetBodů[0]->font()).bold());
}

// Every text fits its control in the font it gets, Czech letters included:
// the button's text with the style's margins, a label's within its frame.
TEST_F(HlavníOkno, TextySeVejdouDoSvýchPrvků) {
    for (QPushButton* b : {okno.NováHra, okno.Konec}) {
        SCOPED_TRACE(b->text().toStdString());
        const QFontMetrics fm(b->font());
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const QSize potřeba = b->style()->sizeFromContents(
            QStyle::CT_PushButton, &o, QSize(fm.horizontalAdvance(b->text()), fm.height()), b);
        EXPECT_LE(potřeba.width(), b->width()) << QFontInfo(b->font()).family().toStdString()
                                               << " advance " << fm.horizontalAdvance(b->text());
        EXPECT_LE(potřeba.height(), b->height());
    }

    // The widest texts the labels ever show.
    QString nejširšíNeshoda;
    {
        const QFontMetrics fm(okno.Message->font());
        const QString symboly = QString::fromLatin1(ZNAKY + 1);
        for (QChar a : symboly)
            for (QChar b : symboly) {
                const QString t = QString(a) + "<>" + b;
                if (fm.horizontalAdvance(t) > fm.horizontalAdvance(nejširšíNeshoda))
                    nejširšíNeshoda = t;
            }
    }
    struct Text {
        QLabel* popisek;
        QString text;
        bool tučně;
    };
    const std::vector<Text> texty = {
        {okno.Label1, okno.Label1->text(), false},
        {okno.Label2, okno.Label2->text(), true},
        {okno.Label3, okno.Label3->text(), true},
        {okno.PočetHráčů, "10", false},
        {okno.PočetBodů[0], "36", true},
        {okno.PočetBodů[9], "36", false},
        {okno.Message, "OK!", true},
        {okno.Message, nejširšíNeshoda, true},
    };
    for (const Text& t : texty) {
        SCOPED_TRACE((t.popisek->objectName() + ": " + t.text).toStdString());
        QFont f = t.popisek->font();
        f.setBold(t.tučně);
        const QFontMetrics fm(f);
        for (QChar c : t.text)
            EXPECT_TRUE(fm.inFont(c)) << "no glyph for U+" << std::hex << int{c.unicode()};
        const QRect místo = t.popisek->contentsRect();
        EXPECT_LE(fm.horizontalAdvance(t.text), místo.width());
        EXPECT_LE(fm.height(), místo.height() + 2); // the line gap may overlap the frame
    }
}

// Every score label is framed in the window's text colour while its digits keep
// their own colour: the light grey of player 8 would otherwise leave its frame
// all but invisible on the window's background.
TEST_F(HlavníOkno, SkóreMáRámečekVBarvěTextuOknaATextVeSvé) {
    okno.PočetHráčůScroll->setValue(MAX_HRÁČŮ);
    ASSERT_TRUE(ukaž());
    const QColor čára = okno.palette().color(QPalette::WindowText);
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        SCOPED_TRACE("PočetBodů(" + std::to_string(i) + ")");
        QLabel* l = okno.PočetBodů[i];
        l->setText(QStringLiteral("88"));
        // Without smoothing every inked pixel has the text colour itself.
        QFont f = l->font();
        f.setStyleStrategy(QFont::NoAntialias);
        l->setFont(f);
        const QImage o = l->grab().toImage();
        const qreal dpr = o.devicePixelRatio();
        ASSERT_EQ(o.deviceIndependentSize().toSize(), QSize(18, 17));
        const int w = o.width() - 1, h = o.height() - 1;
        for (QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h), QPoint(w / 2, 0),
                         QPoint(0, h / 2), QPoint(w, h / 2), QPoint(w / 2, h)})
            EXPECT_EQ(o.pixelColor(p), čára) << p.x() << "," << p.y();
        // Inside the frame: the digits in the label's own colour, and nothing
        // of the frame's colour where that differs.
        const QColor text = l->palette().color(QPalette::WindowText);
        int vlastních = 0, rámových = 0;
        const int okraj = static_cast<int>(std::ceil(dpr));
        for (int y = okraj; y < o.height() - okraj; ++y)
            for (int x = okraj; x < o.width() - okraj; ++x) {
                vlastních += o.pixelColor(x, y) == text;
                rámových += o.pixelColor(x, y) == čára;
            }
        EXPECT_GT(vlastních, 0) << "no pixel of the label's text colour";
        if (text != čára) {
            EXPECT_EQ(rámových, 0);
        }
    }
}

TEST_F(HlavníOkno, BarvyTextuSkóre) {
    const QColor barvy[MAX_HRÁČŮ] = {
        okno.palette().color(QPalette::WindowText),
        QColor(0, 0, 255),
        QColor(0, 192, 0),
        QColor(0, 192, 192),
        QColor(255, 0, 0),
        QColor(255, 0, 255),
        QColor(192, 64, 0),
        QColor(192, 192, 192),
        QColor(128, 128, 128),
        QColor(128, 128, 255),
    };
    for (int i = 0; i < MAX_HRÁČŮ; ++i)
        EXPECT_EQ(okno.PočetBodů[i]->palette().color(QPalette::WindowText), barvy[i])
            << "PočetBodů(" << i << ")";
    // No control but the board sets a background of its own.
    for (QLabel* l : {okno.Label1, okno.Label2, okno.PočetHráčů, okno.PočetBodů[4]})
        EXPECT_EQ(l->palette().color(QPalette::Window), okno.palette().color(QPalette::Window));
    EXPECT_EQ(m().barva_okna, rgb(okno.palette().color(QPalette::Window).red(),
                                  okno.palette().color(QPalette::Window).green(),
                                  okno.palette().color(QPalette::Window).blue()));
}

// ---------------------------------------------------------------------------
// Focus and keys

TEST_F(HlavníOkno, PlochaMáFokusOdStartuAKlávesyJdouNaNi) {
    ASSERT_TRUE(ukaž());
    EXPECT_EQ(fokus(), okno.plocha);
    EXPECT_EQ(okno.focusWidget(), okno.plocha);

    stiskni(Qt::Key_Right);
    EXPECT_EQ(m().sloupec, 1);
    EXPECT_EQ(m().starý_sloupec, 1);
    EXPECT_EQ(plocha().barvaBodu(ŠÍŘKA + 1, 1), m().purpurová);

    // No default button: Enter reaches the board and turns the card up.
    EXPECT_FALSE(okno.NováHra->isDefault() || okno.NováHra->autoDefault());
    EXPECT_FALSE(okno.Konec->isDefault() || okno.Konec->autoDefault());
    stiskni(Qt::Key_Return);
    EXPECT_EQ(m().odkryté[0][1], m().karty[0][1]);
    EXPECT_EQ(fokus(), okno.plocha);
}

TEST_F(HlavníOkno, PořadíTabulátoru) {
    ASSERT_TRUE(ukaž());
    ASSERT_EQ(fokus(), okno.plocha);
    EXPECT_TRUE(volič().focusPolicy() & Qt::TabFocus);

    const std::vector<QWidget*> dopředu = {okno.NováHra, okno.Konec, okno.PočetHráčůScroll,
                                           okno.plocha};
    for (QWidget* další : dopředu) {
        stiskni(Qt::Key_Tab);
        ASSERT_EQ(fokus(), další) << "got " << (fokus() ? fokus()->objectName().toStdString() : "");
    }
    const std::vector<QWidget*> zpět = {okno.PočetHráčůScroll, okno.Konec, okno.NováHra,
                                        okno.plocha};
    for (QWidget* další : zpět) {
        stiskni(Qt::Key_Backtab);
        ASSERT_EQ(fokus(), další) << "got " << (fokus() ? fokus()->objectName().toStdString() : "");
    }
    // Moving the focus is not a key on the board.
    EXPECT_EQ(m().sloupec, 0);
    EXPECT_EQ(m().odkryté[0][0], RUB);
}

// Keys on the board reach the rules as their key codes, modifiers ignored:
// the keypad's Enter is Enter and Shift+N is N.
TEST(VstupPlochy, KlávesyPřicházejíJakoKódyHry) {
    struct Případ {
        const char* název;
        Qt::Key klávesa;
        Qt::KeyboardModifiers modifikátory;
        int řádek, sloupec; // where the cursor ends
        bool odkryje;       // the card under the cursor is turned up
        bool rozdá;         // a new game is dealt
    };
    const std::vector<Případ> případy = {
        {"Left", Qt::Key_Left, {}, 2, 4, false, false},
        {"Right", Qt::Key_Right, {}, 2, 6, false, false},
        {"Up", Qt::Key_Up, {}, 1, 5, false, false},
        {"Down", Qt::Key_Down, {}, 3, 5, false, false},
        {"Home", Qt::Key_Home, {}, 2, 0, false, false},
        {"End", Qt::Key_End, {}, 2, 11, false, false},
        {"Page Up", Qt::Key_PageUp, {}, 0, 5, false, false},
        {"Page Down", Qt::Key_PageDown, {}, 5, 5, false, false},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, 2, 6, false, false},
        {"Enter", Qt::Key_Return, {}, 2, 5, true, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 2, 5, true, false},
        {"N", Qt::Key_N, {}, 0, 0, false, true},
        {"Shift+N", Qt::Key_N, Qt::ShiftModifier, 0, 0, false, true},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, 2, 5, false, false},
        {"a letter", Qt::Key_A, {}, 2, 5, false, false},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        OknoHry t;
        ASSERT_TRUE(t.ukaž());
        t.m().řádek = 2;
        t.m().sloupec = 5;
        t.okno.hra.posuň_kurzor(t.m().starý_řádek, t.m().starý_sloupec, t.m().řádek, t.m().sloupec);
        const std::string předtím(&t.m().karty[0][0], ŘÁDKŮ * SLOUPCŮ);
        t.u = 0.5;

        QTest::keyClick(t.okno.windowHandle(), p.klávesa, p.modifikátory);

        EXPECT_EQ(t.m().řádek, p.řádek);
        EXPECT_EQ(t.m().sloupec, p.sloupec);
        EXPECT_EQ(t.m().starý_řádek, p.řádek);
        EXPECT_EQ(t.m().starý_sloupec, p.sloupec);
        EXPECT_EQ(t.m().odkryté[2][5] != RUB, p.odkryje);
        EXPECT_EQ(std::string(&t.m().karty[0][0], ŘÁDKŮ * SLOUPCŮ) != předtím, p.rozdá);
        EXPECT_EQ(t.fokus(), t.okno.plocha);
    }
}

// Any key first settles what the last move left: Shift alone turns a shown
// mismatch back and passes the turn.
TEST(VstupPlochy, KláveseBezVýznamuUsadíNeshodu) {
    OknoHry t;
    ASSERT_TRUE(t.ukaž());
    t.volič().setValue(2);
    t.ukažNeshodu();
    ASSERT_EQ(t.m().čeká_obrácení, -1);
    QTest::keyClick(t.okno.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(t.m().čeká_obrácení, 0);
    EXPECT_EQ(t.m().hráč, 1);
    EXPECT_EQ(t.okno.Message->text(), "");
    EXPECT_TRUE(t.okno.PočetBodů[1]->font().bold());
    EXPECT_FALSE(t.okno.PočetBodů[0]->font().bold());
}

// A click on the board takes the focus and reaches the rules in the surface's
// pixels, whatever the button; outside the 72 cells it makes no move.
TEST(VstupPlochy, KlikNaPlochu) {
    OknoHry t;
    ASSERT_TRUE(t.ukaž());
    t.okno.NováHra->setFocus();
    // Row 2 of the generator's-0 deal reads B C C D D ...: (2,3) and (2,4) are a pair.
    QTest::mouseClick(t.okno.plocha, Qt::LeftButton, {}, QPoint(3 * ŠÍŘKA + 13, 2 * VÝŠKA + 19));
    EXPECT_EQ(t.fokus(), t.okno.plocha);
    EXPECT_EQ(t.m().odkryté[2][3], t.m().karty[2][3]);
    EXPECT_EQ(t.m().starý_řádek, 2);
    EXPECT_EQ(t.m().starý_sloupec, 3);

    QTest::mouseClick(t.okno.plocha, Qt::RightButton, {}, QPoint(4 * ŠÍŘKA, 2 * VÝŠKA));
    EXPECT_EQ(t.m().odkryté[2][4], t.m().karty[2][4]);
    EXPECT_EQ(t.okno.Message->text(), "OK!");

    for (QPoint mimo : {QPoint(170, 5), QPoint(5, 125), QPoint(176, 128)}) {
        SCOPED_TRACE(mimo.x());
        QTest::mouseClick(t.okno.plocha, Qt::LeftButton, {}, mimo);
        EXPECT_EQ(t.okno.Message->text(), ""); // settled all the same
        EXPECT_EQ(t.m().řádek, 2);
        EXPECT_EQ(t.m().sloupec, 4);
        EXPECT_EQ(t.m().starý_řádek, 2);
        EXPECT_EQ(t.m().starý_sloupec, 4);
    }
}

// Esc sent to a control of the window while some other window is active.
void escVNeaktivnímOkně(QWidget* cíl) {
    static QWidget jiné;
    jiné.resize(50, 50);
    jiné.show();
    jiné.activateWindow();
    QApplication::setActiveWindow(&jiné);
    ASSERT_NE(QApplication::activeWindow(), cíl->window());
    QKeyEvent stisk(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(cíl, &stisk);
    jiné.hide();
}

// Esc presses Konec whichever control has the focus, also while a mismatch is
// shown; the window closes and the program's event loop ends with 0. Konec
// itself and the close box do the same.
TEST(Ukončení, EscKonecIZavíracíPolíčkoZavřouOknoAUkončíProgram) {
    struct Případ {
        std::string název;
        std::function<void(OknoHry&)> příprava;
        std::function<void(OknoHry&)> konec;
    };
    const auto esc = [](OknoHry& t) { t.stiskni(Qt::Key_Escape); };
    const std::vector<Případ> případy = {
        {"Esc on the board", [](OknoHry&) {}, esc},
        {"Esc on NováHra", [](OknoHry& t) { t.okno.NováHra->setFocus(); }, esc},
        {"Esc on Konec", [](OknoHry& t) { t.okno.Konec->setFocus(); }, esc},
        {"Esc on the selector", [](OknoHry& t) { t.volič().setFocus(); }, esc},
        {"Esc on the board with a mismatch shown", [](OknoHry& t) { t.ukažNeshodu(); }, esc},
        {"Esc on the selector with a mismatch shown",
         [](OknoHry& t) {
             t.ukažNeshodu();
             t.stiskni(Qt::Key_Tab);
             t.stiskni(Qt::Key_Tab);
             t.stiskni(Qt::Key_Tab);
         },
         esc},
        // Another window is the active one (as when the window manager has not
        // activated ours, or there is none), so the window's shortcuts are
        // asleep: Esc on the board or a button still ends the program.
        {"Esc while another window is active, on the board with a mismatch shown",
         [](OknoHry& t) { t.ukažNeshodu(); },
         [](OknoHry& t) { escVNeaktivnímOkně(t.okno.plocha); }},
        {"Esc while another window is active, on NováHra",
         [](OknoHry& t) { t.okno.NováHra->setFocus(); },
         [](OknoHry& t) { escVNeaktivnímOkně(t.okno.NováHra); }},
        {"Konec clicked", [](OknoHry&) {},
         [](OknoHry& t) { QTest::mouseClick(t.okno.Konec, Qt::LeftButton); }},
        {"close box", [](OknoHry&) {}, [](OknoHry& t) { t.okno.close(); }},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        OknoHry t;
        ASSERT_TRUE(t.ukaž());
        p.příprava(t);
        const QWidget* měl = t.fokus();
        const int16_t neshoda = t.m().čeká_obrácení;

        QTimer hlídka; // ends a loop nobody else ends, so a failure cannot hang
        hlídka.setSingleShot(true);
        QObject::connect(&hlídka, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        hlídka.start(10000);
        QTimer::singleShot(0, &t.okno, [&] { p.konec(t); });
        const int výsledek = QApplication::exec();

        EXPECT_EQ(výsledek, 0) << "the program did not end";
        EXPECT_FALSE(t.okno.isVisible());
        EXPECT_NE(měl, nullptr);
        // Esc is no key of the board: nothing was settled on the way out.
        EXPECT_EQ(t.m().čeká_obrácení, neshoda);
    }
}

// ---------------------------------------------------------------------------
// The players selector

TEST_F(HlavníOkno, NastaveníVoliče) {
    EXPECT_EQ(volič().orientation(), Qt::Horizontal);
    EXPECT_EQ(volič().minimum(), 1);
    EXPECT_EQ(volič().maximum(), 10);
    EXPECT_EQ(volič().value(), 1);
    EXPECT_EQ(volič().singleStep(), 1);
    EXPECT_EQ(volič().pageStep(), 1);
    EXPECT_TRUE(volič().isEnabled());
}

// However the selector is moved, PočetHráčů shows its value, just as many score
// labels are shown, and the focus goes back to the board.
TEST(Volič, JakkoliPosunutýUkazujeASkrýváSkóre) {
    using Posun = std::function<void(OknoHry&, int)>;
    auto opakuj = [](std::function<void(OknoHry&, int)> krok) -> Posun {
        return [krok](OknoHry& t, int cíl) {
            for (int i = 0; i < 30 && t.volič().value() != cíl; ++i) krok(t, cíl);
        };
    };
    // Clicks on the part of the selector on the target's side.
    auto kliky = [opakuj](QStyle::SubControl přidej, QStyle::SubControl uber) {
        return opakuj([přidej, uber](OknoHry& t, int cíl) {
            const auto část = cíl > t.volič().value() ? přidej : uber;
            QTest::mouseClick(&t.volič(), Qt::LeftButton, {},
                              částPosuvníku(t.volič(), část).center());
        });
    };
    const std::map<std::string, Posun> způsoby = {
        {"setValue", [](OknoHry& t, int cíl) { t.volič().setValue(cíl); }},
        {"arrow keys", opakuj([](OknoHry& t, int cíl) {
             t.volič().setFocus();
             t.stiskni(cíl > t.volič().value() ? Qt::Key_Right : Qt::Key_Left);
         })},
        {"Home and End",
         [](OknoHry& t, int cíl) {
             t.volič().setFocus();
             t.stiskni(cíl == 10 ? Qt::Key_End : Qt::Key_Home);
         }},
        {"arrow buttons", kliky(QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine)},
        {"clicks in the track", kliky(QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage)},
        {"dragging the thumb",
         [](OknoHry& t, int cíl) {
             const QPoint z = částPosuvníku(t.volič(), QStyle::SC_ScrollBarSlider).center();
             const QRect dráha = částPosuvníku(t.volič(), QStyle::SC_ScrollBarGroove);
             const QPoint kam(cíl == 10 ? dráha.right() + 20 : dráha.left() - 20, z.y());
             QTest::mousePress(&t.volič(), Qt::LeftButton, {}, z);
             QTest::mouseMove(&t.volič(), (z + kam) / 2);
             QTest::mouseMove(&t.volič(), kam);
             QTest::mouseRelease(&t.volič(), Qt::LeftButton, {}, kam);
         }},
    };
    for (const auto& [název, posuň] : způsoby) {
        SCOPED_TRACE(název);
        OknoHry t;
        ASSERT_TRUE(t.ukaž());
        ASSERT_EQ(t.viditelnéBody(), OknoHry::prvníchN(1));
        for (int cíl : {10, 1, 10, 1}) {
            SCOPED_TRACE(cíl);
            posuň(t, cíl);
            ASSERT_EQ(t.volič().value(), cíl);
            EXPECT_EQ(t.okno.PočetHráčů->text(), QString::number(cíl));
            EXPECT_EQ(t.m().počet_hráčů, cíl);
            EXPECT_EQ(t.viditelnéBody(), OknoHry::prvníchN(cíl));
            EXPECT_EQ(t.fokus(), t.okno.plocha);
        }
    }
}

// While the thumb is dragged, PočetHráčů and the score labels follow it but the
// focus stays; releasing it commits the value and hands the focus back.
TEST_F(HlavníOkno, TaženíVoličeUkazujePrůběžněAFokusNechá) {
    ASSERT_TRUE(ukaž());
    const QPoint z = částPosuvníku(volič(), QStyle::SC_ScrollBarSlider).center();
    const QRect dráha = částPosuvníku(volič(), QStyle::SC_ScrollBarGroove);
    QTest::mousePress(&volič(), Qt::LeftButton, {}, z);
    ASSERT_TRUE(volič().isSliderDown());
    QWidget* běhemTažení = fokus();
    EXPECT_NE(běhemTažení, okno.plocha) << "pressing the thumb does not take the focus";

    const QPoint konec(dráha.right() + 20, z.y());
    QTest::mouseMove(&volič(), QPoint(dráha.center().x(), z.y()));
    const int mezi = volič().sliderPosition();
    EXPECT_GT(mezi, 1);
    EXPECT_LT(mezi, 10);
    EXPECT_EQ(okno.PočetHráčů->text(), QString::number(mezi));
    EXPECT_EQ(viditelnéBody(), OknoHry::prvníchN(mezi));
    QTest::mouseMove(&volič(), konec);
    EXPECT_EQ(okno.PočetHráčů->text(), "10");
    EXPECT_EQ(viditelnéBody(), OknoHry::prvníchN(10));
    EXPECT_EQ(fokus(), běhemTažení);

    QTest::mouseRelease(&volič(), Qt::LeftButton, {}, konec);
    EXPECT_EQ(volič().value(), 10);
    EXPECT_EQ(fokus(), okno.plocha);

    // The same through the slider's own calls.
    volič().setFocus();
    volič().setSliderDown(true);
    volič().setSliderPosition(3);
    EXPECT_EQ(okno.PočetHráčů->text(), "3");
    EXPECT_EQ(viditelnéBody(), OknoHry::prvníchN(3));
    EXPECT_EQ(fokus(), &volič());
    volič().setSliderDown(false);
    EXPECT_EQ(volič().value(), 3);
    EXPECT_EQ(fokus(), okno.plocha);
}

// A focused selector steps right on Right and left on Left, as drawn on the
// screen; Up, Page Up and Home go towards 1, their counterparts towards 10.
TEST_F(HlavníOkno, KlávesyNaVoliči) {
    ASSERT_TRUE(ukaž());
    volič().setFocus();
    stiskni(Qt::Key_Right);
    EXPECT_EQ(volič().value(), 2);
    EXPECT_EQ(okno.PočetHráčů->text(), "2");
    EXPECT_EQ(viditelnéBody(), OknoHry::prvníchN(2));
    EXPECT_EQ(fokus(), okno.plocha);

    volič().setFocus();
    stiskni(Qt::Key_Left);
    EXPECT_EQ(volič().value(), 1);
    EXPECT_EQ(okno.PočetHráčů->text(), "1");
    EXPECT_EQ(fokus(), okno.plocha);

    // At the end of its range a key changes nothing and the focus stays.
    volič().setFocus();
    stiskni(Qt::Key_Left);
    EXPECT_EQ(volič().value(), 1);
    EXPECT_EQ(fokus(), &volič());

    const std::vector<std::pair<Qt::Key, int>> klávesy = {
        {Qt::Key_Right, 6},    {Qt::Key_Left, 4},   {Qt::Key_Down, 6}, {Qt::Key_Up, 4},
        {Qt::Key_PageDown, 6}, {Qt::Key_PageUp, 4}, {Qt::Key_End, 10}, {Qt::Key_Home, 1},
    };
    for (auto [klávesa, čekám] : klávesy) {
        SCOPED_TRACE(QKeySequence(klávesa).toString().toStdString());
        volič().setValue(5);
        volič().setFocus();
        stiskni(klávesa);
        EXPECT_EQ(volič().value(), čekám);
        EXPECT_EQ(okno.PočetHráčů->text(), QString::number(čekám));
        EXPECT_EQ(fokus(), okno.plocha);
        // The board saw none of these keys.
        EXPECT_EQ(m().řádek, 0);
        EXPECT_EQ(m().sloupec, 0);
    }
}

// The selector is enabled by every new game and disabled by the first move;
// while disabled it neither moves nor takes the focus.
TEST(Volič, PovolenJenPředPrvnímTahem) {
    const std::map<std::string, std::function<void(OknoHry&)>> novéHry = {
        {"NováHra clicked", [](OknoHry& t) { QTest::mouseClick(t.okno.NováHra, Qt::LeftButton); }},
        {"NováHra by Space",
         [](OknoHry& t) {
             t.okno.NováHra->setFocus();
             t.stiskni(Qt::Key_Space);
         }},
        {"N on the board", [](OknoHry& t) { t.stiskni(Qt::Key_N); }},
    };
    for (const auto& [název, nováHra] : novéHry) {
        SCOPED_TRACE(název);
        OknoHry t;
        ASSERT_TRUE(t.ukaž());
        EXPECT_TRUE(t.volič().isEnabled());
        t.volič().setValue(2);

        t.stiskni(Qt::Key_Return);
        EXPECT_FALSE(t.volič().isEnabled());
        QTest::mouseClick(&t.volič(), Qt::LeftButton, {},
                          částPosuvníku(t.volič(), QStyle::SC_ScrollBarAddLine).center());
        EXPECT_EQ(t.volič().value(), 2);
        EXPECT_EQ(t.okno.PočetHráčů->text(), "2");
        EXPECT_EQ(t.viditelnéBody(), OknoHry::prvníchN(2));
        // Tab passes over the disabled selector.
        t.stiskni(Qt::Key_Tab);
        t.stiskni(Qt::Key_Tab);
        t.stiskni(Qt::Key_Tab);
        EXPECT_EQ(t.fokus(), t.okno.plocha);

        nováHra(t);
        EXPECT_TRUE(t.volič().isEnabled());
        EXPECT_EQ(t.fokus(), t.okno.plocha);
        // The number of players and its labels outlive the new game.
        EXPECT_EQ(t.okno.PočetHráčů->text(), "2");
        EXPECT_EQ(t.viditelnéBody(), OknoHry::prvníchN(2));
        t.volič().setFocus();
        t.stiskni(Qt::Key_Right);
        EXPECT_EQ(t.volič().value(), 3);
        EXPECT_EQ(t.viditelnéBody(), OknoHry::prvníchN(3));
    }
}

// ---------------------------------------------------------------------------
// NováHra

// NováHra deals a fresh board and gives the focus back to the board. What the
// last move left pending is not settled first; the new game discards it.
TEST(NováHra, RozdáZnovuAVrátíFokusNevyřízenéZahodí) {
    const std::vector<std::pair<std::string, std::function<void(OknoHry&)>>> případy = {
        {"nothing pending", [](OknoHry&) {}},
        {"a mismatch shown",
         [](OknoHry& t) {
             t.ukažNeshodu();
             EXPECT_EQ(t.okno.Message->text(), "Z<>0");
             EXPECT_EQ(t.okno.Message->palette().color(QPalette::Window), barva(t.m().červená));
             EXPECT_EQ(t.m().čeká_obrácení, -1);
         }},
        {"OK! shown",
         [](OknoHry& t) {
             t.najdiPár();
             EXPECT_EQ(t.okno.Message->text(), "OK!");
             EXPECT_EQ(t.okno.Message->palette().color(QPalette::Window), barva(t.m().modrá));
             EXPECT_EQ(t.okno.PočetBodů[0]->text(), "1");
             EXPECT_EQ(t.m().čeká_smazání, -1);
         }},
    };
    for (const auto& [název, tah] : případy) {
        SCOPED_TRACE(název);
        OknoHry t;
        ASSERT_TRUE(t.ukaž());
        t.volič().setValue(2);
        tah(t);
        const std::string předtím(&t.m().karty[0][0], ŘÁDKŮ * SLOUPCŮ);

        t.u = 0.5; // a different deal from here on
        QTest::mouseClick(t.okno.NováHra, Qt::LeftButton);

        EXPECT_EQ(t.fokus(), t.okno.plocha);
        const std::string potom(&t.m().karty[0][0], ŘÁDKŮ * SLOUPCŮ);
        EXPECT_NE(potom, předtím);
        std::map<char, int> kolikrát;
        for (char c : potom) ++kolikrát[c];
        EXPECT_EQ(kolikrát.size(), 36u);
        for (auto [c, n] : kolikrát) EXPECT_EQ(n, 2) << c;
        EXPECT_EQ(std::string(&t.m().odkryté[0][0], ŘÁDKŮ * SLOUPCŮ), std::string(72, RUB));

        EXPECT_EQ(t.m().hráč, 0);
        EXPECT_EQ(t.m().čeká_obrácení, 0);
        EXPECT_EQ(t.m().čeká_smazání, 0);
        EXPECT_EQ(t.m().otočena, 0);
        EXPECT_EQ(t.okno.Message->text(), "");
        EXPECT_EQ(t.okno.Message->palette().color(QPalette::Window), barva(t.m().barva_okna));
        for (int i = 0; i < MAX_HRÁČŮ; ++i) {
            EXPECT_EQ(t.okno.PočetBodů[i]->text(), "0");
            EXPECT_EQ(t.okno.PočetBodů[i]->font().bold(), i == 0) << i;
        }
        EXPECT_EQ(t.okno.PočetHráčů->text(), "2");

        // The board is drawn anew: the highlight on the top-left cell and every
        // other cell a face-down card.
        EXPECT_EQ(t.m().starý_řádek, 0);
        EXPECT_EQ(t.m().starý_sloupec, 0);
        EXPECT_EQ(t.plocha().barvaBodu(0, 0), t.m().purpurová);
        const ObrazBuňky rub = obrazBuňky(t.plocha(), 5, 5);
        for (int b = 1; b < 4; ++b) EXPECT_EQ(obrazBuňky(t.plocha(), 0, b), rub) << b;
    }
}

// With a screen reader listening, Qt's accessibility bridge hands every key
// event back to the program (no longer spontaneous) once the registry has
// answered, and never frees a copy it still holds at the end. Konec by Esc
// ends the program right when the Esc's release is past the bridge too, not
// before it and not a moment later; with nothing held it ends at once, and a
// release that never comes ends it within the bridge's own limit.
TEST(Ukončení, SČtečkouKonecPočkáJenNaVrácenéUvolněníKlávesy) {
    struct Případ {
        std::string název;
        bool čtečka;
        // The inputs, each on its own turn of the event loop; after the
        // last, the program is to end before the loop turns again
        // (ihned), or only after waiting for its limit.
        std::vector<std::function<void(OknoHry&)>> kroky;
        bool ihned;
    };
    const auto vrácená = [](QEvent::Type typ, Qt::Key k) {
        return [typ, k](OknoHry& t) {
            QKeyEvent e(typ, k, Qt::NoModifier);
            QApplication::sendEvent(
                QApplication::focusWidget() ? QApplication::focusWidget() : &t.okno, &e);
        };
    };
    const auto escStisk = vrácená(QEvent::KeyPress, Qt::Key_Escape);
    const auto escUvolnění = vrácená(QEvent::KeyRelease, Qt::Key_Escape);
    const std::vector<Případ> případy = {
        {"no reader: Esc ends at once", false, {escStisk}, true},
        {"reader, Esc came back: it ends with its release", true, {escStisk, escUvolnění}, true},
        {"reader, a key the bridge let through ends with its own release",
         true,
         {[](OknoHry& t) { QTest::keyClick(t.okno.plocha, Qt::Key_Escape); }},
         true},
        {"reader, Esc still held: the release never came, the limit ends it",
         true,
         {[](OknoHry& t) { QTest::keyPress(t.okno.plocha, Qt::Key_Escape); }},
         false},
        {"reader, the release of another key does not end it",
         true,
         {escStisk, vrácená(QEvent::KeyRelease, Qt::Key_Left)},
         false},
        {"reader, Space on Konec clicks on its release, which is back",
         true,
         {[](OknoHry& t) { t.okno.Konec->setFocus(); }, vrácená(QEvent::KeyPress, Qt::Key_Space),
          vrácená(QEvent::KeyRelease, Qt::Key_Space)},
         true},
        {"reader, a click on Konec after keys that came back ends at once",
         true,
         {vrácená(QEvent::KeyPress, Qt::Key_Right), vrácená(QEvent::KeyRelease, Qt::Key_Right),
          [](OknoHry& t) { QTest::mouseClick(t.okno.Konec, Qt::LeftButton); }},
         true},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        bool (*const dotaz)() = Ohlašovatel::čtečkaPoslouchá;
        static bool poslouchá;
        poslouchá = p.čtečka;
        Ohlašovatel::čtečkaPoslouchá = [] { return poslouchá; };
        {
            OknoHry t;
            ASSERT_TRUE(t.ukaž());
            QTimer hlídka;
            hlídka.setSingleShot(true);
            QObject::connect(&hlídka, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            hlídka.start(10000);
            bool poPosledním = false; // the loop turned once more after the last input
            std::function<void(size_t)> krok = [&](size_t i) {
                p.kroky[i](t);
                if (i + 1 < p.kroky.size())
                    QTimer::singleShot(0, &t.okno, [&, i] { krok(i + 1); });
                else
                    QTimer::singleShot(0, &t.okno, [&] { poPosledním = true; });
            };
            QTimer::singleShot(0, &t.okno, [&] { krok(0); });
            const int výsledek = QApplication::exec();
            EXPECT_EQ(výsledek, 0) << "the program did not end";
            EXPECT_FALSE(t.okno.isVisible());
            EXPECT_EQ(poPosledním, !p.ihned);
        }
        Ohlašovatel::čtečkaPoslouchá = dotaz;
    }
}
