// The board and the labels as a screen reader finds them through Qt's
// accessibility: a table of 72 cells read in Czech, the cursor cell focused,
// kept up to date as the cursor moves and cards turn, never giving away a
// face-down card; the announcements in the order things happen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "ohlaseni.h"
#include "okno.h"
#include "plocha.h"
#include "pomoc_okna.h"
#include "pristupnost.h"

using namespace dvojkar;

namespace {

std::string utf8(const QString& s) {
    return s.toStdString();
}

// A generator that always gives 0 deals the rows Z 0 0 1 1 2 2 3 3 4 4 5 /
// 5 6 6 7 7 8 8 9 9 A A B / ...
struct PřístupnéOkno : OknoNaObrazovce {
    void SetUp() override {
        OknoNaObrazovce::SetUp();
        if (HasFatalFailure()) return;
        okno.activateWindow();
        okno.plocha->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return okno.plocha->hasFocus(); }));
    }

    QAccessibleInterface* rozhraní(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    std::string jméno(QObject* o) { return utf8(rozhraní(o)->text(QAccessible::Name)); }
    // The name of the focused cell, as a screen reader reads it.
    std::string plocha() {
        QAccessibleInterface* buňka = rozhraní(okno.plocha)->focusChild();
        return buňka ? utf8(buňka->text(QAccessible::Name)) : std::string("(no focused cell)");
    }
    void klávesa(Qt::Key k) { QTest::keyClick(okno.plocha, k); }
    // Moves the cursor with the arrows, as a player would, from (0, 0).
    void naBuňku(int a, int b) {
        klávesa(Qt::Key_PageUp);
        klávesa(Qt::Key_Home);
        for (int i = 0; i < a; ++i) klávesa(Qt::Key_Down);
        for (int i = 0; i < b; ++i) klávesa(Qt::Key_Right);
    }
};

std::string rubem(int a, int b) {
    return "Řádek " + std::to_string(a) + ", sloupec " + std::to_string(b) + ": rubem nahoru";
}
std::string karta(int a, int b, char z) {
    return "Řádek " + std::to_string(a) + ", sloupec " + std::to_string(b) + ": karta " + z;
}

} // namespace

TEST_F(PřístupnéOkno, PlochaJeTabulkouSedmdesátiDvouBuněk) {
    QAccessibleInterface* i = rozhraní(okno.plocha);
    ASSERT_NE(i, nullptr);
    ASSERT_NE(dynamic_cast<PřístupnáPlocha*>(i), nullptr);
    EXPECT_EQ(i->role(), QAccessible::Table);
    EXPECT_EQ(utf8(i->text(QAccessible::Name)), "Hrací plocha");
    EXPECT_EQ(utf8(i->text(QAccessible::Description)), "6 řádků po 12 kartách");
    EXPECT_TRUE(i->state().focusable);
    EXPECT_FALSE(i->state().focused) << "the focus is the cursor cell's";
    // No table interface: Orca 43 would read a whole row on every move up or
    // down and introduce the table each time the focus comes back.
    EXPECT_EQ(i->tableInterface(), nullptr);
    ASSERT_EQ(i->childCount(), 72);
    for (int k = 0; k < 72; ++k) {
        const int a = k / 12, b = k % 12;
        QAccessibleInterface* c = i->child(k);
        ASSERT_NE(c, nullptr) << k;
        EXPECT_EQ(c, i->child(k)) << "the same cell each time";
        EXPECT_EQ(c->role(), QAccessible::Cell);
        EXPECT_EQ(c->parent(), i);
        EXPECT_EQ(i->indexOfChild(c), k);
        EXPECT_EQ(utf8(c->text(QAccessible::Name)), rubem(a + 1, b + 1));
        EXPECT_EQ(c->childCount(), 0);
        EXPECT_TRUE(c->state().focusable);
        EXPECT_EQ(c->state().focused, k == 0) << k;
        // On screen where the cell is drawn, 14 by 20 pixels.
        const QRect r = c->rect();
        EXPECT_EQ(r.topLeft(), okno.plocha->mapToGlobal(QPoint(b * 14, a * 20))) << k;
        EXPECT_EQ(r.size(), QSize(14, 20));
        EXPECT_EQ(i->childAt(r.center().x(), r.center().y()), c) << k;
    }
    EXPECT_EQ(i->child(72), nullptr);
    EXPECT_EQ(i->child(-1), nullptr);
    EXPECT_EQ(i->focusChild(), i->child(0));
    // Without the focus no cell is focused.
    okno.NováHra->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return okno.NováHra->hasFocus(); }));
    EXPECT_EQ(i->focusChild(), nullptr);
    EXPECT_FALSE(i->child(0)->state().focused);
}

