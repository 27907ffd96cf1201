// The board and the labels as a screen reader finds them through Qt's
// accessibility: the cursor cell in Czech, kept up to date as the cursor moves
// and cards turn, never giving away a face-down card.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "okno.h"
#include "plocha.h"
#include "pristupnost.h"

using namespace dvojkar;

namespace {

std::string utf8(const QString& s) {
    return s.toStdString();
}

// A generator that always gives 0 deals the rows Z 0 0 1 1 2 2 3 3 4 4 5 /
// 5 6 6 7 7 8 8 9 9 A A B / ...
struct PřístupnéOkno : ::testing::Test {
    Okno okno{[] { return 0.0; }};

    void SetUp() override {
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    }

    QAccessibleInterface* rozhraní(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    std::string jméno(QObject* o) { return utf8(rozhraní(o)->text(QAccessible::Name)); }
    std::string plocha() { return jméno(okno.plocha); }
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

TEST_F(PřístupnéOkno, PlochaMáVlastníRozhraníSeJménemBuňkyPodKurzorem) {
    QAccessibleInterface* i = rozhraní(okno.plocha);
    ASSERT_NE(i, nullptr);
    EXPECT_NE(dynamic_cast<PřístupnáPlocha*>(i), nullptr);
    EXPECT_EQ(i->role(), QAccessible::Canvas);
    EXPECT_EQ(plocha(), rubem(1, 1));
    EXPECT_EQ(utf8(i->text(QAccessible::Description)), "Hrací plocha, 6 řádků po 12 kartách");
    EXPECT_TRUE(i->state().focusable);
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
// platform has no bridge to switch on and would drop every notice.
struct Odposlech {
    static inline bool poslouchá = true;
    static inline QObject* sledovaný = nullptr;
    static inline std::vector<QAccessible::Event> oznámení;

    // The announcer, and its text each time it was shown.
    static inline QObject* hlasatel = nullptr;
    static inline std::vector<std::string> věty;

    explicit Odposlech(QObject* o, QObject* oznamovatel = nullptr) {
        sledovaný = o;
        hlasatel = oznamovatel;
        poslouchá = true;
        oznámení.clear();
        věty.clear();
        čtečkaPoslouchá = [] { return poslouchá; };
        pošliOznámení = [](QAccessibleEvent* e) {
            if (e->object() == sledovaný) oznámení.push_back(e->type());
            if (e->object() == hlasatel) {
                EXPECT_EQ(e->type(), QAccessible::ObjectShow);
                věty.push_back(utf8(e->accessibleInterface()->text(QAccessible::Name)));
            }
        };
    }
    ~Odposlech() {
        čtečkaPoslouchá = dotaz;
        pošliOznámení = cesta;
        sledovaný = nullptr;
        hlasatel = nullptr;
    }
    // Name changes told since the last call.
    int změnJména() {
        int n = 0;
        for (QAccessible::Event e : oznámení) n += e == QAccessible::NameChanged;
        oznámení.clear();
        return n;
    }
    // The announcements since the last call.
    std::vector<std::string> ohlášení() { return std::exchange(věty, {}); }

    bool (*const dotaz)() = čtečkaPoslouchá;
    void (*const cesta)(QAccessibleEvent*) = pošliOznámení;
};

TEST_F(PřístupnéOkno, ZměnuOhlásíJenPoslouchajícíČtečce) {
    Odposlech čtečka(okno.plocha);
    struct Případ {
        Qt::Key klávesa;
        int změn;
        const char* proč;
    };
    const Případ případy[] = {
        {Qt::Key_Right, 1, "the cursor moved"},
        {Qt::Key_Shift, 0, "nothing changed"},
        {Qt::Key_Return, 1, "the card turned"},
        {Qt::Key_Return, 0, "a face-up card only beeps"},
        {Qt::Key_Down, 1, "the cursor moved"},
        {Qt::Key_PageUp, 1, "back to the face-up card"},
        {Qt::Key_N, 1, "a new deal shows its back"},
    };
    for (const Případ& p : případy) {
        klávesa(p.klávesa);
        EXPECT_EQ(čtečka.změnJména(), p.změn) << p.proč;
    }

    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(3 * 14 + 5, 2 * 20 + 5));
    EXPECT_EQ(čtečka.změnJména(), 1) << "a click turned a card";
    QTest::mouseClick(okno.plocha, Qt::LeftButton, {}, QPoint(170, 5));
    EXPECT_EQ(čtečka.změnJména(), 0) << "a click beside the cells";

    Odposlech::poslouchá = false;
    klávesa(Qt::Key_Right);
    EXPECT_EQ(čtečka.změnJména(), 0) << "no screen reader, no notice";
}

TEST_F(PřístupnéOkno, PopiskyČteJakJsou) {
    // A score reads as its text; the description says whose it is, and the
    // current player's says so.
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        EXPECT_EQ(jméno(okno.PočetBodů[i]), "0");
        EXPECT_EQ(utf8(rozhraní(okno.PočetBodů[i])->text(QAccessible::Description)),
                  "Body hráče " + std::to_string(i + 1) + (i == 0 ? ", na tahu" : ""));
    }
    EXPECT_EQ(jméno(okno.PočetHráčů), "1");
    EXPECT_EQ(utf8(rozhraní(okno.PočetHráčů)->text(QAccessible::Description)), "Počet hráčů");
    EXPECT_EQ(jméno(okno.PočetHráčůScroll), "Počet hráčů");
    EXPECT_EQ(utf8(rozhraní(okno.PočetHráčůScroll)->text(QAccessible::Value)), "1");
    EXPECT_EQ(jméno(okno.Message), "");

    // A found pair: the score and the message read their new text.
    naBuňku(0, 1);
    klávesa(Qt::Key_Return);
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return);
    EXPECT_EQ(jméno(okno.PočetBodů[0]), "1");
    EXPECT_EQ(jméno(okno.Message), "OK!");
    EXPECT_EQ(utf8(rozhraní(okno.Message)->text(QAccessible::Description)), "Zpráva");

