// Helpers of the evaluation tests that touch files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

// Runs the test in a fresh temporary working directory, so the history file
// never lands in the source tree, and goes back afterwards.
class VDočasnémAdresáři : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(adresář.isValid());
        ASSERT_TRUE(QDir::setCurrent(adresář.path()));
    }
    void TearDown() override { QDir::setCurrent(původní); }

    QString cesta(const QString& jméno) const { return adresář.filePath(jméno); }

    QString původní = QDir::currentPath();
    QTemporaryDir adresář;
};

inline QByteArray obsah(const QString& soubor) {
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline bool zapiš(const QString& soubor, const QByteArray& bajty) {
    QFile f(soubor);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bajty) == bajty.size();
}

// Caps the size of files this process may write, as a full quota would, and
// lifts the cap again. Going over fails with EFBIG instead of killing us.
class OmezeníVelikosti {
public:
    explicit OmezeníVelikosti(rlim_t bajtů) {
        getrlimit(RLIMIT_FSIZE, &původní);
        předchozíSignál = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nové = původní;
        nové.rlim_cur = bajtů;
        nastaveno = setrlimit(RLIMIT_FSIZE, &nové) == 0;
    }
    ~OmezeníVelikosti() {
        setrlimit(RLIMIT_FSIZE, &původní);
        std::signal(SIGXFSZ, předchozíSignál);
    }
    OmezeníVelikosti(const OmezeníVelikosti&) = delete;
    OmezeníVelikosti& operator=(const OmezeníVelikosti&) = delete;

    bool nastaveno = false;

private:
    rlimit původní{};
    void (*předchozíSignál)(int) = SIG_DFL;
};
