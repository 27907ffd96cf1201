// The names file: its lines good and bad, and who sat where on a date.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "dialog_jmen.h"
#include "jmena.h"

using namespace dvojkar;

namespace {

TEST(Jména, Řádky) {
    struct Případ {
        const char* řádek;
        bool dobrý;
        int místo; // 0: a good line that names nobody
        const char* jméno;
    };
    const Případ případy[] = {
        {"2026-03-01 2 Petr", true, 2, "Petr"},
        {"2026-03-01\t10\tJana Nováková", true, 10, "Jana Nováková"},
        {"  2026-03-01   1   Eva  ", true, 1, "Eva"},
        {"2026-03-01 1 Eva # od března", true, 1, "Eva"},
        {"2026-03-01 1 Eva\r", true, 1, "Eva"},
        {"2026-03-01 01 Eva", true, 1, "Eva"},
        {"2026-03-01 3 Žofie Čeňková", true, 3, "Žofie Čeňková"},
        {"# jen poznámka", true, 0, ""},
        {"", true, 0, ""},
        {"   \t ", true, 0, ""},
        {"2026-03-01 0 Petr", false, 0, ""},
        {"2026-03-01 11 Petr", false, 0, ""},
        {"2026-03-01 -1 Petr", false, 0, ""},
        {"2026-03-01 2", false, 0, ""},
        {"2026-03-01 2 # Petr", false, 0, ""},
        {"2026-03-01 2Petr", false, 0, ""},
        {"2026-02-30 2 Petr", false, 0, ""},
        {"1.3.2026 2 Petr", false, 0, ""},
        {"2026-3-1 2 Petr", false, 0, ""},
        {"2026-03-012 Petr", false, 0, ""},
        {"Petr", false, 0, ""},
        {"2026-03-01 2 \xC3\x28", false, 0, ""},
        {"2026-03-01 2 Pe\x01tr", false, 0, ""},
        {"2026-03-01 2 123456789012345678901234567890123456789012345678901234567890", true, 2,
         "123456789012345678901234567890123456789012345678901234567890"},
        {"2026-03-01 2 1234567890123456789012345678901234567890123456789012345678901", false, 0,
         ""},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.řádek);
        const SouborJmen s = čtiJména(QByteArray(p.řádek) + "\n");
        EXPECT_EQ(s.chybné.empty(), p.dobrý);
        if (!p.dobrý) {
            ASSERT_EQ(s.chybné.size(), 1u);
            EXPECT_EQ(s.chybné[0], 1);
        }
        if (p.místo == 0) {
            EXPECT_TRUE(s.řádky.empty());
            continue;
        }
        ASSERT_EQ(s.řádky.size(), 1u);
        EXPECT_EQ(s.řádky[0].místo, p.místo);
        EXPECT_EQ(s.řádky[0].jméno.toStdString(), p.jméno);
        EXPECT_EQ(s.řádky[0].od, QDate(2026, 3, 1));
    }
}

// Bad lines by their numbers, the rest kept; a byte order mark, CR LF and a
// last line without its end are all fine.
TEST(Jména, ČíslaŠpatnýchŘádků) {
    const SouborJmen s = čtiJména("\xEF\xBB\xBF"
                                  "2026-01-01 1 Petr\r\n"
                                  "nesmysl\r\n"
                                  "\r\n"
                                  "2026-01-01 12 Jana\n"
                                  "2026-01-02 2 Jana");
    EXPECT_EQ(s.chybné, (std::vector<int64_t>{2, 4}));
    ASSERT_EQ(s.řádky.size(), 2u);
    EXPECT_EQ(s.řádky[0].jméno, QStringLiteral("Petr"));
    EXPECT_EQ(s.řádky[1].místo, 2);
}

// Who sat where: a line holds from its date until a later one for the seat;
// of two lines for the same seat and date the later wins; a seat before any
// line, or in a game with no readable date, is the seat.
TEST(Jména, KdoSedělKde) {
    const Lidé lidé(čtiJména("2026-03-01 2 Petr\n"
                             "2026-01-01 1 Jana\n"
                             "2026-05-01 1 Petr\n"
                             "2026-05-01 2 Eva\n"
                             "2026-06-01 3 Adam\n"
                             "2026-06-01 3 Bára\n"));
    ASSERT_EQ(lidé.počet(), 5 + 10);
    EXPECT_EQ(lidé.známáJména(),
              (QStringList{QStringLiteral("Petr"), QStringLiteral("Jana"), QStringLiteral("Eva"),
                           QStringLiteral("Adam"), QStringLiteral("Bára")}));
    struct Případ {
        QDate den;
        const char* čekám[3];
    };
    const Případ případy[] = {
        {QDate(2025, 12, 31), {"1. hráč", "2. hráč", "3. hráč"}},
        {QDate(2026, 1, 1), {"Jana", "2. hráč", "3. hráč"}},
        {QDate(2026, 2, 28), {"Jana", "2. hráč", "3. hráč"}},
        {QDate(2026, 3, 1), {"Jana", "Petr", "3. hráč"}},
        {QDate(2026, 4, 30), {"Jana", "Petr", "3. hráč"}},
        {QDate(2026, 5, 1), {"Petr", "Eva", "3. hráč"}},
        {QDate(2027, 1, 1), {"Petr", "Eva", "Bára"}},
        {QDate(), {"1. hráč", "2. hráč", "3. hráč"}},
    };
    for (const Případ& p : případy) {
        ZáznamHry h;
        h.kdy = p.den.isValid() ? QDateTime(p.den, QTime(20, 0)) : QDateTime();
        h.početHráčů = 3;
        const std::array<int, 10> kdo = lidé.osobyHry(h);
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(lidé.jméno(kdo[size_t(m)]).toStdString(), p.čekám[m])
                << p.den.toString(Qt::ISODate).toStdString() << " " << m;
        // The seats past the game's players are seats.
        EXPECT_EQ(kdo[3], lidé.osobaMísta(3));
    }
}

