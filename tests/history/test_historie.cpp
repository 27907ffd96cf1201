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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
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

// Where Windows-1250 holds the locale's texts they are kept as they are; where
// it does not, the date is numeric and the separator a point.
TEST(DatumHistorie, MístníTextKdeToJdeJinakČíselné) {
    struct Případ {
        const char* místní;
        QTime čas;
        const char* datum;
        const char* oddělovač;
    };
    const Případ případy[] = {
        {"cs_CZ", QTime(13, 5, 9), "18.12.26 13:05", ","},
        {"cs_CZ", QTime(0, 0, 0), "18.12.26", ","},
        {"en_US", QTime(13, 5, 9), "12/18/26 1:05 PM", "."},
        {"de_DE", QTime(13, 5, 9), "18.12.26 13:05", ","},
        {"C", QTime(13, 5, 9), "18 Dec 2026 13:05:09", "."},
        {"el_GR", QTime(13, 5, 9), "2026-12-18 13:05", ","},
        {"el_GR", QTime(9, 7, 0), "2026-12-18 09:07", ","},
        {"el_GR", QTime(0, 0, 0), "2026-12-18", ","},
        {"ar_EG", QTime(13, 5, 9), "2026-12-18 13:05", "."},
        {"fa_IR", QTime(13, 5, 9), "2026-12-18 13:05", "."},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(::testing::Message() << p.místní << ' ' << p.čas.toString().toStdString());
        const QLocale místní(QString::fromLatin1(p.místní));
        const QDateTime kdy(QDate(2026, 12, 18), p.čas);
        EXPECT_EQ(datumHistorie(kdy, místní).toStdString(), p.datum);
        EXPECT_EQ(oddělovačHistorie(místní), p.oddělovač);
    }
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

// A locale whose texts Windows-1250 cannot hold still gets its block, with
// the numeric date and the point.
TEST_F(ZápisDoHistorie, NezakódovatelnéMístníČíselnéDatumATečka) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray staré("12.12.26 10:00\r\n");
    ASSERT_TRUE(zapiš(soubor, staré));
    const QLocale místní(QStringLiteral("ar_EG"));
    const ZápisHistorie zápis =
        zapišHistorii(ODPOLEDNE, místní, řádkyČtyřHráčů(oddělovačHistorie(místní)), soubor);
    EXPECT_TRUE(zápis.zapsáno) << zápis.chyba.toStdString();
    const QByteArray čekané(
        "2026-12-18 13:05\r\n"
        "1. hr\xE1\xE8:  body: 12 / pokusy:  30 = \xFAsp\xEC\x9Anost: 40.0 %\r\n"
        "2. hr\xE1\xE8:  body: 20 / pokusy:  41 = \xFAsp\xEC\x9Anost: 48.8 %\r\n"
        "3. hr\xE1\xE8:  body:  4 / pokusy:   9 = \xFAsp\xEC\x9Anost: 44.4 %\r\n"
        "4. hr\xE1\xE8:  body:  0 / pokusy:   0 = \xFAsp\xEC\x9Anost:    \x96 %\r\n"
        "Celkem :  body: 36 / pokusy:  80 = \xFAsp\xEC\x9Anost: 45.0 %\r\n");
    EXPECT_EQ(obsah(soubor).toHex(' ').toStdString(), (staré + čekané).toHex(' ').toStdString());
}

// A file whose last line has no end (torn earlier, or edited by hand): the
// block starts on a line of its own, and nothing else is added.
TEST_F(ZápisDoHistorie, BlokZačínáNaVlastnímŘádku) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray blok =
        blokHistorie(QStringLiteral("18.12.26 13:05"), řádkyČtyřHráčů(",")).bajty;
    struct Případ {
        QByteArray předtím, potom;
    };
    const QByteArray roztržený("18.12.26 13:05\r\n1. hr\xE1\xE8:  body: 12 / pok");
    const Případ případy[] = {
        {"", blok},
        {"a\r\n", "a\r\n" + blok},
        {"a", "a\r\n" + blok},
        {"a\r", "a\r\n" + blok},
        {"a\n", "a\n" + blok},
        {"\r\n", "\r\n" + blok},
        {roztržený, roztržený + "\r\n" + blok},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.předtím.toHex(' ').toStdString());
        ASSERT_TRUE(zapiš(soubor, p.předtím));
        const ZápisHistorie zápis = připišDoHistorie(blok, soubor);
        EXPECT_TRUE(zápis.zapsáno) << zápis.chyba.toStdString();
        EXPECT_EQ(obsah(soubor).toHex(' ').toStdString(), p.potom.toHex(' ').toStdString());
    }
}

