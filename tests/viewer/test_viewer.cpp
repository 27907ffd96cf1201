// The viewer's window without a display: which file it opens, what it shows,
// that it never changes the file, that it follows new games, the export, and
// what it does with files that are no history at all.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "csv.h"
#include "graf.h"
#include "historie.h"
#include "hra.h"
#include "model_her.h"
#include "ohlaseni.h"
#include "okno_vysledku.h"
#include "radky.h"
#include "soubor.h"

using namespace dvojkar;

namespace {

// Each player's points and attempts.
using Hráči = std::vector<std::pair<int16_t, int32_t>>;

std::vector<std::string> řádky(const Hráči& hráči) {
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
void zapiš(const QString& soubor, const QDateTime& kdy, const Hráči& hráči) {
    const ZápisHistorie z =
        zapišHistorii(kdy, QLocale(QStringLiteral("cs_CZ")), řádky(hráči), soubor);
    ASSERT_TRUE(z.zapsáno) << z.chyba.toStdString();
}

// A game played: when it ended and each player's points and attempts.
struct Dohraná {
    QDateTime kdy;
    Hráči hráči;
};

// Three games of two players, an hour apart on one day.
std::vector<Dohraná> hryJednohoDne() {
    const QDate den(2026, 12, 18);
    return {{QDateTime(den, QTime(13, 5)), {{12, 30}, {24, 41}}},
            {QDateTime(den, QTime(14, 5)), {{30, 40}, {6, 20}}},
            {QDateTime(den, QTime(15, 5)), {{20, 30}, {16, 41}}}};
}

// A game of two players on 10 January.
Dohraná hraDvou() {
    return {QDateTime(QDate(2026, 1, 10), QTime(13, 5)), {{12, 30}, {24, 41}}};
}

// A game of two, one of one and one of three players, in January and February.
std::vector<Dohraná> hryRůznýchVelikostí() {
    return {hraDvou(),
            {QDateTime(QDate(2026, 1, 12), QTime(13, 5)), {{36, 50}}},
            {QDateTime(QDate(2026, 2, 10), QTime(13, 5)), {{10, 30}, {16, 41}, {10, 20}}}};
}

QByteArray bajtyBloku(const char* datum, const Hráči& hráči) {
    return blokHistorie(QString::fromUtf8(datum), řádky(hráči)).bajty;
}

bool zapišBajty(const QString& soubor, const QByteArray& bajty, bool připsat = false) {
    QFile f(soubor);
    return f.open(připsat ? QIODevice::Append : QIODevice::WriteOnly) &&
           f.write(bajty) == bajty.size();
}

QByteArray obsahSouboru(const QString& soubor) {
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("nelze přečíst");
}

// What the window's CSV export wrote to the file, or the error it gave.
std::string exportováno(const OknoVýsledků& okno, const QString& cíl) {
    const QString chyba = okno.exportuj(cíl);
    if (!chyba.isEmpty()) return "export failed: " + chyba.toStdString();
    return obsahSouboru(cíl).toStdString();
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

// Lets the window run until the summary a change of its filters asked for is shown.
bool počkejNaSouhrn(const OknoVýsledků& okno) {
    return počkej([&] { return !okno.čte(); });
}

// Opens the file and lets the window run until its read is taken in.
bool otevřiAPočkej(OknoVýsledků& okno, const QString& soubor) {
    okno.otevři(soubor);
    return počkej([&] { return !okno.čte(); }, 60000);
}

class Prohlížeč : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(adresář.isValid());
        soubor = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
    }
    QString cesta(const char* jméno) const { return adresář.filePath(QString::fromUtf8(jméno)); }
    // Writes the games into the history as the game does and opens it.
    void zapišAOtevři(OknoVýsledků& okno, const std::vector<Dohraná>& hry) {
        for (const Dohraná& h : hry) ASSERT_NO_FATAL_FAILURE(zapiš(soubor, h.kdy, h.hráči));
        ASSERT_TRUE(otevřiAPočkej(okno, soubor));
    }
    // The same in the window shown.
    void ukažAOtevři(OknoVýsledků& okno, const std::vector<Dohraná>& hry) {
        okno.show();
        zapišAOtevři(okno, hry);
    }
    // At the sizes a 1280 × 1024 screen gives at 1× and at 2× (the same
    // layout at half the logical size): a window made at the size and shown,
    // the history opened in it, then looked at.
    void veVelikostechObrazovky(const std::function<void(OknoVýsledků&, QSize)>& ověř) {
        for (const QSize velikost : {QSize(1152, 922), QSize(576, 461)}) {
            SCOPED_TRACE(velikost.width());
            OknoVýsledků okno;
            okno.resize(velikost);
            okno.show();
            ASSERT_TRUE(otevřiAPočkej(okno, soubor));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
            QTest::qWait(50);
            ověř(okno, velikost);
        }
    }
    QTemporaryDir adresář;
    QString soubor;
};

QString buňka(const OknoVýsledků& okno, int řádek, int sloupec) {
    return okno.modelHer()->index(řádek, sloupec).data().toString();
}

// The first player's points of every game in the file's order, as the window has them.
std::vector<int64_t> prvníBody(const OknoVýsledků& okno) {
    std::vector<int64_t> r;
    for (const ZáznamHry& h : okno.modelHer()->historie().hry) r.push_back(h.hráči[0].body);
    return r;
}

std::vector<int64_t> prvníBody(const Historie& h) {
    std::vector<int64_t> r;
    for (const ZáznamHry& z : h.hry) r.push_back(z.hráči[0].body);
    return r;
}

// As root, runs the named test again in a child as nobody (65534), where
// permissions apply; true when this process is that child (or no root) and
// the case is to run here. Where the child cannot run, the test is skipped.
bool jakoNikdo(const char* test) {
    if (::geteuid() != 0) return true;
    QProcess p;
    p.setProgram(QStringLiteral("setpriv"));
    p.setArguments({QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), QStringLiteral("--"),
                    QCoreApplication::applicationFilePath(),
                    QStringLiteral("--gtest_filter=") + QString::fromUtf8(test)});
    QProcessEnvironment prostředí = QProcessEnvironment::systemEnvironment();
    prostředí.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    prostředí.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(prostředí);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted(10000)) {
        [] { GTEST_SKIP() << "setpriv cannot be run here"; }();
        return false;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        ADD_FAILURE() << "the case run as nobody did not end within 60 s";
        return false;
    }
    const QString výstup = QString::fromUtf8(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 126 || p.exitCode() == 127)) {
        [&] {
            GTEST_SKIP() << "nobody (65534) cannot run this binary here: " << výstup.toStdString();
        }();
        return false;
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << výstup.toStdString();
    EXPECT_TRUE(výstup.contains(QStringLiteral("[  PASSED  ] 1 test"))) << výstup.toStdString();
    return false;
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
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(zapišAOtevři(
        okno, {{QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}}},
               {QDateTime(QDate(2026, 12, 19), QTime(0, 0)), {{18, 20}, {18, 30}, {0, 0}}},
               {QDateTime(QDate(2026, 12, 20), QTime(20, 15)), {{36, 36}}}}));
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
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(zapišAOtevři(okno, {{teď.addDays(-40), {{30, 40}, {6, 30}}},
                                                {teď.addDays(-10), {{10, 20}, {26, 30}}},
                                                {teď.addDays(-2), {{18, 40}, {18, 20}}}}));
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
    EXPECT_EQ(řádek(0), "1. hráč|3|1|1|58|100|" + p(100.0 / 3) + "|" + p((75.0 + 50.0 + 45.0) / 3) +
                            "|▼ −" + d(27.5) + "|" + p(75.0) + " (2 hráči, " +
                            l.toString(teď.addDays(-40), QLocale::ShortFormat).toStdString() +
                            ")|1");
    // 20 % before; 86.7 % and 90 % since.
    EXPECT_EQ(řádek(1),
              "2. hráč|3|1|1|50|80|" + p(100.0 / 3) + "|" + p((20.0 + 26.0 * 100 / 30 + 90.0) / 3) +
                  "|▲ +" + d((26.0 * 100 / 30 + 90.0) / 2 - 20.0) + "|" + p(90.0) + " (2 hráči, " +
                  l.toString(teď.addDays(-2), QLocale::ShortFormat).toStdString() + ")|1");
    okno.volbaObdobí()->setCurrentIndex(1);
    ASSERT_TRUE(počkejNaSouhrn(okno));
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(začátek(0), "1. hráč|2|0|1|28|60");
    EXPECT_EQ(začátek(1), "2. hráč|2|1|1|44|50");
    EXPECT_EQ(okno.graf()->početŘad(), 3);
    okno.volbaObdobí()->setCurrentIndex(2);
    ASSERT_TRUE(počkejNaSouhrn(okno));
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
        ASSERT_TRUE(otevřiAPočkej(okno, soubor));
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
    const std::vector<Dohraná> hry = hryJednohoDne();
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, {hry[0], hry[1]}));
    okno.tabulkaHer()->sortByColumn(ModelHer::PRVNÍ_HRÁČ, Qt::AscendingOrder);
    okno.tabulkaHer()->selectRow(1);
    ASSERT_EQ(buňka(okno, 1, ModelHer::PRVNÍ_HRÁČ), QStringLiteral("30"));
    zapiš(soubor, hry[2].kdy, hry[2].hráči);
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
    ASSERT_TRUE(otevřiAPočkej(okno, soubor));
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
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, hryJednohoDne()));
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
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, {hryJednohoDne()[0]}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral(DVOJKAR_VZORKY "/en_US.txt"))});
    QDragEnterEvent vstup(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&okno, &vstup);
    EXPECT_TRUE(vstup.isAccepted());
    QDropEvent puštění(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&okno, &puštění);
    ASSERT_TRUE(počkej([&] { return !okno.čte(); }));
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("en_US.txt – Dvojkar – výsledky"));
    EXPECT_EQ(okno.modelHer()->rowCount(), 3);
}

