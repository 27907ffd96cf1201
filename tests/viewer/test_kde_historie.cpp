// Where the viewer finds the history when it is given none: the first place
// that holds it as a file, else the fallback; and on this platform the working
// directory before the home folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace
