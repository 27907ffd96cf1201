// The viewer's window without a display: which file it opens, what it shows,
// that it never changes the file, that it follows new games, the export, and
// what it does with files that are no history at all.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "csv.h"
#include "graf.h"
#include "historie.h"
#include "hra.h"
#include "model_her.h"
#include "okno_vysledku.h"
#include "radky.h"

using namespace dvojkar;

namespace {

std::vector<std::string> řádky(std::initializer_list<std::pair<int16_t, int32_t>> hráči) {
    Modul m;
    m.počet_hráčů = static_cast<int16_t>(hráči.size());
    int i = 0;
    for (const auto& [b, p] : hráči) {
        m.body[i] = b;
        m.pokusy[i] = p;
        ++i;
    }
    return řádkyVýsledků(m, ",");
}

// Appends a block as the game does, in the Czech locale.
void zapiš(const QString& soubor, const QDateTime& kdy,
           std::initializer_list<std::pair<int16_t, int32_t>> hráči) {
    const ZápisHistorie z =
        zapišHistorii(kdy, QLocale(QStringLiteral("cs_CZ")), řádky(hráči), soubor);
    ASSERT_TRUE(z.zapsáno) << z.chyba.toStdString();
}

struct Otisk {
    QByteArray bajty;
    timespec změna{};
    bool operator==(const Otisk& o) const {
        return bajty == o.bajty && změna.tv_sec == o.změna.tv_sec &&
               změna.tv_nsec == o.změna.tv_nsec;
    }
};

Otisk otisk(const QString& soubor) {
    Otisk o;
    QFile f(soubor);
    if (f.open(QIODevice::ReadOnly)) o.bajty = f.readAll();
    struct stat st {};
    if (::stat(QFile::encodeName(soubor).constData(), &st) == 0) o.změna = st.st_mtim;
    return o;
}

// Lets the window's timers and watches run until the condition holds, for at
// most a generous time.
bool počkej(const std::function<bool()>& podmínka, int ms = 10000) {
    const auto konec = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!podmínka()) {
        if (std::chrono::steady_clock::now() > konec) return false;
        QTest::qWait(20);
    }
    return true;
}

class Prohlížeč : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(adresář.isValid());
        soubor = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
    }
    QString cesta(const char* jméno) const { return adresář.filePath(QString::fromUtf8(jméno)); }
    QTemporaryDir adresář;
    QString soubor;
};

QString buňka(const OknoVýsledků& okno, int řádek, int sloupec) {
    return okno.modelHer()->index(řádek, sloupec).data().toString();
}

} // namespace

// The file named on the command line, else the one in the working directory,
// else the one in the home folder.
TEST_F(Prohlížeč, KterýSoubor) {
    const QString domov = cesta("domov");
    ASSERT_TRUE(QDir().mkpath(domov));
    const QByteArray starýDomov = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(domov));
    const QString původní = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(adresář.path()));
    EXPECT_EQ(souborKZobrazení({}), QDir(domov).filePath(QStringLiteral("Dvojkar.historie.txt")));
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{36, 50}});
    EXPECT_EQ(souborKZobrazení({}), soubor);
    EXPECT_EQ(souborKZobrazení(QStringLiteral("jiný.txt")), cesta("jiný.txt"));
    QDir::setCurrent(původní);
    qputenv("HOME", starýDomov);
}

