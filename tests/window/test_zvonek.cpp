// The beep: the desktop's "bell" event through the sound library, loaded only
// at the first beep, and the window system's bell whenever the sound system
// cannot play it or is still busy. The sound library here is the stand-in of
// tests/support/falesna_canberra.cpp, found on LD_LIBRARY_PATH as the game
// finds the real one; each test runs in a process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pomoc_okna.h"
#include "zvonek.h"

using namespace dvojkar;

namespace {

// The stand-in's own functions, once the game has loaded it.
struct Knihovna {
    void* k = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_NOLOAD);

    int přehráno(std::string* poslední = nullptr) const {
        using F = int (*)(char*, int);
        char text[256] = "";
        const int n = reinterpret_cast<F>(dlsym(k, "falesna_canberra_prehrano"))(text, 256);
        if (poslední) *poslední = text;
        return n;
    }
    int pokusů() const {
        return reinterpret_cast<int (*)()>(dlsym(k, "falesna_canberra_pokusu"))();
    }
    bool otevírá() const {
        return reinterpret_cast<int (*)()>(dlsym(k, "falesna_canberra_otevira"))() != 0;
    }
    void uvolni() const { reinterpret_cast<void (*)()>(dlsym(k, "falesna_canberra_uvolni"))(); }
};

// Waits, handling events, until `podmínka` holds; false after 10 s.
bool počkej(const std::function<bool()>& podmínka) {
    const auto konec = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!podmínka()) {
        if (std::chrono::steady_clock::now() > konec) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QCoreApplication::processEvents();
    return true;
}

struct Zvonění : ::testing::Test {
    static void režim(const char* r) { setenv("FALESNA_CANBERRA", r, 1); }
    // The library as the bell's thread loads it, a moment after the beep.
    static bool načtena() {
        return počkej([] { return Knihovna().k != nullptr; }) &&
               dlsym(Knihovna().k, "falesna_canberra_prehrano") != nullptr;
    }
};