// The lines passed over: counted in the status bar, listed on demand.
TEST_F(Prohlížeč, PřeskočenéŘádkyVeStavovémŘádku) {
    OknoVýsledků okno;
    ASSERT_TRUE(otevřiAPočkej(okno, QStringLiteral(DVOJKAR_VZORKY "/hand.txt")));
    EXPECT_EQ(okno.textStavu(),
              QStringLiteral("Her v souboru: 3. Přeskočeno: 9 řádků, které nejsou součástí "
                             "celého záznamu hry."));
    EXPECT_EQ(okno.textPřeskočených(), QStringLiteral("Přeskočené řádky souboru: 1, 8–11, 15–18."));
    // The unreadable date keeps the game's place: between its neighbours.
    EXPECT_EQ(buňka(okno, 0, ModelHer::DATUM), QStringLiteral("včera večer"));
}

// One row per player per game, RFC 4180 quoting, ISO 8601 dates where read.
TEST_F(Prohlížeč, ExportCsv) {
    ASSERT_TRUE(zapišBajty(soubor, bajtyBloku("18.12.26 13:05", {{12, 30}, {24, 41}}) +
                                       bajtyBloku("Večer, \"po večeři\"", {{36, 36}}) +
                                       bajtyBloku("19.12.26", {{18, 20}, {18, 30}})));
    OknoVýsledků okno;
    ASSERT_TRUE(otevřiAPočkej(okno, soubor));
    EXPECT_EQ(exportováno(okno, cesta("výsledky.csv")),
              "datum,hra,hráčů,hráč,jméno,body,pokusy,úspěšnost,vítěz\r\n"
              "2026-12-18T13:05:00,1,2,1,,12,30,40.0,ne\r\n"
              "2026-12-18T13:05:00,1,2,2,,24,41,58.5,ano\r\n"
              "\"Večer, \"\"po večeři\"\"\",2,1,1,,36,36,100.0,\r\n"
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
    const QByteArray blok = bajtyBloku("18.12.26 13:05", {{12, 30}, {24, 41}});
    ASSERT_TRUE(zapišBajty(dlouhý, blok));
    ASSERT_TRUE(zapišBajty(dlouhý, QByteArray(100 << 20, 'a') + "\r\n", true));
    ASSERT_TRUE(zapišBajty(dlouhý, blok, true));
    případy.push_back({dlouhý, "", 2});
    // Random bytes with a block in the middle.
    const QString náhodný = cesta("náhodný.txt");
    {
        std::mt19937 náhoda(7);
        QByteArray b(1 << 20, 0);
        for (char& c : b) c = static_cast<char>(náhoda());
        b.insert(b.size() / 2, QByteArray("\r\n") + bajtyBloku("18.12.26 13:05", {{36, 50}}));
        ASSERT_TRUE(zapišBajty(náhodný, b));
    }
    případy.push_back({náhodný, "", 1});
    OknoVýsledků okno;
    okno.show();
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.soubor.toStdString());
        ASSERT_TRUE(otevřiAPočkej(okno, p.soubor));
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
    if (!jakoNikdo("Prohlížeč.SouborBezPrávaČíst")) return;
    OknoVýsledků okno;
    const QString zamčený = cesta("zamčený.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DVOJKAR_VZORKY "/cs_CZ.txt"), zamčený));
    ASSERT_TRUE(QFile::setPermissions(zamčený, QFileDevice::Permissions()));
    ASSERT_TRUE(otevřiAPočkej(okno, zamčený));
    EXPECT_TRUE(okno.chyba()->text().contains(QStringLiteral("přístup odepřen")))
        << okno.chyba()->text().toStdString();
}

// The export never writes to the history, by whatever name it is chosen:
// through a link to it, to a link's name while the history was opened
// through the link, to another hard link of it, to its own path.
TEST_F(Prohlížeč, ExportNikdyNepřepíšeHistorii) {
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    const QByteArray předtím = obsahSouboru(soubor);
    const QString odkaz = cesta("odkaz.txt");
    const QString tvrdý = cesta("tvrdý.txt");
    ASSERT_TRUE(QFile::link(soubor, odkaz));
    ASSERT_EQ(::link(QFile::encodeName(soubor).constData(), QFile::encodeName(tvrdý).constData()),
              0);
    const std::pair<QString, QString> případy[] = {
        {odkaz, soubor}, {soubor, odkaz}, {soubor, tvrdý}, {soubor, soubor}, {odkaz, odkaz}};
    for (const auto& [otevřený, cíl] : případy) {
        SCOPED_TRACE((otevřený + QStringLiteral(" → ") + cíl).toStdString());
        OknoVýsledků okno;
        ASSERT_TRUE(otevřiAPočkej(okno, otevřený));
        const QString chyba = okno.exportuj(cíl);
        EXPECT_TRUE(chyba.contains(QStringLiteral("souboru historie"))) << chyba.toStdString();
        EXPECT_EQ(obsahSouboru(soubor), předtím);
        EXPECT_TRUE(QFileInfo(odkaz).isSymLink());
        QTest::qWait(2 * OknoVýsledků::KONTROLA_MS);
        EXPECT_EQ(okno.modelHer()->rowCount(), 1);
    }
    // Any other file, also one beside it, is written.
    OknoVýsledků okno;
    ASSERT_TRUE(otevřiAPočkej(okno, odkaz));
    EXPECT_TRUE(okno.exportuj(cesta("jiný.csv")).isEmpty());
    EXPECT_TRUE(obsahSouboru(cesta("jiný.csv")).startsWith("datum,"));
}

// The export goes to a new file beside the target, put in its place whole:
// where no file can be made beside it, an older export stays as it was,
// even though that file itself could be written over. As nobody, since root
// may write anywhere.
TEST_F(Prohlížeč, NezdařenýExportNecháStarýCelý) {
    if (!jakoNikdo("Prohlížeč.NezdařenýExportNecháStarýCelý")) return;
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    const QString složka = cesta("zamčená");
    ASSERT_TRUE(QDir().mkpath(složka));
    const QString starý = složka + QStringLiteral("/výsledky.csv");
    ASSERT_TRUE(zapišBajty(starý, "starý export\r\n"));
    ASSERT_TRUE(QFile::setPermissions(starý, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(složka, QFile::ReadOwner | QFile::ExeOwner));
    OknoVýsledků okno;
    ASSERT_TRUE(otevřiAPočkej(okno, soubor));
    const QString chyba = okno.exportuj(starý);
    QFile::setPermissions(složka, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(chyba.contains(QStringLiteral("nelze zapsat"))) << chyba.toStdString();
    EXPECT_EQ(obsahSouboru(starý), QByteArray("starý export\r\n"));
}

// The status and the error are read by a screen reader as they stand.
TEST_F(Prohlížeč, StavAChybaPročteČtečka) {
    OknoVýsledků okno;
    okno.show();
    // A folder in the history's place cannot be read.
    const QString složka = cesta("složka.txt");
    ASSERT_TRUE(QDir().mkdir(složka));
    ASSERT_TRUE(otevřiAPočkej(okno, složka));
    for (QLabel* popisek : {okno.chyba(), okno.stavovýŘádek()}) {
        ASSERT_FALSE(popisek->text().isEmpty());
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(popisek);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(QAccessible::Name), popisek->text());
    }
    EXPECT_TRUE(okno.chyba()->text().contains(QStringLiteral("je to adresář")))
        << okno.chyba()->text().toStdString();
    zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
    ASSERT_TRUE(otevřiAPočkej(okno, soubor));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(okno.stavovýŘádek())->text(QAccessible::Name),
              QStringLiteral("Her v souboru: 1."));
}

// How the file changes under the open window, and what is read then: a
// game appended is read alone; a file replaced (even by one that starts with
// the same bytes at the same place), rewritten in place or cut is read again
// whole. Whatever happened, the window then holds what a fresh read holds.
TEST_F(Prohlížeč, ZměnySouboruČteJenCoPřibylo) {
    const QByteArray základ = bajtyBloku("18.12.26 13:05", {{12, 30}, {24, 41}}).repeated(4000);
    const QByteArray poslední = bajtyBloku("18.12.26 14:05", {{30, 40}, {6, 20}});
    const QByteArray nový = bajtyBloku("18.12.26 15:05", {{20, 30}, {16, 41}});
    struct Případ {
        const char* název;
        std::function<void()> změň;
        bool jenNové; // read from where reading went on, not whole
    };
    const QString jiný = cesta("jiný.txt");
    // Another file that differs only in its first game, the rest the same.
    QByteArray podobný = základ + poslední + nový;
    podobný.replace(0, bajtyBloku("18.12.26 13:05", {{24, 41}, {12, 30}}).size(),
                    bajtyBloku("18.12.26 13:05", {{24, 41}, {12, 30}}));
    const Případ případy[] = {
        {"a game appended",
         [&] {
             zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(15, 5)), {{20, 30}, {16, 41}});
         },
         true},
        {"replaced by another file, the same bytes where reading goes on",
         [&] {
             ASSERT_TRUE(zapišBajty(jiný, podobný));
             ASSERT_EQ(::rename(QFile::encodeName(jiný).constData(),
                                QFile::encodeName(soubor).constData()),
                       0);
         },
         false},
        {"rewritten in place, longer",
         [&] { ASSERT_TRUE(zapišBajty(soubor, nový + nový + základ + poslední)); }, false},
        {"cut", [&] { ASSERT_TRUE(zapišBajty(soubor, poslední)); }, false},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        ASSERT_TRUE(zapišBajty(soubor, základ + poslední));
        OknoVýsledků okno;
        ASSERT_TRUE(otevřiAPočkej(okno, soubor));
        ASSERT_EQ(okno.modelHer()->rowCount(), 4001);
        const qint64 předtím = okno.sledováníHistorie().přečtenoBajtů();
        const qint64 velikost = QFileInfo(soubor).size();
        p.změň();
        const Historie čekaná = čtiSouborHistorie(soubor);
        ASSERT_TRUE(počkej([&] { return prvníBody(okno) == prvníBody(čekaná); }))
            << okno.modelHer()->rowCount() << " games, not " << čekaná.hry.size();
        ASSERT_TRUE(počkej([&] { return !okno.čte(); }));
        EXPECT_EQ(okno.modelHer()->historie().přeskočenýchŘádků, čekaná.přeskočenýchŘádků);
        // The rows in the order a table made afresh has them, newest first.
        ModelHer nový;
        nový.nastav(std::make_shared<Historie>(čekaná));
        ASSERT_EQ(okno.modelHer()->rowCount(), nový.rowCount());
        for (int r = 0; r < nový.rowCount(); ++r)
            ASSERT_EQ(okno.modelHer()->hraNaŘádku(r), nový.hraNaŘádku(r)) << "row " << r;
        const qint64 přečteno = okno.sledováníHistorie().přečtenoBajtů() - předtím;
        if (p.jenNové)
            EXPECT_LE(přečteno, (QFileInfo(soubor).size() - velikost) + 256);
        else
            EXPECT_GE(přečteno, QFileInfo(soubor).size());
    }
}