TEST_F(Prohlížeč, TabulkaNejnovějšíNahořeVítězTučněŘazeníPodleSloupců) {
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    zapiš(soubor, QDateTime(QDate(2026, 12, 19), QTime(0, 0)), {{18, 20}, {18, 30}, {0, 0}});
    zapiš(soubor, QDateTime(QDate(2026, 12, 20), QTime(20, 15)), {{36, 36}});
    OknoVýsledků okno;
    okno.otevři(soubor);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Dvojkar.historie.txt – Dvojkar – výsledky"));
    const ModelHer* m = okno.modelHer();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->columnCount(), ModelHer::PRVNÍ_HRÁČ + 3 * 4);
    EXPECT_EQ(
        buňka(okno, 0, ModelHer::DATUM),
        QLocale().toString(QDateTime(QDate(2026, 12, 20), QTime(20, 15)), QLocale::ShortFormat));
    EXPECT_EQ(buňka(okno, 0, ModelHer::VÍTĚZ), QStringLiteral("–"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::VÍTĚZ), QStringLiteral("1, 2 (remíza)"));
    EXPECT_EQ(buňka(okno, 2, ModelHer::VÍTĚZ), QStringLiteral("2"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::PRVNÍ_HRÁČ + 6), QStringLiteral("0"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::PRVNÍ_HRÁČ + 8), QStringLiteral("–"));
    // The total, in the last three columns.
    EXPECT_EQ(buňka(okno, 2, ModelHer::PRVNÍ_HRÁČ + 9), QStringLiteral("36"));
    EXPECT_EQ(buňka(okno, 2, ModelHer::PRVNÍ_HRÁČ + 10), QStringLiteral("71"));
    // The winner's cells in bold, the loser's not.
    auto tučně = [&](int r, int s) {
        return m->index(r, s).data(Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_TRUE(tučně(2, ModelHer::PRVNÍ_HRÁČ + 3));
    EXPECT_FALSE(tučně(2, ModelHer::PRVNÍ_HRÁČ));
    EXPECT_TRUE(tučně(1, ModelHer::PRVNÍ_HRÁČ));
    EXPECT_TRUE(tučně(1, ModelHer::PRVNÍ_HRÁČ + 3));
    // Any column sorts, both ways.
    okno.tabulkaHer()->sortByColumn(ModelHer::PRVNÍ_HRÁČ + 2, Qt::DescendingOrder);
    EXPECT_EQ(buňka(okno, 0, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("36"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("18"));
    EXPECT_EQ(buňka(okno, 2, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("12"));
    okno.tabulkaHer()->sortByColumn(ModelHer::HRÁČŮ, Qt::AscendingOrder);
    EXPECT_EQ(buňka(okno, 0, ModelHer::HRÁČŮ), QStringLiteral("1"));
    EXPECT_EQ(buňka(okno, 2, ModelHer::HRÁČŮ), QStringLiteral("3"));
    okno.tabulkaHer()->sortByColumn(ModelHer::DATUM, Qt::AscendingOrder);
    EXPECT_EQ(buňka(okno, 0, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("12"));
}

// Per person over the period: games, wins, ties, points, attempts, the share
// of wins, the average of the rates, its change in the last 30 days, the best
// game and the longest run of wins; games of an unreadable date only in the
// whole history.
TEST_F(Prohlížeč, SouhrnZaObdobí) {
    // The file holds minutes.
    const QDateTime právě = QDateTime::currentDateTime();
    const QDateTime teď(právě.date(), QTime(právě.time().hour(), právě.time().minute()));
    zapiš(soubor, teď.addDays(-40), {{30, 40}, {6, 30}});
    zapiš(soubor, teď.addDays(-10), {{10, 20}, {26, 30}});
    zapiš(soubor, teď.addDays(-2), {{18, 40}, {18, 20}});
    OknoVýsledků okno;
    okno.otevři(soubor);
    okno.nastavTeď(teď);
    QTableWidget* s = okno.tabulkaSouhrnu();
    auto řádek = [&](int r) {
        QStringList t;
        for (int c = 0; c < s->columnCount(); ++c) t << s->item(r, c)->text();
        return t.join(QLatin1Char('|')).toStdString();
    };
    // The first six columns: player, games, wins, ties, points, attempts.
    auto začátek = [&](int r) {
        QStringList t;
        for (int c = 0; c < 6; ++c) t << s->item(r, c)->text();
        return t.join(QLatin1Char('|')).toStdString();
    };
    const QLocale l;
    auto p = [&](double v) { return l.toString(v, 'f', 1).toStdString() + " %"; };
    auto d = [&](double v) { return l.toString(v, 'f', 1).toStdString(); };
    ASSERT_EQ(s->rowCount(), 2);
    // 75 % 40 days ago; 50 % and 45 % in the last 30 days: 47.5 − 75.
    EXPECT_EQ(řádek(0), "1. hráč|3|1|1|58|100|" + p(100.0 / 3) + "|" +
                            p((75.0 + 50.0 + 45.0) / 3) + "|▼ −" + d(27.5) + "|" + p(75.0) +
                            " (2 hráči, " +
                            l.toString(teď.addDays(-40), QLocale::ShortFormat).toStdString() +
                            ")|1");
    // 20 % before; 86.7 % and 90 % since.
    EXPECT_EQ(řádek(1), "2. hráč|3|1|1|50|80|" + p(100.0 / 3) + "|" +
                            p((20.0 + 26.0 * 100 / 30 + 90.0) / 3) + "|▲ +" +
                            d((26.0 * 100 / 30 + 90.0) / 2 - 20.0) + "|" + p(90.0) + " (2 hráči, " +
                            l.toString(teď.addDays(-2), QLocale::ShortFormat).toStdString() +
                            ")|1");
    okno.volbaObdobí()->setCurrentIndex(1);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(začátek(0), "1. hráč|2|0|1|28|60");
    EXPECT_EQ(začátek(1), "2. hráč|2|1|1|44|50");
    EXPECT_EQ(okno.graf()->početŘad(), 3);
    okno.volbaObdobí()->setCurrentIndex(2);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(začátek(0), "1. hráč|1|0|1|18|40");
}

// The file is opened read-only: after reading, reloading and exporting, its
// bytes and its time of change are what they were.
TEST_F(Prohlížeč, SouborSeNikdyNemění) {
    QFile::copy(QStringLiteral(DVOJKAR_VZORKY "/glued.txt"), soubor);
    ASSERT_TRUE(QFile::setPermissions(soubor, QFile::ReadOwner | QFile::WriteOwner));
    const timespec dávno[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(soubor).constData(), dávno, 0), 0);
    const Otisk předtím = otisk(soubor);
    {
        OknoVýsledků okno;
        okno.show();
        okno.otevři(soubor);
        EXPECT_EQ(okno.modelHer()->rowCount(), 2);
        QTest::qWait(3 * OknoVýsledků::KONTROLA_MS);
        EXPECT_TRUE(okno.exportuj(cesta("export.csv")).isEmpty());
        QTest::keyClick(&okno, Qt::Key_F5);
        okno.tabulkaHer()->sortByColumn(3, Qt::AscendingOrder);
    }
    EXPECT_TRUE(otisk(soubor) == předtím);
}

// A game ending while the window is open shows within moments; the chosen game
// and the sort stay.
TEST_F(Prohlížeč, NováHraSeObjevíVýběrAŘazeníZůstanou) {
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(14, 5)), {{30, 40}, {6, 20}});
    OknoVýsledků okno;
    okno.show();
    okno.otevři(soubor);
    okno.tabulkaHer()->sortByColumn(ModelHer::PRVNÍ_HRÁČ, Qt::AscendingOrder);
    okno.tabulkaHer()->selectRow(1);
    ASSERT_EQ(buňka(okno, 1, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("30"));
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(15, 5)), {{20, 30}, {16, 41}});
    ASSERT_TRUE(počkej([&] { return okno.modelHer()->rowCount() == 3; }));
    EXPECT_EQ(okno.modelHer()->sloupecŘazení(), ModelHer::PRVNÍ_HRÁČ);
    EXPECT_EQ(okno.tabulkaHer()->horizontalHeader()->sortIndicatorSection(), ModelHer::PRVNÍ_HRÁČ);
    EXPECT_EQ(buňka(okno, 0, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("12"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("20"));
    const QModelIndex zvolený = okno.tabulkaHer()->selectionModel()->currentIndex();
    ASSERT_TRUE(zvolený.isValid());
    EXPECT_EQ(buňka(okno, zvolený.row(), ModelHer::PRVNÍ_HRÁČ), QStringLiteral("30"));
    EXPECT_TRUE(okno.tabulkaHer()->selectionModel()->isRowSelected(zvolený.row()));
    EXPECT_EQ(okno.graf()->zvolenáHra(), 1);
    EXPECT_EQ(okno.graf()->početŘad(), 3);
}

// A history that does not exist yet is shown once the first game makes it.
TEST_F(Prohlížeč, SouborVznikneAžPoOtevření) {
    OknoVýsledků okno;
    okno.show();
    okno.otevři(soubor);
    // No error: where the game will write, in place of the table.
    EXPECT_FALSE(okno.chyba()->isVisibleTo(&okno));
    EXPECT_TRUE(okno.ukazujePrázdnou());
    EXPECT_TRUE(okno.prázdná()->isVisibleTo(&okno));
    EXPECT_TRUE(okno.prázdná()->text().startsWith(QStringLiteral("Zatím se nehrálo.")));
    EXPECT_TRUE(okno.prázdná()->text().contains(QDir::toNativeSeparators(soubor)));
    EXPECT_EQ(okno.prázdná()->accessibleName(), okno.prázdná()->text());
    EXPECT_EQ(okno.textStavu(), QStringLiteral("Zatím se nehrálo."));
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    ASSERT_TRUE(počkej([&] { return okno.modelHer()->rowCount() == 1; }));
    EXPECT_FALSE(okno.chyba()->isVisibleTo(&okno));
    EXPECT_FALSE(okno.ukazujePrázdnou());
    EXPECT_TRUE(okno.tabulkaHer()->isVisibleTo(&okno));
}

// Choosing a game in the table chooses it in the chart and back; the chart's
// point is told to a screen reader as date, player and rate.
TEST_F(Prohlížeč, GrafATabulkaSeShodnou) {
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(14, 5)), {{30, 40}, {6, 20}});
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(15, 5)), {{20, 30}, {16, 41}});
    OknoVýsledků okno;
    okno.show();
    okno.otevři(soubor);
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    Graf* g = okno.graf();
    okno.tabulkaHer()->selectRow(2); // the oldest game
    EXPECT_EQ(g->zvolenáHra(), 0);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(g->zvolenáHra(), 1);
    const QModelIndex r = okno.tabulkaHer()->selectionModel()->currentIndex();
    EXPECT_EQ(okno.modelHer()->hraNaŘádku(r.row()), 1);
    QTest::keyClick(g, Qt::Key_Down);
    // Its rate, and the average of the day: 24 of 41 and 6 of 20.
    const QString čekané =
        QLocale().toString(QDateTime(QDate(2026, 12, 18), QTime(14, 5)), QLocale::ShortFormat) +
        QStringLiteral(", 2. hráč, úspěšnost ") + QLocale().toString(30.0, 'f', 1) +
        QStringLiteral(" %, průměr za 1 den ") +
        QLocale().toString((24.0 * 100 / 41 + 30.0) / 2, 'f', 1) + QStringLiteral(" %");
    EXPECT_TRUE(g->accessibleDescription().startsWith(čekané + QStringLiteral(". Úspěšnost")))
        << g->accessibleDescription().toStdString();
    EXPECT_TRUE(g->accessibleDescription().contains(QStringLiteral("mezerník")));
    // The chart's children are the chosen game's points, the keyboard's one focused.
    QAccessibleInterface* přístupný = QAccessible::queryAccessibleInterface(g);
    ASSERT_NE(přístupný, nullptr);
    EXPECT_EQ(přístupný->role(), QAccessible::Chart);
    ASSERT_EQ(přístupný->childCount(), 3);
    EXPECT_EQ(přístupný->child(1)->text(QAccessible::Name), čekané);
    ASSERT_NE(přístupný->focusChild(), nullptr);
    EXPECT_EQ(přístupný->focusChild()->text(QAccessible::Name), čekané);
    EXPECT_TRUE(přístupný->child(2)
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("Celkem, úspěšnost ") +
                              QLocale().toString(60.0, 'f', 1) + QStringLiteral(" %")));
    EXPECT_EQ(přístupný->indexOfChild(přístupný->child(2)), 2);
    EXPECT_FALSE(přístupný->child(0)->rect().isEmpty());
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(
        okno.modelHer()->hraNaŘádku(okno.tabulkaHer()->selectionModel()->currentIndex().row()), 0);
    EXPECT_EQ(g->accessibleName(), QStringLiteral("Graf úspěšnosti"));
    EXPECT_EQ(okno.tabulkaHer()->accessibleName(), QStringLiteral("Hry"));
    EXPECT_EQ(okno.tabulkaSouhrnu()->accessibleName(), QStringLiteral("Souhrn podle hráčů"));
}

// A file dropped on the window is opened instead.
TEST_F(Prohlížeč, PuštěnýSouborSeOtevře) {
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    OknoVýsledků okno;
    okno.show();
    okno.otevři(soubor);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral(DVOJKAR_VZORKY "/en_US.txt"))});
    QDragEnterEvent vstup(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&okno, &vstup);
    EXPECT_TRUE(vstup.isAccepted());
    QDropEvent puštění(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&okno, &puštění);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("en_US.txt – Dvojkar – výsledky"));
    EXPECT_EQ(okno.modelHer()->rowCount(), 3);
}

// The lines passed over: counted in the status bar, listed on demand.
TEST_F(Prohlížeč, PřeskočenéŘádkyVeStavovémŘádku) {
    OknoVýsledků okno;
    okno.otevři(QStringLiteral(DVOJKAR_VZORKY "/hand.txt"));
    EXPECT_EQ(okno.textStavu(),
              QStringLiteral("Her v souboru: 3. Přeskočeno: 9 řádků, které nejsou součástí "
                             "celého záznamu hry."));
    EXPECT_EQ(okno.textPřeskočených(), QStringLiteral("Přeskočené řádky souboru: 1, 8–11, 15–18."));
    // The unreadable date keeps the game's place: between its neighbours.
    EXPECT_EQ(buňka(okno, 0, ModelHer::DATUM), QStringLiteral("včera večer"));
}

