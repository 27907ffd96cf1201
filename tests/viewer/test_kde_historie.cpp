// Where the viewer finds the history when it is given none: the first place
// that holds it as a file, else the fallback; on Linux the working directory
// before the home folder, on Windows before this account's Documents\Dvojkar.
// And the reader's message names the file the platform's way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ctenar.h"
#include "kde_historie.h"

namespace {

using dvojkar::MístaHistorie;
using dvojkar::najdiHistorii;

const QString JMÉNO = QStringLiteral("Dvojkar.historie.txt");

void soubor(const QString& cesta) {
    QFile f(cesta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(KdeHistorie, PrvníMístoSeSouboremJinakNáhradní) {
    // What the places a, b and the fallback c hold: "f" the history file, "d"
    // a folder of its name, "" nothing; and where the history is taken from.
    struct Případ {
        const char* a;
        const char* b;
        const char* c;
        const char* čekané;
    } případy[] = {
        {"", "", "", "c"},   {"f", "", "", "a"},  {"", "f", "", "b"}, {"f", "f", "f", "a"},
        {"d", "f", "", "b"}, {"d", "", "f", "c"}, {"", "", "f", "c"}, {"", "d", "", "c"},
    };
    for (const Případ& p : případy) {
        QTemporaryDir kořen;
        ASSERT_TRUE(kořen.isValid());
        const QDir k(kořen.path());
        for (const auto& [místo, obsah] : {std::pair{"a", p.a}, {"b", p.b}, {"c", p.c}}) {
            ASSERT_TRUE(k.mkdir(QString::fromLatin1(místo)));
            const QString cesta = k.filePath(QString::fromLatin1(místo) + QLatin1Char('/') + JMÉNO);
            if (QByteArray(obsah) == "f") soubor(cesta);
            if (QByteArray(obsah) == "d") {
                ASSERT_TRUE(QDir().mkdir(cesta));
            }
        }
        const MístaHistorie místa{
            {k.filePath(QStringLiteral("a")), k.filePath(QStringLiteral("b"))},
            k.filePath(QStringLiteral("c"))};
        EXPECT_EQ(najdiHistorii(místa),
                  k.filePath(QString::fromLatin1(p.čekané) + QLatin1Char('/') + JMÉNO))
            << p.a << "|" << p.b << "|" << p.c;
    }
}

#ifdef _WIN32
TEST(KdeHistorie, PracovníAdresářPředDokumenty) {
    int argc = 1;
    char jméno[] = "test_kde_historie";
    char* argv[] = {jméno, nullptr};
    QCoreApplication aplikace(argc, argv);
    QTemporaryDir pracovní;
    ASSERT_TRUE(pracovní.isValid());
    const QString předtím = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pracovní.path()));
    const QString dokumenty = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QStringLiteral("/Dvojkar");
    ASSERT_TRUE(QDir().mkpath(dokumenty));
    const auto hledané = [] { return najdiHistorii(dvojkar::místaHistorie()); };
    const QString vDokumentech = QDir(dokumenty).filePath(JMÉNO);
    const QString vPracovním = QDir(pracovní.path()).filePath(JMÉNO);
    // The build puts the start step spoustec.exe beside this program, as an
    // installation does: with no history anywhere yet, the one the installed
    // game will write.
    ASSERT_TRUE(QFileInfo::exists(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/spoustec.exe")));
    EXPECT_EQ(hledané(), vDokumentech);
    soubor(vDokumentech);
    EXPECT_EQ(hledané(), vDokumentech);
    soubor(vPracovním);
    EXPECT_EQ(hledané(), vPracovním);
    QFile::remove(vDokumentech);
    QDir::setCurrent(předtím);
}
#else
TEST(KdeHistorie, PracovníAdresářPředDomovem) {
    QTemporaryDir pracovní, domov;
    ASSERT_TRUE(pracovní.isValid() && domov.isValid());
    const QString předtím = QDir::currentPath();
    const QByteArray domovPředtím = qgetenv("HOME");
    ASSERT_TRUE(QDir::setCurrent(pracovní.path()));
    qputenv("HOME", QFile::encodeName(domov.path()));
    const auto hledané = [] { return najdiHistorii(dvojkar::místaHistorie()); };
    const QString vDomově = QDir(domov.path()).filePath(JMÉNO);
    const QString vPracovním = QDir(pracovní.path()).filePath(JMÉNO);
    EXPECT_EQ(hledané(), vDomově) << "with none, the home folder";
    soubor(vDomově);
    EXPECT_EQ(hledané(), vDomově);
    soubor(vPracovním);
    EXPECT_EQ(hledané(), vPracovním);
    QDir::setCurrent(předtím);
    qputenv("HOME", domovPředtím);
}
#endif

TEST(KdeHistorie, ZprávaČtenářeJmenujeSouborPoSvém) {
    QTemporaryDir kořen;
    ASSERT_TRUE(kořen.isValid());
    const QString chybí = QDir(kořen.path()).filePath(QStringLiteral("není/") + JMÉNO);
    const QString zpráva = dvojkar::čtiSouborHistorie(chybí).chyba;
    EXPECT_TRUE(zpráva.contains(QStringLiteral("„") + QDir::toNativeSeparators(chybí) +
                                QStringLiteral("“")))
        << zpráva.toStdString();
#ifdef _WIN32
    EXPECT_FALSE(zpráva.contains(QLatin1Char('/'))) << zpráva.toStdString();
#endif
}

} // namespace
