// Whole games through the real window: a player with a perfect memory sends
// keys and clicks to the board, remembers every symbol it has seen, counts its
// own points and attempts, closes the evaluation when it opens, and checks
// them against the history file and against the next, clean deal. Also the Qt
// side of the input: modifiers, the keypad's Enter, every mouse button.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "historie.h"
#include "pomoc_okna.h"
#include "vyhodnoceni.h"
#include "zapis_na_pozadi.h"

using namespace dvojkar;

namespace {

struct Pole {
    int a = 0, b = 0;
    auto operator<=>(const Pole&) const = default;
};
constexpr Pole ŽÁDNÉ{-1, -1};

// The points and attempts of one line of the evaluation or of the history.
struct Výsledek {
    int body = -1, pokusy = -1;
    bool operator==(const Výsledek&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Výsledek& v) {
    return os << v.body << " points in " << v.pokusy << " attempts";
}

// "3. hráč:  body: 12 / pokusy:  20 = ..." or "Celkem :  body: ..." in any
// 8-bit reading: the non-ASCII letters match whatever they decode to.
const QRegularExpression
    ŘÁDEK_HRÁČE(QStringLiteral(R"(^(\d+)\. hr\S+:  body: +(\d+) / pokusy: +(\d+) = )"));
const QRegularExpression
    ŘÁDEK_CELKEM(QStringLiteral(R"(^Celkem :  body: +(\d+) / pokusy: +(\d+) = )"));

// The blocks of the history file: the date line, then the player lines and
// the total, as numbers.
struct Blok {
    QString datum;
    std::vector<Výsledek> hráči;
    Výsledek celkem;
};

std::vector<Blok> přečtiHistorii(const QString& soubor, QString& chyba) {
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly)) {
        chyba = "cannot open " + soubor;
        return {};
    }
    const QByteArray obsah = f.readAll();
    if (!obsah.endsWith("\r\n")) chyba = "the file does not end with CR LF";
    std::vector<Blok> bloky;
    for (const QByteArray& bajty : obsah.split('\n')) {
        if (bajty.isEmpty()) continue; // after the last line
        if (!bajty.endsWith('\r')) chyba = "a line not ended by CR LF";
        const QString řádek = QString::fromLatin1(bajty.chopped(1));
        if (const auto h = ŘÁDEK_HRÁČE.match(řádek); h.hasMatch() && !bloky.empty()) {
            if (h.captured(1).toInt() != int(bloky.back().hráči.size()) + 1)
                chyba = "players out of order: " + řádek;
            bloky.back().hráči.push_back({h.captured(2).toInt(), h.captured(3).toInt()});
        } else if (const auto c = ŘÁDEK_CELKEM.match(řádek); c.hasMatch() && !bloky.empty()) {
            bloky.back().celkem = {c.captured(1).toInt(), c.captured(2).toInt()};
        } else {
            bloky.push_back({řádek, {}, {}});
        }
    }
    return bloky;
}

// The board played through the window, as a player with a perfect memory
// would: it knows where every symbol it has seen lies and never wastes a turn.
class Hráč {
public:
    // `vyhodnocení` counts the evaluations opened, as the player sees them.
    Hráč(Okno& okno, int hráčů, uint64_t semínko, const int& vyhodnocení)
        : body(hráčů), pokusy(hráčů), okno(okno), hráčů(hráčů), los(semínko),
          vyhodnocení(vyhodnocení) {}

    // Plays one game from a fresh deal to the end; the evaluation that opens
    // then is closed by the test's timer.
    void hrajHru() {
        viděné.clear();
        nalezené.clear();
        std::fill(body.begin(), body.end(), 0);
        std::fill(pokusy.begin(), pokusy.end(), 0);
        naTahu = 0;
        čekáObrácení = false;
        while (nalezené.size() < 2u * PÁRŮ && !::testing::Test::HasFatalFailure()) tahHráče();
    }

