// The evaluation window on its own and as the end of a game in the main window.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "historie.h"
#include "okno.h"
#include "pomoc.h"
#include "vyhodnoceni.h"
#include "vysledky.h"
#include "zapis_na_pozadi.h"

using namespace dvojkar;

namespace {

// The separator the test's locale is expected to use ('.' unless told).
std::string oddělovač() {
    const QByteArray z = qgetenv("DVOJKAR_ODDELOVAC");
    return z.isEmpty() ? std::string(".") : z.toStdString();
}

// '#' in the pattern stands for the locale's separator.
QString čekej(const char* vzor, const std::string& místo = oddělovač()) {
    return QString::fromUtf8(vzor).replace(QLatin1Char('#'), QString::fromStdString(místo));
}

// The separator and the date the history file is expected to get where
// Windows-1250 cannot hold the locale's: DVOJKAR_ODDELOVAC_SOUBORU (the
// list's unless told) and, with DVOJKAR_CISELNE_DATUM=1, the numeric date.
std::string oddělovačSouboru() {
    const QByteArray z = qgetenv("DVOJKAR_ODDELOVAC_SOUBORU");
    return z.isEmpty() ? oddělovač() : z.toStdString();
}
bool číselnéDatum() {
    return qgetenv("DVOJKAR_CISELNE_DATUM") == "1";
}

QStringList řádkyVýpisu(const Vyhodnocení& d) {
    QStringList řádky;
    for (int i = 0; i < d.Výpis->count(); ++i) řádky << d.Výpis->item(i)->text();
    return řádky;
}

// The history file decoded, split into lines, each of which must end in CR LF.
QStringList řádkySouboru(const QString& soubor) {
    const QByteArray bajty = obsah(soubor);
    EXPECT_TRUE(bajty.endsWith("\r\n"));
    EXPECT_EQ(bajty.count('\n'), bajty.count("\r\n"));
    QStringDecoder dekodér("windows-1250");
    QString text = dekodér.decode(bajty);
    EXPECT_FALSE(dekodér.hasError());
    QStringList řádky = text.split(QStringLiteral("\r\n"));
    if (!řádky.isEmpty() && řádky.back().isEmpty()) řádky.removeLast();
    return řádky;
}

// A date line written between the two moments.
bool jeŘádekData(const QString& řádek, const QDateTime& před, const QDateTime& po) {
    const QLocale místní = QLocale::system();
    return řádek == řádekData(před, místní) || řádek == řádekData(po, místní);
}

// Three players part way through; the fourth is not in the game.
void naplňZáznam(Modul& m) {
    nastavVýsledky(m, 3, {12, 20, 4, 7}, {30, 41, 9, 70});
}

// The main window on screen, with three players whose game naplňZáznam has
// just ended; false when the window never got on screen.
[[nodiscard]] bool připravKonecHry(Okno& okno) {
    okno.show();
    if (!QTest::qWaitForWindowExposed(&okno)) return false;
    okno.PočetHráčůScroll->setValue(3);
    naplňZáznam(okno.hra.m);
    return true;
}

QStringList čekanéŘádky(const std::string& místo = oddělovač()) {
    return {
        čekej("1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40#0 %", místo),
        čekej("2. hráč:  body: 20 / pokusy:  41 = úspěšnost: 48#8 %", místo),
        čekej("3. hráč:  body:  4 / pokusy:   9 = úspěšnost: 44#4 %", místo),
        čekej("Celkem :  body: 36 / pokusy:  80 = úspěšnost: 45#0 %", místo),
    };
}

// Where key presses to the window go: the control with the focus.
QWidget* cílKláves(QWidget& okno) {
    return okno.focusWidget() ? okno.focusWidget() : &okno;
}

// The evaluation window once the main window has it on screen, or null if it
// does not come up within 10 s.
Vyhodnocení* otevřenéVyhodnocení() {
    Vyhodnocení* d = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            d = dynamic_cast<Vyhodnocení*>(QApplication::activeModalWidget());
            return d && d->isVisible();
        },
        10000);
    return d && d->isVisible() ? d : nullptr;
}

// Arranges for `obsluha` to run on the evaluation window once the main window
// has it on screen; it is closed afterwards if the handler left it open.
void přiVyhodnocení(std::function<void(Vyhodnocení&)> obsluha) {
    QTimer::singleShot(0, qApp, [obsluha = std::move(obsluha)] {
        Vyhodnocení* d = otevřenéVyhodnocení();
        if (!d) {
            ADD_FAILURE() << "the evaluation window did not open";
            return;
        }
        obsluha(*d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the evaluation window is still open";
            d->done(QDialog::Accepted);
        }
    });
}