TEST(PřístupnáBuňka, BezPlochyNeplatí) {
    QAccessibleInterface* c = nullptr;
    {
        Okno okno{[] { return 0.0; }};
        c = QAccessible::queryAccessibleInterface(okno.plocha)->child(5);
        ASSERT_TRUE(c->isValid());
    }
    // The cell outlives its board in Qt's cache: it says so, and nothing else.
    EXPECT_FALSE(c->isValid());
    EXPECT_TRUE(c->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_TRUE(c->rect().isEmpty());
}

TEST_F(PřístupnéOkno, TextSledujeKurzor) {
    struct Případ {
        Qt::Key klávesa;
        std::string text;
    };
    // From (1, 1) in people's numbering; the arrows wrap round the edges.
    const Případ případy[] = {
        {Qt::Key_Right, rubem(1, 2)},     {Qt::Key_Down, rubem(2, 2)},
        {Qt::Key_End, rubem(2, 12)},      {Qt::Key_Right, rubem(2, 1)},
        {Qt::Key_Up, rubem(1, 1)},        {Qt::Key_Up, rubem(6, 1)},
        {Qt::Key_Left, rubem(6, 12)},     {Qt::Key_PageUp, rubem(1, 12)},
        {Qt::Key_PageDown, rubem(6, 12)}, {Qt::Key_Home, rubem(6, 1)},
        {Qt::Key_Shift, rubem(6, 1)},
    };
    for (const Případ& p : případy) {
        klávesa(p.klávesa);
        EXPECT_EQ(plocha(), p.text) << "after key " << p.klávesa;
    }
}

TEST_F(PřístupnéOkno, TextSledujeOtáčeníKaret) {
    klávesa(Qt::Key_Return); // Z at (1, 1)
    EXPECT_EQ(plocha(), karta(1, 1, 'Z'));
    klávesa(Qt::Key_Right);
    EXPECT_EQ(plocha(), rubem(1, 2));
    klávesa(Qt::Key_Return); // 0: a mismatch, both shown
    EXPECT_EQ(plocha(), karta(1, 2, '0'));
    klávesa(Qt::Key_Left); // settles: both turn back
    EXPECT_EQ(plocha(), rubem(1, 1));
    klávesa(Qt::Key_Right);
    EXPECT_EQ(plocha(), rubem(1, 2));

    // A click turns the card under the pointer and moves the cursor there.
    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(2 * 14 + 5, 0 * 20 + 5));
    EXPECT_EQ(plocha(), karta(1, 3, '0'));
}

TEST_F(PřístupnéOkno, RubovouKartuNikdyNeprozradí) {
    // Leave a found pair, a first card and a shown mismatch on the board.
    naBuňku(0, 1);
    klávesa(Qt::Key_Return);
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return); // 0 0: found
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return); // 1
    ASSERT_EQ(okno.hra.m.nalezeno, 1);
    ASSERT_EQ(okno.hra.m.otočena, 1);

    // Walk the whole board by the arrows, in reading order.
    naBuňku(0, 0);
    for (int a = 0; a < ŘÁDKŮ; ++a) {
        for (int b = 0; b < SLOUPCŮ; ++b) {
            const char vidí = okno.hra.m.odkryté[a][b];
            const std::string text = plocha();
            if (vidí == RUB) {
                EXPECT_EQ(text, rubem(a + 1, b + 1));
                EXPECT_EQ(text.find("karta"), std::string::npos);
            } else {
                EXPECT_EQ(vidí, okno.hra.m.karty[a][b]);
                EXPECT_EQ(text, karta(a + 1, b + 1, vidí));
            }
            klávesa(Qt::Key_Right);
        }
        klávesa(Qt::Key_Down);
    }
    int lícem = 0;
    for (const auto& řádek : okno.hra.m.odkryté)
        for (char z : řádek) lícem += z != RUB;
    EXPECT_EQ(lícem, 3);
}

