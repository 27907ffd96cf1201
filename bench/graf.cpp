// The chart's cost: the time to build its lines from the games (off the
// window's thread in the viewer), to hand them to the chart (on it) and to
// paint its first frame, at 1,000, 100,000 and 1,000,000 games of four people, for
// each kind of point; the first frame should stay under 10 ms at any size.
//   bench_graf [WIDTH HEIGHT]    (QT_QPA_PLATFORM=offscreen is set if unset)
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graf.h"
#include "jmena.h"
#include "mereni.h"
#include "vzorek.h"

using namespace dvojkar;

namespace {

// Four people over the years, a game every few hours.
std::shared_ptr<Historie> hry(int počet) {
    auto h = std::make_shared<Historie>();
    h->hry.reserve(size_t(počet));
    VzorováHistorie vzorek(
        {.semínko = 7, .krok = 3 * 3600, .odchylek = 11, .hráčůOd = 4, .hráčůDo = 4});
    for (int i = 0; i < počet; ++i) h->hry.push_back(vzorek.další());
    return h;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the viewer starts.
    ustalČasovéPásmo();
    QApplication aplikace(argc, argv);
    const int šířka = argc > 2 ? std::atoi(argv[1]) : 900;
    const int výška = argc > 2 ? std::atoi(argv[2]) : 320;
    const auto lidé = std::make_shared<Lidé>(čtiJména("2000-01-01 1 Petr\n2000-01-01 2 Jana\n"
                                                      "2000-01-01 3 Eva\n2000-01-01 4 Adam\n"));
    std::printf("chart %d x %d, medians of 5\n", šířka, výška);
    std::printf("%10s %-6s %12s %12s %14s %14s %10s\n", "games", "points", "lines ms", "handed ms",
                "first frame ms", "next frame ms", "vertices");
    for (int počet : {1000, 100000, 1000000}) {
        const std::shared_ptr<Historie> h = hry(počet);
        std::vector<int> výběr(static_cast<size_t>(počet));
        for (int i = 0; i < počet; ++i) výběr[size_t(i)] = i;
        const char* const jména[] = {"game", "day", "week", "month"};
        for (int a = 0; a < 4; ++a) {
            std::vector<double> řady, předání, první, další;
            int vrcholů = 0;
            for (int kolo = 0; kolo < 5; ++kolo) {
                Graf g;
                g.resize(šířka, výška);
                QImage obraz(g.size(), QImage::Format_ARGB32_Premultiplied);
                const auto t0 = Hodiny::now();
                Graf::Podklad podklad = Graf::připrav(h, výběr, lidé, static_cast<Agregace>(a));
                const auto t1 = Hodiny::now();
                g.nastav(std::move(podklad));
                const auto t2 = Hodiny::now();
                g.render(&obraz);
                const auto t3 = Hodiny::now();
                g.render(&obraz);
                const auto t4 = Hodiny::now();
                řady.push_back(ms(t1 - t0));
                předání.push_back(ms(t2 - t1));
                první.push_back(ms(t3 - t2));
                další.push_back(ms(t4 - t3));
                vrcholů = g.vrcholůČar();
            }
            std::printf("%10d %-6s %12.1f %12.2f %14.2f %14.2f %10d\n", počet, jména[a],
                        medián(řady), medián(předání), medián(první), medián(další), vrcholů);
        }
    }
    return 0;
}