// A symlink to the player's history elsewhere is written through, and stays.
TEST_F(ZápisDoHistorie, OdkazNaSouborJinde) {
    const QString jinde = cesta(QStringLiteral("jinde/historie.txt"));
    ASSERT_TRUE(QDir().mkpath(cesta(QStringLiteral("jinde"))));
    const QByteArray staré("12.12.26 10:00\r\n");
    ASSERT_TRUE(zapiš(jinde, staré));
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    ASSERT_EQ(::symlink("jinde/historie.txt", QFile::encodeName(soubor).constData()), 0);
    const QByteArray blok =
        blokHistorie(QStringLiteral("18.12.26 13:05"), řádkyČtyřHráčů(",")).bajty;
    const ZápisHistorie zápis = připišDoHistorie(blok, soubor);
    EXPECT_TRUE(zápis.zapsáno) << zápis.chyba.toStdString();
    EXPECT_TRUE(QFileInfo(soubor).isSymLink());
    EXPECT_EQ(obsah(jinde), staré + blok);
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

namespace {

// A directory name that is markup and holds arg() markers: every message must
// show it as it is.
const QString PODIVNÝ = QStringLiteral("<h1><font color=red>RED &amp; dir%1%2-%3");

const QByteArray STARÉ("12.12.26 10:00\r\nstaré výsledky\r\n");

// What the reason of each errno reads in the message.
QString čekanýDůvod(int číslo) {
    switch (číslo) {
    case -1:
        return QStringLiteral("není to obyčejný soubor");
    case EACCES:
        return QStringLiteral("přístup odepřen");
    case EISDIR:
        return QStringLiteral("je to adresář");
    case ENOENT:
        return QStringLiteral("soubor nebo adresář neexistuje");
    case ENOSPC:
        return QStringLiteral("na disku není volné místo");
    case EFBIG:
        return QStringLiteral("soubor by překročil největší povolenou velikost");
    default:
        return důvod(číslo);
    }
}

void zkontrolujZprávu(const QString& zpráva, const QString& soubor, int chyba,
                      const char* čekanýText) {
    EXPECT_TRUE(zpráva.contains(QStringLiteral("„") + QFileInfo(soubor).absoluteFilePath() +
                                QStringLiteral("“")))
        << zpráva.toStdString();
    EXPECT_TRUE(zpráva.contains(QString::fromUtf8(čekanýText))) << zpráva.toStdString();
    if (chyba != 0) {
        EXPECT_TRUE(zpráva.contains(čekanýDůvod(chyba))) << zpráva.toStdString();
    }
}

} // namespace

class SelháníZápisu : public VDočasnémAdresáři {
protected:
    void SetUp() override {
        VDočasnémAdresáři::SetUp();
        ASSERT_TRUE(QDir().mkpath(cesta(PODIVNÝ)));
    }
    QString vPodivném(const QString& jméno) const { return cesta(PODIVNÝ + u'/' + jméno); }
};

// Each way of failing that leaves nothing to wait for: the write is reported
// with the file's name and the reason, and whatever was there stays as it was.
TEST_F(SelháníZápisu, HlásíSouborADůvodAStaréNechá) {
    struct Případ {
        const char* název;
        std::function<QString()> připrav; // returns the path to write to
        int chyba;                        // errno the reason must name; -1: not a regular file
        const char* čekanýText;           // a further part of the message
        std::function<void()> zkontroluj; // the old content is intact
    };
    const QString obyčejný = vPodivném(QStringLiteral("obyčejný soubor"));
    const QString adresářMístoSouboru = vPodivném(QStringLiteral("Dvojkar.historie.txt"));
    const QString fronta = vPodivném(QStringLiteral("fronta"));
    const QString odkaz = vPodivném(QStringLiteral("odkaz"));
    const QString jenKČtení = vPodivném(QStringLiteral("jen ke čtení"));
    int čtečkaFronty = -1;

    std::vector<Případ> případy = {
        {"the parent is a regular file",
         [&] {
             zapiš(obyčejný, STARÉ);
             return obyčejný + QStringLiteral("/Dvojkar.historie.txt");
         },
         ENOTDIR, "nelze otevřít", [&] { EXPECT_EQ(obsah(obyčejný), STARÉ); }},
        {"the parent does not exist",
         [&] { return vPodivném(QStringLiteral("chybí/Dvojkar.historie.txt")); }, ENOENT,
         "nelze otevřít", [] {}},
        {"the name is a directory",
         [&] {
             QDir().mkpath(adresářMístoSouboru);
             zapiš(adresářMístoSouboru + QStringLiteral("/uvnitř"), STARÉ);
             return adresářMístoSouboru;
         },
         EISDIR, "nelze otevřít",
         [&] {
             EXPECT_TRUE(QFileInfo(adresářMístoSouboru).isDir());
             EXPECT_EQ(obsah(adresářMístoSouboru + QStringLiteral("/uvnitř")), STARÉ);
         }},
        {"the name is a device", [] { return QStringLiteral("/dev/full"); }, -1, "nelze otevřít",
         [] {}},
        {"a FIFO with a reader gets nothing",
         [&] {
             EXPECT_EQ(mkfifo(QFile::encodeName(fronta).constData(), 0600), 0);
             čtečkaFronty = ::open(QFile::encodeName(fronta).constData(), O_RDONLY | O_NONBLOCK);
             EXPECT_GE(čtečkaFronty, 0);
             return fronta;
         },
         -1, "nelze otevřít",
         [&] {
             char bajt;
             EXPECT_LE(::read(čtečkaFronty, &bajt, 1), 0);
             ::close(čtečkaFronty);
         }},
        {"a symlink to a FIFO",
         [&] {
             EXPECT_EQ(::symlink(QFile::encodeName(fronta).constData(),
                                 QFile::encodeName(odkaz).constData()),
                       0);
             return odkaz;
         },
         -1, "nelze otevřít", [&] { EXPECT_TRUE(QFileInfo(fronta).exists()); }},
    };
    // Root may write anywhere.
    if (geteuid() != 0) {
        případy.push_back({"the directory is read-only",
                           [&] {
                               QDir().mkpath(jenKČtení);
                               QFile::setPermissions(jenKČtení, QFile::ReadOwner | QFile::ExeOwner);
                               return jenKČtení + QStringLiteral("/Dvojkar.historie.txt");
                           },
                           EACCES, "nelze otevřít",
                           [&] {
                               QFile::setPermissions(jenKČtení, QFile::ReadOwner |
                                                                    QFile::WriteOwner |
                                                                    QFile::ExeOwner);
                           }});
    }

    const BlokHistorie blok = blokHistorie(QStringLiteral("18.12.26 13:05"), řádkyČtyřHráčů(","));
    ASSERT_TRUE(blok.chyba.isEmpty());
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        const QString soubor = p.připrav();
        const ZápisHistorie zápis = připišDoHistorie(blok.bajty, soubor);
        p.zkontroluj();
        EXPECT_FALSE(zápis.zapsáno);
        zkontrolujZprávu(zápis.chyba, soubor, p.chyba, p.čekanýText);
    }
}