TEST_F(PřístupnéOkno, TextBuňkyBereJenToCoJeVidět) {
    // Whatever lies under a face-down cell, the text is the back of a card.
    Modul m;
    for (auto& řádek : m.odkryté)
        for (char& z : řádek) z = RUB;
    for (auto& řádek : m.karty)
        for (char& z : řádek) z = 'Q';
    m.odkryté[5][11] = 'Q';
    EXPECT_EQ(utf8(textBuňky(m, 0, 0)), rubem(1, 1));
    EXPECT_EQ(utf8(textBuňky(m, 5, 11)), karta(6, 12, 'Q'));
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b)
            if (a != 5 || b != 11) {
                EXPECT_FALSE(textBuňky(m, a, b).contains(QLatin1Char('Q')));
            }
    // Off the board there is no cell to speak of.
    for (auto [a, b] : {std::pair{-1, 0}, {6, 0}, {0, -1}, {0, 12}})
        EXPECT_TRUE(textBuňky(m, a, b).isEmpty()) << a << ", " << b;
}

// Stands in for a listening screen reader while it lives: the offscreen
// platform has no bridge to switch on and would drop every notice. It keeps
// what a screen reader would speak, in order: a cell getting the focus as
// "fokus: " and the cell's text, an announcement as its text.
struct Odposlech {
    static inline bool poslouchá = true;
    static inline Okno* okno = nullptr;
    static inline std::vector<std::string> řečeno;
    static inline int změnBuněk = 0;

    explicit Odposlech(Okno& o) {
        okno = &o;
        poslouchá = true;
        řečeno.clear();
        změnBuněk = 0;
        Ohlašovatel::čtečkaPoslouchá = [] { return poslouchá; };
        Ohlašovatel::pošliOznámení = [](QAccessibleEvent* e) {
            if (e->object() == okno->plocha && e->child() >= 0) {
                QAccessibleInterface* buňka = e->accessibleInterface();
                if (e->type() == QAccessible::Focus)
                    řečeno.push_back("fokus: " + utf8(buňka->text(QAccessible::Name)));
                else if (e->type() == QAccessible::NameChanged)
                    ++změnBuněk;
            }
            if (e->object() == okno->Oznámení->Hlášení) {
                EXPECT_EQ(e->type(), QAccessible::ObjectShow);
                řečeno.push_back(utf8(e->accessibleInterface()->text(QAccessible::Name)));
            }
        };
    }
    ~Odposlech() {
        Ohlašovatel::čtečkaPoslouchá = dotaz;
        Ohlašovatel::pošliOznámení = cesta;
        okno = nullptr;
    }
    // What was spoken since the last call.
    std::vector<std::string> slyšet() { return std::exchange(řečeno, {}); }
    int změn() { return std::exchange(změnBuněk, 0); }

    bool (*const dotaz)() = Ohlašovatel::čtečkaPoslouchá;
    void (*const cesta)(QAccessibleEvent*) = Ohlašovatel::pošliOznámení;
};

using Věty = std::vector<std::string>;

TEST_F(PřístupnéOkno, BuňkyOhlásíJenPoslouchajícíČtečce) {
    Odposlech čtečka(okno);
    struct Případ {
        Qt::Key klávesa;
        int změn; // cells that read differently afterwards
        const char* proč;
    };
    const Případ případy[] = {
        {Qt::Key_Right, 0, "the cursor moved"}, {Qt::Key_Shift, 0, "nothing changed"},
        {Qt::Key_Return, 1, "the card turned"}, {Qt::Key_Return, 0, "a face-up card only beeps"},
        {Qt::Key_Down, 0, "the cursor moved"},  {Qt::Key_Return, 1, "a second card: a mismatch"},
        {Qt::Key_Left, 2, "both go back"},      {Qt::Key_N, 0, "a new deal, all face down already"},
    };
    for (const Případ& p : případy) {
        klávesa(p.klávesa);
        EXPECT_EQ(čtečka.změn(), p.změn) << p.proč;
    }
    EXPECT_FALSE(čtečka.slyšet().empty());
    Odposlech::poslouchá = false;
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return);
    EXPECT_EQ(čtečka.změn(), 0) << "no screen reader, no notice";
    EXPECT_TRUE(čtečka.slyšet().empty());
}

