// The history written in the background: the blocks reach the file in the
// order they were asked for, and each outcome comes back on the
// application's thread through its event loop, never before.
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "historie.h"
#include "radky.h"
#include "vysledky.h"
#include "zapis_na_pozadi.h"

using namespace dvojkar;

namespace {

struct Výsledek {
    int číslo;
    ZápisHistorie zápis;
    bool naVláknuAplikace;
};

// Runs the event loop until n outcomes have come, or for at most ten seconds.
void počkejNaVýsledky(const std::vector<Výsledek>& výsledky, size_t n) {
    QDeadlineTimer mez(10000);
    while (výsledky.size() < n && !mez.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

std::vector<std::string> řádkyHry(int body) {
    Modul m;
    nastavVýsledky(m, 2, {static_cast<int16_t>(body), 0}, {30, 41});
    return řádkyVýsledků(m, ",");
}

// A history file in a directory of its own, and the outcomes as they come.
struct ZápisNaPozadí : ::testing::Test {
    QTemporaryDir adresář;
    const QString soubor = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
    const QLocale místní{QStringLiteral("cs_CZ")};
    const QDateTime začátek{QDate(2026, 12, 18), QTime(13, 5, 0)};
    std::vector<Výsledek> výsledky;

    void SetUp() override { ASSERT_TRUE(adresář.isValid()); }
};

TEST_F(ZápisNaPozadí, BlokyVPořadíVýsledkyVeSmyčceUdálostí) {
    constexpr int BLOKŮ = 6;
    QByteArray čekaný;
    for (int i = 0; i < BLOKŮ; ++i) {
        const QDateTime kdy = začátek.addSecs(60 * i);
        čekaný += blokHistorie(datumHistorie(kdy, místní), řádkyHry(i)).bajty;
        zapišNaPozadí(kdy, místní, řádkyHry(i), soubor, [this, i](const ZápisHistorie& z) {
            výsledky.push_back(
                {i, z, QThread::currentThread() == QCoreApplication::instance()->thread()});
        });
    }
    ASSERT_TRUE(počkejNaZápisy(10000));
    // Written, but told only by the event loop.
    EXPECT_TRUE(výsledky.empty());
    QFile f(soubor);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), čekaný);

    počkejNaVýsledky(výsledky, BLOKŮ);
    ASSERT_EQ(výsledky.size(), size_t(BLOKŮ));
    for (int i = 0; i < BLOKŮ; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(výsledky[size_t(i)].číslo, i);
        EXPECT_TRUE(výsledky[size_t(i)].zápis.zapsáno);
        EXPECT_EQ(výsledky[size_t(i)].zápis.chyba, QString());
        EXPECT_TRUE(výsledky[size_t(i)].naVláknuAplikace);
    }
}

// A block that cannot be written is reported as such, with its reason, and
// the writes after it still go to their file.
TEST_F(ZápisNaPozadí, NezapsanýBlokOhlášenDalšíPokračují) {
    const QString nikde = adresář.filePath(QStringLiteral("chybí/Dvojkar.historie.txt"));
    const QDateTime& kdy = začátek;
    const auto zapiš = [&](int číslo, const QString& kam) {
        zapišNaPozadí(kdy, místní, řádkyHry(číslo), kam, [this, číslo](const ZápisHistorie& z) {
            výsledky.push_back({číslo, z, true});
        });
    };
    zapiš(0, nikde);
    zapiš(1, soubor);
    ASSERT_TRUE(počkejNaZápisy(10000));
    počkejNaVýsledky(výsledky, 2);
    ASSERT_EQ(výsledky.size(), size_t(2));
    EXPECT_EQ(výsledky[0].číslo, 0);
    EXPECT_FALSE(výsledky[0].zápis.zapsáno);
    EXPECT_TRUE(výsledky[0].zápis.chyba.contains(QStringLiteral("chybí")))
        << výsledky[0].zápis.chyba.toStdString();
    EXPECT_EQ(výsledky[1].číslo, 1);
    EXPECT_TRUE(výsledky[1].zápis.zapsáno);
    QFile f(soubor);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), blokHistorie(datumHistorie(kdy, místní), řádkyHry(1)).bajty);
}

} // namespace
