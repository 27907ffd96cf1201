// The history file: the date line, the bytes of a block, appending, writers
// racing each other, and every way the write can fail.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "historie.h"
#include "pomoc.h"
#include "radky.h"
#include "vysledky.h"

using namespace dvojkar;

namespace {

const QDateTime ODPOLEDNE(QDate(2026, 12, 18), QTime(13, 5, 9));

std::vector<std::string> řádkyČtyřHráčů(const std::string& oddělovač) {
    Modul m;
    nastavVýsledky(m, 4, {12, 20, 4, 0}, {30, 41, 9, 0});
    return řádkyVýsledků(m, oddělovač);
}

QString důvod(int číslo) {
    return QString::fromLocal8Bit(std::strerror(číslo));
}

} // namespace

TEST(ŘádekData, KrátkéDatumMezeraČasOPůlnocijenDatum) {
    struct Případ {
        const char* místní;
        QTime čas;
        const char* řádek;
    };
    const Případ případy[] = {
        {"cs_CZ", QTime(13, 5, 9), "18.12.26 13:05"},
        {"cs_CZ", QTime(0, 0, 0), "18.12.26"},
        {"cs_CZ", QTime(0, 0, 1), "18.12.26 0:00"},
        {"cs_CZ", QTime(23, 59, 59), "18.12.26 23:59"},
        {"sk_SK", QTime(13, 5, 9), "18. 12. 2026 13:05"},
        {"en_US", QTime(13, 5, 9), "12/18/26 1:05 PM"},
        {"en_US", QTime(0, 0, 0), "12/18/26"},
        {"C", QTime(13, 5, 9), "18 Dec 2026 13:05:09"},
    };
    for (const Případ& p : případy) {
        const QDateTime kdy(QDate(2026, 12, 18), p.čas);
        EXPECT_EQ(řádekData(kdy, QLocale(QString::fromLatin1(p.místní))).toStdString(), p.řádek)
            << p.místní << ' ' << p.čas.toString().toStdString();
    }
}

TEST(BlokHistorie, BajtyVeWindows1250SCrLf) {
    const BlokHistorie blok =
        blokHistorie(řádekData(ODPOLEDNE, QLocale(QStringLiteral("cs_CZ"))), řádkyČtyřHráčů(","));
    ASSERT_TRUE(blok.chyba.isEmpty()) << blok.chyba.toStdString();
    const QByteArray čekané(
        "18.12.26 13:05\r\n"
        "1. hr\xE1\xE8:  body: 12 / pokusy:  30 = \xFAsp\xEC\x9Anost: 40,0 %\r\n"
        "2. hr\xE1\xE8:  body: 20 / pokusy:  41 = \xFAsp\xEC\x9Anost: 48,8 %\r\n"
        "3. hr\xE1\xE8:  body:  4 / pokusy:   9 = \xFAsp\xEC\x9Anost: 44,4 %\r\n"
        "4. hr\xE1\xE8:  body:  0 / pokusy:   0 = \xFAsp\xEC\x9Anost:    \x96 %\r\n"
        "Celkem :  body: 36 / pokusy:  80 = \xFAsp\xEC\x9Anost: 45,0 %\r\n");
    EXPECT_EQ(blok.bajty.toHex(' ').toStdString(), čekané.toHex(' ').toStdString());
    EXPECT_EQ(blok.bajty.count("\r\n"), 6); // n + 2 lines for n = 4
}

// A character Windows-1250 has no byte for is not written as something else.
TEST(BlokHistorie, NezakódovatelnýZnakJeChyba) {
    const BlokHistorie blok = blokHistorie(QStringLiteral("18.12.26"), řádkyČtyřHráčů("٫"));
    EXPECT_TRUE(blok.bajty.isEmpty());
    EXPECT_FALSE(blok.chyba.isEmpty());
}

class ZápisDoHistorie : public VDočasnémAdresáři {};

TEST_F(ZápisDoHistorie, SouborVPracovnímAdresáři) {
    const BlokHistorie blok = blokHistorie(QStringLiteral("datum"), řádkyČtyřHráčů("."));
    ASSERT_TRUE(blok.chyba.isEmpty());
    const ZápisHistorie zápis = připišDoHistorie(blok.bajty);
    EXPECT_TRUE(zápis.zapsáno) << zápis.chyba.toStdString();
    EXPECT_TRUE(zápis.chyba.isEmpty());
    EXPECT_EQ(obsah(cesta(QStringLiteral("Dvojkar.historie.txt"))), blok.bajty);
}

