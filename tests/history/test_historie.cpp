// The history file: the date line, the bytes of a block, appending, writers
// racing each other, and every way the write can fail.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ctenar.h"
#include "historie.h"
#include "pomoc.h"
#include "radky.h"
#include "soubor.h"
#include "soubor_posix.h"
#include "vysledky.h"

using namespace dvojkar;

namespace {

const QDateTime ODPOLEDNE(QDate(2026, 12, 18), QTime(13, 5, 9));

std::vector<std::string> řádkyČtyřHráčů(const std::string& oddělovač) {
    Modul m;
    nastavVýsledky(m, 4, {12, 20, 4, 0}, {30, 41, 9, 0});
    return řádkyVýsledků(m, oddělovač);
}

// řádkyČtyřHráčů's block under a date line, as the file gets it.
QByteArray blokHry(const char* datum = "18.12.26 13:05") {
    return blokHistorie(QString::fromUtf8(datum), řádkyČtyřHráčů(",")).bajty;
}

// The bytes of řádkyČtyřHráčů's lines in Windows-1250, each ended by CR LF,
// after the date line, with the decimal separator given.
QByteArray čekanýBlok(const QByteArray& datum, char oddělovač) {
    QByteArray řádky("1. hr\xE1\xE8:  body: 12 / pokusy:  30 = \xFAsp\xEC\x9Anost: 40#0 %\r\n"
                     "2. hr\xE1\xE8:  body: 20 / pokusy:  41 = \xFAsp\xEC\x9Anost: 48#8 %\r\n"
                     "3. hr\xE1\xE8:  body:  4 / pokusy:   9 = \xFAsp\xEC\x9Anost: 44#4 %\r\n"
                     "4. hr\xE1\xE8:  body:  0 / pokusy:   0 = \xFAsp\xEC\x9Anost:    \x96 %\r\n"
                     "Celkem :  body: 36 / pokusy:  80 = \xFAsp\xEC\x9Anost: 45#0 %\r\n");
    return datum + "\r\n" + řádky.replace('#', oddělovač);
}

QString důvod(int číslo) {
    return QString::fromLocal8Bit(std::strerror(číslo));
}

} // namespace

// Every error the writer or the reader can meet reads in Czech, in any
// locale; the C library's words only for one no one expects.
TEST(DůvodChyby, ČeskyProKaždouChybuSouboru) {
    const std::pair<int, const char*> případy[] = {
        {EPERM, "soubor je chráněn proti změnám, operace není povolena"},
        {EACCES, "přístup odepřen"},
        {EROFS, "systém souborů je jen pro čtení"},
        {ENOSPC, "na disku není volné místo"},
        {EDQUOT, "byla překročena disková kvóta"},
        {EFBIG, "soubor by překročil největší povolenou velikost"},
        {EIO, "chyba vstupu a výstupu"},
        {ENAMETOOLONG, "jméno souboru nebo cesta je příliš dlouhá"},
        {ELOOP, "cesta vede přes příliš mnoho symbolických odkazů"},
        {ENOENT, "soubor nebo adresář neexistuje"},
        {ENOTDIR, "část cesty není adresář"},
        {EISDIR, "je to adresář"},
        {ENXIO, "není to obyčejný soubor"},
        {soubor::NENÍ_SOUBOR, "není to obyčejný soubor"},
        {soubor::JE_ADRESÁŘ, "je to adresář"},
        {EMFILE, "je otevřeno příliš mnoho souborů"},
        {ENFILE, "je otevřeno příliš mnoho souborů"},
        {ENOMEM, "nedostatek paměti"},
        {ETXTBSY, "soubor má otevřený jiný program, který ho nesdílí"},
        {EBUSY, "soubor má otevřený jiný program, který ho nesdílí"},
        {ESTALE, "soubor na síti už není dostupný"},
        {EXDEV, "soubor nelze přesunout na jiný systém souborů"},
        {EOVERFLOW, "soubor by překročil největší povolenou velikost"},
        {EINTR, "operace byla přerušena"},
    };
    for (const auto& [číslo, text] : případy) {
        EXPECT_EQ(soubor::důvod(číslo), QString::fromUtf8(text)) << číslo;
        EXPECT_NE(soubor::důvod(číslo), důvod(číslo)) << číslo;
    }
    // An error the table does not know: the system's words rather than none.
    EXPECT_EQ(soubor::důvod(EPROTONOSUPPORT), důvod(EPROTONOSUPPORT));
    EXPECT_FALSE(soubor::důvod(EPROTONOSUPPORT).isEmpty());
}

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
    const QByteArray čekané = čekanýBlok("18.12.26 13:05", ',');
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

    EXPECT_EQ(obsah(soubor), staré + blokHry("18.12.26 13:05") + blokHry("18.12.26 13:47"));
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
    const QByteArray čekané = čekanýBlok("2026-12-18 13:05", '.');
    EXPECT_EQ(obsah(soubor).toHex(' ').toStdString(), (staré + čekané).toHex(' ').toStdString());
}