    // A mismatch reads as the two symbols, which are face up at that moment.
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return); // 1
    klávesa(Qt::Key_Down);
    klávesa(Qt::Key_Return); // 7
    EXPECT_EQ(jméno(okno.Message), "1<>7");
}

TEST(VětyOznámení, ČeskyAJenSVidětelnýmiZnaky) {
    struct Případ {
        QString věta;
        const char* text;
    };
    const Případ případy[] = {
        {početBodů(0), "0 bodů"},
        {početBodů(1), "1 bod"},
        {početBodů(2), "2 body"},
        {početBodů(4), "4 body"},
        {početBodů(5), "5 bodů"},
        {početBodů(36), "36 bodů"},
        {větaShody('K', 2, 5), "Shoda, K a K. Hráč 2 má 5 bodů."},
        {větaShody('0', 10, 1), "Shoda, 0 a 0. Hráč 10 má 1 bod."},
        {větaNeshody('K', '7'), "Neshoda: K a 7."},
        {větaTahu(3, 2), "Na tahu hráč 3, má 2 body."},
        {větaPípnutí('Z'), "Karta Z je už otočená."},
        {popisBodů(0, true), "Body hráče 1, na tahu"},
        {popisBodů(9, false), "Body hráče 10"},
    };
    for (const Případ& p : případy) EXPECT_EQ(utf8(p.věta), p.text);
}