    std::vector<int> body, pokusy; // as the player counted them
    int naTahu = 0;

private:
    // One turn: a pair it knows, or an unseen card and then its partner if
    // known, or another unseen card.
    void tahHráče() {
        for (auto& [symbol, kde] : viděné) {
            if (kde.size() == 2) {
                const std::vector<Pole> pár = kde;
                const char s = symbol;
                otoč(pár[0]);
                otoč(pár[1], s);
                shoda(s);
                return;
            }
        }
        const Pole p = neviděná(ŽÁDNÉ);
        const char s = otoč(p);
        if (auto známá = viděné.find(s); známá != viděné.end()) {
            otoč(známá->second.front(), s);
            známá->second.push_back(p);
            shoda(s);
            return;
        }
        viděné[s].push_back(p);
        const Pole q = neviděná(p);
        const char t = otoč(q, s);
        if (t == s) {
            viděné[s].push_back(q);
            shoda(s);
            return;
        }
        viděné[t].push_back(q);
        ++pokusy[naTahu];
        // The mismatch is shown until the next key or click, which passes the turn.
        const std::string neshoda{s, '<', '>', t};
        ASSERT_EQ(okno.Message->text().toStdString(), neshoda);
        čekáObrácení = true;
    }

    void shoda(char symbol) {
        ++pokusy[naTahu];
        ++body[naTahu];
        for (const Pole& p : viděné[symbol]) nalezené.insert(p);
        viděné.erase(symbol);
        if (nalezené.size() < 2u * PÁRŮ) {
            ASSERT_EQ(okno.Message->text(), "OK!");
            ASSERT_EQ(okno.PočetBodů[naTahu]->text(), QString::number(body[naTahu]));
            ASSERT_EQ(okno.hra.m.pokusy[naTahu], pokusy[naTahu]);
        }
    }

    // A face-down card it has not seen, other than `kromě`.
    Pole neviděná(Pole kromě) {
        std::vector<Pole> volné;
        std::set<Pole> známé(nalezené);
        for (auto& [s, kde] : viděné) známé.insert(kde.begin(), kde.end());
        for (int a = 0; a < ŘÁDKŮ; ++a)
            for (int b = 0; b < SLOUPCŮ; ++b)
                if (!známé.count({a, b}) && Pole{a, b} != kromě) volné.push_back({a, b});
        EXPECT_FALSE(volné.empty());
        if (volné.empty()) return {};
        return volné[std::uniform_int_distribution<size_t>(0, volné.size() - 1)(los)];
    }

    // Turns the card at p, by the keys or by the mouse, and reads its symbol.
    // A card that ends the game is gone with the new deal at once; it must
    // have matched `první`, the symbol of the turn's first card.
    char otoč(Pole p, char první = 0) {
        const int předtím = vyhodnocení;
        if (std::uniform_int_distribution<int>(0, 1)(los)) {
            jdiKlávesami(p);
            klávesa(Qt::Key_Return);
        } else {
            const Qt::MouseButton tlačítka[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                Qt::MiddleButton};
            const QPoint bod(p.b * ŠÍŘKA + std::uniform_int_distribution<int>(0, ŠÍŘKA - 1)(los),
                             p.a * VÝŠKA + std::uniform_int_distribution<int>(0, VÝŠKA - 1)(los));
            QTest::mouseClick(okno.plocha, tlačítka[std::uniform_int_distribution<int>(0, 3)(los)],
                              {}, bod);
            vyřízeno();
        }
        if (vyhodnocení != předtím) {
            EXPECT_NE(první, 0) << "the game ended on a first card";
            EXPECT_EQ(nalezené.size(), 2u * PÁRŮ - 2);
            return první;
        }
        const char s = okno.hra.m.odkryté[p.a][p.b];
        EXPECT_NE(s, RUB) << "card " << p.a << ", " << p.b;
        return s;
    }

    // From where the highlight is drawn to p, the shorter way round, now and
    // then by Home, End, Page Up or Page Down.
    void jdiKlávesami(Pole p) {
        const dvojkar::Modul& m = okno.hra.m;
        auto krokem = [this](int z, int na, int n, Qt::Key dopředu, Qt::Key dozadu, Qt::Key nula,
                             Qt::Key konec) {
            if (na == 0 && z != 0 && std::uniform_int_distribution<int>(0, 1)(los))
                return klávesa(nula);
            if (na == n - 1 && z != n - 1 && std::uniform_int_distribution<int>(0, 1)(los))
                return klávesa(konec);
            const int vpřed = (na - z + n) % n;
            for (int i = 0; i < std::min(vpřed, n - vpřed); ++i)
                klávesa(vpřed <= n - vpřed ? dopředu : dozadu);
        };
        krokem(m.starý_řádek, p.a, ŘÁDKŮ, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageUp,
               Qt::Key_PageDown);
        krokem(m.starý_sloupec, p.b, SLOUPCŮ, Qt::Key_Right, Qt::Key_Left, Qt::Key_Home,
               Qt::Key_End);
        EXPECT_EQ(m.starý_řádek, p.a);
        EXPECT_EQ(m.starý_sloupec, p.b);
    }

