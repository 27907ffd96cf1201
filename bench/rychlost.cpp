// The history reader and the results viewer against a plain reader without
// Qt (prosty_ctenar), on files in the game's exact format (cs_CZ dates, 1-10
// players) of 1,000, 100,000 and 1,000,000 games: each program run as its own
// process, the three taking turns round after round, the wall time and the
// peak memory (wait4's ru_maxrss) of each; the medians and their ratios to the
// plain reader. The two readers also time their read alone, from just before
// the file is opened to the last block checked, and print it as "čtení_ns N";
// its medians and their ratio, without the processes' start, are shown beside.
//   bench_rychlost --prosty PATH --vysledky PATH [--kola N] [--her N,N,...]
// The reader alone is this program run again with --cti FILE; the viewer is
// dvojkar-vysledky with DVOJKAR_VYSLEDKY_MERENI=1 (it quits once the table
// holds every game and the window has been painted), offscreen.
//   bench_rychlost --zapis FILE GAMES   only writes such a file
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ctenar.h"
#include "mereni.h"
#include "vzorek.h"

using namespace dvojkar;

namespace {

// Games of 1-10 players, an evening-like hour or so apart, as the game writes them.
bool napiš(const QString& soubor, int her) {
    QFile f(soubor);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QLocale cs(QStringLiteral("cs_CZ"));
    VzorováHistorie vzorek({});
    QByteArray bajty;
    for (int i = 0; i < her; ++i) {
        bajty += blokHry(vzorek.další(), cs);
        if (bajty.size() > (1 << 20)) {
            if (f.write(bajty) != bajty.size()) return false;
            bajty.clear();
        }
    }
    return f.write(bajty) == bajty.size();
}

// The read alone, as the readers print it (its length), and the moment the
// viewer's table first holds every game (the steady clock's time, which is
// the system's monotonic clock, the same in every process).
constexpr char značkaČtení[] = "čtení_ns ";
constexpr char značkaTabulky[] = "tabulka_ns ";

struct Běh {
    double s = 0;
    double mib = 0;
    double čtení = 0; // seconds, when asked for: the read, or spawn to the full table
    bool ok = false;
};

// With a mark, the program's output is taken through a pipe (it is a few
// lines, well within the pipe's buffer, so it is read once the program has
// ended and the wait is the same as without) and its line with the mark is
// required: čtení_ns gives a length, tabulka_ns a moment, taken from the spawn.
Běh spusť(const std::vector<std::string>& příkaz, const std::vector<std::string>& prostředí,
          const char* značka = nullptr) {
    std::fflush(stdout);
    const bool čtení = značka != nullptr;
    int roura[2] = {-1, -1};
    if (čtení && ::pipe2(roura, O_CLOEXEC) != 0) return {};
    const auto začátek = std::chrono::steady_clock::now();
    const pid_t dítě = ::fork();
    if (dítě == 0) {
        for (const std::string& p : prostředí) ::putenv(const_cast<char*>(p.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : příkaz) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (čtení) {
            if (::dup2(roura[1], STDOUT_FILENO) < 0) _exit(127);
        } else if (!std::getenv("BENCH_STDOUT")) {
            if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
        }
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    Běh b;
    int stav = 0;
    rusage r{};
    const bool počkáno = dítě > 0 && ::wait4(dítě, &stav, 0, &r) == dítě;
    const auto konec = std::chrono::steady_clock::now();
    std::string výstup;
    if (čtení) {
        ::close(roura[1]);
        char kus[4096];
        ssize_t n = 0;
        while (počkáno && (n = ::read(roura[0], kus, sizeof kus)) > 0)
            výstup.append(kus, size_t(n));
        ::close(roura[0]);
    }
    if (!počkáno) return b;
    b.s = std::chrono::duration<double>(konec - začátek).count();
    b.mib = double(r.ru_maxrss) / 1024.0;
    b.ok = WIFEXITED(stav) && WEXITSTATUS(stav) == 0;
    if (čtení) {
        if (std::getenv("BENCH_STDOUT")) std::fputs(výstup.c_str(), stdout);
        const size_t kde = výstup.find(značka);
        b.ok = b.ok && kde != std::string::npos;
        if (!b.ok) return b;
        const double ns = std::atof(výstup.c_str() + kde + std::strlen(značka));
        b.čtení = ns / 1e9;
        if (std::strcmp(značka, značkaTabulky) == 0)
            b.čtení -= std::chrono::duration<double>(začátek.time_since_epoch()).count();
    }
    return b;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--cti") == 0) {
        // As the viewer starts; the read alone is timed from the call that
        // opens the file to its return, once the last block is checked.
        ustalČasovéPásmo();
        QCoreApplication aplikace(argc, argv);
        const QString soubor = QString::fromLocal8Bit(argv[2]);
        const auto začátek = std::chrono::steady_clock::now();
        const Historie h = čtiSouborHistorie(soubor);
        const auto konec = std::chrono::steady_clock::now();
        std::printf("%zu games\n", h.hry.size());
        std::printf(
            "%s%lld\n", značkaČtení,
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(konec - začátek).count()));
        return h.chyba.isEmpty() ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--zapis") == 0) {
        QCoreApplication aplikace(argc, argv);
        return napiš(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3])) ? 0 : 1;
    }
    std::string prostý, prohlížeč;
    int kol = 5;
    std::vector<int> velikosti = {1000, 100000, 1000000};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--prosty") == 0)
            prostý = argv[i + 1];
        else if (std::strcmp(argv[i], "--vysledky") == 0)
            prohlížeč = argv[i + 1];
        else if (std::strcmp(argv[i], "--kola") == 0)
            kol = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--her") == 0) {
            velikosti.clear();
            for (const char* p = argv[i + 1]; *p;) {
                velikosti.push_back(std::atoi(p));
                p = std::strchr(p, ',') ? std::strchr(p, ',') + 1 : p + std::strlen(p);
            }
        }
    }
    if (prostý.empty() || prohlížeč.empty()) {
        std::fprintf(stderr, "usage: bench_rychlost --prosty PATH --vysledky PATH [--kola N] "
                             "[--her N,N,...]\n");
        return 2;
    }
    QCoreApplication aplikace(argc, argv);
    QTemporaryDir adresář;
    char vlastní[4096] = {};
    if (::readlink("/proc/self/exe", vlastní, sizeof vlastní - 1) <= 0) return 1;
    // The whole process of each (spawn to exit) and, in the middle column, the
    // read alone as the two readers time it themselves, without their start.
    std::printf("%9s %9s | %-22s | %-22s | %-27s | %-15s | %-22s\n", "games", "MB",
                "plain reader s / MiB", "reader alone (x plain)", "read in-process (x plain)",
                "table full (x)", "viewer, all shown (x)");
    for (const int her : velikosti) {
        const QString soubor = adresář.filePath(QStringLiteral("h%1.txt").arg(her));
        if (!napiš(soubor, her)) return 1;
        const std::string cesta = QFile::encodeName(soubor).toStdString();
        std::vector<double> tP, tČ, tV, mP, mČ, mV, čP, čČ, tT;
        for (int k = 0; k < kol; ++k) {
            const Běh p = spusť({prostý, cesta}, {}, značkaČtení);
            const Běh č = spusť({vlastní, "--cti", cesta}, {}, značkaČtení);
            const Běh v =
                spusť({prohlížeč, cesta},
                      {"DVOJKAR_VYSLEDKY_MERENI=1", "QT_QPA_PLATFORM=offscreen"}, značkaTabulky);
            if (!p.ok || !č.ok || !v.ok) {
                std::fprintf(stderr, "bench_rychlost: a run failed (%d %d %d)\n", p.ok, č.ok, v.ok);
                return 1;
            }
            tP.push_back(p.s), tČ.push_back(č.s), tV.push_back(v.s);
            mP.push_back(p.mib), mČ.push_back(č.mib), mV.push_back(v.mib);
            čP.push_back(p.čtení), čČ.push_back(č.čtení), tT.push_back(v.čtení);
        }
        const double p = medián(tP);
        const double čp = medián(čP);
        std::printf("%9d %9.1f | %8.3f s %7.1f MiB | %6.3f s %5.2fx %5.0f MiB | %7.2f / %7.2f ms "
                    "%5.2fx | %6.3f s %5.2fx | %6.3f s %5.2fx %5.0f MiB\n",
                    her, double(QFile(soubor).size()) / 1e6, p, medián(mP), medián(tČ),
                    medián(tČ) / p, medián(mČ), čp * 1e3, medián(čČ) * 1e3, medián(čČ) / čp,
                    medián(tT), medián(tT) / p, medián(tV), medián(tV) / p, medián(mV));
        std::fflush(stdout);
        QFile::remove(soubor);
    }
    return 0;
}
