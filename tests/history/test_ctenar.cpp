// The reader of the history file: one small file per shape the file can take,
// each with the exact games and passed-over lines it must yield.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ctenar.h"

using namespace dvojkar;

namespace {

struct Hra {
    int64_t řádek;
    const char* datum; // ISO 8601 when it must be read, otherwise the text kept
    // Chooses which half of the date check `porovnej` makes: the parsed time when true, the text
    // as kept when false.
    bool čitelné;
    std::vector<VýsledekHráče> hráči;
};

// A sample file with everything the reader must make of it. `přeskočené` holds single line numbers
// in ascending order, although the reader reports ranges.
struct Vzorek {
    const char* soubor;
    std::vector<Hra> hry;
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

// Returns nothing because the ASSERT macros need a void function. A failed one leaves just this
// comparison, and the caller goes on with its next sample.
void porovnej(const Historie& h, const Vzorek& v) {
    EXPECT_TRUE(h.chyba.isEmpty()) << h.chyba.toStdString();
    // Must stop here on a difference, as the loop below indexes both lists by the expected size.
    ASSERT_EQ(h.hry.size(), v.hry.size());
    for (size_t i = 0; i < v.hry.size(); ++i) {
        const ZáznamHry& z = h.hry[i];
        const Hra& č = v.hry[i];
        SCOPED_TRACE("game " + std::to_string(i));
        EXPECT_EQ(z.řádek, č.řádek);
        EXPECT_EQ(z.čitelnéDatum(), č.čitelné);
        // The two ways of keeping a date exclude each other: once it is parsed into `kdy`, the raw
        // text must be empty.
        if (č.čitelné) {
            EXPECT_EQ(z.kdy.toString(Qt::ISODate).toStdString(), č.datum);
            EXPECT_TRUE(z.datum.isEmpty());
        } else {
            EXPECT_EQ(z.datum.toStdString(), č.datum);
        }
        ASSERT_EQ(z.početHráčů, static_cast<int>(č.hráči.size()));
        // The expected total is summed from the expected players, so the samples need not state
        // it: 12 of 30 and 24 of 41 make 36 of 71.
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
    // The count is a field of its own beside the ranges, so it is checked separately; the two must
    // agree.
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
          {12, "2026-12-18T15:00:00", true, {{5, 9}}},
          {19, "včera večer", false, {{7, 7}}}},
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

// Nothing that is not a block is taken for one: lines one step away from a
// result line break the block they are in.
TEST(ČtenářHistorie, SkoroVýsledkovéŘádkyNejsouBlok) {
    // The measure is the good line used at the end of this test, where 12 of 30 gives 40,0 %. The
    // twenty-digit score exceeds what int64_t can hold, about 9.2 × 10^18.
    const char* řádky[] = {
        "1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,1 %", // rate does not fit
        "1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,0",   // no %
        "1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,00 %",
        "1. hráč:  body: 12 / pokusy:     = úspěšnost: 40,0 %",
        "1. hráč:  body: 12 / pokusy:   0 = úspěšnost: 40,0 %",
        "1. hráč:  body:  0 / pokusy:  30 = úspěšnost:    – %",
        "11. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,0 %",
        "1. hráč:  body: 99999999999999999999 / pokusy:  30 = úspěšnost: 40,0 %",
        "1 hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,0 %",
    };
    for (const char* řádek : řádky) {
        // The date and total lines are well formed, so a reader that ignored the bad player line
        // could still be tempted to make a game of them.
        const QByteArray bajty = QByteArray("18.12.26 13:05\r\n") + řádek +
                                 "\r\nCelkem :  body: 12 / pokusy:  30 = úspěšnost: 40,0 %\r\n";
        const Historie h = čtiHistorii(bajty);
        EXPECT_TRUE(h.hry.empty()) << řádek;
        // The whole block is given up, not just the bad line: date, player and total make 3.
        EXPECT_EQ(h.přeskočenýchŘádků, 3) << řádek;
    }
    // A total that is not the players' sum.
    const Historie součet =
        čtiHistorii("18.12.26 13:05\r\n1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,0 %\r\n"
                    "2. hráč:  body:  6 / pokusy:  20 = úspěšnost: 30,0 %\r\n"
                    "Celkem :  body: 12 / pokusy:  30 = úspěšnost: 40,0 %\r\n");
    // Each line is valid by itself, but the players add up to 18 of 50 while the total repeats the
    // first player's 12 of 30.
    EXPECT_TRUE(součet.hry.empty());
    EXPECT_EQ(součet.přeskočenýchŘádků, 4);
    // The same block with the right line is one game.
    const Historie h =
        čtiHistorii("18.12.26 13:05\r\n1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,0 %\r\n"
                    "Celkem :  body: 12 / pokusy:  30 = úspěšnost: 40,0 %\r\n");
    // The control case: it shows that the refusals above come from the altered lines and not from
    // the frame around them.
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