// Each way a change is noticed works alone: the watch on the file (which
// follows a link to its file elsewhere), the watch on its folder (which sees
// the file made), and the look every half second for a watch that misses one.
TEST_F(Prohlížeč, ZměnuVidíHlídáníIKontrola) {
    struct Případ {
        const char* název;
        bool hlídat;
        int kontrolaMs;
        bool odkaz;      // opened through a link from another folder
        bool nejdřívNic; // the file is made only after it is opened
    };
    const QString jinde = cesta("jinde");
    ASSERT_TRUE(QDir().mkpath(jinde));
    const QString odkaz = jinde + QStringLiteral("/odkaz.txt");
    ASSERT_TRUE(QFile::link(soubor, odkaz));
    for (const Případ& p :
         {Případ{"the watch alone", true, 0, false, false},
          Případ{"the watch alone, through a link", true, 0, true, false},
          Případ{"the watch alone, the file made later", true, 0, false, true},
          Případ{"the look alone", false, OknoVýsledků::KONTROLA_MS, false, false},
          Případ{"the look alone, the file made later", false, OknoVýsledků::KONTROLA_MS, false,
                 true}}) {
        SCOPED_TRACE(p.název);
        QFile::remove(soubor);
        if (!p.nejdřívNic)
            zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(13, 5)), {{12, 30}, {24, 41}});
        OknoVýsledků okno;
        okno.sledováníHistorie().nastavHlídání(p.hlídat, p.kontrolaMs);
        ASSERT_TRUE(otevřiAPočkej(okno, p.odkaz ? odkaz : soubor));
        ASSERT_EQ(okno.modelHer()->rowCount(), p.nejdřívNic ? 0 : 1);
        zapiš(soubor, QDateTime(QDate(2026, 12, 18), QTime(14, 5)), {{30, 40}, {6, 20}});
        EXPECT_TRUE(počkej([&] { return okno.modelHer()->rowCount() == (p.nejdřívNic ? 1 : 2); }));
    }
}

