// Helpers of the evaluation tests that touch files.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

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

// The test binary run again in a process of its own, in one of the modes of
// main_qt.cpp, as the game would run the code. The child starts with SIGXFSZ
// at its default, whatever this process inherited, so it is the code that
// must keep a file-size limit from killing it. `limit` caps the size of the
// files the child may write (RLIMIT_FSIZE), set in the child before it
// starts; `obal` is a command to run it under; `proměnné` ("NAME=VALUE") are
// set in its environment. With LD_PRELOAD among them, the sanitizer build's
// check that its runtime comes first is turned off for the child.
struct Potomek {
    bool skončil = false;  // within the time given
    bool normálně = false; // exited, not killed by a signal
    int kód = -1;
    QString výstup; // its standard output (with its standard error if asked), UTF-8
};

inline Potomek spusťPotomka(const QStringList& argumenty, std::optional<rlim_t> limit = {},
                            const QStringList& obal = {}, int čekání = 30000,
                            const QStringList& proměnné = {}, bool sChybovým = false) {
    QProcess p;
    if (!proměnné.isEmpty()) {
        QProcessEnvironment prostředí = QProcessEnvironment::systemEnvironment();
        for (const QString& v : proměnné) {
            const qsizetype rovná = v.indexOf(u'=');
            prostředí.insert(v.left(rovná), v.mid(rovná + 1));
            if (v.startsWith(QStringLiteral("LD_PRELOAD=")))
                prostředí.insert(QStringLiteral("ASAN_OPTIONS"),
                                 prostředí.value(QStringLiteral("ASAN_OPTIONS")) +
                                     QStringLiteral(":verify_asan_link_order=0"));
        }
        p.setProcessEnvironment(prostředí);
    }
    QStringList vše = obal.mid(1);
    vše << QCoreApplication::applicationFilePath() << argumenty;
    p.setProgram(obal.isEmpty() ? vše.takeFirst() : obal.first());
    p.setArguments(vše);
    p.setProcessChannelMode(sChybovým ? QProcess::MergedChannels : QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_DFL);
        if (!limit) return;
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = *limit;
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(125);
    });
    p.start();
    Potomek v;
    if (!p.waitForStarted(čekání)) return v;
    v.skončil = p.waitForFinished(čekání);
    if (!v.skončil) {
        p.kill();
        p.waitForFinished(5000);
    }
    v.normálně = p.exitStatus() == QProcess::NormalExit;
    v.kód = p.exitCode();
    v.výstup = QString::fromUtf8(p.readAllStandardOutput());
    return v;
}