TEST_F(PřístupnéOkno, PopiskyMajíJménaSHráčem) {
    // A score is named with its player and whether that player is to move;
    // its text stays the number a sighted player sees.
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        EXPECT_EQ(jméno(okno.PočetBodů[i]),
                  "Hráč " + std::to_string(i + 1) + ": 0 bodů" + (i == 0 ? ", na tahu" : ""));
        EXPECT_EQ(okno.PočetBodů[i]->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(jméno(okno.PočetHráčů), "1");
    EXPECT_EQ(utf8(rozhraní(okno.PočetHráčů)->text(QAccessible::Description)), "Počet hráčů");
    // The selector reads as the number of players, once: no value besides.
    QAccessibleInterface* volič = rozhraní(okno.PočetHráčůScroll);
    EXPECT_EQ(volič->role(), QAccessible::ScrollBar);
    EXPECT_EQ(jméno(okno.PočetHráčůScroll), "Počet hráčů: 1 hráč");
    EXPECT_EQ(volič->valueInterface(), nullptr);
    for (auto [n, text] : {std::pair{3, "Počet hráčů: 3 hráči"},
                           {5, "Počet hráčů: 5 hráčů"},
                           {2, "Počet hráčů: 2 hráči"}}) {
        okno.PočetHráčůScroll->setValue(n);
        EXPECT_EQ(jméno(okno.PočetHráčůScroll), text);
    }
    EXPECT_EQ(jméno(okno.Message), "");

    // A found pair: the score's name follows, and the message reads its text.
    naBuňku(0, 1);
    klávesa(Qt::Key_Return);
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return);
    EXPECT_EQ(jméno(okno.PočetBodů[0]), "Hráč 1: 1 bod, na tahu");
    EXPECT_EQ(jméno(okno.Message), "OK!");
    // A mismatch, then the turn passes: the names say who is to move.
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return); // 1
    klávesa(Qt::Key_Down);
    klávesa(Qt::Key_Return); // 7
    EXPECT_EQ(jméno(okno.Message), "1<>7");
    klávesa(Qt::Key_Down);
    EXPECT_EQ(jméno(okno.PočetBodů[0]), "Hráč 1: 1 bod");
    EXPECT_EQ(jméno(okno.PočetBodů[1]), "Hráč 2: 0 bodů, na tahu");
}

TEST(VětyOznámení, ČeskyAJenSVidětelnýmiZnaky) {
    struct Případ {
        QString věta;
        const char* text;
    };
    Modul m;
    m.počet_hráčů = 3;
    m.hráč = 1;
    m.body[0] = 1;
    m.body[1] = 4;
    m.body[2] = 30;
    m.nalezeno = 35;
    Modul sám;
    sám.nalezeno = 3;
    Modul dva = sám;
    dva.nalezeno = 34;
    const Případ případy[] = {
        {početBodů(0), "0 bodů"},
        {početBodů(1), "1 bod"},
        {početBodů(2), "2 body"},
        {početBodů(4), "4 body"},
        {početBodů(5), "5 bodů"},
        {početBodů(36), "36 bodů"},
        {početHráčů(1), "1 hráč"},
        {početHráčů(2), "2 hráči"},
        {početHráčů(4), "4 hráči"},
        {početHráčů(5), "5 hráčů"},
        {početHráčů(10), "10 hráčů"},
        {větaShody('K', 2, 5), "Shoda, K a K. Hráč 2 má 5 bodů."},
        {větaShody('0', 10, 1), "Shoda, 0 a 0. Hráč 10 má 1 bod."},
        {větaNeshody('K', '7'), "Neshoda: K a 7."},
        {větaObrácení(), "Obě karty zase rubem nahoru."},
        {větaTahu(3, 2), "Na tahu hráč 3, má 2 body."},
        {větaPípnutí('Z'), "Karta Z je už otočená."},
        {větaPočtuHráčů(3), "Počet hráčů: 3 hráči."},
        {větaPočtuHráčů(1), "Počet hráčů: 1 hráč."},
        {větaStavu(m),
         "Na tahu hráč 2. Hráč 1: 1 bod, hráč 2: 4 body, hráč 3: 30 bodů. Zbývá 1 dvojice."},
        {větaStavu(sám), "Na tahu hráč 1. Hráč 1: 0 bodů. Zbývá 33 dvojic."},
        {větaStavu(dva), "Na tahu hráč 1. Hráč 1: 0 bodů. Zbývají 2 dvojice."},
        {jménoBodů(0, 5, true), "Hráč 1: 5 bodů, na tahu"},
        {jménoBodů(9, 1, false), "Hráč 10: 1 bod"},
        {jménoVoliče(1), "Počet hráčů: 1 hráč"},
    };
    for (const Případ& p : případy) EXPECT_EQ(utf8(p.věta), p.text);
}