TEST_F(PřístupnéOkno, OznamovatelJeOznámeníBezMístaNaObrazovce) {
    QAccessibleInterface* i = rozhraní(okno.Oznámení);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::Notification);
    EXPECT_EQ(jméno(okno.Oznámení), "") << "nothing announced yet";
    EXPECT_EQ(i->parent()->object(), &okno);
    EXPECT_TRUE(okno.Oznámení->isVisible());
    EXPECT_TRUE(okno.Oznámení->geometry().isEmpty());
    EXPECT_EQ(okno.Oznámení->focusPolicy(), Qt::NoFocus);
    // A screen reader speaks a notification by the labels inside it.
    ASSERT_EQ(i->childCount(), 1);
    EXPECT_EQ(i->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(i->child(0)->object(), okno.Oznámení->Text);
    EXPECT_TRUE(okno.Oznámení->Text->geometry().isEmpty());
    EXPECT_TRUE(okno.Oznámení->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A game of three players with the deal Z 0 0 1 1 ... in the top row: every
// input is announced once, as the cursor cell if it reads differently and what
// the move brought, in that order; an input that changes nothing says nothing.
TEST_F(PřístupnéOkno, OhlásíKaždýVýsledekTahuJednou) {
    Odposlech čtečka(okno.plocha, okno.Oznámení);
    okno.PočetHráčůScroll->setValue(3);
    EXPECT_TRUE(čtečka.ohlášení().empty()) << "the players selector is no news";

    using Věty = std::vector<std::string>;
    const std::string rozdání = "Nové rozdání, všech 72 karet rubem nahoru. Na tahu hráč 1.";
    struct Případ {
        Qt::Key klávesa;
        std::string buňka; // the cell told, empty when it reads as before
        std::string věty;  // what the move brought
        const char* proč;
    };
    const Případ případy[] = {
        {Qt::Key_Return, karta(1, 1, 'Z'), "Počet hráčů zůstane až do nové hry stejný.",
         "first card: Z"},
        {Qt::Key_Right, rubem(1, 2), "", "a move"},
        {Qt::Key_Return, karta(1, 2, '0'), "Neshoda: Z a 0.", "second card: 0"},
        {Qt::Key_Right, rubem(1, 3), "Na tahu hráč 2, má 0 bodů.", "the mismatch settles"},
        {Qt::Key_Return, karta(1, 3, '0'), "", "first card: 0 at (1, 3)"},
        {Qt::Key_Left, rubem(1, 2), "", "a move"},
        {Qt::Key_Return, karta(1, 2, '0'), "Shoda, 0 a 0. Hráč 2 má 1 bod.",
         "second card: 0 at (1, 2)"},
        {Qt::Key_Return, "", "Karta 0 je už otočená.", "a face-up card beeps"},
        {Qt::Key_Return, "", "Karta 0 je už otočená.", "and beeps again"},
        {Qt::Key_Shift, "", "", "nothing changes"},
        {Qt::Key_PageUp, "", "", "nothing changes: the cursor is in the top row"},
        {Qt::Key_Right, karta(1, 3, '0'), "", "a move"},
        {Qt::Key_Right, rubem(1, 4), "", "a move"},
        {Qt::Key_Return, karta(1, 4, '1'), "", "first card: 1 at (1, 4)"},
        {Qt::Key_Right, rubem(1, 5), "", "a move"},
        {Qt::Key_Return, karta(1, 5, '1'), "Shoda, 1 a 1. Hráč 2 má 2 body.",
         "second card: 1 at (1, 5)"},
        {Qt::Key_Home, rubem(1, 1), "", "settles the message, a move"},
        {Qt::Key_Return, karta(1, 1, 'Z'), "", "first card: Z"},
        {Qt::Key_Left, rubem(1, 12), "", "a move"},
        {Qt::Key_Return, karta(1, 12, '5'), "Neshoda: Z a 5.", "second card: 5 at (1, 12)"},
        {Qt::Key_N, rubem(1, 1), rozdání, "a new deal, the mismatch wiped out with the rest"},
        {Qt::Key_N, "", rozdání, "and another"},
    };
    for (const Případ& p : případy) {
        std::string text = p.buňka.empty() ? p.věty : p.buňka + ".";
        if (!p.buňka.empty() && !p.věty.empty()) text += " " + p.věty;
        klávesa(p.klávesa);
        EXPECT_EQ(čtečka.ohlášení(), text.empty() ? Věty{} : Věty{text}) << p.proč;
        EXPECT_EQ(utf8(okno.Oznámení->Text->text()), jméno(okno.Oznámení));
    }
    // A new deal gives the turn to player 1.
    EXPECT_EQ(okno.hra.m.hráč, 0);

    // Whose turn it is can be read at any moment from the score labels.
    klávesa(Qt::Key_Return);
    klávesa(Qt::Key_Right);
    klávesa(Qt::Key_Return); // Z and 0 again
    klávesa(Qt::Key_Down);   // settles: player 2
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(utf8(rozhraní(okno.PočetBodů[i])->text(QAccessible::Description)),
                  popisBodů(i, i == 1).toStdString());
    (void)čtečka.ohlášení();

    // The button deals as N does.
    okno.NováHra->click();
    EXPECT_EQ(čtečka.ohlášení(), Věty{rubem(1, 1) + ". " + rozdání});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(utf8(rozhraní(okno.PočetBodů[i])->text(QAccessible::Description)),
                  popisBodů(i, i == 0).toStdString());

    // With no screen reader the text still follows, but nothing is sent.
    Odposlech::poslouchá = false;
    klávesa(Qt::Key_Return);
    EXPECT_TRUE(čtečka.ohlášení().empty());
    EXPECT_EQ(jméno(okno.Oznámení), "Počet hráčů zůstane až do nové hry stejný.");
    EXPECT_EQ(utf8(okno.Oznámení->Text->text()), jméno(okno.Oznámení));
    // The board keeps its own description throughout.
    EXPECT_EQ(utf8(rozhraní(okno.plocha)->text(QAccessible::Description)),
              "Hrací plocha, 6 řádků po 12 kartách");
}