bool čekejNaUpozornění(Vyhodnocení& d) {
    return QTest::qWaitFor([&] { return d.upozornění && d.upozornění->isVisible(); }, 10000);
}

// The history is written in the background: its outcome comes back to the
// window through the event loop.
bool čekejNaZápis(Vyhodnocení& d) {
    return QTest::qWaitFor([&] { return d.zápisSkončil; }, 10000);
}

class VyhodnoceníHry : public VDočasnémAdresáři {
protected:
    Modul m;
    void SetUp() override {
        VDočasnémAdresáři::SetUp();
        naplňZáznam(m);
    }
    // No write outlives the test's directory.
    void TearDown() override {
        EXPECT_TRUE(počkejNaZápisy(10000));
        VDočasnémAdresáři::TearDown();
    }
};

class OknoPoHře : public VDočasnémAdresáři {
protected:
    void SetUp() override {
        VDočasnémAdresáři::SetUp();
        ASSERT_TRUE(připravKonecHry(okno));
    }
    void TearDown() override {
        EXPECT_TRUE(počkejNaZápisy(10000));
        VDočasnémAdresáři::TearDown();
    }

    // A new game is on: scores back at zero, the selector free again, and the
    // number of players kept.
    void zkontrolujNovouHru() {
        for (int i = 0; i < MAX_HRÁČŮ; ++i) {
            EXPECT_EQ(okno.PočetBodů[i]->text(), QStringLiteral("0")) << i;
            EXPECT_EQ(okno.hra.m.pokusy[i], 0) << i;
            EXPECT_EQ(okno.PočetBodů[i]->isVisibleTo(&okno), i < 3) << i;
        }
        EXPECT_TRUE(okno.PočetHráčůScroll->isEnabled());
        EXPECT_EQ(okno.PočetHráčů->text(), QStringLiteral("3"));
        EXPECT_TRUE(okno.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    Okno okno{[] { return 0.0; }};
};

} // namespace

TEST_F(VyhodnoceníHry, TitulekRozměryAOvládacíPrvky) {
    Vyhodnocení d(m);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Vyhodnocení"));
    EXPECT_EQ(d.size(), QSize(315, 201));
    EXPECT_EQ(d.Výpis->geometry(), QRect(8, 8, 297, 147));
    EXPECT_EQ(d.Výpis->font().pixelSize(), 11);
    EXPECT_FALSE(d.Výpis->font().bold());
    EXPECT_EQ(d.Ok->geometry(), QRect(120, 168, 73, 25));
    EXPECT_EQ(d.Ok->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(d.Ok->font().bold());
    EXPECT_EQ(d.Ok->font().pixelSize(), 11);
    EXPECT_TRUE(d.Ok->isDefault());

    // The frame can be resized; the controls stay where they are.
    EXPECT_NE(d.minimumSize(), d.maximumSize());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.size(), QSize(500, 400));
    EXPECT_EQ(d.Výpis->geometry(), QRect(8, 8, 297, 147));
    EXPECT_EQ(d.Ok->geometry(), QRect(120, 168, 73, 25));
}

TEST_F(VyhodnoceníHry, VýpisNPlusJedenŘádekSouborNPlusDva) {
    const QDateTime před = QDateTime::currentDateTime();
    Vyhodnocení d(m);
    const QDateTime po = QDateTime::currentDateTime();

    EXPECT_EQ(řádkyVýpisu(d), čekanéŘádky());
    ASSERT_TRUE(čekejNaZápis(d));
    EXPECT_TRUE(d.historieZapsána);
    const QStringList vSouboru = řádkySouboru(cesta(QStringLiteral("Dvojkar.historie.txt")));
    ASSERT_EQ(vSouboru.size(), 5);
    if (číselnéDatum()) {
        const QString formát = QStringLiteral("yyyy-MM-dd HH:mm");
        EXPECT_TRUE(vSouboru[0] == před.toString(formát) || vSouboru[0] == po.toString(formát) ||
                    vSouboru[0] == před.date().toString(Qt::ISODate))
            << vSouboru[0].toStdString();
    } else {
        EXPECT_TRUE(jeŘádekData(vSouboru[0], před, po)) << vSouboru[0].toStdString();
    }
    EXPECT_EQ(vSouboru.mid(1).join(u'\n').toStdString(),
              čekanéŘádky(oddělovačSouboru()).join(u'\n').toStdString());
    EXPECT_TRUE(d.chybaHistorie.isEmpty()) << d.chybaHistorie.toStdString();
}

TEST_F(VyhodnoceníHry, EscNicEnterZavře) {
    Vyhodnocení d(m);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.focusWidget() != nullptr; }));
    EXPECT_EQ(d.focusWidget(), d.Výpis); // first in the tab order

    d.setResult(-1);
    QTest::keyClick(cílKláves(d), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), -1);

    QTest::keyClick(cílKláves(d), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(VyhodnoceníHry, ZavíracíTlačítkoZavřeJakoOk) {
    Vyhodnocení d(m);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(d.close());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(VyhodnoceníHry, IkonaHlavníhoOkna) {
    Okno okno([] { return 0.0; });
    QPixmap obrázek(16, 16);
    obrázek.fill(Qt::red);
    okno.setWindowIcon(QIcon(obrázek));
    Vyhodnocení d(okno.hra.m, &okno);
    EXPECT_FALSE(d.windowIcon().isNull());
    EXPECT_EQ(d.windowIcon().pixmap(16, 16).toImage(), okno.windowIcon().pixmap(16, 16).toImage());
}

// The list still shows; the warning comes on top of the window once it is up,
// in Czech, with the path as it is, whatever markup or markers it holds.
TEST_F(VyhodnoceníHry, NezapsanáHistorieUpozorníAVýpisUkáže) {
    const QString podivný = cesta(QStringLiteral("<h1><font color=red>RED &amp; %1%2-%3"));
    const QString soubor = podivný + QStringLiteral("/Dvojkar.historie.txt");
    ASSERT_TRUE(QDir().mkpath(soubor));
    Vyhodnocení d(m, nullptr, soubor);
    EXPECT_EQ(řádkyVýpisu(d), čekanéŘádky());
    ASSERT_TRUE(čekejNaZápis(d));
    EXPECT_FALSE(d.historieZapsána);
    const QString cestaVeZprávě =
        QStringLiteral("„") + QFileInfo(soubor).absoluteFilePath() + QStringLiteral("“");
    EXPECT_TRUE(d.chybaHistorie.contains(cestaVeZprávě)) << d.chybaHistorie.toStdString();
    EXPECT_TRUE(d.chybaHistorie.contains(QStringLiteral("je to adresář")))
        << d.chybaHistorie.toStdString();
    EXPECT_EQ(d.upozornění, nullptr);

    d.show();
    ASSERT_TRUE(čekejNaUpozornění(d));
    EXPECT_EQ(d.upozornění->parentWidget(), &d);
    EXPECT_EQ(d.upozornění->text(),
              QStringLiteral("Výsledky hry se nepodařilo uložit do historie."));
    EXPECT_EQ(d.upozornění->informativeText(), d.chybaHistorie);
    // Every label that shows the path shows it as plain text.
    int sCestou = 0;
    for (const QLabel* popisek : d.upozornění->findChildren<QLabel*>()) {
        if (!popisek->text().contains(cestaVeZprávě)) continue;
        ++sCestou;
        EXPECT_EQ(popisek->textFormat(), Qt::PlainText) << popisek->text().toStdString();
    }
    EXPECT_GE(sCestou, 1);
    const QList<QAbstractButton*> tlačítka = d.upozornění->buttons();
    ASSERT_EQ(tlačítka.size(), 1);
    EXPECT_EQ(tlačítka[0]->text(), QStringLiteral("Zavřít"));
    QTest::keyClick(cílKláves(*d.upozornění), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.upozornění->isVisible(); }));
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(cílKláves(d), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
}

// The warning is modal to the evaluation and has the focus; Enter or Esc
// closes it and the keys are on the evaluation's Ok, which starts the game.
TEST_F(VyhodnoceníHry, UpozorněníZavřenéVracíNaOk) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    ASSERT_TRUE(QDir().mkpath(soubor));
    for (const Qt::Key klávesa : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(klávesa == Qt::Key_Return ? "Enter" : "Esc");
        Vyhodnocení d(m, nullptr, soubor);
        d.show();
        ASSERT_TRUE(čekejNaUpozornění(d));
        EXPECT_EQ(d.upozornění->windowModality(), Qt::WindowModal);
        EXPECT_EQ(d.upozornění->windowHandle()->transientParent(), d.windowHandle());
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.upozornění));
        EXPECT_EQ(QApplication::activeModalWidget(), d.upozornění);
        QTest::keyClick(cílKláves(*d.upozornění), klávesa);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.upozornění->isVisible(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.focusWidget() == d.Ok; }))
            << (d.focusWidget() ? d.focusWidget()->objectName().toStdString() : "no focus");
        EXPECT_TRUE(d.isVisible());
        d.setResult(-1);
        QTest::keyClick(cílKláves(d), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Only one warning per evaluation, however it was closed.
        EXPECT_EQ(d.findChildren<QMessageBox*>().size(), 1);
    }
}