// The board is introduced once, before its cell, the first time it gets the
// focus with a screen reader listening, and again once a game has ended: the
// deal after the evaluation is not told on its own.
TEST_F(PřístupnéOkno, ÚvodPřiSpuštěníAPoKonciHry) {
    Odposlech čtečka(okno);
    const auto fokusZpět = [&] {
        okno.NováHra->setFocus();
        okno.plocha->setFocus();
        return čtečka.slyšet();
    };
    const Věty úvod{utf8(větaÚvodu(1)) + ' ' + rubem(1, 1) + "."};
    EXPECT_EQ(úvod, Věty{"6 řádků po 12 kartách, na tahu hráč 1; šipky a Enter otáčejí karty, "
                         "S řekne stav hry, N rozdá znovu, Esc hru ukončí. Řádek 1, sloupec 1: "
                         "rubem nahoru."});
    EXPECT_EQ(fokusZpět(), úvod);
    EXPECT_EQ(fokusZpět(), Věty{}) << "once";
    // The end of a game, as the rules report it, then the deal that follows.
    okno.hraSkončila();
    (void)čtečka.slyšet();
    okno.NováHra->setFocus();
    okno.NováHra->click();
    // The button gives the board the focus back, which introduces it; the
    // deal itself is not told on its own.
    EXPECT_EQ(čtečka.slyšet(), úvod);
    EXPECT_EQ(fokusZpět(), Věty{});
    klávesa(Qt::Key_N);
    const Věty poN = čtečka.slyšet();
    ASSERT_FALSE(poN.empty());
    EXPECT_EQ(poN[0], "Nové rozdání, všech 72 karet rubem nahoru. Na tahu hráč 1.")
        << "N in the game";
}