// One person named for two seats of a game is one of them; the other stays a seat.
TEST(Jména, JedenČlověkDvěMísta) {
    const Lidé lidé(čtiJména("2026-01-01 1 Petr\n2026-01-01 2 Petr\n"));
    ZáznamHry h;
    h.kdy = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
    h.početHráčů = 2;
    const std::array<int, 10> kdo = lidé.osobyHry(h);
    EXPECT_EQ(lidé.jméno(kdo[0]), QStringLiteral("Petr"));
    EXPECT_EQ(lidé.jméno(kdo[1]), QStringLiteral("2. hráč"));
}

TEST(Jména, Soubor) {
    QTemporaryDir složka;
    ASSERT_TRUE(složka.isValid());
    const QString historie = složka.filePath(QStringLiteral("Dvojkar.historie.txt"));
    const QString jména = souborJmenU(historie);
    EXPECT_EQ(jména, složka.filePath(QStringLiteral("Dvojkar.hraci.txt")));
    // None yet: no names and no error.
    SouborJmen s = čtiSouborJmen(jména);
    EXPECT_TRUE(s.chyba.isEmpty());
    EXPECT_TRUE(s.řádky.empty());
    // More than a names file can be: an error, nothing read.
    {
        QFile f(jména);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2026-01-01 1 Petr\n");
        ASSERT_TRUE(f.resize((qint64(1) << 20) + 1));
    }
    s = čtiSouborJmen(jména);
    EXPECT_FALSE(s.chyba.isEmpty());
    EXPECT_TRUE(s.řádky.empty());
    // A folder of that name: an error.
    ASSERT_TRUE(QFile::remove(jména));
    ASSERT_TRUE(QDir().mkdir(jména));
    s = čtiSouborJmen(jména);
    EXPECT_FALSE(s.chyba.isEmpty());
}

} // namespace

namespace {

QByteArray obsah(const QString& soubor) {
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(není)");
}

// The dialog: the names of the date filled in, only the changes appended,
// a name that would not read back refused with the file untouched.
TEST(Jména, DialogPřipíšeZměny) {
    QTemporaryDir složka;
    ASSERT_TRUE(složka.isValid());
    const QString soubor = složka.filePath(QStringLiteral("Dvojkar.hraci.txt"));
    {
        QFile f(soubor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# ručně\n2026-01-01 1 Petr\n2026-01-01 2 Jana");
    }
    const QByteArray předtím = obsah(soubor);
    DialogJmen dialog(soubor, čtiSouborJmen(soubor), 3);
    EXPECT_EQ(dialog.accessibleName(), QStringLiteral("Jména u stolu"));
    dialog.datum()->setDate(QDate(2025, 12, 31));
    EXPECT_EQ(dialog.jméno(0)->text(), QString());
    dialog.datum()->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(dialog.jméno(0)->text(), QStringLiteral("Petr"));
    EXPECT_EQ(dialog.jméno(1)->text(), QStringLiteral("Jana"));
    EXPECT_EQ(dialog.jméno(2)->accessibleName(), QStringLiteral("3. místo"));
    // Nothing changed: nothing written.
    EXPECT_TRUE(dialog.ulož());
    EXPECT_EQ(obsah(soubor), předtím);
    dialog.jméno(2)->setText(QStringLiteral("Eva # host"));
    EXPECT_FALSE(dialog.ulož());
    EXPECT_TRUE(dialog.chyba()->isVisibleTo(&dialog));
    EXPECT_EQ(obsah(soubor), předtím);
    dialog.jméno(0)->setText(QStringLiteral("Jana"));
    dialog.jméno(1)->setText(QStringLiteral("  Petr  "));
    dialog.jméno(2)->setText(QStringLiteral("Eva"));
    EXPECT_TRUE(dialog.ulož());
    EXPECT_EQ(obsah(soubor).toStdString(), předtím.toStdString() +
                                               "\n2026-03-01 1 Jana\n2026-03-01 2 Petr\n"
                                               "2026-03-01 3 Eva\n");
    const SouborJmen zpět = čtiSouborJmen(soubor);
    EXPECT_TRUE(zpět.chybné.empty());
    EXPECT_EQ(zpět.řádky.size(), 5u);
    // No file yet: made.
    const QString nový = složka.filePath(QStringLiteral("nová/Dvojkar.hraci.txt"));
    ASSERT_TRUE(QDir().mkpath(složka.filePath(QStringLiteral("nová"))));
    DialogJmen druhý(nový, čtiSouborJmen(nový), 1);
    druhý.datum()->setDate(QDate(2026, 5, 1));
    druhý.jméno(0)->setText(QStringLiteral("Adam"));
    EXPECT_TRUE(druhý.ulož());
    EXPECT_EQ(obsah(nový), QByteArray("2026-05-01 1 Adam\n"));
    // A folder where it cannot be written: the reason, no file.
    const QString nikam = složka.filePath(QStringLiteral("není/Dvojkar.hraci.txt"));
    DialogJmen třetí(nikam, {}, 1);
    třetí.jméno(0)->setText(QStringLiteral("Adam"));
    EXPECT_FALSE(třetí.ulož());
    EXPECT_TRUE(třetí.chyba()->text().contains(QDir::toNativeSeparators(nikam)));
}

} // namespace