    void klávesa(Qt::Key k) {
        QTest::keyClick(okno.plocha, k);
        vyřízeno();
    }

    // Any key or click turns a shown mismatch back, and the turn passes.
    void vyřízeno() {
        if (!čekáObrácení) return;
        čekáObrácení = false;
        naTahu = (naTahu + 1) % hráčů;
        EXPECT_EQ(okno.hra.m.hráč, naTahu);
        EXPECT_TRUE(okno.PočetBodů[naTahu]->font().bold());
    }

    Okno& okno;
    int hráčů;
    std::mt19937_64 los;
    const int& vyhodnocení;
    std::map<char, std::vector<Pole>> viděné; // face-down cards seen, by symbol
    std::set<Pole> nalezené;
    bool čekáObrácení = false;
};

// What the window showed when its evaluation opened, and how it was closed.
struct Vyhodnocováno {
    int otevřeno = 0;
    std::vector<QString> výpis;
    std::vector<QString> body; // the score labels
    std::vector<int> pokusy;
    QString zpráva;
    bool enterem = true; // close by Enter this time, by clicking Ok the next
};

// Waits for the evaluation from inside its modal loop, notes what it shows
// and closes it.
void hlídejVyhodnocení(QTimer& časovač, Okno& okno, int hráčů, Vyhodnocováno& v) {
    časovač.setInterval(10);
    QObject::connect(&časovač, &QTimer::timeout, &okno, [&okno, hráčů, &v] {
        QWidget* modální = QApplication::activeModalWidget();
        if (auto* varování = qobject_cast<QMessageBox*>(modální)) {
            ADD_FAILURE() << varování->text().toStdString() << ' '
                          << varování->informativeText().toStdString();
            varování->done(0);
            return;
        }
        auto* okénko = dynamic_cast<Vyhodnocení*>(modální);
        if (!okénko) return;
        if (okénko->property("zavírá").toBool()) {
            // Hidden windows leave the modal stack: this one ignored Enter or Ok.
            ADD_FAILURE() << (v.enterem ? "Ok" : "Enter") << " did not close the evaluation";
            okénko->done(0);
            return;
        }
        okénko->setProperty("zavírá", true);
        ++v.otevřeno;
        v.výpis.clear();
        for (int i = 0; i < okénko->Výpis->count(); ++i)
            v.výpis.push_back(okénko->Výpis->item(i)->text());
        v.body.clear();
        v.pokusy.clear();
        for (int i = 0; i < hráčů; ++i) {
            v.body.push_back(okno.PočetBodů[i]->text());
            v.pokusy.push_back(okno.hra.m.pokusy[i]);
        }
        v.zpráva = okno.Message->text();
        if (v.enterem) {
            QWidget* fokus = okénko->focusWidget();
            QTest::keyClick(fokus ? fokus : okénko, Qt::Key_Return);
        } else {
            QTest::mouseClick(okénko->Ok, Qt::LeftButton);
        }
        v.enterem = !v.enterem;
    });
    časovač.start();
}

Výsledek výsledekŘádku(const QString& řádek, const QRegularExpression& vzor) {
    const auto m = vzor.match(řádek);
    if (!m.hasMatch()) return {};
    if (vzor.captureCount() == 3) return {m.captured(2).toInt(), m.captured(3).toInt()};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

struct DokonaláPaměť : ::testing::TestWithParam<int> {
    QTemporaryDir adresář;
    QString předtím = QDir::currentPath();

    void SetUp() override {
        ASSERT_TRUE(adresář.isValid());
        ASSERT_TRUE(QDir::setCurrent(adresář.path()));
    }
    void TearDown() override { QDir::setCurrent(předtím); }
};

} // namespace