// A file whose last line has no end (torn earlier, or edited by hand): the
// block starts on a line of its own, and nothing else is added.
TEST_F(ZápisDoHistorie, BlokZačínáNaVlastnímŘádku) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray blok = blokHry();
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
    const QByteArray blok = blokHry();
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
    case EIO:
        return QStringLiteral("chyba vstupu a výstupu");
    case ENOTDIR:
        return QStringLiteral("část cesty není adresář");
    case EROFS:
        return QStringLiteral("systém souborů je jen pro čtení");
    case EPERM:
        return QStringLiteral("soubor je chráněn proti změnám, operace není povolena");
    case ENAMETOOLONG:
        return QStringLiteral("jméno souboru nebo cesta je příliš dlouhá");
    case ELOOP:
        return QStringLiteral("cesta vede přes příliš mnoho symbolických odkazů");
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
    int čtečkaFronty = -1;

    const Případ případy[] = {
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

// The same, held at one point of the writer (po-kratkem: a write came up
// short, pred-odebranim: about to cut it back) until a line comes on the
// standard input; "stojí" on the standard output says it is held.
int zapišSeZastávkou(int argc, char* argv[]) {
    if (argc != 4) return 2;
    static soubor::Zastávka kde;
    if (std::strcmp(argv[2], "po-kratkem") == 0)
        kde = soubor::Zastávka::PoKrátkémZápisu;
    else if (std::strcmp(argv[2], "pred-odebranim") == 0)
        kde = soubor::Zastávka::PředOdebráním;
    else
        return 2;
    soubor::zastávka = [](soubor::Zastávka tady) {
        if (tady != kde) return;
        std::printf("stojí\n");
        std::fflush(stdout);
        char znak;
        while (::read(STDIN_FILENO, &znak, 1) < 0 && errno == EINTR) {
        }
    };
    const char* zbytek[] = {argv[0], argv[1], argv[3]};
    return zapišJednou(3, const_cast<char**>(zbytek));
}

class SelháníVPotomkovi;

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

// How to run a child as a user file permissions apply to: as it is when this
// process is not root, as nobody (65534) under setpriv when it is. Empty,
// with the reason in `proč`, where that cannot be done; `adresář` must be
// reachable by that user.
std::optional<QStringList> obalBezPráv(const QString& adresář, std::string& proč) {
    if (geteuid() != 0) return QStringList{};
    const QStringList obal = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                              QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                              QStringLiteral("--")};
    QProcess p;
    p.start(obal.first(),
            obal.mid(1) + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                      QStringLiteral("test -x \"$0\" && cd \"$1\""),
                                      QCoreApplication::applicationFilePath(), adresář});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        proč = "nobody (65534) cannot run this binary in the test directory under setpriv";
        return std::nullopt;
    }
    return obal;
}

// Where a child process writes and what it must report and leave.
struct PřípadPotomka {
    const char* název;
    enum Kde { Tady, NaMalémDisku, BezPráv } kde = Tady;
    // Prepares the files; returns the path the child writes to.
    std::function<QString(const SelháníVPotomkovi&)> připrav;
    std::optional<rlim_t> limit; // RLIMIT_FSIZE for the child
    QStringList proměnné;        // the child's environment
    bool zapsáno;                // what the child reports
    int chyba;                   // errno the reason must name; -1: not a regular file
    const char* čekanýText;      // a part of the message; null: no message at all
    std::function<void(const SelháníVPotomkovi&)> zkontroluj; // what the files hold afterwards
};

void PrintTo(const PřípadPotomka& p, std::ostream* os) {
    *os << p.název;
}

std::string jménoPřípadu(const ::testing::TestParamInfo<PřípadPotomka>& info) {
    std::string jméno;
    for (const char* z = info.param.název; *z; ++z)
        jméno += std::isalnum(static_cast<unsigned char>(*z)) ? *z : '_';
    return jméno;
}

