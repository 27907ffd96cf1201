// The Windows half of the history writer, run as a Windows program (under
// Wine where the suite runs): appending, what it refuses and why, sharing with
// other handles, the lock, and a short write taken back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <windows.h>

#include "historie.h"
#include "soubor.h"

using namespace dvojkar;
using Stav = soubor::Připsání::Stav;

namespace {

const QByteArray BLOK("18.12.2026 13:05\r\n1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n"
                      "Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n");

QByteArray obsah(const QString& soubor) {
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool zapiš(const QString& soubor, const QByteArray& bajty) {
    QFile f(soubor);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bajty) == bajty.size();
}

std::wstring nativně(const QString& soubor) {
    return QDir::toNativeSeparators(soubor).toStdWString();
}

// A handle of some other program on the file.
HANDLE otevřiJinak(const QString& soubor, DWORD sdílení) {
    return ::CreateFileW(nativně(soubor).c_str(), GENERIC_READ | GENERIC_WRITE, sdílení, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The byte the writers lock, far past any end of the file.
OVERLAPPED místoZámku() {
    OVERLAPPED kde{};
    kde.Offset = 0xFFFFFFFE;
    kde.OffsetHigh = 0x7FFFFFFF;
    return kde;
}

// Appends with another handle, as another program that appends would.
bool připišJinak(HANDLE jiný, const QByteArray& bajty) {
    OVERLAPPED naKonec{};
    naKonec.Offset = naKonec.OffsetHigh = 0xFFFFFFFF;
    DWORD n = 0;
    return ::WriteFile(jiný, bajty.constData(), DWORD(bajty.size()), &n, &naKonec);
}

class ZápisVeWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(adresář.isValid()); }
    QString cesta(const QString& jméno) const { return adresář.filePath(jméno); }
    // Another copy of the game holding the writers' lock on the file, in
    // *jiný.
    void zamkniJinak(const QString& soubor, HANDLE* jiný) {
        *jiný = otevřiJinak(soubor, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_NE(*jiný, INVALID_HANDLE_VALUE);
        OVERLAPPED zámek = místoZámku();
        ASSERT_TRUE(::LockFileEx(*jiný, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &zámek));
    }
    QTemporaryDir adresář;
};

} // namespace

// What goes before the block depends on how the file ends.
TEST_F(ZápisVeWindows, PřipisujeNaKonecNaVlastníŘádek) {
    struct Případ {
        const char* název;
        QByteArray předtím; // empty: no file yet
        QByteArray potom;
    };
    const Případ případy[] = {
        {"nový soubor", {}, BLOK},
        {"po celém řádku", "staré\r\n", "staré\r\n" + BLOK},
        {"bez konce řádku", "staré", "staré\r\n" + BLOK},
        {"po samotném CR", "staré\r", "staré\r\n" + BLOK},
        {"po samotném LF", "staré\n", "staré\n" + BLOK},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        const QString soubor = cesta(QString::fromUtf8(p.název) + QStringLiteral(".txt"));
        if (!p.předtím.isEmpty()) {
            ASSERT_TRUE(zapiš(soubor, p.předtím));
        }
        const soubor::Připsání výsledek = soubor::připiš(soubor, BLOK);
        EXPECT_EQ(výsledek.stav, Stav::Zapsáno) << výsledek.chyba;
        EXPECT_EQ(obsah(soubor), p.potom);
        // A second game goes after the first.
        EXPECT_EQ(soubor::připiš(soubor, BLOK).stav, Stav::Zapsáno);
        EXPECT_EQ(obsah(soubor), p.potom + BLOK);
    }
}

// Every way the file cannot be opened: the reason the player reads, in
// Czech, and nothing written anywhere.
TEST_F(ZápisVeWindows, CoNelzeOtevřítHlásíČeskyANechá) {
    const QByteArray STARÉ("staré\r\n");
    struct Případ {
        const char* název;
        std::function<QString()> připrav; // the path to write to
        std::function<void()> uklid;
        const char* důvod;
        QByteArray zůstane; // the file's content afterwards
    };
    HANDLE nesdílený = INVALID_HANDLE_VALUE;
    const Případ případy[] = {
        {"adresář v místě souboru",
         [&] {
             QDir(adresář.path()).mkdir(QStringLiteral("Dvojkar.historie.txt"));
             return cesta(QStringLiteral("Dvojkar.historie.txt"));
         },
         [] {},
         "je to adresář",
         {}},
        {"chybějící adresář",
         [&] { return cesta(QStringLiteral("není/Dvojkar.historie.txt")); },
         [] {},
         "soubor nebo adresář neexistuje",
         {}},
        {"zařízení NUL",
         [] { return QStringLiteral("NUL"); },
         [] {},
         "není to obyčejný soubor",
         {}},
        {"soubor otevřený bez sdílení",
         [&] {
             const QString s = cesta(QStringLiteral("nesdílený.txt"));
             zapiš(s, STARÉ);
             nesdílený = otevřiJinak(s, 0);
             return s;
         },
         [&] { ::CloseHandle(nesdílený); }, "soubor má otevřený jiný program, který ho nesdílí",
         STARÉ},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(p.název);
        const QString soubor = p.připrav();
        const soubor::Připsání výsledek = soubor::připiš(soubor, BLOK);
        EXPECT_EQ(výsledek.stav, Stav::Neotevřen);
        EXPECT_EQ(soubor::důvod(výsledek.chyba), QString::fromUtf8(p.důvod))
            << "error " << výsledek.chyba;
        // The sentence the game shows over the evaluation.
        const ZápisHistorie zápis = připišDoHistorie(BLOK, soubor);
        EXPECT_FALSE(zápis.zapsáno);
        EXPECT_EQ(zápis.chyba, QStringLiteral("Soubor historie „") +
                                   QDir::toNativeSeparators(QFileInfo(soubor).absoluteFilePath()) +
                                   QStringLiteral("“ nelze otevřít: ") +
                                   QString::fromUtf8(p.důvod) + QStringLiteral("."));
        p.uklid();
        EXPECT_EQ(obsah(soubor), p.zůstane);
    }
}

// A read-only file: refused, left as it was. Wine run as root writes to it
// all the same (the attribute is the Linux file's write permission).
TEST_F(ZápisVeWindows, SouborJenProČteníNechá) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    ASSERT_TRUE(zapiš(soubor, "staré\r\n"));
    ASSERT_TRUE(::SetFileAttributesW(nativně(soubor).c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE zkouška = otevřiJinak(soubor, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (zkouška != INVALID_HANDLE_VALUE) {
        ::CloseHandle(zkouška);
        ::SetFileAttributesW(nativně(soubor).c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this system lets a read-only file be written (Wine as root)";
    }
    const soubor::Připsání výsledek = soubor::připiš(soubor, BLOK);
    EXPECT_EQ(výsledek.stav, Stav::Neotevřen);
    EXPECT_EQ(soubor::důvod(výsledek.chyba), QStringLiteral("přístup odepřen"));
    ::SetFileAttributesW(nativně(soubor).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(obsah(soubor), "staré\r\n");
}

// The file shared with another copy of the game or an editor that keeps it
// open: the block goes to the end, after what the other handle wrote.
TEST_F(ZápisVeWindows, SdílenýSJinýmPísařem) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    HANDLE jiný = otevřiJinak(soubor, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(jiný, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    const QByteArray první("jiný\r\n"), druhý("další\r\n");
    ASSERT_TRUE(::WriteFile(jiný, první.constData(), DWORD(první.size()), &n, nullptr));
    EXPECT_EQ(soubor::připiš(soubor, BLOK).stav, Stav::Zapsáno);
    // The other handle's pointer is still at 6: its next write goes over the
    // block, unless it appends as well; this one does.
    ASSERT_TRUE(připišJinak(jiný, druhý));
    ::CloseHandle(jiný);
    EXPECT_EQ(obsah(soubor), první + BLOK + druhý);
}

// Another copy holding the lock: the writer waits for it, so it sees what
// that copy appended meanwhile; the locked byte lies past the data, so a
// reader that knows nothing of the lock reads the file all along.
TEST_F(ZápisVeWindows, ZámekČekáAleNevadíČtení) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    ASSERT_TRUE(zapiš(soubor, "staré\r\n"));
    HANDLE jiný = INVALID_HANDLE_VALUE;
    ASSERT_NO_FATAL_FAILURE(zamkniJinak(soubor, &jiný));

    soubor::Připsání výsledek;
    std::thread písař([&] { výsledek = soubor::připiš(soubor, BLOK); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(obsah(soubor), "staré\r\n");
    EXPECT_TRUE(připišJinak(jiný, "bez konce"));
    OVERLAPPED zámek = místoZámku();
    ::UnlockFileEx(jiný, 0, 1, 0, &zámek);
    písař.join();
    ::CloseHandle(jiný);
    EXPECT_EQ(výsledek.stav, Stav::Zapsáno);
    EXPECT_EQ(obsah(soubor), "staré\r\nbez konce\r\n" + BLOK);
}

// A lock that is never let go: the wait ends and the block is written all
// the same.
TEST_F(ZápisVeWindows, ZámekNaPořádNezdrží) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    HANDLE jiný = INVALID_HANDLE_VALUE;
    ASSERT_NO_FATAL_FAILURE(zamkniJinak(soubor, &jiný));
    // Were the wait unbounded, this call would never return while the lock
    // stands (the suite's time-out ends such a run).
    EXPECT_EQ(soubor::připiš(soubor, BLOK).stav, Stav::Zapsáno);
    ::CloseHandle(jiný);
    EXPECT_EQ(obsah(soubor), BLOK);
}

// Run with DVOJKAR_LIMIT_SOUBORU=N when the file system takes at most N
// bytes a file (a file-size limit under Wine): the block does not fit, and
// what got in is taken back.
TEST_F(ZápisVeWindows, KrátkýZápisSeOdebere) {
    const char* limit = std::getenv("DVOJKAR_LIMIT_SOUBORU");
    if (!limit) GTEST_SKIP() << "runs only with DVOJKAR_LIMIT_SOUBORU, under a file-size limit";
    const qsizetype n = std::atoll(limit);
    ASSERT_GT(n, 10);
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray staré(n - 10, 'x');
    ASSERT_TRUE(zapiš(soubor, staré + "\r\n"));
    const soubor::Připsání výsledek = soubor::připiš(soubor, BLOK);
    EXPECT_EQ(výsledek.stav, Stav::Částečně);
    EXPECT_EQ(výsledek.zapsáno, 8);
    EXPECT_EQ(výsledek.celkem, BLOK.size());
    EXPECT_TRUE(výsledek.odebráno);
    EXPECT_EQ(obsah(soubor), staré + "\r\n");
}

// The reader's Windows half: the whole file in pieces, also while another
// handle appends to it; what is not a file on a disk is refused.
TEST_F(ZápisVeWindows, ČteníCeléhoSouboruAOdmítnutí) {
    const QString soubor = cesta(QStringLiteral("Dvojkar.historie.txt"));
    const QByteArray velký = QByteArray(3 << 20, 'x') + BLOK;
    ASSERT_TRUE(zapiš(soubor, velký));
    HANDLE jiný = otevřiJinak(soubor, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(jiný, INVALID_HANDLE_VALUE);
    QByteArray přečteno;
    int kusů = 0;
    EXPECT_EQ(soubor::čti(soubor,
                          [&](QByteArrayView kus) {
                              přečteno += kus;
                              ++kusů;
                              return true;
                          }),
              0);
    ::CloseHandle(jiný);
    EXPECT_EQ(přečteno, velký);
    EXPECT_GT(kusů, 1);
    // Stopped by the caller after the first piece.
    kusů = 0;
    EXPECT_EQ(soubor::čti(soubor, [&](QByteArrayView) { return ++kusů < 1; }), 0);
    EXPECT_EQ(kusů, 1);

    QDir(adresář.path()).mkdir(QStringLiteral("adresář"));
    const auto nic = [](QByteArrayView) { return true; };
    EXPECT_EQ(soubor::čti(cesta(QStringLiteral("adresář")), nic), soubor::JE_ADRESÁŘ);
    EXPECT_EQ(soubor::čti(QStringLiteral("NUL"), nic), soubor::NENÍ_SOUBOR);
    const int chybí = soubor::čti(cesta(QStringLiteral("není.txt")), nic);
    EXPECT_EQ(soubor::důvod(chybí), QStringLiteral("soubor nebo adresář neexistuje")) << chybí;
}

// Which file a name stands for: the same by its volume and file ID under
// another hard link, another file of the same content is not, a missing one
// is none; reading from an offset starts there.
TEST_F(ZápisVeWindows, TotožnostSouboruAČteníOdMísta) {
    const QString a = cesta(QStringLiteral("a.txt"));
    const QString b = cesta(QStringLiteral("b.txt"));
    const QString odkaz = cesta(QStringLiteral("tvrdý.txt"));
    ASSERT_TRUE(zapiš(a, "stejné\r\n"));
    ASSERT_TRUE(zapiš(b, "stejné\r\n"));
    ASSERT_TRUE(::CreateHardLinkW(QDir::toNativeSeparators(odkaz).toStdWString().c_str(),
                                  QDir::toNativeSeparators(a).toStdWString().c_str(), nullptr));
    const soubor::StavSouboru sa = soubor::stavSouboru(a);
    ASSERT_TRUE(sa.existuje);
    EXPECT_EQ(sa.velikost, 9);
    EXPECT_TRUE(sa.stejnýSoubor(soubor::stavSouboru(odkaz)));
    EXPECT_FALSE(sa.stejnýSoubor(soubor::stavSouboru(b)));
    EXPECT_FALSE(soubor::stavSouboru(cesta(QStringLiteral("není.txt"))).existuje);
    QByteArray přečteno;
    soubor::StavSouboru otevřený;
    EXPECT_EQ(soubor::čti(
                  a,
                  [&](QByteArrayView kus) {
                      přečteno += kus;
                      return true;
                  },
                  3, &otevřený),
              0);
    EXPECT_EQ(přečteno, QByteArray("jn\xC3\xA9\r\n"));
    EXPECT_TRUE(otevřený.stejnýSoubor(sa));
}