TEST_F(ZápisDoHistorie, DvěHryDvaBlokyKaždýSeSvýmDatem) {
    const QLocale místní(QStringLiteral("cs_CZ"));
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray staré("15.12.26 9:00\r\nstarý blok\r\n");
    ASSERT_TRUE(zapiš(soubor, staré));

    const QDateTime později(QDate(2026, 12, 18), QTime(13, 47, 0));
    ASSERT_TRUE(zapišHistorii(ODPOLEDNE, místní, řádkyČtyřHráčů(","), soubor).zapsáno);
    ASSERT_TRUE(zapišHistorii(později, místní, řádkyČtyřHráčů(","), soubor).zapsáno);

    const QByteArray první =
        blokHistorie(QStringLiteral("18.12.26 13:05"), řádkyČtyřHráčů(",")).bajty;
    const QByteArray druhý =
        blokHistorie(QStringLiteral("18.12.26 13:47"), řádkyČtyřHráčů(",")).bajty;
    EXPECT_EQ(obsah(soubor), staré + první + druhý);
}

// A block appended by a writer process: a date line naming the writer, then
// as many player lines as the writer's number says, then the total.
int připisujBloky(int argc, char* argv[]) {
    if (argc != 5) return 2;
    const QString soubor = QString::fromLocal8Bit(argv[2]);
    const int kdo = std::atoi(argv[3]);
    const int kolik = std::atoi(argv[4]);
    Modul m;
    m.počet_hráčů = static_cast<int16_t>(kdo);
    for (int i = 0; i < kdo; ++i) {
        m.body[i] = static_cast<int16_t>(kdo);
        m.pokusy[i] = kdo;
    }
    const BlokHistorie blok =
        blokHistorie(QStringLiteral("pisatel %1").arg(kdo), řádkyVýsledků(m, "."));
    if (!blok.chyba.isEmpty()) return 3;
    for (int i = 0; i < kolik; ++i)
        if (!připišDoHistorie(blok.bajty, soubor).zapsáno) return 4;
    return 0;
}

TEST_F(ZápisDoHistorie, SoučasníPisateléNepromíchajíBloky) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    constexpr int BLOKŮ = 400;
    const int pisatelé[] = {1, 10}; // a short block and a long one
    std::vector<std::unique_ptr<QProcess>> procesy;
    for (int kdo : pisatelé) {
        auto p = std::make_unique<QProcess>();
        p->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--pripisuj"), soubor, QString::number(kdo), QString::number(BLOKŮ)});
        procesy.push_back(std::move(p));
    }
    for (auto& p : procesy) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    // Walk the file block by block; every block must be one writer's, whole.
    const QList<QByteArray> řádky = obsah(soubor).split('\n');
    ASSERT_FALSE(řádky.isEmpty());
    EXPECT_TRUE(řádky.back().isEmpty()) << "the file ends inside a line";
    int bloků[11] = {};
    qsizetype i = 0;
    const qsizetype konec = řádky.size() - 1;
    while (i < konec) {
        const QByteArray hlavička = řádky[i];
        ASSERT_TRUE(hlavička.startsWith("pisatel ")) << "line " << i << ": " << hlavička.data();
        const int kdo = hlavička.mid(8).trimmed().toInt();
        ASSERT_TRUE(kdo == 1 || kdo == 10) << hlavička.data();
        ASSERT_LE(i + kdo + 2, konec) << "block cut short at line " << i;
        for (int h = 1; h <= kdo; ++h) {
            const QByteArray čekaný = QByteArray::number(h) + ". hr\xE1\xE8:  body: " +
                                      QByteArray::number(kdo).rightJustified(2) +
                                      " / pokusy: " + QByteArray::number(kdo).rightJustified(3) +
                                      " = \xFAsp\xEC\x9Anost:100.0 %\r";
            ASSERT_EQ(řádky[i + h], čekaný) << "line " << i + h;
        }
        ASSERT_TRUE(řádky[i + kdo + 1].startsWith("Celkem :")) << "line " << i + kdo + 1;
        ++bloků[kdo];
        i += kdo + 2;
    }
    EXPECT_EQ(bloků[1], BLOKŮ);
    EXPECT_EQ(bloků[10], BLOKŮ);
}