const QString SOUBOR = QStringLiteral("Dvojkar.historie.txt");

} // namespace

// Failures that could kill the process or make it wait, each in a child
// process that is the real writer: a file-size limit, a full file system, a
// FIFO no one reads, permissions, a disk that fails to sync. The child must
// end by itself, report how it went, and leave the file as it should: a block
// that fits only in part is taken back.
class SelháníVPotomkovi : public SelháníZápisu,
                          public ::testing::WithParamInterface<PřípadPotomka> {
public:
    QString soubor() const { return vPodivném(SOUBOR); }
    QString fronta() const { return vPodivném(QStringLiteral("fronta")); }
    // On the small disk the files live in the child's own mount; they are
    // prepared in and copied back to `náplň`, the child sees them in `disk`.
    QString disk() const { return cesta(QStringLiteral("disk")); }
    QString náplň() const { return cesta(QStringLiteral("náplň")); }
    QString naDisku() const { return disk() + u'/' + SOUBOR; }
    QString vNáplni() const { return náplň() + u'/' + SOUBOR; }
    QString jenKČtení() const { return vPodivném(QStringLiteral("jen ke čtení")); }

protected:
    void TearDown() override {
        // Let the temporary directory go, whatever a case left read-only.
        QFile::setPermissions(jenKČtení(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SelháníZápisu::TearDown();
    }
};

TEST_P(SelháníVPotomkovi, SkončíHlásíANechá) {
    const PřípadPotomka& p = GetParam();
    QStringList obal;
    switch (p.kde) {
    case PřípadPotomka::Tady:
        break;
    case PřípadPotomka::NaMalémDisku:
        if (!lzePřipojit()) GTEST_SKIP() << "no tmpfs can be mounted here";
        ASSERT_TRUE(QDir().mkpath(náplň()));
        ASSERT_TRUE(QDir().mkpath(disk()));
        obal = {QStringLiteral("unshare"),
                geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm"),
                QStringLiteral("sh"),
                QStringLiteral("-c"),
                QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$0\" && "
                               "cp -a \"$1\"/. \"$0\"/ || exit 99; n=$1; shift; \"$@\"; "
                               "rc=$?; cp -a \"$0\"/. \"$n\"/; exit $rc"),
                disk(),
                náplň()};
        break;
    case PřípadPotomka::BezPráv: {
        // The way in must be open to that user; the cases close what they test.
        ASSERT_TRUE(QFile::setPermissions(adresář.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ExeOwner | QFile::ReadOther |
                                                              QFile::ExeOther));
        std::string proč;
        const std::optional<QStringList> bezPráv = obalBezPráv(cesta(PODIVNÝ), proč);
        if (!bezPráv) GTEST_SKIP() << proč;
        obal = *bezPráv;
        break;
    }
    }
    const QString kam = p.připrav(*this);
    ASSERT_FALSE(HasFatalFailure());
    const Potomek v =
        spusťPotomka({QStringLiteral("--zapis"), kam}, p.limit, obal, 20000, p.proměnné);
    ASSERT_TRUE(v.skončil) << "the writer did not finish within 20 s";
    ASSERT_TRUE(v.normálně) << "the writer was killed";
    ASSERT_NE(v.kód, 99) << "the small disk could not be set up";
    EXPECT_EQ(v.kód, 0);
    EXPECT_TRUE(v.výstup.startsWith(p.zapsáno ? QStringLiteral("zapsáno\n")
                                              : QStringLiteral("nezapsáno\n")))
        << v.výstup.toStdString();
    if (p.čekanýText) {
        zkontrolujZprávu(v.výstup, kam, p.chyba, p.čekanýText);
        if (!p.zapsáno && p.chyba == 0) zkontrolujZprávu(v.výstup, kam, 0, "jen část");
    } else {
        EXPECT_EQ(v.výstup, QStringLiteral("zapsáno\n"));
    }
    p.zkontroluj(*this);
}

namespace {

using S = const SelháníVPotomkovi&;

const QByteArray PLNÁ_STRÁNKA = QByteArray(4096 - STARÉ.size(), 'x').append(STARÉ);
const QByteArray SKORO_PLNÁ = QByteArray(4000 - STARÉ.size(), 'x').append(STARÉ);
const QByteArray BEZ_KONCE("12.12.26 10:00\r\nposlední řádek bez konce");

// The history with the old results, for the child to write to.
QString seStarými(S t) {
    zapiš(t.soubor(), STARÉ);
    return t.soubor();
}

void staréZůstanou(S t) {
    EXPECT_EQ(obsah(t.soubor()), STARÉ);
}

void blokZaStarými(S t) {
    EXPECT_EQ(obsah(t.soubor()), STARÉ + blokHry());
}

void frontaZůstane(S t) {
    EXPECT_TRUE(QFileInfo(t.fronta()).exists());
}

// The child's environment for a disk whose call (FSYNC, CLOSE) fails with EIO
// on the history file.
QStringList selžeNaDisku(const char* volání) {
    return {QStringLiteral("LD_PRELOAD=" POMALY_DISK),
            QStringLiteral("POMALY_DISK_JMENO=Dvojkar.historie.txt"),
            QStringLiteral("POMALY_DISK_%1=%2").arg(QLatin1String(volání)).arg(EIO)};
}

// A file of the given content that its owner (root in CI) made writable by
// everyone and readable by no one.
void jenProZápis(const QString& soubor, const QByteArray& bajty) {
    ASSERT_TRUE(zapiš(soubor, bajty));
    ASSERT_EQ(::chmod(QFile::encodeName(soubor).constData(), 0222), 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Případy, SelháníVPotomkovi,
    ::testing::Values(
        PřípadPotomka{"the file may grow no further",
                      PřípadPotomka::Tady,
                      seStarými,
                      static_cast<rlim_t>(STARÉ.size()),
                      {},
                      false,
                      EFBIG,
                      "nelze zapsat",
                      staréZůstanou},
        PřípadPotomka{"only part of the block fits under the limit",
                      PřípadPotomka::Tady,
                      seStarými,
                      static_cast<rlim_t>(STARÉ.size() + 10),
                      {},
                      false,
                      0,
                      "neuložilo nic",
                      staréZůstanou},
        PřípadPotomka{"a FIFO with no reader",
                      PřípadPotomka::Tady,
                      [](S t) {
                          EXPECT_EQ(mkfifo(QFile::encodeName(t.fronta()).constData(), 0600), 0);
                          return t.fronta();
                      },
                      std::nullopt,
                      {},
                      false,
                      -1,
                      "nelze otevřít",
                      frontaZůstane},
        PřípadPotomka{"the file system is full",
                      PřípadPotomka::NaMalémDisku,
                      [](S t) {
                          zapiš(t.náplň() + QStringLiteral("/výplň"), PLNÁ_STRÁNKA);
                          return t.naDisku();
                      },
                      std::nullopt,
                      {},
                      false,
                      ENOSPC,
                      "nelze zapsat",
                      [](S t) {
                          EXPECT_EQ(obsah(t.náplň() + QStringLiteral("/výplň")), PLNÁ_STRÁNKA);
                          EXPECT_EQ(obsah(t.vNáplni()), QByteArray());
                      }},
        PřípadPotomka{"only part of the block fits on the disk",
                      PřípadPotomka::NaMalémDisku,
                      [](S t) {
                          zapiš(t.vNáplni(), SKORO_PLNÁ);
                          return t.naDisku();
                      },
                      std::nullopt,
                      {},
                      false,
                      0,
                      "neuložilo nic",
                      [](S t) { EXPECT_EQ(obsah(t.vNáplni()), SKORO_PLNÁ); }},
        PřípadPotomka{"the directory is read-only",
                      PřípadPotomka::BezPráv,
                      [](S t) {
                          QDir().mkpath(t.jenKČtení());
                          ::chmod(QFile::encodeName(t.jenKČtení()).constData(), 0555);
                          return t.jenKČtení() + u'/' + SOUBOR;
                      },
                      std::nullopt,
                      {},
                      false,
                      EACCES,
                      "nelze otevřít",
                      [](S t) { EXPECT_FALSE(QFileInfo::exists(t.jenKČtení() + u'/' + SOUBOR)); }},
        // Opening a FIFO for reading and writing never waits; for writing
        // alone, with no reader, it waits unless it is told not to.
        PřípadPotomka{"a FIFO no one reads that may only be written to",
                      PřípadPotomka::BezPráv,
                      [](S t) {
                          EXPECT_EQ(mkfifo(QFile::encodeName(t.fronta()).constData(), 0222), 0);
                          ::chmod(QFile::encodeName(t.fronta()).constData(), 0222);
                          return t.fronta();
                      },
                      std::nullopt,
                      {},
                      false,
                      -1,
                      "nelze otevřít",
                      frontaZůstane},
        // The block is in the file and stays: the player is told it may not be
        // on the disk, not that nothing was saved.
        PřípadPotomka{"syncing to the disk fails", PřípadPotomka::Tady, seStarými, std::nullopt,
                      selžeNaDisku("FSYNC"), true, EIO, "nemusí být uložené na disku",
                      blokZaStarými},
        // Closing reports what a network file system reports late: the block
        // may not be in the file, and the player is told.
        PřípadPotomka{"closing the file fails", PřípadPotomka::Tady, seStarými, std::nullopt,
                      selžeNaDisku("CLOSE"), true, EIO, "soubor nelze zavřít", blokZaStarými},
        // A file whose end cannot be read gets nothing before the block, and
        // the player is told its end went unchecked.
        PřípadPotomka{"a history that may only be written to",
                      PřípadPotomka::BezPráv,
                      [](S t) {
                          jenProZápis(t.soubor(), BEZ_KONCE);
                          return t.soubor();
                      },
                      std::nullopt,
                      {},
                      true,
                      0,
                      "nešlo ověřit",
                      [](S t) { EXPECT_EQ(obsah(t.soubor()), BEZ_KONCE + blokHry()); }},
        PřípadPotomka{"an empty history that may only be written to",
                      PřípadPotomka::BezPráv,
                      [](S t) {
                          jenProZápis(t.soubor(), {});
                          return t.soubor();
                      },
                      std::nullopt,
                      {},
                      true,
                      0,
                      nullptr,
                      [](S t) { EXPECT_EQ(obsah(t.soubor()), blokHry()); }}),
    jménoPřípadu);

// A child process writing one game's block under a file-size limit that lets
// only 10 bytes of it in, held at a point of its writer with the write torn
// and the lock taken, until pusť() lets it go on.
class KrátkýZápisADalšíPisatel : public VDočasnémAdresáři {
protected:
    QString soubor() const { return cesta(SOUBOR); }

    // Starts the writer and waits until it is held; false if it did not get there.
    bool spusťADrž(const char* zastávka) {
        if (!zapiš(soubor(), STARÉ)) return false;
        const rlim_t limit = static_cast<rlim_t>(STARÉ.size() + 10);
        pisatel.setProgram(QCoreApplication::applicationFilePath());
        pisatel.setArguments(
            {QStringLiteral("--zapis-zastav"), QString::fromLatin1(zastávka), soubor()});
        pisatel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pisatel.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = limit;
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(125);
        });
        pisatel.start();
        while (!pisatel.canReadLine())
            if (!pisatel.waitForReadyRead(20000)) return false;
        return pisatel.readLine() == QByteArray("stojí\n");
    }

    // Lets the writer go on; returns what it reported.
    QString pusť() {
        pisatel.write("\n");
        pisatel.closeWriteChannel();
        if (!pisatel.waitForFinished(20000)) {
            pisatel.kill();
            pisatel.waitForFinished(5000);
            ADD_FAILURE() << "the writer did not finish within 20 s";
        }
        EXPECT_EQ(pisatel.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pisatel.exitCode(), 0);
        return QString::fromUtf8(pisatel.readAllStandardOutput());
    }

    void TearDown() override {
        soubor::zastávka = nullptr;
        if (pisatel.state() != QProcess::NotRunning) {
            pisatel.kill();
            pisatel.waitForFinished(5000);
        }
        VDočasnémAdresáři::TearDown();
    }

    QProcess pisatel;
};

// Another copy of the game ends its game while the first one's torn block is
// being cut back: it waits for the lock, and its block is whole at the end of
// the file, with nothing of the torn one before it.
TEST_F(KrátkýZápisADalšíPisatel, DalšíHraPočkáNaZámekAJejíBlokZůstane) {
    ASSERT_TRUE(spusťADrž("pred-odebranim"));

    // The other game in a thread of this process: flock() keeps two opens of
    // the file apart just as two processes. Once it finds the lock taken (or
    // has written, if there were none), the first writer goes on.
    // The first writer goes on only after the other one has found the lock
    // taken several times over: a writer that tried the lock once and then
    // wrote without it would be done before that, after the torn part.
    static std::mutex zámek;
    static std::condition_variable změna;
    static bool čeká;
    static int pokusů;
    bool hotovo = false;
    čeká = false;
    pokusů = 0;
    soubor::zastávka = [](soubor::Zastávka kde) {
        if (kde != soubor::Zastávka::ZámekObsazen) return;
        const std::lock_guard hlídač(zámek);
        if (++pokusů < 5) return;
        čeká = true;
        změna.notify_all();
    };
    const QByteArray druhý = blokHistorie(QStringLiteral("druhá hra"), řádkyČtyřHráčů(",")).bajty;
    ZápisHistorie zápisDruhé;
    std::thread druhá([&] {
        zápisDruhé = připišDoHistorie(druhý, soubor());
        const std::lock_guard hlídač(zámek);
        hotovo = true;
        změna.notify_all();
    });
    {
        std::unique_lock hlídač(zámek);
        EXPECT_TRUE(změna.wait_for(hlídač, std::chrono::seconds(20), [&] {
            return čeká || hotovo;
        })) << "the other game neither waited nor wrote";
        EXPECT_TRUE(čeká) << "the other game wrote after " << pokusů << " tries of the lock";
    }
    const QString první = pusť();
    druhá.join();
    soubor::zastávka = nullptr;

    EXPECT_TRUE(první.startsWith(QStringLiteral("nezapsáno\n"))) << první.toStdString();
    EXPECT_TRUE(první.contains(QStringLiteral("neuložilo nic"))) << první.toStdString();
    EXPECT_TRUE(zápisDruhé.zapsáno) << zápisDruhé.chyba.toStdString();
    EXPECT_EQ(obsah(soubor()).toHex(' ').toStdString(), (STARÉ + druhý).toHex(' ').toStdString());
}

// A program that does not take the lock appends while the torn block waits to
// be cut back: what it appended stays whole, the torn part before it stays
// too, and the player is told so.
TEST_F(KrátkýZápisADalšíPisatel, CiziPřipsanéZůstaneITrhlýZáznam) {
    ASSERT_TRUE(spusťADrž("po-kratkem"));
    const QByteArray cizí("cizí řádek\r\n");
    const int fd = ::open(QFile::encodeName(soubor()).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, cizí.constData(), static_cast<size_t>(cizí.size())), cizí.size());
    ::close(fd);
    const QString první = pusť();

    EXPECT_TRUE(první.startsWith(QStringLiteral("nezapsáno\n"))) << první.toStdString();
    EXPECT_TRUE(první.contains(
        QStringLiteral("Zapsanou část nešlo odebrat, v souboru zůstal neúplný záznam.")))
        << první.toStdString();
    const QByteArray trhlý = blokHry().left(10);
    EXPECT_EQ(obsah(soubor()).toHex(' ').toStdString(),
              (STARÉ + trhlý + cizí).toHex(' ').toStdString());
}