namespace {

// The evaluation the main window of a child process opened; without one the
// child ends with status 4.
Vyhodnocení* vyhodnoceníDítěte() {
    Vyhodnocení* d = otevřenéVyhodnocení();
    if (!d) {
        std::puts("no evaluation");
        std::fflush(stdout);
        std::_Exit(4);
    }
    return d;
}

} // namespace

// A game to its end in a child process, as the game runs: the history is
// written by the evaluation the main window opens. Prints the warning, if
// any, and whether the next game started; see main_qt.cpp.
int ukažVyhodnocení(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    Okno okno{[] { return 0.0; }};
    if (!připravKonecHry(okno)) return 3;
    QString zpráva;
    QTimer::singleShot(0, qApp, [&] {
        Vyhodnocení* d = vyhodnoceníDítěte();
        if (!čekejNaZápis(*d)) {
            std::puts("the write never ended");
            std::fflush(stdout);
            std::_Exit(5);
        }
        if (!d->chybaHistorie.isEmpty() && čekejNaUpozornění(*d)) {
            zpráva = d->upozornění->text() + QLatin1Char('\n') + d->upozornění->informativeText();
            d->upozornění->buttons().at(0)->click();
        }
        d->Ok->click();
    });
    okno.hra.summary();
    std::printf("%s\n", zpráva.toUtf8().constData());
    if (okno.PočetBodů[0]->text() == QStringLiteral("0") && okno.hra.m.pokusy[0] == 0 &&
        okno.PočetHráčůScroll->isEnabled() && !QApplication::activeModalWidget())
        std::puts("nová hra");
    return 0;
}

