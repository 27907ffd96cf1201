// What one event costs: the rules alone (a screen that does nothing), the rules
// drawing on the board's backing image, and the whole window with its labels
// and the repaint of what changed; plus a whole game played with perfect
// memory. Every benchmark also reports the heap allocations per event.
//
// Each case starts from a state set up once, makes its event and then puts the
// record back as it was before the event with a few plain stores, so every
// iteration makes the same event from the same state. With the null screen the
// stores are timed with the event (they cost a few nanoseconds); where the
// screen is real, each event is timed on its own and the screen is put back
// outside the timing, so that a label never already shows the text the event
// writes.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <new>

#include "hra.h"
#include "okno.h"
#include "plocha.h"

using namespace dvojkar;

// Every heap allocation of the process, Qt's included, passes through these.
namespace {

// The CPU time of this thread, in microseconds. The benchmarks on manual time
// time only the event and its repaint; Google Benchmark's CPU column there
// covers the whole iteration, the untimed restore of the state included, so
// each of them also reports the CPU time of its timed part, as "cpu_us".
double cpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

} // namespace

namespace {
unsigned long alokací = 0;
}

extern "C" {
void* __libc_malloc(size_t) noexcept;
void* __libc_calloc(size_t, size_t) noexcept;
void* __libc_realloc(void*, size_t) noexcept;
void* __libc_memalign(size_t, size_t) noexcept;
void __libc_free(void*) noexcept;

void* malloc(size_t n) noexcept {
    ++alokací;
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t velikost) noexcept {
    ++alokací;
    return __libc_calloc(n, velikost);
}
void* realloc(void* p, size_t n) noexcept {
    ++alokací;
    return __libc_realloc(p, n);
}
void* memalign(size_t zarovnání, size_t n) noexcept {
    ++alokací;
    return __libc_memalign(zarovnání, n);
}
void* aligned_alloc(size_t zarovnání, size_t n) noexcept {
    ++alokací;
    return __libc_memalign(zarovnání, n);
}
int posix_memalign(void** p, size_t zarovnání, size_t n) noexcept {
    ++alokací;
    *p = __libc_memalign(zarovnání, n);
    return *p ? 0 : ENOMEM;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}

namespace {

constexpr Barva BARVA_OKNA = rgb(239, 239, 239);

// A screen that does nothing; the rules reach it through a reference to the
// interface from another library, so no call can be left out.
class NicNeukazuje : public Obrazovka {
public:
    void smažPlochu() override {}
    void vyplň(int, int, int, int, Barva) override {}
    void tiskni(int, int, char, Barva) override {}
    void textBodů(int, std::string_view) override {}
    void tučnéBody(int, bool) override {}
    void viditelnéBody(int, bool) override {}
    void textZprávy(std::string_view) override {}
    void pozadíZprávy(Barva) override {}
    void povolVolič(bool) override {}
    void pípni() override {}
    void ukažVyhodnocení(std::function<void()> zavřeno) override {
        ++vyhodnocení;
        zavřeno();
    }
    int vyhodnocení = 0;
};

// The board surface alone: the rules draw on its backing image, the rest of
// the window is left out.
class JenPlocha : public Obrazovka {
public:
    Plocha plocha;
    void smažPlochu() override { plocha.smaž(); }
    void vyplň(int x, int y, int š, int v, Barva b) override { plocha.vyplň(x, y, š, v, b); }
    void tiskni(int x, int y, char z, Barva b) override { plocha.tiskni(x, y, z, b); }
    void textBodů(int, std::string_view) override {}
    void tučnéBody(int, bool) override {}
    void viditelnéBody(int, bool) override {}
    void textZprávy(std::string_view) override {}
    void pozadíZprávy(Barva) override {}
    void povolVolič(bool) override {}
    void pípni() override {}
    void ukažVyhodnocení(std::function<void()> zavřeno) override {
        ++vyhodnocení;
        zavřeno();
    }
    int vyhodnocení = 0;
};

// The real window, shown on the offscreen platform. The evaluation of a
// finished game is skipped (it waits for the player), and the beep is left
// out: the sound is the platform's, not the program's.
class OknoBezČekání : public Okno {
public:
    void pípni() override { ++pípnutí; }
    void ukažVyhodnocení(std::function<void()> zavřeno) override {
        ++vyhodnocení;
        zavřeno();
    }
    int vyhodnocení = 0;
};

// Each environment: the game, how to finish what an event leaves for the
// event loop, and whether the event is timed alone.
// The rules on a screen of their own: one that does nothing, or the board's
// backing image.
template <class O, bool zvlášť> struct SObrazovkou {
    static constexpr bool zvlášťČas = zvlášť;
    O obrazovka;
    Hra hra{obrazovka};
    SObrazovkou() { hra.spusť(BARVA_OKNA); }
    Obrazovka& plátno() { return obrazovka; }
    int vyhodnocení() const { return obrazovka.vyhodnocení; }
    void hráčů(int n) { hra.nastav_počet_hráčů(n); }
    void klávesa(int kód) { hra.klávesa(kód); }
    void klik(float x, float y) { hra.klik(x, y); }
    void dokresli() {}
};
using SNulou = SObrazovkou<NicNeukazuje, false>;
using SPlochou = SObrazovkou<JenPlocha, true>;

// Sums the area of the board that paint events repaint.
class MěřičPřekreslení : public QObject {
public:
    unsigned long bodů = 0;
    bool eventFilter(QObject*, QEvent* událost) override {
        if (událost->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(událost)->region())
                bodů += static_cast<unsigned long>(r.width() * r.height());
        return false;
    }
};

struct SOknem {
    static constexpr bool zvlášťČas = true;
    OknoBezČekání okno;
    Hra& hra = okno.hra;
    MěřičPřekreslení měřič;
    SOknem() {
        okno.show();
        // The window system's events (the expose among them) come only
        // through the event loop.
        while (!okno.windowHandle() || !okno.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        okno.plocha->installEventFilter(&měřič);
    }
    unsigned long překreslenoPlochy() const { return měřič.bodů; }
    Obrazovka& plátno() { return okno; }
    int vyhodnocení() const { return okno.vyhodnocení; }
    void hráčů(int n) { okno.PočetHráčůScroll->setValue(n); }
    // Input reaches the board as Qt events, through the widget's own handlers.
    void klávesa(int kód) {
        QKeyEvent stisk(QEvent::KeyPress, qtKlávesa(kód), Qt::NoModifier);
        QCoreApplication::sendEvent(okno.plocha, &stisk);
    }
    void klik(float x, float y) {
        const QPointF bod(x, y);
        QMouseEvent stisk(QEvent::MouseButtonPress, bod, okno.plocha->mapToGlobal(bod),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(okno.plocha, &stisk);
    }
    static int qtKlávesa(int kód) {
        switch (kód) {
        case KlávesaEnter:
            return Qt::Key_Return;
        case KlávesaVpravo:
            return Qt::Key_Right;
        case KlávesaDolů:
            return Qt::Key_Down;
        case KlávesaN:
            return Qt::Key_N;
        default:
            return Qt::Key_Shift; // a key that only settles
        }
    }
    // The repaint of whatever the event changed, as the event loop would do it.
    void dokresli() { QCoreApplication::sendPostedEvents(); }
};

// Times `událost` from the same state on every iteration; `vrať` puts the
// record back, `vraťObrazovku` the screen (only where the screen is real).
template <class P, class U, class V, class O>
void opakuj(benchmark::State& st, P& p, U událost, V vrať, O vraťObrazovku, int událostí = 1) {
    unsigned long alokacíCelkem = 0, překreslenoCelkem = 0;
    double cpuCelkem = 0;
    constexpr bool měříPřekreslení = requires {
        p.překreslenoPlochy();
    };
    for (auto _ : st) {
        if constexpr (P::zvlášťČas) {
            unsigned long b0 = 0;
            if constexpr (měříPřekreslení) b0 = p.překreslenoPlochy();
            const unsigned long a0 = alokací;
            const double c0 = cpuUs();
            const auto t0 = std::chrono::steady_clock::now();
            událost();
            p.dokresli();
            const auto t1 = std::chrono::steady_clock::now();
            cpuCelkem += cpuUs() - c0;
            alokacíCelkem += alokací - a0;
            if constexpr (měříPřekreslení) překreslenoCelkem += p.překreslenoPlochy() - b0;
            st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            vrať();
            vraťObrazovku();
            p.dokresli();
        } else {
            const unsigned long a0 = alokací;
            událost();
            vrať();
            alokacíCelkem += alokací - a0;
        }
    }
    st.counters["allocs/event"] = benchmark::Counter(static_cast<double>(alokacíCelkem) / událostí,
                                                     benchmark::Counter::kAvgIterations);
    if constexpr (P::zvlášťČas)
        st.counters["cpu_us"] = benchmark::Counter(cpuCelkem, benchmark::Counter::kAvgIterations);
    if (událostí != 1) st.counters["events"] = událostí;
    // Board pixels repainted on screen per event (a cell is 14 x 20 = 280).
    if constexpr (měříPřekreslení)
        st.counters["board_px/event"] = benchmark::Counter(
            static_cast<double>(překreslenoCelkem) / událostí, benchmark::Counter::kAvgIterations);
}

void nic() {}

// Moves the cursor to (a, b) with keys, as a player would.
void kurzorNa(Hra& h, int a, int b) {
    while (h.m.řádek != a) h.klávesa(KlávesaDolů);
    while (h.m.sloupec != b) h.klávesa(KlávesaVpravo);
}

// The other cell with the same card as (a, b).
std::pair<int, int> druhá(const Modul& m, int a, int b) {
    for (int r = 0; r < ŘÁDKŮ; ++r)
        for (int c = 0; c < SLOUPCŮ; ++c)
            if ((r != a || c != b) && m.karty[r][c] == m.karty[a][b]) return {r, c};
    std::abort();
}

// A face-down cell whose card differs from (a, b).
std::pair<int, int> jiná(const Modul& m, int a, int b) {
    for (int r = ŘÁDKŮ - 1; r >= 0; --r)
        for (int c = SLOUPCŮ - 1; c >= 0; --c)
            if (m.karty[r][c] != m.karty[a][b] && m.odkryté[r][c] == RUB) return {r, c};
    std::abort();
}

// Arrow right: the highlight moves one cell on.
template <class P> void BM_posun_kurzoru(benchmark::State& st) {
    P p;
    opakuj(
        st, p, [&] { p.hra.klávesa(KlávesaVpravo); }, nic, nic);
}

// Enter on a face-down card with nothing turned in this turn.
template <class P> void BM_prvni_karta(benchmark::State& st) {
    P p;
    Hra& h = p.hra;
    kurzorNa(h, 2, 5);
    opakuj(
        st, p, [&] { p.klávesa(KlávesaEnter); },
        [&] {
            h.m.odkryté[2][5] = RUB;
            h.m.otočena = 0;
        },
        nic);
}

// Enter on the partner of the card already up: a point, "OK!".
template <class P> void BM_shoda(benchmark::State& st) {
    P p;
    Hra& h = p.hra;
    kurzorNa(h, 2, 5);
    h.klávesa(KlávesaEnter);
    const auto [a, b] = druhá(h.m, 2, 5);
    kurzorNa(h, a, b);
    opakuj(
        st, p, [&] { p.klávesa(KlávesaEnter); },
        [&, a = a, b = b] {
            h.m.odkryté[a][b] = RUB;
            h.m.otočena = 1;
            --h.m.nalezeno;
            --h.m.body[h.m.hráč];
            h.m.čeká_smazání = 0;
        },
        [&] {
            Obrazovka& o = p.plátno();
            o.textBodů(h.m.hráč, "0");
            o.pozadíZprávy(h.m.barva_okna);
            o.textZprávy({});
        });
}

// Enter on a card that does not match, then any key: both cards turn back
// and the turn passes to the other of two players. Two events.
template <class P> void BM_neshoda_a_usazeni(benchmark::State& st) {
    P p;
    Hra& h = p.hra;
    p.hráčů(2);
    kurzorNa(h, 2, 5);
    h.klávesa(KlávesaEnter);
    const auto [a, b] = jiná(h.m, 2, 5);
    kurzorNa(h, a, b);
    opakuj(
        st, p,
        [&] {
            p.klávesa(KlávesaEnter);
            p.klávesa(0);
        },
        [&] {
            h.m.odkryté[2][5] = h.m.karty[2][5];
            h.m.otočena = 1;
        },
        nic, 2);
}

// N: a new deal, the only time the whole board is drawn.
template <class P> void BM_nova_hra(benchmark::State& st) {
    P p;
    opakuj(
        st, p, [&] { p.hra.klávesa(KlávesaN); }, nic, nic);
}

// A player who remembers every card seen plays a whole game with clicks:
// a known pair first; otherwise an unseen card, then its partner if it has
// been seen, else another unseen card. The 36th pair ends the game and the
// next one is dealt (the evaluation window is skipped), so every iteration
// starts from a fresh deal.
template <class P> void BM_cela_hra(benchmark::State& st) {
    P p;
    Hra& h = p.hra;
    unsigned long kliků = 0, alokacíCelkem = 0;
    double cpuCelkem = 0;
    auto klikni = [&](int i) {
        p.klik(static_cast<float>(i % SLOUPCŮ * 14 + 7), static_cast<float>(i / SLOUPCŮ * 20 + 10));
        p.dokresli();
        ++kliků;
    };
    for (auto _ : st) {
        const int her = p.vyhodnocení();
        const unsigned long a0 = alokací;
        const double c0 = cpuUs();
        const auto t0 = std::chrono::steady_clock::now();
        // Per symbol, the cells where it has been seen; a pair seen in full and
        // not yet taken waits on a stack.
        int kde[256][2];
        int kolikrát[256] = {};
        int známéPáry[PÁRŮ];
        int známých = 0;
        int další = 0; // cells before this one have all been seen
        // A cell never seen before: turn it and remember what it shows.
        auto odkryjNovou = [&] {
            const int i = další++;
            // What the card shows once turned (read first: the last pair
            // ends the game and the board is dealt anew at once).
            const auto z = static_cast<unsigned char>(h.m.karty[i / SLOUPCŮ][i % SLOUPCŮ]);
            klikni(i);
            kde[z][kolikrát[z]++] = i;
            return z;
        };
        int párů = 0;
        while (párů < PÁRŮ) {
            if (známých > 0) {
                const int z = známéPáry[--známých];
                klikni(kde[z][0]);
                klikni(kde[z][1]);
                ++párů;
                continue;
            }
            const auto z = odkryjNovou();
            if (kolikrát[z] == 2) { // its partner was seen before
                klikni(kde[z][0]);
                ++párů;
                continue;
            }
            const auto z2 = odkryjNovou();
            if (z2 == z)
                ++párů; // a lucky pair
            else if (kolikrát[z2] == 2)
                známéPáry[známých++] = z2;
        }
        const auto t1 = std::chrono::steady_clock::now();
        cpuCelkem += cpuUs() - c0;
        alokacíCelkem += alokací - a0;
        if constexpr (P::zvlášťČas)
            st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (p.vyhodnocení() != her + 1 || h.m.nalezeno != 0) {
            st.SkipWithError("the game did not end with its 36th pair");
            break;
        }
    }
    st.counters["clicks"] =
        benchmark::Counter(static_cast<double>(kliků), benchmark::Counter::kAvgIterations);
    st.counters["allocs/game"] =
        benchmark::Counter(static_cast<double>(alokacíCelkem), benchmark::Counter::kAvgIterations);
    if constexpr (P::zvlášťČas)
        st.counters["cpu_us"] = benchmark::Counter(cpuCelkem, benchmark::Counter::kAvgIterations);
}

// The first time a symbol is shown its glyph mask is made from the font.
void BM_plocha_prvni_tisk_znaku(benchmark::State& st) {
    unsigned long alokacíCelkem = 0;
    double cpuCelkem = 0;
    for (auto _ : st) {
        auto plocha = std::make_unique<Plocha>();
        const unsigned long a0 = alokací;
        const double c0 = cpuUs();
        const auto t0 = std::chrono::steady_clock::now();
        plocha->tiskni(14, 20, 'K', rgb(255, 255, 0));
        const auto t1 = std::chrono::steady_clock::now();
        cpuCelkem += cpuUs() - c0;
        alokacíCelkem += alokací - a0;
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    st.counters["allocs/event"] =
        benchmark::Counter(static_cast<double>(alokacíCelkem), benchmark::Counter::kAvgIterations);
    st.counters["cpu_us"] = benchmark::Counter(cpuCelkem, benchmark::Counter::kAvgIterations);
}

#define PRO_VŠECHNA(bm)                                                                            \
    BENCHMARK(bm<SNulou>)->Name("pravidla/" #bm)->Unit(benchmark::kNanosecond);                    \
    BENCHMARK(bm<SPlochou>)->Name("plocha/" #bm)->UseManualTime()->Unit(benchmark::kMicrosecond);  \
    BENCHMARK(bm<SOknem>)->Name("okno/" #bm)->UseManualTime()->Unit(benchmark::kMicrosecond)

PRO_VŠECHNA(BM_posun_kurzoru);
PRO_VŠECHNA(BM_prvni_karta);
PRO_VŠECHNA(BM_shoda);
PRO_VŠECHNA(BM_neshoda_a_usazeni);
PRO_VŠECHNA(BM_nova_hra);
BENCHMARK(BM_cela_hra<SNulou>)->Name("pravidla/BM_cela_hra")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cela_hra<SPlochou>)
    ->Name("plocha/BM_cela_hra")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cela_hra<SOknem>)
    ->Name("okno/BM_cela_hra")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plocha_prvni_tisk_znaku)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Widgets without a display, unless the caller chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikace(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext(
        "CPU column", "plocha/, okno/ and BM_plocha_prvni_tisk_znaku are timed by hand around "
                      "the event and its repaint; their CPU column covers the whole iteration, "
                      "the untimed restore of the state included; cpu_us is the CPU time of the "
                      "timed part alone, per iteration like the Time column, in microseconds");
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