// One row per player per game, RFC 4180 quoting, ISO 8601 dates where read.
TEST_F(Prohlížeč, ExportCsv) {
    QFile f(soubor);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(blokHistorie(QStringLiteral("18.12.26 13:05"), řádky({{12, 30}, {24, 41}})).bajty);
    f.write(blokHistorie(QStringLiteral("Večer, \"po večeři\""), řádky({{0, 0}})).bajty);
    f.write(blokHistorie(QStringLiteral("19.12.26"), řádky({{18, 20}, {18, 30}})).bajty);
    f.close();
    OknoVýsledků okno;
    okno.otevři(soubor);
    ASSERT_TRUE(okno.exportuj(cesta("výsledky.csv")).isEmpty());
    QFile csv(cesta("výsledky.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().toStdString(),
              "datum,hra,hráčů,hráč,jméno,body,pokusy,úspěšnost,vítěz\r\n"
              "2026-12-18T13:05:00,1,2,1,,12,30,40.0,ne\r\n"
              "2026-12-18T13:05:00,1,2,2,,24,41,58.5,ano\r\n"
              "\"Večer, \"\"po večeři\"\"\",2,1,1,,0,0,,\r\n"
              "2026-12-19T00:00:00,3,2,1,,18,20,90.0,remíza\r\n"
              "2026-12-19T00:00:00,3,2,2,,18,30,60.0,remíza\r\n");
    EXPECT_FALSE(okno.exportuj(cesta("není/výsledky.csv")).isEmpty());
}

// Files that are no history: a clear message or the whole blocks in them,
// and the window keeps working.
TEST_F(Prohlížeč, ŠpatnýVstup) {
    const QString složka = cesta("složka");
    ASSERT_TRUE(QDir().mkpath(složka));
    const QString roura = cesta("roura");
    ASSERT_EQ(::mkfifo(QFile::encodeName(roura).constData(), 0600), 0);
    struct Případ {
        QString soubor;
        const char* zpráva; // empty: no message, the blocks found
        int her;
    };
    std::vector<Případ> případy = {
        {složka, "je to adresář", 0},
        {roura, "není to obyčejný soubor", 0},
        // A regular file whose reading fails, even for root.
        {QStringLiteral("/proc/self/mem"), "nelze přečíst", 0},
    };
    // 2 GiB of nothing: one line of zero bytes, passed over.
    const QString velký = cesta("velký.txt");
    {
        QFile f(velký);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(2) << 30));
    }
    případy.push_back({velký, "", 0});
    // One 100 MB line between two blocks.
    const QString dlouhý = cesta("dlouhý.txt");
    {
        QFile f(dlouhý);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray blok =
            blokHistorie(QStringLiteral("18.12.26 13:05"), řádky({{12, 30}, {24, 41}})).bajty;
        f.write(blok);
        f.write(QByteArray(100 << 20, 'a'));
        f.write("\r\n");
        f.write(blok);
    }
    případy.push_back({dlouhý, "", 2});
    // Random bytes with a block in the middle.
    const QString náhodný = cesta("náhodný.txt");
    {
        std::mt19937 náhoda(7);
        QByteArray b(1 << 20, 0);
        for (char& c : b) c = static_cast<char>(náhoda());
        b.insert(b.size() / 2,
                 QByteArray("\r\n") +
                     blokHistorie(QStringLiteral("18.12.26 13:05"), řádky({{1, 2}})).bajty);
        QFile f(náhodný);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    případy.push_back({náhodný, "", 1});
    OknoVýsledků okno;
    okno.show();
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.soubor.toStdString());
        okno.otevři(p.soubor);
        ASSERT_TRUE(počkej([&] { return !okno.čte(); }, 60000));
        EXPECT_EQ(okno.modelHer()->rowCount(), p.her);
        if (*p.zpráva) {
            EXPECT_TRUE(okno.chyba()->isVisibleTo(&okno));
            EXPECT_TRUE(okno.chyba()->text().contains(QString::fromUtf8(p.zpráva)))
                << okno.chyba()->text().toStdString();
            EXPECT_EQ(okno.textStavu(), QStringLiteral("Soubor historie nelze přečíst."));
        } else {
            EXPECT_FALSE(okno.chyba()->isVisibleTo(&okno)) << okno.chyba()->text().toStdString();
        }
        QTest::qWait(10);
    }
}