// Failures that could kill the game or make it wait: the game goes on.
TEST_F(VyhodnoceníHry, VPotomkoviUpozorníAHraPokračuje) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray staré("12.12.26 10:00\r\n1. hr\xE1\xE8:  body: 36\r\n");
    struct Případ {
        const char* název;
        std::function<void()> připrav;
        std::optional<rlim_t> limit;
        const char* důvod;
        std::function<void()> zkontroluj;
    };
    const Případ případy[] = {
        {"the file may grow no further", [&] { ASSERT_TRUE(zapiš(soubor, staré)); },
         static_cast<rlim_t>(staré.size()), "soubor by překročil největší povolenou velikost",
         [&] { EXPECT_EQ(obsah(soubor), staré); }},
        {"the name is a FIFO no one reads",
         [&] { ASSERT_EQ(mkfifo(QFile::encodeName(soubor).constData(), 0600), 0); }, std::nullopt,
         "není to obyčejný soubor",
         [&] {
             EXPECT_TRUE(QFileInfo(soubor).exists());
             QFile::remove(soubor);
         }},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        QFile::remove(soubor);
        p.připrav();
        const Potomek v = spusťPotomka({QStringLiteral("--vyhodnoceni")}, p.limit);
        p.zkontroluj();
        ASSERT_TRUE(v.skončil) << "the game did not finish within 30 s";
        ASSERT_TRUE(v.normálně) << "the game was killed";
        EXPECT_EQ(v.kód, 0);
        EXPECT_TRUE(v.výstup.contains(QStringLiteral("Výsledky hry se nepodařilo uložit")))
            << v.výstup.toStdString();
        EXPECT_TRUE(v.výstup.contains(QFileInfo(soubor).absoluteFilePath()))
            << v.výstup.toStdString();
        EXPECT_TRUE(v.výstup.contains(QString::fromUtf8(p.důvod))) << v.výstup.toStdString();
        EXPECT_TRUE(v.výstup.endsWith(QStringLiteral("nová hra\n"))) << v.výstup.toStdString();
    }
}