TEST_F(Zvonění, ZvukováKnihovnaAžPrvnímPípnutímAZahrajeZvonek) {
    režim("hraje");
    Zvonek z;
    ASSERT_EQ(dlopen("libcanberra.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the sound library is loaded before any beep";
    z.zazvoň();
    ASSERT_TRUE(načtena()) << "the first beep did not load the stand-in sound library";
    Knihovna k;
    std::string událost;
    ASSERT_TRUE(počkej([&] { return k.přehráno(&událost) == 1; }));
    EXPECT_EQ(událost, "bell cz.dvojkar.Dvojkar");
    // Once the first has played, the next beep is the bell again, not the
    // window system's.
    z.zazvoň();
    ASSERT_TRUE(počkej([&] { return k.přehráno() == 2; }));
    EXPECT_EQ(z.zvonkůSystému, 0);
}

// Without a sound system, without a sound for the event, or with a server
// that fails every event, every beep rings the window system's bell, the first
// one too. Where the failure stays (no sound for the event), the sound library
// is asked once and never again; a server that went away is asked each time,
// since it may come back.
TEST_F(Zvonění, BezZvukuKaždéPípnutíZvonekOkennéhoSystému) {
    const struct {
        const char* režim;
        int pokusů; // calls of ca_context_play for the three beeps
    } případy[] = {{"nedostupna", 0}, {"bez_zvuku", 1}, {"odpojeno", 3}};
    for (const auto& p : případy) {
        SCOPED_TRACE(p.režim);
        režim(p.režim);
        // The stand-in stays loaded from one case to the next.
        const int předtím = Knihovna().k ? Knihovna().pokusů() : 0;
        Zvonek z;
        for (int i = 1; i <= 3; ++i) {
            z.zazvoň();
            ASSERT_TRUE(počkej([&] { return z.zvonkůSystému == i; }))
                << "beep " << i << " rang " << z.zvonkůSystému << " bells";
        }
        ASSERT_TRUE(načtena());
        EXPECT_EQ(Knihovna().přehráno(), 0);
        EXPECT_EQ(Knihovna().pokusů() - předtím, p.pokusů);
    }
}

// The real sound library, where it has no device to play on (its ALSA driver
// pointed at a device that does not exist, which is what a machine without a
// sound card gives too): the bell stands in for every beep, and nothing of the
// library's own complaints reaches standard error. The system's library is
// loaded first by its path, so the game's load by name finds it in place of
// the stand-in.
TEST_F(Zvonění, BezZvukovéhoZařízeníSkutečnáKnihovnaZvoníPotichu) {
    ASSERT_NE(dlopen(DVOJKAR_SKUTECNA_CANBERRA, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
    ASSERT_EQ(dlsym(Knihovna().k, "falesna_canberra_prehrano"), nullptr);
    setenv("CANBERRA_DRIVER", "alsa", 1);
    setenv("CANBERRA_DEVICE", "dvojkar_zadne_zarizeni", 1);
    testing::internal::CaptureStderr();
    {
        Zvonek z;
        for (int i = 1; i <= 3; ++i) {
            z.zazvoň();
            if (!počkej([&] { return z.zvonkůSystému == i; })) break;
        }
        EXPECT_EQ(z.zvonkůSystému, 3);
    }
    const std::string chyby = testing::internal::GetCapturedStderr();
    EXPECT_EQ(chyby, "");
}

// A sound server that stops answering keeps the library's opening waiting for
// good. The beep still returns, the game goes on, and beeps meanwhile ring the
// window system's bell; the window goes away without waiting for the server.
TEST_F(Zvonění, ZaseknutýZvukovýServerHruNezdržíAniNeumlčí) {
    režim("vazne");
    auto z = std::make_unique<Zvonek>();
    z->zazvoň();
    ASSERT_TRUE(načtena());
    Knihovna k;
    ASSERT_TRUE(počkej([&] { return k.otevírá(); }));
    z->zazvoň();
    EXPECT_EQ(z->zvonkůSystému, 1) << "a beep while the sound system hangs is not heard";
    // Once the server answers, the first beep is played after all.
    k.uvolni();
    ASSERT_TRUE(počkej([&] { return k.přehráno() == 1; }));
    z.reset();
}

// The window goes away while the sound server hangs: its bell gives the sound
// thread half a second and leaves it behind. A guard thread lets the server
// answer after 10 s, so a window that waits for the server shows as an exit
// that took that long instead of a test that never ends.
TEST_F(Zvonění, ZaseknutýZvukovýServerNezdržíOknoNaKonci) {
    režim("vazne");
    auto t = std::make_unique<PevnéOkno>();
    t->okno.zvonek.zazvoň();
    ASSERT_TRUE(načtena());
    Knihovna k;
    ASSERT_TRUE(počkej([&] { return k.otevírá(); }));
    // The server answers only when the watch releases it, after 10 s; the
    // window must be gone before that, not because of it.
    std::mutex zámek;
    std::condition_variable změna;
    bool hotovo = false;
    bool uvolněnoHlídkou = false;
    std::thread hlídka([&] {
        std::unique_lock z(zámek);
        if (!změna.wait_for(z, std::chrono::seconds(10), [&] { return hotovo; })) {
            uvolněnoHlídkou = true;
            k.uvolni();
        }
    });
    t.reset(); // the window, and its bell, while the server hangs
    {
        std::lock_guard z(zámek);
        hotovo = true;
    }
    změna.notify_all();
    hlídka.join();
    k.uvolni();
    EXPECT_FALSE(uvolněnoHlídkou) << "the window went away only once the sound server answered";
}

// A face-up card beeps through the bell: Enter twice on the same card.
TEST_F(Zvonění, OtočenáKartaZahrajeZvonek) {
    režim("hraje");
    PevnéOkno t;
    ASSERT_TRUE(t.ukaž());
    QTest::keyClick(t.okno.windowHandle(), Qt::Key_Return);
    QTest::keyClick(t.okno.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(t.okno.pípnutí, 1);
    ASSERT_TRUE(načtena());
    ASSERT_TRUE(počkej([] { return Knihovna().přehráno() == 1; }));
}

} // namespace