// A file that the user may not read. Root may read anything, so as root the
// case runs again in a child of this binary as nobody (65534), where the
// permissions apply.
TEST_F(Prohlížeč, SouborBezPrávaČíst) {
    if (::geteuid() == 0) {
        QProcess p;
        p.setProgram(QStringLiteral("setpriv"));
        p.setArguments({QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"),
                        QCoreApplication::applicationFilePath(),
                        QStringLiteral("--gtest_filter=Prohlížeč.SouborBezPrávaČíst")});
        QProcessEnvironment prostředí = QProcessEnvironment::systemEnvironment();
        prostředí.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        prostředí.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(prostředí);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        if (!p.waitForStarted(10000)) GTEST_SKIP() << "setpriv cannot be run here";
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            FAIL() << "the case run as nobody did not end within 60 s";
        }
        const QString výstup = QString::fromUtf8(p.readAll());
        // setpriv's own status when it cannot run the binary at all.
        if (p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 126 || p.exitCode() == 127))
            GTEST_SKIP() << "nobody (65534) cannot run this binary here: " << výstup.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << výstup.toStdString();
        EXPECT_TRUE(výstup.contains(QStringLiteral("[  PASSED  ] 1 test"))) << výstup.toStdString();
        return;
    }
    OknoVýsledků okno;
    const QString zamčený = cesta("zamčený.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DVOJKAR_VZORKY "/cs_CZ.txt"), zamčený));
    ASSERT_TRUE(QFile::setPermissions(zamčený, QFileDevice::Permissions()));
    okno.otevři(zamčený);
    EXPECT_TRUE(okno.chyba()->text().contains(QStringLiteral("přístup odepřen")))
        << okno.chyba()->text().toStdString();
}

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QApplication aplikace(argc, argv);
    return RUN_ALL_TESTS();
}