TEST_F(OknoPoHře, VyhodnoceníAPakNováHra) {
    QStringList výpis;
    bool poEsc = false, oknoPoEsc = false;
    QWidget* zaměřený = nullptr;
    přiVyhodnocení([&](Vyhodnocení& d) {
        výpis = řádkyVýpisu(d);
        (void)QTest::qWaitFor([&] { return d.focusWidget() != nullptr; });
        zaměřený = d.focusWidget();
        QTest::keyClick(cílKláves(d), Qt::Key_Escape);
        poEsc = d.isVisible();
        oknoPoEsc = okno.isVisible();
        QTest::keyClick(cílKláves(d), Qt::Key_Return);
    });
    const QDateTime před = QDateTime::currentDateTime();
    okno.hra.summary();
    const QDateTime po = QDateTime::currentDateTime();

    EXPECT_EQ(výpis, čekanéŘádky());
    EXPECT_TRUE(poEsc) << "Esc closed the evaluation";
    EXPECT_TRUE(oknoPoEsc) << "Esc in the evaluation reached the main window";
    EXPECT_NE(zaměřený, nullptr);
    zkontrolujNovouHru();

    ASSERT_TRUE(počkejNaZápisy(10000));
    const QStringList vSouboru = řádkySouboru(cesta(QStringLiteral("Dvojkar.historie.txt")));
    ASSERT_EQ(vSouboru.size(), 5);
    EXPECT_TRUE(jeŘádekData(vSouboru[0], před, po)) << vSouboru[0].toStdString();
    EXPECT_EQ(vSouboru.mid(1), čekanéŘádky());
}

TEST_F(OknoPoHře, DvěHryDvaBlokySVlastnímDatem) {
    přiVyhodnocení([](Vyhodnocení& d) { QTest::keyClick(cílKláves(d), Qt::Key_Return); });
    const QDateTime před = QDateTime::currentDateTime();
    okno.hra.summary();

    // The second game: one player, every pair found.
    okno.PočetHráčůScroll->setValue(1);
    okno.hra.m.body[0] = 36;
    okno.hra.m.pokusy[0] = 50;
    QStringList druhýVýpis;
    přiVyhodnocení([&](Vyhodnocení& d) {
        druhýVýpis = řádkyVýpisu(d);
        d.Ok->click();
    });
    okno.hra.summary();
    const QDateTime po = QDateTime::currentDateTime();

    const QStringList druhé = {
        čekej("1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72#0 %"),
        čekej("Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72#0 %"),
    };
    EXPECT_EQ(druhýVýpis, druhé); // the list starts empty every time
    ASSERT_TRUE(počkejNaZápisy(10000));
    const QStringList vSouboru = řádkySouboru(cesta(QStringLiteral("Dvojkar.historie.txt")));
    ASSERT_EQ(vSouboru.size(), 5 + 3);
    EXPECT_TRUE(jeŘádekData(vSouboru[0], před, po)) << vSouboru[0].toStdString();
    EXPECT_EQ(vSouboru.mid(1, 4), čekanéŘádky());
    EXPECT_TRUE(jeŘádekData(vSouboru[5], před, po)) << vSouboru[5].toStdString();
    EXPECT_EQ(vSouboru.mid(6), druhé);
}

// The history cannot be written: the player is told why, the results still
// show, the old history stays as it was and the next game starts.
TEST_F(OknoPoHře, NezapsanáHistorieHraPokračuje) {
    const QByteArray staré("12.12.26 10:00\r\n1. hr\xE1\xE8:  body: 36\r\n");
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    struct Případ {
        const char* název;
        std::function<void()> připrav;
        const char* důvod;
        std::function<void()> zkontroluj;
    };
    const Případ případy[] = {
        {"the name is a directory",
         [&] {
             ASSERT_TRUE(QDir().mkpath(soubor));
             ASSERT_TRUE(zapiš(soubor + QStringLiteral("/staré"), staré));
         },
         "je to adresář",
         [&] {
             EXPECT_TRUE(QFileInfo(soubor).isDir());
             EXPECT_EQ(obsah(soubor + QStringLiteral("/staré")), staré);
             QDir(soubor).removeRecursively();
         }},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        naplňZáznam(okno.hra.m);
        p.připrav();
        QStringList výpis;
        QString chyba, upozornění;
        přiVyhodnocení([&](Vyhodnocení& d) {
            výpis = řádkyVýpisu(d);
            if (!čekejNaZápis(d)) {
                ADD_FAILURE() << "the write never ended";
                return;
            }
            chyba = d.chybaHistorie;
            if (!čekejNaUpozornění(d)) {
                ADD_FAILURE() << "no warning";
                return;
            }
            upozornění = d.upozornění->text() + QLatin1Char('\n') + d.upozornění->informativeText();
            QTest::keyClick(cílKláves(*d.upozornění), Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d.upozornění->isVisible(); }));
            QTest::keyClick(cílKláves(d), Qt::Key_Return);
        });
        okno.hra.summary();
        p.zkontroluj();

        EXPECT_EQ(výpis, čekanéŘádky());
        EXPECT_TRUE(chyba.contains(QFileInfo(soubor).absoluteFilePath())) << chyba.toStdString();
        EXPECT_TRUE(chyba.contains(QString::fromUtf8(p.důvod))) << chyba.toStdString();
        EXPECT_TRUE(upozornění.contains(chyba)) << upozornění.toStdString();
        zkontrolujNovouHru();
    }
}