// The system's own format, where it has quoted text of its own ("13 h 05",
// "13:05 hodź."): written as the game writes it and read back, in a child
// whose locale is that one (the reader learns the system's format once).
TEST(DatumHistorie, STextemVeFormátuSystémuSePřečte) {
    const struct {
        const char* místní;
        const char* slovo; // the quoted text the line must hold
    } případy[] = {{"fr_CA.UTF-8", " h "}, {"hsb_DE.UTF-8", "hodź."}};
    for (const auto& p : případy) {
        SCOPED_TRACE(p.místní);
        QProcess dítě;
        QProcessEnvironment prostředí = QProcessEnvironment::systemEnvironment();
        prostředí.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(p.místní));
        dítě.setProcessEnvironment(prostředí);
        dítě.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--datum-systemu")});
        ASSERT_TRUE(dítě.waitForFinished(30000));
        ASSERT_EQ(dítě.exitCode(), 0);
        const QStringList řádky = QString::fromUtf8(dítě.readAllStandardOutput()).split(u'\n');
        ASSERT_GE(řádky.size(), 2);
        EXPECT_TRUE(řádky[0].contains(QString::fromUtf8(p.slovo))) << řádky[0].toStdString();
        EXPECT_EQ(řádky[1].toStdString(), "2026-12-18T13:05:00") << řádky[0].toStdString();
    }
}

// The child of DatumHistorie.STextemVeFormátuSystémuSePřečte: the date line the game writes
// in this process's locale, then that line read back (ISO 8601, or empty).
int datumSystému() {
    const QString řádek =
        datumHistorie(QDateTime(QDate(2026, 12, 18), QTime(13, 5)), QLocale::system());
    const QDateTime kdy = čtiDatum(řádek);
    std::printf("%s\n%s\n", řádek.toUtf8().constData(),
                kdy.isValid() ? kdy.toString(Qt::ISODate).toUtf8().constData() : "");
    return 0;
}
