// The viewer with a long history: the time to read a history of 100,000 games
// and show it (table, summary, chart painted), as a ratio to showing an empty
// history in the same run; the reader alone; and the memory the games take.
//   bench_vysledky [GAMES]      (QT_QPA_PLATFORM=offscreen is set if unset)
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ctenar.h"
#include "historie.h"
#include "mereni.h"
#include "model_her.h"
#include "okno_vysledku.h"
#include "radky.h"
#include "vzorek.h"

using namespace dvojkar;

namespace {

long rssKiB() {
    std::ifstream f("/proc/self/statm");
    long celkem = 0, rezidentní = 0;
    f >> celkem >> rezidentní;
    return rezidentní * (sysconf(_SC_PAGESIZE) / 1024);
}

// Games of two to four players, one an evening-like hour apart, as the game writes them.
QByteArray historie(int her) {
    const QLocale cs(QStringLiteral("cs_CZ"));
    VzorováHistorie vzorek({.hráčůOd = 2, .hráčůDo = 4, .náhodně = false});
    QByteArray bajty;
    for (int i = 0; i < her; ++i) bajty += blokHry(vzorek.další(), cs);
    return bajty;
}

// From making the window to everything painted once; and the longest the
// window's thread was busy at a time meanwhile, after the window was shown.
double ukaž(const QString& soubor, double* nejdelšíKrok = nullptr) {
    const auto začátek = Hodiny::now();
    {
        OknoVýsledků okno;
        okno.otevři(soubor);
        okno.show();
        double nejdelší = 0;
        while (okno.čte()) {
            const auto krok = Hodiny::now();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            nejdelší = std::max(nejdelší, ms(Hodiny::now() - krok));
        }
        if (nejdelšíKrok) *nejdelšíKrok = nejdelší;
        // Everything painted once: the table, the summary, the chart.
        (void)okno.grab();
    }
    return ms(Hodiny::now() - začátek);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the viewer starts.
    ustalČasovéPásmo();
    QApplication aplikace(argc, argv);
    const int her = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir adresář;
    const QString prázdný = adresář.filePath(QStringLiteral("prazdna.txt"));
    const QString velký = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
    QFile(prázdný).open(QIODevice::WriteOnly);
    {
        QFile f(velký);
        if (!f.open(QIODevice::WriteOnly) || f.write(historie(her)) < 0) return 1;
    }
    std::printf("history: %d games, %.1f MB\n", her, QFileInfo(velký).size() / 1e6);

    // Memory: the games as the reader keeps them.
    const long předtím = rssKiB();
    const auto čtení = Hodiny::now();
    Historie h = čtiSouborHistorie(velký);
    const double msČtení = ms(Hodiny::now() - čtení);
    const long potom = rssKiB();
    if (static_cast<int>(h.hry.size()) != her || h.přeskočenýchŘádků != 0) {
        std::fprintf(stderr, "read %zu games, %lld lines passed over\n", h.hry.size(),
                     static_cast<long long>(h.přeskočenýchŘádků));
        return 1;
    }
    std::printf("reader alone: %.1f ms; memory %.0f bytes per game (sizeof %zu)\n", msČtení,
                (potom - předtím) * 1024.0 / her, sizeof(ZáznamHry));
    h = Historie{};

    ukaž(prázdný); // warm-up: fonts, styles, the first window
    std::vector<double> prázdné, plné, kroky;
    for (int i = 0; i < 5; ++i) {
        prázdné.push_back(ukaž(prázdný));
        double krok = 0;
        plné.push_back(ukaž(velký, &krok));
        kroky.push_back(krok);
    }
    const double a = medián(prázdné), b = medián(plné);
    std::printf("show, median of 5: empty history %.1f ms, %d games %.1f ms, ratio %.1f; the "
                "window's thread busy for at most %.1f ms at a time\n",
                a, her, b, b / a, medián(kroky));

    // A game appended while the window is open: from the write to the table
    // holding it, and the longest the window's thread was busy meanwhile.
    {
        OknoVýsledků okno;
        okno.otevři(velký);
        okno.show();
        while (okno.čte()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        std::vector<double> doby, zdržení;
        const QLocale cs(QStringLiteral("cs_CZ"));
        for (int i = 0; i < 5; ++i) {
            const int předtím = okno.modelHer()->rowCount();
            const auto zápis = Hodiny::now();
            připišDoHistorie(blokHistorie(řádekData(QDateTime::currentDateTime(), cs),
                                          {řádekHráče(1, 36, 50, ","), řádekCelkem(36, 50, ",")})
                                 .bajty,
                             velký);
            double nejdelší = 0;
            while (okno.modelHer()->rowCount() == předtím) {
                const auto krok = Hodiny::now();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                nejdelší = std::max(nejdelší, ms(Hodiny::now() - krok));
            }
            doby.push_back(ms(Hodiny::now() - zápis));
            zdržení.push_back(nejdelší);
        }
        std::printf("a game appended, median of 5: shown after %.1f ms, the window's thread busy "
                    "for at most %.1f ms at a time\n",
                    medián(doby), medián(zdržení));
    }
    return 0;
}