// A game to its end in a child process whose history file sits on a disk
// that stops answering (tests/support/pomaly_disk.cpp, loaded by the parent):
// the open or the sync waits until the file POMALY_DISK_BRANA names appears.
// Prints what the player would see while the write stands and after; the
// case (argv[2]) says how the game goes on:
//   dopise     the disk answers again with the evaluation open
//   zavreno    the evaluation is closed while the write stands, then the
//              disk answers
//   konec      the evaluation is closed and the game ended while the write
//              stands; the disk answers 300 ms later
//   pozde      the same, the disk answering 2 s later: well inside the wait
//              at the end, but not inside a wait much shorter than it
//   dvakrat    the evaluation is closed while the write stands, a second
//              game (one player) ends, then the disk answers
//   ztraceno   the evaluation is closed and the game ended while the write
//              stands, and the disk never answers
int pomaluVyhodnocení(int argc, char* argv[]) {
    if (argc != 3) return 2;
    const QByteArray případ = argv[2];
    const QString brána = QString::fromLocal8Bit(qgetenv("POMALY_DISK_BRANA"));
    const auto pusť = [brána] { zapiš(brána, {}); };
    QApplication aplikace(argc, argv);
    Okno okno{[] { return 0.0; }};
    if (!připravKonecHry(okno)) return 3;
    QElapsedTimer odKonceHry;
    QTimer::singleShot(0, qApp, [&] {
        Vyhodnocení* d = vyhodnoceníDítěte();
        std::printf("výpis: %d řádků za %lld ms\n", int(d->Výpis->count()),
                    static_cast<long long>(odKonceHry.elapsed()));
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(brána + QStringLiteral(".ceka")); },
                             20000)) {
            std::puts("the write never reached the disk");
            std::fflush(stdout);
            std::_Exit(5);
        }
        std::printf("zápis stojí: %s\n", d->zápisSkončil ? "ne" : "ano");
        // A timer and a key press, each through the event loop, while the
        // write stands.
        QElapsedTimer odezva;
        odezva.start();
        bool tik = false;
        QTimer::singleShot(0, d, [&] { tik = true; });
        const int řádek = d->Výpis->currentRow();
        QCoreApplication::postEvent(d->Výpis,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(
            d->Výpis, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
        const bool odpovídá =
            QTest::qWaitFor([&] { return tik && d->Výpis->currentRow() != řádek; }, 10000);
        std::printf("okno odpovídá: %s za %lld ms\n", odpovídá ? "ano" : "ne",
                    static_cast<long long>(odezva.elapsed()));
        std::printf("upozornění během zápisu: %s\n", d->upozornění ? "ano" : "ne");
        std::fflush(stdout);
        if (případ != "dopise") {
            d->Ok->click();
            return;
        }
        QElapsedTimer odPuštění;
        odPuštění.start();
        pusť();
        const bool skončil = čekejNaZápis(*d);
        std::printf("zápis skončil: %s za %lld ms po puštění, zapsáno: %s\n",
                    skončil ? "ano" : "ne", static_cast<long long>(odPuštění.elapsed()),
                    d->historieZapsána ? "ano" : "ne");
        if (!d->chybaHistorie.isEmpty() && čekejNaUpozornění(*d)) {
            std::printf("upozornění: %s\n%s\n", d->upozornění->text().toUtf8().constData(),
                        d->upozornění->informativeText().toUtf8().constData());
            d->upozornění->buttons().at(0)->click();
        }
        d->Ok->click();
    });
    odKonceHry.start();
    okno.hra.summary();
    if (okno.PočetBodů[0]->text() == QStringLiteral("0") && !QApplication::activeModalWidget())
        std::puts("nová hra");
    if (případ == "dvakrat") {
        okno.PočetHráčůScroll->setValue(1);
        okno.hra.m.body[0] = 36;
        okno.hra.m.pokusy[0] = 50;
        QTimer::singleShot(0, qApp, [&] {
            if (Vyhodnocení* d = otevřenéVyhodnocení()) d->Ok->click();
        });
        okno.hra.summary();
    }
    if (případ == "zavreno" || případ == "dvakrat") {
        pusť();
        std::printf("zápisy doběhly: %s\n", počkejNaZápisy(20000) ? "ano" : "ne");
        // A failure known only after the evaluation closed is told over the
        // main window.
        QMessageBox* nadOknem = nullptr;
        if (!qgetenv("POMALY_DISK_FSYNC").isEmpty() && QTest::qWaitFor([&] {
                nadOknem = okno.findChild<QMessageBox*>();
                return nadOknem && nadOknem->isVisible();
            }))
            std::printf("upozornění nad hlavním oknem: %s\n%s\n",
                        nadOknem->text().toUtf8().constData(),
                        nadOknem->informativeText().toUtf8().constData());
    } else if (případ == "konec" || případ == "pozde" || případ == "ztraceno") {
        if (případ != "ztraceno")
            std::thread([pusť, ms = případ == "pozde" ? 2000 : 300] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                pusť();
            }).detach();
        QTimer::singleShot(0, &okno, [&] { QTest::keyClick(&okno, Qt::Key_Escape); });
        aplikace.exec();
        std::printf("po konci běží zápis: %s\n", počkejNaZápisy(0) ? "ne" : "ano");
        std::fflush(stdout);
        // The thread of a write that never ends goes with the process.
        if (případ == "ztraceno") std::_Exit(0);
    }
    std::fflush(stdout);
    return 0;
}