// One game's block appended by a child process, as the game does it.
int zapišJednou(int argc, char* argv[]) {
    if (argc != 3) return 2;
    const ZápisHistorie zápis = zapišHistorii(ODPOLEDNE, QLocale(QStringLiteral("cs_CZ")),
                                              řádkyČtyřHráčů(","), QString::fromLocal8Bit(argv[2]));
    std::printf("%s\n%s", zápis.zapsáno ? "zapsáno" : "nezapsáno",
                zápis.chyba.toUtf8().constData());
    return 0;
}

namespace {

// Whether this machine lets a child mount a file system of its own.
bool lzePřipojit() {
    QProcess p;
    p.start(QStringLiteral("unshare"),
            {geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm"), QStringLiteral("mount"),
             QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"),
             QStringLiteral("/mnt")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Failures that could kill the process or make it wait, each in a child
// process that is the real writer: a file-size limit, a full file system, a
// FIFO no one reads. The child must end by itself, report the failure, and
// leave the file as it was: a block that fits only in part is taken back.
TEST_F(SelháníZápisu, VPotomkoviSkončíHlásíANechá) {
    const QString soubor = vPodivném(QStringLiteral("Dvojkar.historie.txt"));
    const QString fronta = vPodivném(QStringLiteral("fronta"));
    // On the small disk the files live in the child's own mount; they are
    // prepared in and copied back to this directory.
    const QString disk = cesta(QStringLiteral("disk"));
    const QString náplň = cesta(QStringLiteral("náplň"));
    const bool připojit = lzePřipojit();
    struct Případ {
        const char* název;
        std::function<void()> připrav;
        std::optional<rlim_t> limit;
        bool naMalémDisku; // a 4 KiB tmpfs mounted on `disk` for the child
        QString kam;
        int chyba;
        const char* čekanýText;
        std::function<void()> zkontroluj;
    };
    const QByteArray plnáStránka = QByteArray(4096 - STARÉ.size(), 'x').append(STARÉ);
    const QByteArray skoroPlná = QByteArray(4000 - STARÉ.size(), 'x').append(STARÉ);
    const QString naDisku = disk + QStringLiteral("/Dvojkar.historie.txt");
    const QString vNápni = náplň + QStringLiteral("/Dvojkar.historie.txt");
    const Případ případy[] = {
        {"the file may grow no further", [&] { zapiš(soubor, STARÉ); },
         static_cast<rlim_t>(STARÉ.size()), false, soubor, EFBIG, "nelze zapsat",
         [&] { EXPECT_EQ(obsah(soubor), STARÉ); }},
        {"only part of the block fits under the limit", [&] { zapiš(soubor, STARÉ); },
         static_cast<rlim_t>(STARÉ.size() + 10), false, soubor, 0, "neuložilo nic",
         [&] { EXPECT_EQ(obsah(soubor), STARÉ); }},
        {"a FIFO with no reader",
         [&] { EXPECT_EQ(mkfifo(QFile::encodeName(fronta).constData(), 0600), 0); }, std::nullopt,
         false, fronta, -1, "nelze otevřít", [&] { EXPECT_TRUE(QFileInfo(fronta).exists()); }},
        {"the file system is full", [&] { zapiš(náplň + QStringLiteral("/výplň"), plnáStránka); },
         std::nullopt, true, naDisku, ENOSPC, "nelze zapsat",
         [&] {
             EXPECT_EQ(obsah(náplň + QStringLiteral("/výplň")), plnáStránka);
             EXPECT_EQ(obsah(vNápni), QByteArray());
         }},
        {"only part of the block fits on the disk", [&] { zapiš(vNápni, skoroPlná); }, std::nullopt,
         true, naDisku, 0, "neuložilo nic", [&] { EXPECT_EQ(obsah(vNápni), skoroPlná); }},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        QFile::remove(soubor);
        QStringList obal;
        if (p.naMalémDisku) {
            if (!připojit) {
                std::printf("skipped \"%s\": no tmpfs can be mounted here\n", p.název);
                continue;
            }
            QDir(náplň).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(náplň));
            ASSERT_TRUE(QDir().mkpath(disk));
            obal = {QStringLiteral("unshare"),
                    geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm"),
                    QStringLiteral("sh"),
                    QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$0\" && "
                                   "cp -a \"$1\"/. \"$0\"/ || exit 99; n=$1; shift; \"$@\"; "
                                   "rc=$?; cp -a \"$0\"/. \"$n\"/; exit $rc"),
                    disk,
                    náplň};
        }
        p.připrav();
        const Potomek v = spusťPotomka({QStringLiteral("--zapis"), p.kam}, p.limit, obal, 20000);
        ASSERT_TRUE(v.skončil) << "the writer did not finish within 20 s";
        ASSERT_TRUE(v.normálně) << "the writer was killed";
        EXPECT_EQ(v.kód, 0);
        EXPECT_TRUE(v.výstup.startsWith(QStringLiteral("nezapsáno\n"))) << v.výstup.toStdString();
        zkontrolujZprávu(v.výstup, p.kam, p.chyba, p.čekanýText);
        if (p.chyba == 0) zkontrolujZprávu(v.výstup, p.kam, 0, "jen část");
        p.zkontroluj();
    }
}