// Two games in a row in one window; after each the history has one more block
// with the points and attempts the player counted, and the board is dealt clean.
TEST_P(DokonaláPaměť, DohrajeHryAHistoriePočítáJakoOn) {
    const int hráčů = GetParam();
    const uint64_t semínko = 1000 + hráčů;
    SCOPED_TRACE(::testing::Message() << hráčů << " players, seed " << semínko);
    std::mt19937_64 rozdávání(semínko);
    Okno okno([&rozdávání] { return std::generate_canonical<double, 53>(rozdávání); });
    okno.show();
    okno.PočetHráčůScroll->setValue(hráčů);
    ASSERT_EQ(okno.PočetHráčů->text(), QString::number(hráčů));

    // What a fresh board looks like: '?' everywhere, the highlight top left.
    PevnéOkno čisté;
    const ObrazBuňky rub = obrazBuňky(čisté.plocha(), 0, 1);
    const ObrazBuňky zvýrazněný = obrazBuňky(čisté.plocha(), 0, 0);

    Vyhodnocováno v;
    QTimer časovač;
    hlídejVyhodnocení(časovač, okno, hráčů, v);
    Hráč hráč(okno, hráčů, semínko, v.otevřeno);

    for (int hra = 1; hra <= 2; ++hra) {
        SCOPED_TRACE(::testing::Message() << "game " << hra);
        hráč.hrajHru();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(v.otevřeno, hra);
        EXPECT_EQ(okno.pípnutí, 0); // the player never picked a card that was up

        int bodů = 0, pokusů = 0;
        for (int i = 0; i < hráčů; ++i) bodů += hráč.body[i], pokusů += hráč.pokusy[i];
        EXPECT_EQ(bodů, PÁRŮ);
        for (int i = 0; i < hráčů; ++i) EXPECT_GE(hráč.pokusy[i], hráč.body[i]);

        // What the window showed while the evaluation was open.
        EXPECT_EQ(v.zpráva, "OK!");
        ASSERT_EQ(v.výpis.size(), size_t(hráčů) + 1);
        for (int i = 0; i < hráčů; ++i) {
            SCOPED_TRACE(::testing::Message() << "player " << i + 1);
            EXPECT_EQ(v.body[i], QString::number(hráč.body[i]));
            EXPECT_EQ(v.pokusy[i], hráč.pokusy[i]);
            EXPECT_TRUE(v.výpis[i].startsWith(QStringLiteral("%1. hráč:").arg(i + 1)))
                << v.výpis[i].toStdString();
            EXPECT_EQ(výsledekŘádku(v.výpis[i], ŘÁDEK_HRÁČE),
                      (Výsledek{hráč.body[i], hráč.pokusy[i]}));
        }
        EXPECT_EQ(výsledekŘádku(v.výpis.back(), ŘÁDEK_CELKEM), (Výsledek{bodů, pokusů}));

        // The history: one block per finished game, the last one this game's,
        // once its write, which runs in the background, has ended.
        ASSERT_TRUE(počkejNaZápisy(10000));
        QString chyba;
        const std::vector<Blok> bloky =
            přečtiHistorii(QDir(adresář.path()).filePath(SOUBOR_HISTORIE), chyba);
        EXPECT_TRUE(chyba.isEmpty()) << chyba.toStdString();
        ASSERT_EQ(bloky.size(), size_t(hra));
        const Blok& blok = bloky.back();
        EXPECT_FALSE(blok.datum.isEmpty());
        ASSERT_EQ(blok.hráči.size(), size_t(hráčů));
        for (int i = 0; i < hráčů; ++i)
            EXPECT_EQ(blok.hráči[i], (Výsledek{hráč.body[i], hráč.pokusy[i]}))
                << "player " << i + 1;
        EXPECT_EQ(blok.celkem, (Výsledek{bodů, pokusů}));

        // The next game starts clean, with the same number of players.
        const Modul& m = okno.hra.m;
        EXPECT_EQ(std::string(&m.odkryté[0][0], ŘÁDKŮ * SLOUPCŮ), std::string(72, RUB));
        for (int i = 0; i < MAX_HRÁČŮ; ++i) {
            EXPECT_EQ(okno.PočetBodů[i]->text(), "0") << i;
            EXPECT_EQ(m.pokusy[i], 0) << i;
            EXPECT_EQ(okno.PočetBodů[i]->font().bold(), i == 0) << i;
            EXPECT_EQ(okno.PočetBodů[i]->isVisible(), i < hráčů) << i;
        }
        EXPECT_EQ(m.hráč, 0);
        EXPECT_EQ(m.nalezeno, 0);
        EXPECT_EQ(m.otočena, 0);
        EXPECT_EQ(m.čeká_obrácení, 0);
        EXPECT_EQ(m.čeká_smazání, 0);
        EXPECT_EQ(okno.Message->text(), "");
        EXPECT_TRUE(okno.PočetHráčůScroll->isEnabled());
        EXPECT_EQ(okno.PočetHráčů->text(), QString::number(hráčů));
        EXPECT_EQ(okno.PočetHráčůScroll->value(), hráčů);
        for (int a = 0; a < ŘÁDKŮ; ++a)
            for (int b = 0; b < SLOUPCŮ; ++b)
                EXPECT_EQ(obrazBuňky(*okno.plocha, a, b), a == 0 && b == 0 ? zvýrazněný : rub)
                    << "cell " << a << ", " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Hráčů, DokonaláPaměť, ::testing::Values(1, 3, 10));

// The board reads Qt's keys without their modifiers, the keypad's Enter as
// Enter, and any mouse button as a click. Each case starts on a mismatch shown
// for the first of two players (Z at the top-left cell, 0 next to it), which
// the input settles first.
TEST(VstupNaDesce, KlávesyBezModifikátorůAKaždéTlačítkoMyši) {
    struct Případ {
        const char* název;
        std::function<void(Plocha&)> vstup;
        Pole kurzor;
        int otočena; // a card turned up as the new player's first
        bool novéRozdání;
    };
    const Případ případy[] = {
        {"Shift alone only settles",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Shift); },
         {0, 1},
         0,
         false},
        {"Control alone only settles",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Control); },
         {0, 1},
         0,
         false},
        {"a letter only settles",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_A); },
         {0, 1},
         0,
         false},
        {"Shift+N deals anew",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_N, Qt::ShiftModifier); },
         {0, 0},
         0,
         true},
        {"Ctrl+N deals anew",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_N, Qt::ControlModifier); },
         {0, 0},
         0,
         true},
        {"Shift+Right moves",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Right, Qt::ShiftModifier); },
         {0, 2},
         0,
         false},
        {"Alt+Down moves",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Down, Qt::AltModifier); },
         {1, 1},
         0,
         false},
        {"Shift+Enter turns",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Return, Qt::ShiftModifier); },
         {0, 1},
         1,
         false},
        {"the keypad's Enter turns",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Enter, Qt::KeypadModifier); },
         {0, 1},
         1,
         false},
        {"the keypad's arrows move",
         [](Plocha& p) { QTest::keyClick(&p, Qt::Key_Left, Qt::KeypadModifier); },
         {0, 0},
         0,
         false},
        {"a right click turns",
         [](Plocha& p) { QTest::mouseClick(&p, Qt::RightButton, {}, QPoint(30, 45)); },
         {2, 2},
         1,
         false},
        {"a middle click with Shift turns",
         [](Plocha& p) {
             QTest::mouseClick(&p, Qt::MiddleButton, Qt::ShiftModifier, QPoint(167, 119));
         },
         {5, 11},
         1,
         false},
        {"a click beyond the block only settles",
         [](Plocha& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(170, 60)); },
         {0, 1},
         0,
         false},
        {"a click below the block only settles",
         [](Plocha& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(20, 125)); },
         {0, 1},
         0,
         false},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        PevnéOkno t;
        ASSERT_TRUE(t.ukaž());
        t.okno.PočetHráčůScroll->setValue(2);
        QTest::keyClick(t.okno.plocha, Qt::Key_Return);
        QTest::keyClick(t.okno.plocha, Qt::Key_Right);
        QTest::keyClick(t.okno.plocha, Qt::Key_Return);
        ASSERT_EQ(t.okno.Message->text(), "Z<>0");

        p.vstup(t.plocha());

        const Modul& m = t.m();
        EXPECT_EQ(m.čeká_obrácení, 0);
        EXPECT_EQ(m.hráč, p.novéRozdání ? 0 : 1);
        EXPECT_EQ(t.okno.PočetBodů[1]->font().bold(), !p.novéRozdání);
        EXPECT_EQ(m.pokusy[0], p.novéRozdání ? 0 : 1);
        EXPECT_EQ(m.řádek, p.kurzor.a);
        EXPECT_EQ(m.sloupec, p.kurzor.b);
        EXPECT_EQ(m.starý_řádek, p.kurzor.a);
        EXPECT_EQ(m.starý_sloupec, p.kurzor.b);
        EXPECT_EQ(m.otočena, p.otočena);
        EXPECT_EQ(m.odkryté[p.kurzor.a][p.kurzor.b] != RUB, p.otočena == 1);
        EXPECT_EQ(t.okno.Message->text(), "");
        EXPECT_EQ(t.okno.PočetHráčůScroll->isEnabled(), p.novéRozdání);
        EXPECT_EQ(t.okno.pípnutí, 0);
    }
}