// The disk under the history stops answering: the results are listed at once,
// the window keeps taking timers and keys while the write stands, no warning
// comes before the outcome, and no block is lost whether the evaluation, or
// the whole game, is closed first.
TEST_F(VyhodnoceníHry, PomalýDiskOknoOdpovídá) {
    struct Případ {
        const char* název;
        const char* jak; // the child's case
        const char* kde; // the call that waits
        bool selžeUložení;
        QStringList čekané;  // lines the child must print
        bool zapsáno = true; // the block ends up in the file
    };
    const Případ případy[] = {
        {"the open waits",
         "dopise",
         "open",
         false,
         {QStringLiteral("zápis skončil: ano"), QStringLiteral("zapsáno: ano")}},
        {"the sync waits, then fails",
         "dopise",
         "fsync",
         true,
         {QStringLiteral("zápis skončil: ano"), QStringLiteral("zapsáno: ano"),
          QStringLiteral("upozornění: Výsledky hry se zapsaly do historie, ale s potížemi."),
          QStringLiteral("nemusí být uložené na disku: chyba vstupu a výstupu")}},
        {"the evaluation is closed first",
         "zavreno",
         "open",
         false,
         {QStringLiteral("nová hra"), QStringLiteral("zápisy doběhly: ano")}},
        {"the game is ended first",
         "konec",
         "open",
         false,
         {QStringLiteral("nová hra"), QStringLiteral("po konci běží zápis: ne")}},
        // The wait at the end lasts: a disk slow for seconds loses nothing.
        {"the game is ended first, the disk answers 2 s later",
         "pozde",
         "open",
         false,
         {QStringLiteral("nová hra"), QStringLiteral("po konci běží zápis: ne")}},
        // The wait at the end is bounded: a write still standing when it is
        // over is lost with the process, and the player is told.
        {"the game is ended first, and the disk never answers",
         "ztraceno",
         "open",
         false,
         {QStringLiteral("nová hra"), QStringLiteral("po konci běží zápis: ano"),
          QStringLiteral("Výsledky hry se nepodařilo uložit do historie.\nZápis do souboru "
                         "historie „%1“ neskončil do 5 s od konce hry; hra končí bez něj.\n")
              .arg(cesta(QStringLiteral("Dvojkar.historie.txt")))},
         false},
        {"the evaluation is closed first, then the sync fails",
         "zavreno",
         "fsync",
         true,
         {QStringLiteral("nová hra"), QStringLiteral("zápisy doběhly: ano"),
          QStringLiteral("upozornění nad hlavním oknem: Výsledky hry se zapsaly do historie, ale "
                         "s potížemi."),
          QStringLiteral("nemusí být uložené na disku")}},
        // The second game's block waits for the first one's: the file keeps
        // the order the games ended in.
        {"a second game ends meanwhile",
         "dvakrat",
         "open",
         false,
         {QStringLiteral("nová hra"), QStringLiteral("zápisy doběhly: ano")}},
    };
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QString brána = cesta(QStringLiteral("brana"));
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        QFile::remove(soubor);
        QFile::remove(brána);
        QFile::remove(brána + QStringLiteral(".ceka"));
        QStringList proměnné = {QStringLiteral("LD_PRELOAD=" POMALY_DISK),
                                QStringLiteral("POMALY_DISK_JMENO=Dvojkar.historie.txt"),
                                QStringLiteral("POMALY_DISK_BRANA=") + brána,
                                QStringLiteral("POMALY_DISK_KDE=") + QString::fromLatin1(p.kde)};
        if (p.selžeUložení) proměnné << QStringLiteral("POMALY_DISK_FSYNC=%1").arg(EIO);
        const Potomek v = spusťPotomka({QStringLiteral("--pomalu"), QString::fromLatin1(p.jak)},
                                       std::nullopt, {}, 60000, proměnné, true);
        std::printf("%s:\n%s", p.název, v.výstup.toUtf8().constData());
        ASSERT_TRUE(v.skončil) << "the game did not finish within 60 s";
        ASSERT_TRUE(v.normálně) << "the game was killed";
        EXPECT_EQ(v.kód, 0) << v.výstup.toStdString();
        for (const QString& čekaný :
             QStringList{QStringLiteral("výpis: 4 řádků"), QStringLiteral("zápis stojí: ano"),
                         QStringLiteral("okno odpovídá: ano"),
                         QStringLiteral("upozornění během zápisu: ne")} +
                 p.čekané)
            EXPECT_TRUE(v.výstup.contains(čekaný)) << čekaný.toStdString();
        // The block is in the file, whole, and the second game's after it.
        if (!p.zapsáno) {
            // The open never came back: no file at all.
            EXPECT_FALSE(QFileInfo::exists(soubor));
            continue;
        }
        const bool dvě = std::strcmp(p.jak, "dvakrat") == 0;
        const QStringList vSouboru = řádkySouboru(soubor);
        ASSERT_EQ(vSouboru.size(), dvě ? 5 + 3 : 5);
        EXPECT_EQ(vSouboru.mid(1, 4), čekanéŘádky());
        if (dvě) {
            EXPECT_TRUE(vSouboru[6].startsWith(QStringLiteral("1. hráč:  body: 36")))
                << vSouboru[6].toStdString();
        }
    }
}

