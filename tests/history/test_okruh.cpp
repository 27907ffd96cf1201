// Round trip: blocks of 1 to 10 players appended by the game's own writer in
// the locale of the process, read back by the reader, here or in a process of
// another locale (DVOJKAR_ZAPIS_LANG and DVOJKAR_ZAPIS_LC_NUMERIC name the
// writer's). The reader must return exactly the numbers and times written.
//   test_okruh --zapis FILE   writes the blocks in this process's locale
#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>

#include "ctenar.h"
#include "historie.h"
#include "hra.h"
#include "radky.h"

using namespace dvojkar;

namespace {

constexpr int BLOKŮ = 30;

// Block b: its moment and its players' results. Midnight, just after it, noon
// and the afternoon come round, as do players without an attempt.
QDateTime kdyBloku(int b) {
    static const QTime časy[] = {QTime(13, 5), QTime(0, 0),   QTime(0, 30),
                                 QTime(12, 0), QTime(23, 59), QTime(9, 7)};
    return QDateTime(QDate(2026, 12, 18).addDays(b * 3), časy[b % 6]);
}

Modul modulBloku(int b) {
    Modul m;
    m.počet_hráčů = static_cast<int16_t>(b % MAX_HRÁČŮ + 1);
    // All 36 pairs shared out, the last player taking what is left.
    int zbývá = PÁRŮ;
    for (int i = 0; i < m.počet_hráčů; ++i) {
        const int díl = (b * 7 + i * 3) % (PÁRŮ / m.počet_hráčů + 5);
        m.body[i] = static_cast<int16_t>(i + 1 == m.počet_hráčů ? zbývá : std::min(zbývá, díl));
        zbývá -= m.body[i];
        m.pokusy[i] = m.body[i] + (b * 5 + i * 11) % 29;
        if ((b + i) % 7 == 3 && m.body[i] == 0) m.pokusy[i] = 0;
    }
    return m;
}

// As the evaluation writes it at the end of a game.
bool zapišBloky(const QString& soubor) {
    const QLocale místní = QLocale::system();
    const std::string oddělovač = oddělovačHistorie(místní);
    for (int b = 0; b < BLOKŮ; ++b) {
        const ZápisHistorie z =
            zapišHistorii(kdyBloku(b), místní, řádkyVýsledků(modulBloku(b), oddělovač), soubor);
        if (!z.zapsáno) {
            std::fprintf(stderr, "%s\n", z.chyba.toLocal8Bit().constData());
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Okruh, ČteníVracíZapsanáČísla) {
    QTemporaryDir adresář;
    ASSERT_TRUE(adresář.isValid());
    const QString soubor = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray jinde = qgetenv("DVOJKAR_ZAPIS_LANG");
    if (jinde.isEmpty()) {
        ASSERT_TRUE(zapišBloky(soubor));
    } else {
        QProcessEnvironment prostředí = QProcessEnvironment::systemEnvironment();
        for (const char* p : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
            prostředí.remove(QString::fromLatin1(p));
        prostředí.insert(QStringLiteral("LANG"), QString::fromLatin1(jinde));
        const QByteArray čísla = qgetenv("DVOJKAR_ZAPIS_LC_NUMERIC");
        if (!čísla.isEmpty())
            prostředí.insert(QStringLiteral("LC_NUMERIC"), QString::fromLatin1(čísla));
        QProcess pisatel;
        pisatel.setProcessEnvironment(prostředí);
        pisatel.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--zapis"), soubor});
        ASSERT_TRUE(pisatel.waitForFinished(60000));
        ASSERT_EQ(pisatel.exitCode(), 0) << pisatel.readAllStandardError().toStdString();
    }
    const Historie h = čtiSouborHistorie(soubor);
    ASSERT_TRUE(h.chyba.isEmpty()) << h.chyba.toStdString();
    EXPECT_EQ(h.přeskočenýchŘádků, 0);
    ASSERT_EQ(h.hry.size(), size_t(BLOKŮ));
    int64_t řádek = 1;
    for (int b = 0; b < BLOKŮ; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const ZáznamHry& z = h.hry[size_t(b)];
        const Modul m = modulBloku(b);
        EXPECT_EQ(z.řádek, řádek);
        řádek += m.počet_hráčů + 2;
        ASSERT_TRUE(z.čitelnéDatum()) << z.datum.toStdString();
        EXPECT_EQ(z.kdy, kdyBloku(b)) << z.kdy.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(z.početHráčů, m.počet_hráčů);
        int64_t body = 0, pokusy = 0;
        for (int i = 0; i < m.počet_hráčů; ++i) {
            EXPECT_EQ(z.hráči[size_t(i)].body, m.body[i]) << "player " << i + 1;
            EXPECT_EQ(z.hráči[size_t(i)].pokusy, m.pokusy[i]) << "player " << i + 1;
            body += m.body[i];
            pokusy += m.pokusy[i];
        }
        EXPECT_EQ(z.celkem.body, body);
        EXPECT_EQ(z.celkem.pokusy, pokusy);
    }
}

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--zapis") == 0) {
        QCoreApplication aplikace(argc, argv);
        return zapišBloky(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication aplikace(argc, argv);
    return RUN_ALL_TESTS();
}