TEST_F(PřístupnéOkno, OznamovatelJeOznámenímVeStavovémŘádku) {
    // Orca speaks a notification inside a status bar without calling it one.
    QAccessibleInterface* řádek = rozhraní(okno.Oznámení);
    ASSERT_NE(řádek, nullptr);
    EXPECT_EQ(řádek->role(), QAccessible::StatusBar);
    EXPECT_EQ(řádek->parent()->object(), &okno);
    ASSERT_EQ(řádek->childCount(), 1);
    QAccessibleInterface* i = řádek->child(0);
    EXPECT_EQ(i->object(), okno.Oznámení->Hlášení);
    EXPECT_EQ(i->role(), QAccessible::Notification);
    EXPECT_EQ(jméno(okno.Oznámení->Hlášení), "") << "nothing announced yet";
    for (QWidget* w : {static_cast<QWidget*>(okno.Oznámení), okno.Oznámení->Hlášení,
                       static_cast<QWidget*>(okno.Oznámení->Text)}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->geometry().isEmpty());
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    }
    // A screen reader speaks a notification by the labels inside it.
    ASSERT_EQ(i->childCount(), 1);
    EXPECT_EQ(i->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(i->child(0)->object(), okno.Oznámení->Text);
    EXPECT_TRUE(okno.Oznámení->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A game of three players with the deal Z 0 0 1 1 ... in the top row: every
// input is told once, in the order things happen: the cards going back and
// the turn passing, then the cell (as the focus moving to it, or with the
// card turned under the cursor), then what the move brought; an input that
// changes nothing says nothing.
TEST_F(PřístupnéOkno, OhlásíKaždýVstupVPořadíJakNastal) {
    Odposlech čtečka(okno);
    okno.PočetHráčůScroll->setFocus();
    QTest::keyClick(okno.PočetHráčůScroll, Qt::Key_Right);
    // The board is introduced the first time it gets the focus with a screen
    // reader listening.
    EXPECT_EQ(čtečka.slyšet(),
              (Věty{"Počet hráčů: 2 hráči.", utf8(větaÚvodu(1)) + ' ' + rubem(1, 1) + "."}))
        << "the selector's step; the focus is back";
    ASSERT_TRUE(okno.plocha->hasFocus());
    okno.PočetHráčůScroll->setValue(3); // as the mouse does
    EXPECT_EQ(čtečka.slyšet(), (Věty{"Počet hráčů: 3 hráči."}));
    okno.plocha->setFocus();
    // The platform's bridge tells the board's focus as the cursor cell's.
    okno.plocha->zaostřenáBuňka = 0;

    const std::string rozdání = "Nové rozdání, všech 72 karet rubem nahoru. Na tahu hráč 1.";
    const std::string zpět = "Obě karty zase rubem nahoru.";
    auto f = [](const std::string& buňka) { return "fokus: " + buňka; };
    struct Případ {
        Qt::Key klávesa;
        Věty čekané;
        const char* proč;
    };
    const Případ případy[] = {
        {Qt::Key_Return,
         {karta(1, 1, 'Z') + ". Počet hráčů zůstane až do nové hry stejný."},
         "first card: Z, in place"},
        {Qt::Key_Right, {f(rubem(1, 2))}, "a move"},
        {Qt::Key_Return, {karta(1, 2, '0') + ". Neshoda: Z a 0."}, "second card: 0"},
        {Qt::Key_Right,
         {zpět + " Na tahu hráč 2, má 0 bodů.", f(rubem(1, 3))},
         "the mismatch settles, then the move"},
        {Qt::Key_Return, {karta(1, 3, '0') + "."}, "first card: 0 at (1, 3)"},
        {Qt::Key_Left, {f(rubem(1, 2))}, "a move"},
        {Qt::Key_Return,
         {karta(1, 2, '0') + ". Shoda, 0 a 0. Hráč 2 má 1 bod."},
         "second card: 0 at (1, 2)"},
        {Qt::Key_Return, {"Karta 0 je už otočená."}, "a face-up card beeps"},
        {Qt::Key_Shift, {}, "nothing changes"},
        {Qt::Key_S,
         {"Na tahu hráč 2. Hráč 1: 0 bodů, hráč 2: 1 bod, hráč 3: 0 bodů. "
          "Zbývá 35 dvojic."},
         "the state key"},
        {Qt::Key_PageUp, {}, "nothing changes: the cursor is in the top row"},
        {Qt::Key_Right, {f(karta(1, 3, '0'))}, "a move"},
        {Qt::Key_Right, {f(rubem(1, 4))}, "a move"},
        {Qt::Key_Return, {karta(1, 4, '1') + "."}, "first card: 1"},
        {Qt::Key_Down, {f(rubem(2, 4))}, "a move"},
        {Qt::Key_Return, {karta(2, 4, '7') + ". Neshoda: 1 a 7."}, "a mismatch: 1 and 7"},
        // Enter on the very cell that goes back: back, the turn, and the
        // same card again, now player 3's first.
        {Qt::Key_Return,
         {zpět + " Na tahu hráč 3, má 0 bodů. " + karta(2, 4, '7') + "."},
         "settle, then the card turned again"},
        {Qt::Key_Up, {f(rubem(1, 4))}, "a move"},
        {Qt::Key_Return, {karta(1, 4, '1') + ". Neshoda: 7 a 1."}, "a mismatch: 7 and 1"},
        {Qt::Key_S,
         {"Karty 7 a 1 se obrátí zpět, pak je na tahu hráč 1. Hráč 1: 0 bodů, hráč 2: 1 bod, "
          "hráč 3: 0 bodů. Zbývá 35 dvojic."},
         "the state key settles nothing, and tells what the next input will"},
        {Qt::Key_Down, {zpět + " Na tahu hráč 1, má 0 bodů.", f(rubem(2, 4))}, "settled"},
        {Qt::Key_Return, {karta(2, 4, '7') + "."}, "a first card"},
        {Qt::Key_S,
         {"Na tahu hráč 1, karta 7 na řádku 2, sloupci 4 čeká na dvojici. Hráč 1: 0 bodů, "
          "hráč 2: 1 bod, hráč 3: 0 bodů. Zbývá 35 dvojic."},
         "the state key names the card waiting for its pair"},
        {Qt::Key_N, {rozdání, f(rubem(1, 1))}, "a new deal: the first card wiped out with it"},
        {Qt::Key_N, {rozdání}, "and another, the cursor already there"},
    };
    for (const Případ& p : případy) {
        klávesa(p.klávesa);
        EXPECT_EQ(čtečka.slyšet(), p.čekané) << p.proč;
    }
    // A new deal gives the turn to player 1.
    EXPECT_EQ(okno.hra.m.hráč, 0);

    // A click after a mismatch: back, the turn, the cell clicked (with its
    // card), then what it brought, all in one announcement and no focus
    // told; it waits until the screen reader has looked for what lies under
    // the pointer, as Orca does when it handles the press (and interrupts
    // what is being said).
    klávesa(Qt::Key_Return); // Z
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return); // 0: a mismatch
    (void)čtečka.slyšet();
    const auto hledáMísto = [&](int a, int b) {
        (void)rozhraní(okno.plocha)->child(a * SLOUPCŮ + b)->rect();
        QCoreApplication::processEvents();
    };
    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(3 * 14 + 5, 0 * 20 + 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(čtečka.slyšet(), Věty{}) << "told before the reader handled the press";
    hledáMísto(0, 3);
    EXPECT_EQ(čtečka.slyšet(),
              (Věty{zpět + " Na tahu hráč 2, má 0 bodů. " + karta(1, 4, '1') + "."}));
    hledáMísto(0, 3);
    EXPECT_EQ(čtečka.slyšet(), Věty{}) << "told once";
    // The second click across the row; a key before the reader has looked
    // tells the click first, then its own.
    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(4 * 14 + 5, 1 * 20 + 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(čtečka.slyšet(), Věty{});
    klávesa(Qt::Key_Up);
    EXPECT_EQ(čtečka.slyšet(), (Věty{karta(2, 5, '7') + ". Neshoda: 1 a 7.",
                                     zpět + " Na tahu hráč 3, má 0 bodů.", f(rubem(1, 5))}));
    // With nobody looking, it is told all the same once its time is up.
    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(5 * 14 + 5, 0 * 20 + 5));
    EXPECT_EQ(čtečka.slyšet(), Věty{});
    Věty později;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        později = čtečka.slyšet();
        return !později.empty();
    }));
    EXPECT_EQ(později, (Věty{karta(1, 6, '2') + "."}));
    // A click on the cell the focus is on already: no focus told either.
    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(5 * 14 + 5, 0 * 20 + 5));
    hledáMísto(0, 5);
    EXPECT_EQ(čtečka.slyšet(), (Věty{"Karta 2 je už otočená."}));
    // A reader may have kept its focus on the cell told before the clicks,
    // or moved it to a clicked one: a key to any of those tells the cell
    // with the announcement; a key to another moves the focus again.
    klávesa(Qt::Key_Left);
    EXPECT_EQ(čtečka.slyšet(), (Věty{rubem(1, 5) + "."}));
    klávesa(Qt::Key_Right);
    EXPECT_EQ(čtečka.slyšet(), (Věty{karta(1, 6, '2') + "."}));
    klávesa(Qt::Key_Left);
    klávesa(Qt::Key_Left);
    EXPECT_EQ(čtečka.slyšet(), (Věty{rubem(1, 5) + ".", f(rubem(1, 4))}));
    klávesa(Qt::Key_Right);
    EXPECT_EQ(čtečka.slyšet(), (Věty{f(rubem(1, 5))}));

    // The button deals as N does.
    okno.NováHra->click();
    EXPECT_EQ(čtečka.slyšet(), (Věty{rozdání, f(rubem(1, 1))}));

    // With no screen reader the text still follows, but nothing is sent.
    Odposlech::poslouchá = false;
    klávesa(Qt::Key_Return);
    EXPECT_TRUE(čtečka.slyšet().empty());
    EXPECT_EQ(utf8(okno.Oznámení->věta()),
              karta(1, 1, 'Z') + ". Počet hráčů zůstane až do nové hry stejný.");
    EXPECT_EQ(okno.Oznámení->Text->text(), okno.Oznámení->věta());
}
