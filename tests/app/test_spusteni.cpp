// The start-up guard's held messages: Qt's own threads can log while the main
// thread is still making the application, so messages come in from several
// threads at once; every one of them must come out once the application
// stands, each whole.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QtGlobal>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "spusteni.h"

using namespace dvojkar;

namespace {

TEST(ZadrženéZprávy, ZprávyZMnohaVlákenVyjdouVšechnyCelé) {
    constexpr int VLÁKEN = 8, ZPRÁV = 2000;
    připravStart();
    std::vector<std::thread> vlákna;
    for (int v = 0; v < VLÁKEN; ++v)
        vlákna.emplace_back([v] {
            for (int i = 0; i < ZPRÁV; ++i) qWarning("vlakno %d zprava %d", v, i);
        });
    for (std::thread& v : vlákna) v.join();
    testing::internal::CaptureStderr();
    dokončiStart();
    const std::string výstup = testing::internal::GetCapturedStderr();

    std::set<std::string> řádky;
    std::istringstream čtení(výstup);
    for (std::string ř; std::getline(čtení, ř);) řádky.insert(ř);
    int chybí = 0;
    for (int v = 0; v < VLÁKEN; ++v)
        for (int i = 0; i < ZPRÁV; ++i)
            chybí += !řádky.count("vlakno " + std::to_string(v) + " zprava " + std::to_string(i));
    EXPECT_EQ(chybí, 0) << "of " << VLÁKEN * ZPRÁV << " messages";
    EXPECT_EQ(řádky.size(), static_cast<std::size_t>(VLÁKEN * ZPRÁV)) << "garbled lines";
}

// Qt's own texts in the programs are Czech once the application stands: the
// standard buttons' texts (as QDialogButtonBox and QMessageBox take them) and
// the lines of --help, as Qt itself makes them. On Windows the file comes from
// translations/ beside the program, elsewhere from Qt's own folder.
TEST(PřekladQt, VlastníTextyQtJsouČesky) {
    int argc = 1;
    char jméno[] = "test_spusteni";
    char* argv[] = {jméno, nullptr};
    připravStart();
    QCoreApplication aplikace(argc, argv);
    dokončiStart();

    struct Případ {
        const char* text;
        const char* čekaný;
    };
    for (const Případ& p :
         {Případ{"Cancel", "Zrušit"}, Případ{"Close", "Zavřít"}, Případ{"Save", "Uložit"}})
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", p.text).remove(QLatin1Char('&')),
                  QString::fromUtf8(p.čekaný));
    QCommandLineParser volby;
    volby.addHelpOption();
    volby.addPositionalArgument(QStringLiteral("soubor"), QStringLiteral("Soubor."));
    const QString nápověda = volby.helpText();
    for (const char* čekaný : {"Použití:", "Volby:", "Argumenty:"})
        EXPECT_TRUE(nápověda.contains(QString::fromUtf8(čekaný))) << nápověda.toStdString();
}

} // namespace