// Opening another file: nothing of the one before stays under the new title,
// and a result of the read before that arrives late is thrown away.
TEST_F(Prohlížeč, StaréČteníSeZahodí) {
    ASSERT_TRUE(
        zapišBajty(soubor, bajtyBloku("18.12.26 13:05", {{12, 30}, {24, 41}}).repeated(50)));
    const QString druhý = cesta("druhý.txt");
    ASSERT_TRUE(zapišBajty(druhý, bajtyBloku("19.12.26 10:00", {{36, 50}})));
    OknoVýsledků okno;
    okno.show();
    ASSERT_TRUE(otevřiAPočkej(okno, druhý));
    ASSERT_EQ(okno.modelHer()->rowCount(), 1);
    std::vector<int> viděno;
    QObject::connect(okno.modelHer(), &QAbstractItemModel::modelReset, &okno,
                     [&] { viděno.push_back(okno.modelHer()->rowCount()); });
    okno.otevři(soubor);
    // The read of the first file is done and its result waits in the queue.
    okno.sledováníHistorie().počkejNaVlákno();
    EXPECT_EQ(okno.modelHer()->rowCount(), 0);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Dvojkar.historie.txt – Dvojkar – výsledky"));
    okno.otevři(druhý);
    ASSERT_TRUE(počkej([&] { return !okno.čte(); }));
    QTest::qWait(50);
    EXPECT_EQ(okno.modelHer()->rowCount(), 1);
    EXPECT_EQ(std::count(viděno.begin(), viděno.end(), 50), 0)
        << "the games of the file opened before were shown";
}