// What a screen reader hears first in the evaluation: who won, who tied, or
// for one player the points and the attempts; then how to walk the lines.
TEST(VětaVítěze, VítězRemízaAJedenHráč) {
    struct Případ {
        const char* název;
        std::vector<int> body, pokusy;
        const char* věta;
    };
    const Případ případy[] = {
        {"one player", {36}, {50}, "Konec hry: 36 bodů, 50 pokusů."},
        {"one player, few attempts", {36}, {4}, "Konec hry: 36 bodů, 4 pokusy."},
        {"a winner", {10, 20, 6}, {30, 30, 30}, "Vítěz: hráč 2, 20 bodů."},
        {"a winner of one point", {1, 35}, {1, 40}, "Vítěz: hráč 2, 35 bodů."},
        {"two tied",
         {12, 12, 12, 0},
         {20, 20, 20, 20},
         "Nerozhodně: hráči 1, 2 a 3, každý 12 bodů."},
        {"two of three tied", {18, 0, 18}, {20, 20, 20}, "Nerozhodně: hráči 1 a 3, každý 18 bodů."},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        dvojkar::Modul m;
        m.počet_hráčů = static_cast<int16_t>(p.body.size());
        for (size_t i = 0; i < p.body.size(); ++i) {
            m.body[i] = static_cast<int16_t>(p.body[i]);
            m.pokusy[i] = p.pokusy[i];
        }
        EXPECT_EQ(větaVítěze(m).toStdString(), p.věta);
    }
    EXPECT_EQ(větaNávodu().toStdString(),
              "Řádky výsledků projdou šipky nahoru a dolů, Enter začne novou hru.");
}
