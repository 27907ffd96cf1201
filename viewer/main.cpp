// Dvojkar – výsledky: the history of the game's results in a table, a summary
// and a chart.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "model_her.h"
#include "okno_vysledku.h"
#include "spusteni.h"

int main(int argc, char* argv[]) {
    dvojkar::ustalČasovéPásmo();
    dvojkar::připravStart("dvojkar-vysledky");
    QApplication aplikace(argc, argv);
    dvojkar::dokončiStart();
    QApplication::setApplicationName(QStringLiteral("dvojkar-vysledky"));
    QApplication::setApplicationVersion(QStringLiteral(DVOJKAR_VERZE));
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar.Vysledky"));
    QApplication::setWindowIcon(dvojkar::ikonaHry());

    QCommandLineParser volby;
    volby.setApplicationDescription(QStringLiteral("Výsledky her Dvojkaru v čase."));
    volby.addHelpOption();
    volby.addVersionOption();
    volby.addPositionalArgument(
        QStringLiteral("soubor"),
#ifdef _WIN32
        QStringLiteral("Soubor historie; jinak Dvojkar.historie.txt v pracovním adresáři, "
                       "a není-li tam, v Dokumentech ve složce Dvojkar, pak ve složce programu."),
#else
        QStringLiteral("Soubor historie; jinak Dvojkar.historie.txt v pracovním adresáři, "
                       "a není-li tam, v domovském adresáři."),
#endif
        QStringLiteral("[soubor]"));
    volby.process(aplikace);
    const QStringList zbytek = volby.positionalArguments();
    if (zbytek.size() > 1) {
        std::fputs("dvojkar-vysledky: zadejte nejvýš jeden soubor historie.\n", stderr);
        return 2;
    }
    const QString soubor = dvojkar::souborKZobrazení(zbytek.isEmpty() ? QString() : zbytek.front());

    dvojkar::OknoVýsledků okno;
    okno.otevři(soubor);
    okno.show();
    // For bench/rychlost.cpp: once the table holds every game and the window
    // has been painted, that moment on the steady clock ("tabulka_ns", the
    // system's monotonic clock); once the summary and the chart are shown as
    // well, the count of games, and the end.
    QTimer měření;
    bool tabulka = false;
    if (qEnvironmentVariableIsSet("DVOJKAR_VYSLEDKY_MERENI")) {
        QObject::connect(&měření, &QTimer::timeout, &okno, [&] {
            if (!tabulka && !okno.sledováníHistorie().čte()) {
                tabulka = true;
                (void)okno.grab();
                std::printf(
                    "tabulka_ns %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()));
            }
            if (okno.čte()) return;
            měření.stop();
            (void)okno.grab();
            std::printf("%d\n", okno.modelHer()->rowCount());
            QCoreApplication::quit();
        });
        měření.start(1);
    }
    // As the game does: Qt 6.4's teardown of a Wayland connection can hang.
    return dvojkar::konec(QApplication::exec());
}
