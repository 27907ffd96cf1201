// The reader of the history file: one small file per shape the file can take,
// each with the exact games and passed-over lines it must yield.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "casova_zona.h"
#include "ctenar.h"
#include "radky.h"
#include "soubor_posix.h"

using namespace dvojkar;

namespace {

struct ČekanáHra {
    int64_t řádek;
    const char* datum; // ISO 8601 when it must be read, otherwise the text kept
    // Chooses which half of the date check `porovnej` makes: the parsed time when true, the text
    // as kept when false.
    bool čitelné;
    std::vector<VýsledekHráče> hráči;
};

struct Vzorek {
    const char* soubor;
    std::vector<ČekanáHra> hry;
    std::vector<int64_t> přeskočené;
    // All lines of the file, not the sum of the other two lists: hand.txt has 4 + 3 + 3 lines in
    // games and 9 passed over, yet 22 here.
    int64_t řádků;
};

// A file that cannot be opened yields this text instead of no bytes. No bytes would agree with
// what empty.txt expects, and a missing sample could go unnoticed.
QByteArray obsah(const QString& jméno) {
    QFile f(QStringLiteral(DVOJKAR_VZORKY "/") + jméno);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("nelze otevřít");
    return f.readAll();
}

// Writes the ranges out line by line; both ends belong to a range, so 5 to 7 gives 5, 6, 7.
std::vector<int64_t> řádkyÚseků(const Historie& h) {
    std::vector<int64_t> r;
    for (const ÚsekŘádků& ú : h.přeskočené)
        for (int64_t n = ú.od; n <= ú.po; ++n) r.push_back(n);
    return r;
}

void porovnej(const Historie& h, const Vzorek& v) {
    EXPECT_TRUE(h.chyba.isEmpty()) << h.chyba.toStdString();
    ASSERT_EQ(h.hry.size(), v.hry.size());
    for (size_t i = 0; i < v.hry.size(); ++i) {
        const ZáznamHry& z = h.hry[i];
        const ČekanáHra& č = v.hry[i];
        SCOPED_TRACE("game " + std::to_string(i));
        EXPECT_EQ(z.řádek, č.řádek);
        EXPECT_EQ(z.čitelnéDatum(), č.čitelné);
        if (č.čitelné) {
            EXPECT_EQ(z.kdy.toString(Qt::ISODate).toStdString(), č.datum);
            EXPECT_TRUE(z.datum.isEmpty());
        } else {
            EXPECT_EQ(z.datum.toStdString(), č.datum);
        }
        ASSERT_EQ(z.početHráčů, static_cast<int>(č.hráči.size()));
        int64_t body = 0, pokusy = 0;
        for (size_t k = 0; k < č.hráči.size(); ++k) {
            EXPECT_EQ(z.hráči[k].body, č.hráči[k].body) << "player " << k + 1;
            EXPECT_EQ(z.hráči[k].pokusy, č.hráči[k].pokusy) << "player " << k + 1;
            body += č.hráči[k].body;
            pokusy += č.hráči[k].pokusy;
        }
        EXPECT_EQ(z.celkem.body, body);
        EXPECT_EQ(z.celkem.pokusy, pokusy);
    }
    EXPECT_EQ(řádkyÚseků(h), v.přeskočené);
    EXPECT_EQ(h.přeskočenýchŘádků, static_cast<int64_t>(v.přeskočené.size()));
    EXPECT_EQ(h.řádků, v.řádků);
}

const std::vector<Vzorek>& vzorky() {
    static const std::vector<Vzorek> v = {
        {"cs_CZ.txt",
         {{1, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
          {5, "2026-12-19T00:00:00", true, {{36, 50}}}},
         {},
         7},
        {"en_US.txt",
         {{1, "2026-12-18T13:05:00", true, {{7, 19}, {29, 31}}},
          {5, "2026-12-19T00:00:00", true, {{0, 0}, {36, 40}}},
          {9, "2027-01-02T00:30:00", true, {{36, 36}}}},
         {},
         11},
        {"de_DE.txt", {{1, "2026-12-18T23:59:00", true, {{10, 20}, {10, 20}, {16, 30}}}}, {}, 5},
        {"C.txt",
         {{1, "2026-12-18T13:05:09", true, {{36, 50}}},
          {4, "2026-12-19T00:00:00", true, {{20, 25}, {16, 25}}}},
         {},
         7},
        {"sk_SK.txt", {{1, "2026-12-18T13:05:00", true, {{5, 9}, {31, 40}}}}, {}, 4},
        {"hu_HU.txt", {{1, "2026-12-18T13:05:00", true, {{5, 9}, {31, 40}}}}, {}, 4},
        {"ciselne.txt",
         {{1, "2026-12-18T13:05:00", true, {{18, 30}, {18, 30}}},
          {5, "2026-12-19T00:00:00", true, {{36, 72}}}},
         {},
         7},
        {"deset.txt",
         {{1,
           "2026-12-18T13:05:00",
           true,
           {{1, 4}, {2, 7}, {3, 10}, {4, 13}, {5, 16}, {6, 19}, {7, 22}, {8, 25}, {0, 3}, {0, 0}}}},
         {},
         12},
        {"torn.txt", {{1, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}}}, {5, 6, 7}, 7},
        {"glued.txt",
         {{1, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
          {7, "2026-12-18T15:20:00", true, {{30, 40}, {6, 20}}}},
         {5, 6, 7},
         10},
        {"glued_total.txt",
         {{1, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
          {4, "2026-12-18T15:20:00", true, {{30, 40}, {6, 20}}}},
         {},
         7},
        {"hand.txt",
         {{2, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
          {12, "2026-12-18T15:00:00", true, {{36, 50}}},
          {19, "včera večer", false, {{36, 36}}}},
         {1, 8, 9, 10, 11, 15, 16, 17, 18},
         22},
        {"utf8.txt",
         {{1, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
          {5, "2026-12-19T20:00:00", true, {{36, 50}}}},
         {},
         7},
        {"empty.txt", {}, {}, 0},
    };
    return v;
}

} // namespace

TEST(ČtenářHistorie, KaždýTvarSouboru) {
    for (const Vzorek& v : vzorky()) {
        SCOPED_TRACE(v.soubor);
        porovnej(
            čtiSouborHistorie(QStringLiteral(DVOJKAR_VZORKY "/") + QString::fromLatin1(v.soubor)),
            v);
    }
}

// The file arrives in pieces cut anywhere, a line end between two reads
// included: the result is the same as in one piece.
TEST(ČtenářHistorie, KusyRozříznutéKdekoliv) {
    // A fixed seed repeats the same cuts on each run, so a failure can be reproduced.
    std::mt19937 náhoda(18);
    for (const Vzorek& v : vzorky()) {
        SCOPED_TRACE(v.soubor);
        const QByteArray bajty = obsah(QString::fromLatin1(v.soubor));
        for (int pokus = 0; pokus < 20; ++pokus) {
            ČtenářHistorie čtenář;
            // For empty.txt the body does not run at all, which tests `dokonči` with no piece
            // added before it.
            for (qsizetype od = 0; od < bajty.size();) {
                // Zero is allowed on purpose of coverage: an empty piece must change nothing.
                const qsizetype n = std::uniform_int_distribution<qsizetype>(0, 9)(náhoda);
                čtenář.přidej(
                    QByteArrayView(bajty.constData() + od, std::min(n, bajty.size() - od)));
                // May step past the end: with 3 bytes left and n = 8 the piece is cut to 3 by
                // std::min, and the loop then ends.
                od += n;
            }
            porovnej(čtenář.dokonči(), v);
        }
    }
}

// A line far longer than any block is passed over as one line, in one piece
// or in many, and the blocks on both sides of it stay whole.
TEST(ČtenářHistorie, ObrovskýŘádek) {
    const QByteArray blok = obsah(QStringLiteral("cs_CZ.txt"));
    const QByteArray bajty = blok + QByteArray(5 << 20, 'x') + "\r\n" + blok;
    const Vzorek čekané{"",
                        {{1, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
                         {5, "2026-12-19T00:00:00", true, {{36, 50}}},
                         {9, "2026-12-18T13:05:00", true, {{12, 30}, {24, 41}}},
                         {13, "2026-12-19T00:00:00", true, {{36, 50}}}},
                        {8},
                        15};
    porovnej(čtiHistorii(bajty), čekané);
    ČtenářHistorie čtenář;
    // At 64 KiB a piece, the 5 MiB line spans at least 80 calls.
    for (qsizetype od = 0; od < bajty.size(); od += 65536)
        čtenář.přidej(
            QByteArrayView(bajty.constData() + od, std::min<qsizetype>(65536, bajty.size() - od)));
    porovnej(čtenář.dokonči(), čekané);
}

// The short formats the reader knows, each with its own date.
TEST(ČtenářHistorie, DatumVeFormátechMístníchNastavení) {
    struct Případ {
        const char* text;
        const char* čekané; // empty: not a date
    };
    // With slashes, a two-digit year means month first and a four-digit year day first. 12 AM is
    // hour 0 and 12 PM is hour 12. The refused texts include a day that does not exist, hours and
    // minutes out of range, and a good date with more text behind it.
    const Případ případy[] = {
        {"18.12.26 13:05", "2026-12-18T13:05:00"},
        {"18.12.26 0:00", "2026-12-18T00:00:00"},
        {"12/18/26 1:05 PM", "2026-12-18T13:05:00"},
        {"12/18/26 12:05 AM", "2026-12-18T00:05:00"},
        {"12/18/26 12:05 PM", "2026-12-18T12:05:00"},
        {"18/12/2026 13:05", "2026-12-18T13:05:00"},
        {"8.12.2026 13:05", "2026-12-08T13:05:00"},
        {"18 Dec 2026 13:05:09", "2026-12-18T13:05:09"},
        {"2026-12-18 13:05", "2026-12-18T13:05:00"},
        {"2026-12-18", "2026-12-18T00:00:00"},
        {"2026. 12. 18. 13:05", "2026-12-18T13:05:00"},
        {"18. 12. 2026 13:05", "2026-12-18T13:05:00"},
        {"31.02.26 13:05", ""},
        {"18.12.26 24:05", ""},
        {"18.12.26 13:65", ""},
        {"12/18/26 13:05 PM", ""},
        {"2026-12-18 13:05 navíc", ""},
        {"", ""},
        {"Celkem", ""},
    };
    for (const Případ& p : případy) {
        const QDateTime kdy = čtiDatum(QString::fromUtf8(p.text));
        // An invalid date becomes an empty string, so one comparison covers both the accepted and
        // the refused texts.
        EXPECT_EQ(kdy.isValid() ? kdy.toString(Qt::ISODate).toStdString() : std::string(), p.čekané)
            << p.text;
    }
}

// A time the clocks skip in the zone the history is read in (a file written
// in another zone) is still the block's date: the moment it names by the
// offset before the change, not a shorter end of the line read as a glued
// block's date.
TEST(ČtenářHistorie, DatumVMezeřeZměnyHodin) {
    if (!VZóně::známá("Europe/Prague")) GTEST_SKIP() << "no tzdata for Europe/Prague";
    const VZóně zóna("Europe/Prague");
    struct Případ {
        const char* datum;
        const char* čekané;
    };
    const Případ případy[] = {
        {"29. 3. 2026 2:30", "2026-03-29T03:30:00"},  {"2026-03-29 02:00", "2026-03-29T03:00:00"},
        {"26. 3. 2051 2:33", "2051-03-26T03:33:00"},  {"3/29/26 2:59 AM", "2026-03-29T03:59:00"},
        {"25. 10. 2026 2:30", "2026-10-25T02:30:00"},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.datum);
        const QByteArray výsledky = "1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n"
                                    "Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n";
        const Historie h =
            čtiHistorii("28. 3. 2026 23:00\r\n" + výsledky + p.datum + "\r\n" + výsledky);
        EXPECT_EQ(h.přeskočenýchŘádků, 0);
        ASSERT_EQ(h.hry.size(), 2u);
        EXPECT_EQ(h.hry[1].řádek, 4);
        EXPECT_EQ(h.hry[1].kdy.toString(Qt::ISODate).toStdString(), p.čekané);
    }
}

// Nothing that is not a block is taken for one: lines one step away from a
// result line break the block they are in.
TEST(ČtenářHistorie, SkoroVýsledkovéŘádkyNejsouBlok) {
    const char* řádky[] = {
        "1. hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,1 %", // rate does not fit
        "1. hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,0",   // no %
        "1. hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,00 %",
        "1. hráč:  body: 36 / pokusy:     = úspěšnost: 40,0 %",
        "1. hráč:  body: 36 / pokusy:   0 = úspěšnost: 40,0 %",
        "1. hráč:  body:  0 / pokusy:  30 = úspěšnost:    – %",
        "11. hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,0 %",
        "1. hráč:  body: 99999999999999999999 / pokusy:  30 = úspěšnost: 40,0 %",
        "1 hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,0 %",
    };
    for (const char* řádek : řádky) {
        const QByteArray bajty = QByteArray("18.12.26 13:05\r\n") + řádek +
                                 "\r\nCelkem :  body: 36 / pokusy:  90 = úspěšnost: 40,0 %\r\n";
        const Historie h = čtiHistorii(bajty);
        EXPECT_TRUE(h.hry.empty()) << řádek;
        EXPECT_EQ(h.přeskočenýchŘádků, 3) << řádek;
    }
    // A total that is not the players' sum.
    const Historie součet =
        čtiHistorii("18.12.26 13:05\r\n1. hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,0 %\r\n"
                    "2. hráč:  body:  0 / pokusy:  20 = úspěšnost:  0,0 %\r\n"
                    "Celkem :  body: 36 / pokusy:  90 = úspěšnost: 40,0 %\r\n");
    EXPECT_TRUE(součet.hry.empty());
    EXPECT_EQ(součet.přeskočenýchŘádků, 4);
    // The same block with the right line is one game.
    const Historie h =
        čtiHistorii("18.12.26 13:05\r\n1. hráč:  body: 36 / pokusy:  90 = úspěšnost: 40,0 %\r\n"
                    "Celkem :  body: 36 / pokusy:  90 = úspěšnost: 40,0 %\r\n");
    EXPECT_EQ(h.hry.size(), 1u);
    EXPECT_EQ(h.přeskočenýchŘádků, 0);
}

// What cannot be read gives a message that names the file; nothing hangs.
TEST(ČtenářHistorie, SouborKterýNelzeČíst) {
    QTemporaryDir adresář;
    ASSERT_TRUE(adresář.isValid());
    const Historie nic = čtiSouborHistorie(adresář.filePath(QStringLiteral("není.txt")));
    EXPECT_TRUE(nic.chyba.contains(QStringLiteral("neexistuje"))) << nic.chyba.toStdString();
    EXPECT_TRUE(nic.chyba.contains(QStringLiteral("není.txt")));
    const Historie složka = čtiSouborHistorie(adresář.path());
    EXPECT_TRUE(složka.chyba.contains(QStringLiteral("adresář"))) << složka.chyba.toStdString();
    // The FIFO is created by a system call, so its name is needed in the file system's encoding.
    const QByteArray roura = QFile::encodeName(adresář.filePath(QStringLiteral("roura")));
    ASSERT_EQ(::mkfifo(roura.constData(), 0600), 0);
    // Nobody has the FIFO open for writing, so a plain blocking open for reading would wait here
    // without end. Reaching the next line is part of the test.
    const Historie r = čtiSouborHistorie(QFile::decodeName(roura));
    EXPECT_TRUE(r.chyba.contains(QStringLiteral("obyčejný soubor"))) << r.chyba.toStdString();
}

namespace {

// A block as the game writes it in the Czech locale, in Windows-1250: the
// date line, the players' lines and the total with its sums.
QByteArray blok(const char* datum, const std::vector<std::pair<int64_t, int64_t>>& hráči) {
    QByteArray b = QByteArray(datum) + "\r\n";
    auto míra = [](int64_t body, int64_t pokusy) -> QByteArray {
        if (pokusy <= 0) return "\x96";
        return QByteArray::fromStdString(zarovnej(úspěšnost(body, pokusy, ","), 5));
    };
    int64_t body = 0, pokusy = 0;
    int i = 0;
    for (const auto& [b1, p1] : hráči) {
        b += QByteArray::number(++i) + ". hr\xE1\xE8:  body: " +
             QByteArray::number(static_cast<qlonglong>(b1)).rightJustified(2) +
             " / pokusy: " + QByteArray::number(static_cast<qlonglong>(p1)).rightJustified(3) +
             " = \xFAsp\xEC\x9Anost:" + míra(b1, p1) + " %\r\n";
        // Wrapped as a writer summing in 64 bits would leave it.
        __builtin_add_overflow(body, b1, &body);
        __builtin_add_overflow(pokusy, p1, &pokusy);
    }
    b += "Celkem :  body: " + QByteArray::number(static_cast<qlonglong>(body)).rightJustified(2) +
         " / pokusy: " + QByteArray::number(static_cast<qlonglong>(pokusy)).rightJustified(3) +
         " = \xFAsp\xEC\x9Anost:" + míra(body, pokusy) + " %\r\n";
    return b;
}

std::vector<int64_t> od(int64_t první, int64_t poslední) {
    std::vector<int64_t> r;
    for (int64_t n = první; n <= poslední; ++n) r.push_back(n);
    return r;
}

} // namespace

// Blocks the game cannot write are damaged lines, whatever their sums and
// rates say; every block it can write is kept, up to the limits of its counts.
TEST(ČtenářHistorie, NevěrohodnéBlokyJsouPoškozenéŘádky) {
    const QByteArray dobrý = blok("19.12.26 10:00", {{36, 50}});
    const ČekanáHra dobráHra{0, "2026-12-19T10:00:00", true, {{36, 50}}};
    struct Případ {
        const char* název;
        QByteArray bajty; // followed by the good block
        std::vector<ČekanáHra> hry;
        std::vector<int64_t> přeskočené;
        int64_t řádků;
    };
    // The most a kept game holds: ten players at the limit, the total ten times it.
    std::vector<std::pair<int64_t, int64_t>> naMezi(10, {0, INT32_MAX});
    naMezi[0].first = 36;
    std::vector<VýsledekHráče> naMeziPřečteno;
    for (const auto& [body, pokusy] : naMezi) naMeziPřečteno.push_back({body, pokusy});
    const QByteArray deset =
        blok("18.12.26 13:05",
             {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {3, 3}, {3, 3}, {3, 3}, {3, 3}});
    QByteArray jedenáct = deset;
    jedenáct.insert(jedenáct.indexOf("Celkem"),
                    "11. hr\xE1\xE8:  body:  0 / pokusy:   0 = \xFAsp\xEC\x9Anost:\x96 %\r\n");
    // A line of exactly the longest length looked at (the CR counted, not the
    // LF), and one byte more.
    auto dlouhý = [](qsizetype délka) {
        QByteArray b = blok("18.12.26 13:05", {{36, 50}});
        const qsizetype konec = b.indexOf("\r\n", b.indexOf("hr"));
        const qsizetype začátek = b.lastIndexOf('\n', konec) + 1;
        b.insert(konec, QByteArray(délka - (konec - začátek) - 1, ' '));
        return b;
    };
    // A date line of exactly the longest length a date line may have, and one more.
    auto dlouhéDatum = [](qsizetype délka) {
        const QByteArray datum = QByteArray(délka - 14, 'x') + "18.12.26 13:05";
        return blok(datum.constData(), {{36, 50}});
    };
    const Případ případy[] = {
        {"more points than attempts, the rate as they give it",
         blok("18.12.26 13:05", {{36, 1}}),
         {},
         od(1, 3),
         3},
        {"the chart's hang: 10^6 points in one attempt",
         blok("18.12.26 13:05", {{1000000, 1}}),
         {},
         od(1, 3),
         3},
        {"more than 36 points", blok("18.12.26 13:05", {{1000000, 2000000}}), {}, od(1, 3), 3},
        {"37 points in all", blok("18.12.26 13:05", {{20, 30}, {17, 30}}), {}, od(1, 4), 4},
        {"35 points in all", blok("18.12.26 13:05", {{35, 50}}), {}, od(1, 3), 3},
        {"no points at all", blok("18.12.26 13:05", {{0, 0}}), {}, od(1, 3), 3},
        {"negative points", blok("18.12.26 13:05", {{-4, 10}, {36, 50}, {4, 10}}), {}, od(1, 5), 5},
        {"negative attempts", blok("18.12.26 13:05", {{0, -5}, {36, 50}}), {}, od(1, 4), 4},
        {"attempts past 32 bits", blok("18.12.26 13:05", {{36, 2147483648}}), {}, od(1, 3), 3},
        {"attempts at the 32-bit limit",
         blok("18.12.26 13:05", {{36, 2147483647}}),
         {{1, "2026-12-18T13:05:00", true, {{36, 2147483647}}}},
         {},
         3},
        {"ten players at the 32-bit limit",
         blok("18.12.26 13:05", naMezi),
         {{1, "2026-12-18T13:05:00", true, naMeziPřečteno}},
         {},
         12},
        {"sums that overflow 64 bits",
         blok("18.12.26 13:05", {{0, INT64_MAX}, {36, 50}}),
         {},
         od(1, 4),
         4},
        {"numbers longer than 64 bits",
         QByteArray("18.12.26 13:05\r\n1. hr\xE1\xE8:  body: 36 / pokusy: 99999999999999999999 = "
                    "\xFAsp\xEC\x9Anost:  0,0 %\r\nCelkem :  body: 36 / pokusy: "
                    "99999999999999999999 = \xFAsp\xEC\x9Anost:  0,0 %\r\n"),
         {},
         od(1, 3),
         3},
        {"ten players",
         deset,
         {{1,
           "2026-12-18T13:05:00",
           true,
           {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}}},
         {},
         12},
        {"an eleventh player", jedenáct, {}, od(1, 13), 13},
        {"a result line of the longest length",
         dlouhý(4096),
         {{1, "2026-12-18T13:05:00", true, {{36, 50}}}},
         {},
         3},
        {"a result line one byte too long", dlouhý(4097), {}, od(1, 3), 3},
        {"a date line of the longest length",
         dlouhéDatum(256),
         {{1, "2026-12-18T13:05:00", true, {{36, 50}}}},
         {1},
         3},
        {"a date line one byte too long", dlouhéDatum(257), {}, od(1, 3), 3},
        {"a UTF-8 copy with a date no format reads",
         QByteArray("ve\xC4\x8D"
                    "er u Nov\xC3\xA1k\xC5\xAF\r\n1. hr\xC3\xA1\xC4\x8D:  body: 36 / pokusy:  50 = "
                    "\xC3\xBAsp\xC4\x9B\xC5\xA1nost: 72,0 %\r\nCelkem :  body: 36 / pokusy:  50 = "
                    "\xC3\xBAsp\xC4\x9B\xC5\xA1nost: 72,0 %\r\n"),
         {{1, "večer u Nováků", false, {{36, 50}}}},
         {},
         3},
        {"the same date in Windows-1250",
         blok("ve\xE8"
              "er u Nov\xE1k\xF9",
              {{36, 50}}),
         {{1, "večer u Nováků", false, {{36, 50}}}},
         {},
         3},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        Vzorek v{"", p.hry, p.přeskočené, p.řádků + 3};
        ČekanáHra další = dobráHra;
        další.řádek = p.řádků + 1;
        v.hry.push_back(další);
        const QByteArray bajty = p.bajty + dobrý;
        porovnej(čtiHistorii(bajty), v);
        // The same in pieces of three bytes.
        ČtenářHistorie čtenář;
        for (qsizetype i = 0; i < bajty.size(); i += 3) čtenář.přidej(bajty.mid(i, 3));
        porovnej(čtenář.dokonči(), v);
    }
}

// A block glued onto a torn line: of the ends of that line that read as a
// date, the one that follows the previous block's date in its format.
TEST(ČtenářHistorie, DatumPřilepenéhoBloku) {
    struct Případ {
        const char* předchozí; // the date of the block before
        const char* trhlý;     // the torn line
        const char* datum;     // the glued block's date line
        const char* čekané;
    };
    const Případ případy[] = {
        // "31.1.26 8:00" reads too, the longest end of the line.
        {"1.1.26 7:00", "1. hr\xE1\xE8:  body: 12 / pokusy:  3", "1.1.26 8:00",
         "2026-01-01T08:00:00"},
        {"18.12.26 13:05", "1. hr\xE1\xE8:  body: 12 / pokusy:  ", "18.12.26 15:20",
         "2026-12-18T15:20:00"},
        // "8.12.26" would step back before the previous block.
        {"10.12.26 9:00", "1. hr\xE1\xE8:  body: 12 / pokusy:  ", "18.12.26 15:20",
         "2026-12-18T15:20:00"},
        {"1.1.26 7:00", "2. hr\xE1\xE8:  body:  1", "2.1.26 8:00", "2026-01-02T08:00:00"},
        {"12/18/26 1:05 PM", "1. hr\xE1\xE8:  body: 12 / pokusy:  1", "12/19/26 9:00 AM",
         "2026-12-19T09:00:00"},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.datum);
        const QByteArray bajty =
            blok(p.předchozí, {{36, 50}}) + p.trhlý + blok(p.datum, {{30, 40}, {6, 20}});
        const Historie h = čtiHistorii(bajty);
        ASSERT_EQ(h.hry.size(), 2u);
        EXPECT_EQ(h.hry[1].kdy.toString(Qt::ISODate).toStdString(), p.čekané);
        EXPECT_EQ(h.hry[1].řádek, 4);
        EXPECT_EQ(řádkyÚseků(h), std::vector<int64_t>{4});
    }
}

// A read called off stops at the next piece and says so.
TEST(ČtenářHistorie, ZrušenéČteníSkončíHned) {
    QTemporaryDir adresář;
    ASSERT_TRUE(adresář.isValid());
    const QString soubor = adresář.filePath(QStringLiteral("velký.txt"));
    QByteArray bajty;
    while (bajty.size() < (qsizetype(8) << 20)) bajty += blok("18.12.26 13:05", {{36, 50}});
    {
        QFile f(soubor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bajty), bajty.size());
    }
    const std::atomic<bool> zrušit{true};
    const Historie zrušená = čtiSouborHistorie(soubor, &zrušit);
    EXPECT_TRUE(zrušená.zrušeno);
    EXPECT_LT(zrušená.přečtenoBajtů, bajty.size() / 2);
    const std::atomic<bool> nerušit{false};
    const Historie celá = čtiSouborHistorie(soubor, &nerušit);
    EXPECT_FALSE(celá.zrušeno);
    EXPECT_EQ(celá.přečtenoBajtů, bajty.size());
    EXPECT_EQ(celá.přeskočenýchŘádků, 0);
}

namespace {

// The reader's look at the name and its open are two steps; the hook between
// them lets a test change what the name is.
struct Záměna {
    static inline QString soubor;
    static inline QString fronta;
    static inline int zastavení = 0;
    static void zaměň(soubor::Zastávka kde) {
        if (kde != soubor::Zastávka::PředOtevřenímKČtení) return;
        ++zastavení;
        if (!fronta.isEmpty())
            ::rename(QFile::encodeName(fronta).constData(), QFile::encodeName(soubor).constData());
    }
};

} // namespace

// A FIFO (or device) under the name is refused before anything opens it; one
// put there between the look and the open is neither waited on nor read. Run
// in a child of this binary, since a reader that waits would never return:
// the child is ended after 20 s and the case fails.
TEST(ČtenářHistorie, RouraMístoSouboruSeNeotevřeANečeká) {
    QTemporaryDir adresář;
    ASSERT_TRUE(adresář.isValid());
    struct Případ {
        const char* název;
        bool záměna; // the FIFO comes between the look and the open
    };
    for (const Případ p :
         {Případ{"a FIFO from the start", false}, Případ{"a FIFO put in between", true}}) {
        SCOPED_TRACE(p.název);
        const QString soubor = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
        const QString fronta = adresář.filePath(QStringLiteral("fronta"));
        QFile::remove(soubor);
        QFile::remove(fronta);
        ASSERT_EQ(::mkfifo(QFile::encodeName(p.záměna ? fronta : soubor).constData(), 0600), 0);
        if (p.záměna) {
            QFile f(soubor);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(blok("18.12.26 13:05", {{36, 50}}));
        }
        const pid_t dítě = ::fork();
        ASSERT_GE(dítě, 0);
        if (dítě == 0) {
            ::alarm(20);
            Záměna::soubor = soubor;
            Záměna::fronta = p.záměna ? fronta : QString();
            soubor::zastávka = &Záměna::zaměň;
            const Historie h = čtiSouborHistorie(soubor);
            // 1: read as a file; 2: the hook ran for a FIFO already seen.
            int kód = 0;
            if (!h.chyba.contains(QStringLiteral("není to obyčejný soubor"))) kód |= 1;
            if (!p.záměna && Záměna::zastavení != 0) kód |= 2;
            ::_exit(kód);
        }
        int stav = 0;
        ASSERT_EQ(::waitpid(dítě, &stav, 0), dítě);
        ASSERT_FALSE(WIFSIGNALED(stav) && WTERMSIG(stav) == SIGALRM)
            << "the reader waited on the FIFO";
        ASSERT_TRUE(WIFEXITED(stav)) << "the child ended by signal " << WTERMSIG(stav);
        EXPECT_EQ(WEXITSTATUS(stav) & 1, 0) << "the FIFO was read as a history";
        EXPECT_EQ(WEXITSTATUS(stav) & 2, 0) << "a FIFO seen at the look was opened";
    }
}

namespace {

void stejné(const Historie& a, const Historie& b) {
    ASSERT_EQ(a.hry.size(), b.hry.size());
    for (size_t i = 0; i < a.hry.size(); ++i) {
        const ZáznamHry& x = a.hry[i];
        const ZáznamHry& y = b.hry[i];
        EXPECT_EQ(x.řádek, y.řádek) << i;
        EXPECT_EQ(x.kdy, y.kdy) << i;
        EXPECT_EQ(x.datum, y.datum) << i;
        ASSERT_EQ(x.početHráčů, y.početHráčů) << i;
        for (int k = 0; k < x.početHráčů; ++k) {
            EXPECT_EQ(x.hráči[size_t(k)].body, y.hráči[size_t(k)].body) << i;
            EXPECT_EQ(x.hráči[size_t(k)].pokusy, y.hráči[size_t(k)].pokusy) << i;
        }
    }
    EXPECT_EQ(řádkyÚseků(a), řádkyÚseků(b));
    EXPECT_EQ(a.přeskočené.size(), b.přeskočené.size());
    EXPECT_EQ(a.přeskočenýchŘádků, b.přeskočenýchŘádků);
    EXPECT_EQ(a.řádků, b.řádků);
    EXPECT_EQ(a.pokračování.bajt, b.pokračování.bajt);
    EXPECT_EQ(a.pokračování.her, b.pokračování.her);
    EXPECT_EQ(a.pokračování.úseků, b.pokračování.úseků);
}

} // namespace

// A file read up to any length and then read on from where that read can go
// on, with whatever came after, gives what one read of the whole file gives:
// torn and glued blocks, damaged lines and line ends cut anywhere included.
TEST(ČtenářHistorie, ČteníOdPokračováníDáTotéž) {
    QByteArray celý;
    for (const Vzorek& v : vzorky()) celý += obsah(QString::fromLatin1(v.soubor));
    celý += blok("1.1.26 7:00", {{36, 50}}) + "1. hr\xE1\xE8:  body: 12 / pokusy:  3" +
            blok("1.1.26 8:00", {{30, 40}, {6, 20}}) + "zbytek bez konce";
    const Historie najednou = čtiHistorii(celý);
    for (qsizetype délka = 0; délka <= celý.size(); délka += 7) {
        SCOPED_TRACE(délka);
        Historie h = čtiHistorii(celý.left(délka));
        ASSERT_LE(h.pokračování.bajt, délka);
        ČtenářHistorie dál(h.pokračování);
        dál.přidej(QByteArrayView(celý).sliced(h.pokračování.bajt));
        připoj(h, dál.dokonči());
        stejné(h, najednou);
        // And once more from the new point, with nothing new: nothing changes.
        ČtenářHistorie znovu(h.pokračování);
        znovu.přidej(QByteArrayView(celý).sliced(h.pokračování.bajt));
        připoj(h, znovu.dokonči());
        stejné(h, najednou);
        if (HasFailure()) break;
    }
}

// The rate is checked without writing it out: every rate the writer gives is
// taken, with either separator, and one tenth off, or padded with a zero, is not.
TEST(ČtenářHistorie, ÚspěšnostSeOvěříPřesně) {
    for (int64_t b = 0; b <= 36; ++b) {
        for (int64_t k = std::max<int64_t>(b, 1); k <= b + 300; k += 1 + k / 50) {
            const std::string dobrá = úspěšnost(b, k, ",");
            auto řádek = [&](const std::string& míra) {
                return QByteArray("18.12.26 13:05\r\n1. hr\xE1\xE8:  body: ") +
                       QByteArray::number(qlonglong(b)) +
                       " / pokusy: " + QByteArray::number(qlonglong(k)) +
                       " = \xFAsp\xEC\x9Anost:" + QByteArray::fromStdString(míra) + " %\r\n" +
                       blok("", {{b, k}, {36 - b, 36 - b}}).mid(2).split('\n').mid(1).join('\n');
            };
            SCOPED_TRACE(std::to_string(b) + " / " + std::to_string(k));
            EXPECT_EQ(čtiHistorii(řádek(dobrá)).hry.size(), 1u);
            EXPECT_EQ(čtiHistorii(řádek(úspěšnost(b, k, "."))).hry.size(), 1u);
            // One tenth off either way (as written for other numbers), a leading zero.
            for (int64_t jinak : {b * 1000 / k - 1, b * 1000 / k + 1}) {
                if (jinak < 0) continue;
                const std::string text =
                    std::to_string(jinak / 10) + "," + std::to_string(jinak % 10);
                if (text == dobrá) continue;
                EXPECT_TRUE(čtiHistorii(řádek(text)).hry.empty()) << text;
            }
            EXPECT_TRUE(čtiHistorii(řádek("0" + dobrá)).hry.empty());
        }
    }
}