// A read that another file's opening replaces is called off, not waited out.
TEST_F(Prohlížeč, ČteníJinéhoSouboruZrušíPředchozí) {
    ASSERT_TRUE(
        zapišBajty(soubor, bajtyBloku("18.12.26 13:05", {{12, 30}, {24, 41}}).repeated(100'000)));
    const QString malý = cesta("malý.txt");
    ASSERT_TRUE(zapišBajty(malý, bajtyBloku("19.12.26 10:00", {{36, 50}})));
    OknoVýsledků okno;
    okno.otevři(soubor);
    okno.otevři(malý);
    ASSERT_TRUE(počkej([&] { return !okno.čte(); }));
    EXPECT_EQ(okno.modelHer()->rowCount(), 1);
    EXPECT_LT(okno.sledováníHistorie().přečtenoBajtů(), QFileInfo(soubor).size() / 2)
        << "the first file was read to its end";
}

// The window answers input while a large file is read: an event posted just
// after the file is opened is handled before the read is taken in.
TEST_F(Prohlížeč, OknoOdpovídáBěhemČtení) {
    ASSERT_TRUE(
        zapišBajty(soubor, bajtyBloku("18.12.26 13:05", {{12, 30}, {24, 41}}).repeated(120'000)));
    OknoVýsledků okno;
    okno.show();
    okno.otevři(soubor);
    bool odpověď = false, běhemČtení = false;
    QMetaObject::invokeMethod(
        &okno,
        [&] {
            odpověď = true;
            běhemČtení = okno.čte();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(počkej([&] { return odpověď && !okno.čte(); }, 120000));
    EXPECT_TRUE(běhemČtení) << "the posted event waited for the whole read";
    EXPECT_EQ(okno.modelHer()->rowCount(), 120000);
}

// People instead of seats: the names file beside the history is read, shown
// in the table, the summary, the chart, the CSV and to a screen reader, read
// again when it changes, and its bad lines are counted by number.
TEST_F(Prohlížeč, JménaVšude) {
    const QString jména = cesta("Dvojkar.hraci.txt");
    // Petr and Jana swap seats on 1 March: still two people, not four.
    ASSERT_TRUE(zapišBajty(jména,
                           "2026-01-01 1 Petr\n2026-01-01 2 Jana\nšpatně\n2026-03-01 1 Jana\n"
                           "2026-03-01 2 Petr\n2026-03-01 11 Eva\n"));
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(
        okno, {hraDvou(), {QDateTime(QDate(2026, 3, 10), QTime(13, 5)), {{30, 40}, {6, 20}}}}));
    EXPECT_EQ(okno.souborJmen(), jména);
    EXPECT_TRUE(
        okno.textStavu().endsWith(QStringLiteral("V souboru jmen nejsou čitelné řádky 3, 6.")))
        << okno.textStavu().toStdString();
    // Newest first.
    EXPECT_EQ(buňka(okno, 0, ModelHer::JMÉNA), QStringLiteral("Jana, Petr"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::JMÉNA), QStringLiteral("Petr, Jana"));
    EXPECT_EQ(buňka(okno, 0, ModelHer::VÍTĚZ), QStringLiteral("Jana"));
    EXPECT_EQ(buňka(okno, 1, ModelHer::VÍTĚZ), QStringLiteral("Jana"));
    EXPECT_EQ(okno.modelHer()->index(0, ModelHer::VÍTĚZ).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Vítěz: Jana"));
    EXPECT_EQ(
        okno.modelHer()->index(0, ModelHer::PRVNÍ_HRÁČ).data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("1. hráč body: 30"));
    QTableWidget* s = okno.tabulkaSouhrnu();
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->item(0, 0)->text(), QStringLiteral("Petr"));
    EXPECT_EQ(s->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(s->item(0, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(s->item(0, 4)->text(), QStringLiteral("18"));
    EXPECT_EQ(s->item(1, 0)->text(), QStringLiteral("Jana"));
    EXPECT_EQ(s->item(1, 2)->text(), QStringLiteral("2"));
    EXPECT_EQ(s->item(1, 10)->text(), QStringLiteral("2"));
    EXPECT_EQ(okno.graf()->početŘad(), 3);
    EXPECT_EQ(okno.graf()->jménoŘady(0), QStringLiteral("Petr"));
    EXPECT_EQ(okno.graf()->jménoŘady(1), QStringLiteral("Jana"));
    EXPECT_EQ(okno.volbaVzájemněA()->currentText(), QStringLiteral("Petr"));
    EXPECT_EQ(okno.volbaVzájemněB()->currentText(), QStringLiteral("Jana"));
    // Jana won both.
    EXPECT_EQ(okno.textVzájemně()->text(),
              QStringLiteral("Spolu: 2 hry. Výhry: Petr 0, Jana 2; jinak (remíza nebo jiný hráč) "
                             "0 her."));
    EXPECT_EQ(exportováno(okno, cesta("výsledky.csv")),
              "datum,hra,hráčů,hráč,jméno,body,pokusy,úspěšnost,vítěz\r\n"
              "2026-01-10T13:05:00,1,2,1,Petr,12,30,40.0,ne\r\n"
              "2026-01-10T13:05:00,1,2,2,Jana,24,41,58.5,ano\r\n"
              "2026-03-10T13:05:00,2,2,1,Jana,30,40,75.0,ano\r\n"
              "2026-03-10T13:05:00,2,2,2,Petr,6,20,30.0,ne\r\n");
    // A change to the file shows on its own; a seat with no name is a seat again.
    ASSERT_TRUE(zapišBajty(jména, "2026-01-01 1 Eva\n"));
    ASSERT_TRUE(
        počkej([&] { return buňka(okno, 1, ModelHer::JMÉNA) == QStringLiteral("Eva, 2. hráč"); }));
    ASSERT_TRUE(počkejNaSouhrn(okno));
    EXPECT_EQ(buňka(okno, 1, ModelHer::VÍTĚZ), QStringLiteral("2"));
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->item(0, 0)->text(), QStringLiteral("Eva"));
    EXPECT_EQ(s->item(1, 0)->text(), QStringLiteral("2. hráč"));
    EXPECT_FALSE(okno.textStavu().contains(QStringLiteral("jmen")));
    // Gone: seats only.
    ASSERT_TRUE(QFile::remove(jména));
    ASSERT_TRUE(počkej([&] { return s->item(0, 0)->text() == QStringLiteral("1. hráč"); }));
}

// The filters: the size of game, the period with a range of one's own, and
// the chart's points; the summary and the chart follow each.
TEST_F(Prohlížeč, Filtry) {
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, hryRůznýchVelikostí()));
    QTableWidget* s = okno.tabulkaSouhrnu();
    auto hry = [&] {
        QStringList t;
        for (int r = 0; r < s->rowCount(); ++r)
            t << s->item(r, 0)->text() + "=" + s->item(r, 1)->text();
        return t.join(QLatin1Char(' ')).toStdString();
    };
    struct Případ {
        int hráčů, období;
        QDate od, po;
        const char* čekám;
        int řad;
    };
    const Případ případy[] = {
        {0, 0, {}, {}, "1. hráč=3 2. hráč=2 3. hráč=1", 4},
        {1, 0, {}, {}, "1. hráč=1", 2},
        {2, 0, {}, {}, "1. hráč=1 2. hráč=1", 3},
        {3, 0, {}, {}, "1. hráč=1 2. hráč=1 3. hráč=1", 4},
        {4, 0, {}, {}, "", 1},
        {0, 4, QDate(2026, 1, 11), QDate(2026, 2, 10), "1. hráč=2 2. hráč=1 3. hráč=1", 4},
        {0, 4, QDate(2026, 1, 10), QDate(2026, 1, 10), "1. hráč=1 2. hráč=1", 3},
        {2, 4, QDate(2026, 1, 11), QDate(2026, 2, 10), "", 1},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.čekám);
        okno.volbaHráčů()->setCurrentIndex(p.hráčů);
        okno.volbaObdobí()->setCurrentIndex(p.období);
        EXPECT_EQ(okno.volbaOd()->isVisibleTo(&okno), p.období == 4);
        if (p.od.isValid()) okno.volbaOd()->setDate(p.od);
        if (p.po.isValid()) okno.volbaPo()->setDate(p.po);
        ASSERT_TRUE(počkejNaSouhrn(okno));
        EXPECT_EQ(hry(), p.čekám);
        EXPECT_EQ(okno.graf()->početŘad(), p.řad);
    }
    // Monthly points: two months, the total's line in each.
    okno.volbaHráčů()->setCurrentIndex(0);
    okno.volbaObdobí()->setCurrentIndex(0);
    okno.volbaAgregace()->setCurrentIndex(3);
    ASSERT_TRUE(počkejNaSouhrn(okno));
    Graf* g = okno.graf();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Home);
    // The keyboard stayed on the total's line, the only one of the last filter.
    EXPECT_EQ(g->zvolenáŘada(), g->početŘad() - 1);
    EXPECT_TRUE(g->popisZvolenéhoBodu(g->zvolenáŘada())
                    .startsWith(QStringLiteral("měsíc led 2026, Celkem, průměrná úspěšnost ") +
                                QLocale().toString((3600.0 / 71 + 3600.0 / 50) / 2, 'f', 1) +
                                QStringLiteral(" % z 2 her")))
        << g->popisZvolenéhoBodu(g->zvolenáŘada()).toStdString();
    // The filters tell a screen reader what they are and their value.
    EXPECT_EQ(okno.volbaHráčů()->accessibleName(), QStringLiteral("Hráčů ve hře: Všechny hry"));
    EXPECT_EQ(okno.volbaAgregace()->accessibleName(), QStringLiteral("Body grafu: Měsíční průměr"));
    okno.volbaObdobí()->setCurrentIndex(1);
    EXPECT_EQ(okno.volbaObdobí()->accessibleName(),
              QStringLiteral("Období souhrnu a grafu: Posledních 30 dní"));
}

namespace {

// Everyone's name, for a summary, a chart or a choice.
std::string jménaSouhrnu(const QTableWidget* s) {
    QStringList t;
    for (int r = 0; r < s->rowCount(); ++r) t << s->item(r, 0)->text();
    return t.join(QLatin1Char(',')).toStdString();
}
std::string jménaGrafu(const Graf* g) {
    QStringList t;
    for (int r = 0; r < g->početŘad(); ++r) t << g->jménoŘady(r);
    return t.join(QLatin1Char(',')).toStdString();
}
std::string jménaVolby(const QComboBox* v) {
    QStringList t;
    for (int i = 0; i < v->count(); ++i) t << v->itemText(i);
    return t.join(QLatin1Char(',')).toStdString();
}
// The people of the menu, with a * for each shown.
std::string jménaNabídky(const QPushButton* b) {
    QStringList t;
    for (const QAction* a : b->menu()->actions())
        if (a->isCheckable()) t << a->text() + (a->isChecked() ? "*" : "");
    return t.join(QLatin1Char(',')).toStdString();
}
QAction* akce(const QPushButton* b, const QString& text) {
    for (QAction* a : b->menu()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

// The people shown: each of the games chosen in the menu, shown or not; one
// not shown leaves the summary, the chart and the choices to compare, while
// the total and the others' figures keep the games. The choice outlives the
// other filters, and the button tells who is shown.
TEST_F(Prohlížeč, UkázaníHráči) {
    ASSERT_TRUE(zapišBajty(cesta("Dvojkar.hraci.txt"), "2026-01-01 1 Petr\n2026-01-01 3 A&B\n"));
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, hryRůznýchVelikostí()));
    QPushButton* lidé = okno.volbaLidí();
    ASSERT_NE(lidé->menu(), nullptr);
    EXPECT_TRUE(lidé->focusPolicy() & Qt::TabFocus);
    struct Případ {
        const char* přepni; // a person's menu entry, or "všechny" for the entry that shows all
        int hráčů;          // the size filter
        const char *nabídka, *souhrn, *graf, *volby, *jméno, *tlačítko;
    };
    // People in the order of the names file, then the seats with no name.
    const Případ případy[] = {
        {nullptr, 0, "Petr*,A&&B*,2. hráč*", "Petr,A&B,2. hráč", "Petr,A&B,2. hráč,Celkem",
         "Petr,A&B,2. hráč", "Ukázat hráče: všechny", "&Ukázat hráče: všechny"},
        {"Petr", 0, "Petr,A&&B*,2. hráč*", "A&B,2. hráč", "A&B,2. hráč,Celkem", "A&B,2. hráč",
         "Ukázat hráče: A&B, 2. hráč", "&Ukázat hráče: A&&B, 2. hráč"},
        {"A&&B", 0, "Petr,A&&B,2. hráč*", "2. hráč", "2. hráč,Celkem", "2. hráč",
         "Ukázat hráče: 2. hráč", "&Ukázat hráče: 2. hráč"},
        // Petr's solo game: nobody of it shown, the total alone.
        {nullptr, 1, "Petr", "", "Celkem", "", "Ukázat hráče: žádné", "&Ukázat hráče: žádné"},
        {nullptr, 2, "Petr,2. hráč*", "2. hráč", "2. hráč,Celkem", "2. hráč",
         "Ukázat hráče: 2. hráč", "&Ukázat hráče: 2. hráč"},
        {"Petr", 2, "Petr*,2. hráč*", "Petr,2. hráč", "Petr,2. hráč,Celkem", "Petr,2. hráč",
         "Ukázat hráče: všechny", "&Ukázat hráče: všechny"},
        // A&B, not in the games of two, is still not shown in all of them.
        {nullptr, 0, "Petr*,A&&B,2. hráč*", "Petr,2. hráč", "Petr,2. hráč,Celkem", "Petr,2. hráč",
         "Ukázat hráče: Petr, 2. hráč", "&Ukázat hráče: Petr, 2. hráč"},
        {"2. hráč", 0, "Petr*,A&&B,2. hráč", "Petr", "Petr,Celkem", "Petr", "Ukázat hráče: Petr",
         "&Ukázat hráče: Petr"},
        {"všechny", 0, "Petr*,A&&B*,2. hráč*", "Petr,A&B,2. hráč", "Petr,A&B,2. hráč,Celkem",
         "Petr,A&B,2. hráč", "Ukázat hráče: všechny", "&Ukázat hráče: všechny"},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(std::string(p.přepni ? p.přepni : "-") + " " + std::to_string(p.hráčů));
        okno.volbaHráčů()->setCurrentIndex(p.hráčů);
        ASSERT_TRUE(počkejNaSouhrn(okno));
        if (p.přepni) {
            const int ohlášení = okno.ohlašovatel().početOhlášení();
            QAction* a =
                akce(lidé, QString::fromUtf8(std::strcmp(p.přepni, "všechny") ? p.přepni
                                                                              : "Ukázat &všechny"));
            ASSERT_NE(a, nullptr);
            // By the keyboard: the button's menu opened by the space bar, the
            // entry chosen by Enter. The menu runs its own loop until chosen.
            lidé->setFocus();
            bool otevřena = false;
            QTimer::singleShot(0, lidé, [&] {
                otevřena = lidé->menu()->isVisible();
                lidé->menu()->setActiveAction(a);
                QTest::keyClick(lidé->menu(), Qt::Key_Return);
            });
            QTest::keyClick(lidé, Qt::Key_Space);
            EXPECT_TRUE(otevřena);
            // Told by the button's name as soon as the menu closes, the
            // focus back on it; announced too, it would be heard twice.
            EXPECT_EQ(lidé->accessibleName().toStdString(), p.jméno);
            EXPECT_EQ(jménaNabídky(lidé), p.nabídka);
            QCoreApplication::processEvents();
            ASSERT_TRUE(počkejNaSouhrn(okno));
            EXPECT_EQ(okno.ohlašovatel().početOhlášení(), ohlášení);
        }
        EXPECT_EQ(jménaNabídky(lidé), p.nabídka);
        EXPECT_EQ(jménaSouhrnu(okno.tabulkaSouhrnu()), p.souhrn);
        EXPECT_EQ(jménaGrafu(okno.graf()), p.graf);
        EXPECT_EQ(jménaVolby(okno.volbaVzájemněA()), p.volby);
        EXPECT_EQ(jménaVolby(okno.volbaVzájemněB()), p.volby);
        EXPECT_EQ(lidé->accessibleName().toStdString(), p.jméno);
        EXPECT_EQ(lidé->text().toStdString(), p.tlačítko);
    }
    // Those shown keep their own figures: 2. hráč's games with Petr hidden.
    okno.volbaHráčů()->setCurrentIndex(0);
    akce(lidé, QStringLiteral("Petr"))->trigger();
    ASSERT_TRUE(počkej([&] { return jménaSouhrnu(okno.tabulkaSouhrnu()) == "A&B,2. hráč"; }));
    EXPECT_EQ(okno.tabulkaSouhrnu()->item(1, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(okno.tabulkaSouhrnu()->item(1, 4)->text(), QStringLiteral("40"));
}

// A filter's new value is announced once, as a screen reader gets it: the
// notification shown anew, named with the filter and its value; a change the
// program makes, or the value already there chosen again, is not announced.
TEST_F(Prohlížeč, ZměnaFiltruSeOhlásí) {
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, {hraDvou()}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    static QStringList slyšeno;
    slyšeno.clear();
    // No platform here has a screen-reader bridge: one that listens stands in.
    const auto poslouchá = Ohlašovatel::čtečkaPoslouchá;
    const auto pošli = Ohlašovatel::pošliOznámení;
    Ohlašovatel::čtečkaPoslouchá = [] { return true; };
    Ohlašovatel::pošliOznámení = [](QAccessibleEvent* e) {
        QAccessibleInterface* i = e->accessibleInterface();
        if (e->type() == QAccessible::ObjectShow && i && i->role() == QAccessible::Notification)
            slyšeno << i->text(QAccessible::Name);
    };
    struct Případ {
        QComboBox* volba;
        Qt::Key klávesa;
        const char* slyšet; // nothing for no change
    };
    const Případ případy[] = {
        {okno.volbaObdobí(), Qt::Key_Down, "Období souhrnu a grafu: Posledních 30 dní"},
        {okno.volbaObdobí(), Qt::Key_Up, "Období souhrnu a grafu: Celá historie"},
        {okno.volbaObdobí(), Qt::Key_Up, nullptr}, // already the first
        {okno.volbaHráčů(), Qt::Key_End, "Hráčů ve hře: 10 hráčů"},
        {okno.volbaHráčů(), Qt::Key_Home, "Hráčů ve hře: Všechny hry"},
        {okno.volbaAgregace(), Qt::Key_Down, "Body grafu: Denní průměr"},
        {okno.volbaVzájemněB(), Qt::Key_Up, "Druhý hráč: 1. hráč"},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.slyšet ? p.slyšet : "-");
        slyšeno.clear();
        p.volba->setFocus();
        QTest::keyClick(p.volba, p.klávesa);
        QCoreApplication::processEvents();
        EXPECT_EQ(slyšeno.join(QLatin1Char('|')).toStdString(), p.slyšet ? p.slyšet : "");
    }
    // Chosen again from the list: no news.
    slyšeno.clear();
    okno.volbaObdobí()->showPopup();
    emit okno.volbaObdobí()->activated(okno.volbaObdobí()->currentIndex());
    okno.volbaObdobí()->hidePopup();
    // Changed by the program, as when the file or another filter changes.
    okno.volbaObdobí()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    emit okno.volbaObdobí()->activated(3);
    EXPECT_EQ(slyšeno.join(QLatin1Char('|')).toStdString(), "");
    Ohlašovatel::čtečkaPoslouchá = poslouchá;
    Ohlašovatel::pošliOznámení = pošli;
}

// The window at both sizes of the screen: every row of the summary in sight
// with four people, the chart at least a third of the window's height.
TEST_F(Prohlížeč, RozvrženíOkna) {
    const QDateTime kdy(QDate(2026, 1, 10), QTime(13, 5));
    for (int i = 0; i < 30; ++i)
        zapiš(soubor, kdy.addDays(i), {{9, 20}, {9, 25}, {9, 30}, {9, 22}});
    veVelikostechObrazovky([](OknoVýsledků& okno, QSize velikost) {
        ASSERT_LE(okno.width(), velikost.width());
        ASSERT_LE(okno.height(), velikost.height());
        QTableWidget* s = okno.tabulkaSouhrnu();
        ASSERT_EQ(s->rowCount(), 4);
        EXPECT_EQ(s->verticalScrollBar()->maximum(), 0);
        const int posledníDole = s->visualRect(s->model()->index(3, 0)).bottom();
        EXPECT_LE(posledníDole, s->viewport()->height());
        EXPECT_GE(okno.graf()->height() * 3, okno.height() - 3);
    });
}

// With ten people the summary scrolls rather than push the window past the
// screen: at both sizes the window stays as it was made, the status bar in
// it, the chart at least a third of it and the summary's rows at least four.
TEST_F(Prohlížeč, RozvrženíSDesetiLidmi) {
    const QDateTime kdy(QDate(2026, 1, 10), QTime(13, 5));
    for (int i = 0; i < 5; ++i)
        zapiš(soubor, kdy.addDays(i),
              {{4, 20},
               {4, 25},
               {4, 30},
               {4, 22},
               {4, 20},
               {4, 25},
               {4, 30},
               {4, 22},
               {0, 20},
               {4, 25}});
    veVelikostechObrazovky([](OknoVýsledků& okno, QSize velikost) {
        ASSERT_EQ(okno.tabulkaSouhrnu()->rowCount(), 10);
        EXPECT_LE(okno.height(), velikost.height());
        EXPECT_LE(okno.minimumSizeHint().height(), velikost.height());
        const QWidget* stav = okno.stavovýŘádek();
        EXPECT_LE(stav->mapTo(&okno, QPoint(0, stav->height())).y(), okno.height());
        EXPECT_GE(okno.graf()->height() * 3, okno.height() - 3);
        const QTableWidget* s = okno.tabulkaSouhrnu();
        EXPECT_GE(s->viewport()->height(), 4 * s->verticalHeader()->defaultSectionSize());
    });
}

// A line hidden by a click on its legend entry, shown again by the space bar.
TEST_F(Prohlížeč, SkrytéČáry) {
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(
        okno, {hraDvou(), {QDateTime(QDate(2026, 1, 12), QTime(13, 5)), {{20, 30}, {16, 41}}}}));
    Graf* g = okno.graf();
    ASSERT_EQ(g->početŘad(), 3);
    const int všech = g->vrcholůČar();
    EXPECT_GT(všech, 0);
    const QRect legenda = g->místoLegendy(1);
    ASSERT_FALSE(legenda.isEmpty());
    QTest::mouseClick(g, Qt::LeftButton, {}, legenda.center());
    EXPECT_TRUE(g->skrytá(1));
    EXPECT_FALSE(g->skrytá(0));
    EXPECT_LT(g->vrcholůČar(), všech);
    EXPECT_EQ(g->zvolenáŘada(), 1);
    QTest::keyClick(g, Qt::Key_End);
    EXPECT_TRUE(g->popisZvolenéhoBodu(1).endsWith(QStringLiteral("(čára skryta)")));
    // Hidden lines stay hidden when the filters change.
    okno.volbaObdobí()->setCurrentIndex(0);
    okno.volbaAgregace()->setCurrentIndex(1);
    EXPECT_TRUE(g->skrytá(1));
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_FALSE(g->skrytá(1));
    // The total's line too, by the keyboard.
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->zvolenáŘada(), 2);
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_TRUE(g->skrytá(2));
}

// What the chart draws follows its pixels, not the games: at most four
// vertices a pixel column for each line, at 20,000 games as at 20; the rate
// scale stays 0–100 % whatever the numbers.
TEST(Graf, NákladPodlePixelů) {
    for (int her : {20, 20'000}) {
        SCOPED_TRACE(her);
        auto h = std::make_shared<Historie>();
        std::mt19937 náhoda(5);
        std::vector<int> výběr;
        for (int i = 0; i < her; ++i) {
            ZáznamHry z;
            z.kdy = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 600);
            z.početHráčů = 3;
            for (int p = 0; p < 3; ++p) {
                z.hráči[size_t(p)] = {int64_t(náhoda() % 13), int64_t(12 + náhoda() % 30)};
                z.celkem.body += z.hráči[size_t(p)].body;
                z.celkem.pokusy += z.hráči[size_t(p)].pokusy;
            }
            h->hry.push_back(z);
            výběr.push_back(i);
        }
        // More points than attempts (the most the record holds): off the scale.
        h->hry[0].hráči[0] = {127, 1};
        Graf g;
        g.resize(400, 300);
        g.show();
        g.nastav(h, výběr, std::make_shared<Lidé>());
        ASSERT_EQ(g.početŘad(), 4);
        EXPECT_LE(g.vrcholůČar(), 4 * 4 * (400 + 1));
        if (her == 20) {
            EXPECT_EQ(g.vrcholůČar(), 4 * 20);
        }
        g.zvolHru(0);
        const QRect bod = g.místoZvolenéhoBodu(0);
        ASSERT_FALSE(bod.isEmpty());
        EXPECT_TRUE(g.rect().contains(bod.center()));
        EXPECT_GT(bod.center().y(), g.místoLegendy(0).bottom());
        QImage obraz(g.size(), QImage::Format_ARGB32);
        g.render(&obraz);
    }
}
// A change of the filters is answered at once: the summary, the records and
// the chart's lines are worked out off the window's thread, so an event
// posted just after the change is handled before they are shown.
TEST_F(Prohlížeč, OknoOdpovídáBěhemSouhrnu) {
    OknoVýsledků okno;
    ASSERT_NO_FATAL_FAILURE(ukažAOtevři(okno, hryRůznýchVelikostí()));
    const std::function<void()> změny[] = {
        [&] { okno.volbaHráčů()->setCurrentIndex(2); },
        [&] { okno.volbaObdobí()->setCurrentIndex(3); },
        [&] { okno.volbaAgregace()->setCurrentIndex(1); },
    };
    for (const auto& změň : změny) {
        změň();
        bool odpověď = false, běhemSouhrnu = false;
        QMetaObject::invokeMethod(
            &okno,
            [&] {
                odpověď = true;
                běhemSouhrnu = okno.počítáSouhrn();
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(počkej([&] { return odpověď && !okno.čte(); }));
        EXPECT_TRUE(běhemSouhrnu) << "the posted event waited for the summary";
    }
    EXPECT_EQ(okno.tabulkaSouhrnu()->rowCount(), 2);
}