// Each way of failing: the write is reported with the file's name and the
// reason, and whatever was there before stays as it was.
TEST_F(ZápisDoHistorie, SelháníHlásíSouborADůvodAStaréNechá) {
    struct Případ {
        const char* název;
        std::function<QString()> připrav; // returns the path to write to
        int chyba;                        // errno the reason must name; 0: the short write
        const char* čekanýText;           // a further part of the message
        std::function<void()> zkontroluj; // the old content is intact
    };
    const QByteArray staré("12.12.26 10:00\r\nstaré výsledky\r\n");
    const QString obyčejný = cesta(QStringLiteral("obyčejný soubor"));
    const QString adresářMístoSouboru = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QString fronta = cesta(QStringLiteral("fronta"));
    const QString existující = cesta(QStringLiteral("existující.txt"));
    int čtečkaFronty = -1;
    std::optional<OmezeníVelikosti> omezení;

    const std::vector<Případ> případy = {
        {"the parent is a regular file",
         [&] {
             zapiš(obyčejný, staré);
             return obyčejný + QStringLiteral("/Dvojkar.historie.txt");
         },
         ENOTDIR, "nelze otevřít", [&] { EXPECT_EQ(obsah(obyčejný), staré); }},
        {"the name is a directory",
         [&] {
             QDir().mkpath(adresářMístoSouboru);
             zapiš(adresářMístoSouboru + QStringLiteral("/uvnitř"), staré);
             return adresářMístoSouboru;
         },
         EISDIR, "nelze otevřít",
         [&] {
             EXPECT_TRUE(QFileInfo(adresářMístoSouboru).isDir());
             EXPECT_EQ(obsah(adresářMístoSouboru + QStringLiteral("/uvnitř")), staré);
         }},
        {"the disk is full", [] { return QStringLiteral("/dev/full"); }, ENOSPC, "nelze zapsat",
         [] {}},
        {"the file may grow no further",
         [&] {
             zapiš(existující, staré);
             omezení.emplace(static_cast<rlim_t>(staré.size()));
             EXPECT_TRUE(omezení->nastaveno);
             return existující;
         },
         EFBIG, "nelze zapsat",
         [&] {
             omezení.reset();
             EXPECT_EQ(obsah(existující), staré);
         }},
        {"only part of the block fits",
         [&] {
             zapiš(existující, staré);
             omezení.emplace(static_cast<rlim_t>(staré.size() + 10));
             EXPECT_TRUE(omezení->nastaveno);
             return existující;
         },
         0, "jen část",
         [&] {
             omezení.reset();
             EXPECT_TRUE(obsah(existující).startsWith(staré));
         }},
        {"the data cannot be synced to a disk",
         [&] {
             // A pipe takes the write but has no disk to sync to.
             EXPECT_EQ(mkfifo(QFile::encodeName(fronta).constData(), 0600), 0);
             čtečkaFronty = ::open(QFile::encodeName(fronta).constData(), O_RDONLY | O_NONBLOCK);
             EXPECT_GE(čtečkaFronty, 0);
             return fronta;
         },
         EINVAL, "nelze uložit",
         [&] {
             ::close(čtečkaFronty);
             čtečkaFronty = -1;
         }},
    };

    const BlokHistorie blok = blokHistorie(QStringLiteral("18.12.26 13:05"), řádkyČtyřHráčů(","));
    ASSERT_TRUE(blok.chyba.isEmpty());
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        const QString soubor = p.připrav();
        const ZápisHistorie zápis = připišDoHistorie(blok.bajty, soubor);
        p.zkontroluj();
        EXPECT_FALSE(zápis.zapsáno);
        const std::string zpráva = zápis.chyba.toStdString();
        EXPECT_NE(zpráva.find(QFileInfo(soubor).absoluteFilePath().toStdString()),
                  std::string::npos)
            << zpráva;
        EXPECT_NE(zpráva.find(p.čekanýText), std::string::npos) << zpráva;
        if (p.chyba != 0) {
            EXPECT_NE(zpráva.find(důvod(p.chyba).toStdString()), std::string::npos) << zpráva;
        }
    }
}

// A locale whose texts Windows-1250 cannot hold: nothing is appended.
TEST_F(ZápisDoHistorie, NezakódovatelnýBlokNezapíšeNic) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray staré("12.12.26 10:00\r\n");
    ASSERT_TRUE(zapiš(soubor, staré));
    const ZápisHistorie zápis =
        zapišHistorii(ODPOLEDNE, QLocale(QStringLiteral("ar_EG")), řádkyČtyřHráčů("٫"), soubor);
    EXPECT_FALSE(zápis.zapsáno);
    EXPECT_TRUE(zápis.chyba.contains(QFileInfo(soubor).absoluteFilePath()))
        << zápis.chyba.toStdString();
    EXPECT_TRUE(zápis.chyba.contains(QStringLiteral("Windows-1250")));
    EXPECT_EQ(obsah(soubor), staré);
}
