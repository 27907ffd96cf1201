#include "zvonek.h"

#include <QApplication>
#include <canberra.h>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace dvojkar {

// libcanberra's calls can block for as long as the sound server does not
// answer (a stopped PulseAudio keeps ca_context_open waiting for good), so they
// run on a thread of their own. The game hands it a ring and never waits for
// it; the thread touches nothing of the game.
struct Zvonek::Stav {
    std::mutex zámek;
    std::condition_variable změna;
    bool čeká = false;                  // a ring handed over and not yet taken
    bool zaneprázdněn = true;           // in the sound library: opening it or playing
    bool nedostupný = false;            // no library, no sound system, or no playing: the bell only
    bool konec = false;                 // the game is going away
    bool skončil = false;               // the thread has left the sound library for good
    std::function<void()> zvoňSystémem; // posts the window system's bell
};

namespace {

struct Knihovna {
    decltype(&ca_context_create) vytvoř = nullptr;
    decltype(&ca_context_change_props) vlastnosti = nullptr;
    decltype(&ca_context_open) otevři = nullptr;
    decltype(&ca_context_play) hraj = nullptr;
    decltype(&ca_context_destroy) zruš = nullptr;

    // Loaded for good: its sound server connection may keep threads of its own
    // running until the process ends.
    bool načti() {
        void* k = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!k) return false;
        vytvoř = reinterpret_cast<decltype(vytvoř)>(dlsym(k, "ca_context_create"));
        vlastnosti = reinterpret_cast<decltype(vlastnosti)>(dlsym(k, "ca_context_change_props"));
        otevři = reinterpret_cast<decltype(otevři)>(dlsym(k, "ca_context_open"));
        hraj = reinterpret_cast<decltype(hraj)>(dlsym(k, "ca_context_play"));
        zruš = reinterpret_cast<decltype(zruš)>(dlsym(k, "ca_context_destroy"));
        return vytvoř && vlastnosti && otevři && hraj && zruš;
    }
};

// Failures of playing that stay for the rest of the run: no sound device, no
// driver, no sound for the event. Once one comes, the window system's bell
// takes over and the sound library is not asked again (each try can cost it
// a scan of the sound devices and a page of messages).
bool trvalé(int výsledek) {
    switch (výsledek) {
    case CA_ERROR_NOTSUPPORTED:
    case CA_ERROR_NOTFOUND:
    case CA_ERROR_NOTAVAILABLE:
    case CA_ERROR_NODRIVER:
    case CA_ERROR_ACCESS:
    case CA_ERROR_CORRUPT:
        return true;
    default:
        return false;
    }
}

// ALSA, the sound library's driver on a desktop without a sound server, writes
// its complaints (no card, no such device) to standard error; the game's
// standard error is not the place for them. ALSA's error handler takes a
// printf-style list, unread here.
void mlčícíAlsa(const char*, int, const char*, int, const char*, ...) {}

void umlčAlsu() {
    // Loaded, if at all, by the sound library's ALSA driver as it opened.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return;
    using Obsluha = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto nastav = reinterpret_cast<int (*)(Obsluha)>(dlsym(alsa, "snd_lib_error_set_handler")))
        nastav(mlčícíAlsa);
}

} // namespace

Zvonek::Zvonek() = default;

Zvonek::~Zvonek() {
    if (!stav) return;
    std::unique_lock z(stav->zámek);
    stav->konec = true;
    stav->změna.notify_all();
    // Give an idle thread a moment to close the sound system; one stuck in it
    // is left behind and ends with the process.
    stav->změna.wait_for(z, std::chrono::milliseconds(500), [this] { return stav->skončil; });
}

void Zvonek::zazvoň() {
    if (!stav) {
        stav = std::make_shared<Stav>();
        stav->čeká = true;
        stav->zvoňSystémem = [this] {
            QMetaObject::invokeMethod(
                &příjemce, [this] { zvoňSystémem(); }, Qt::QueuedConnection);
        };
        try {
            std::thread([s = stav] { hraj(s); }).detach();
            return;
        } catch (const std::system_error&) {
            stav->nedostupný = true; // no thread to spare: the bell it is
        }
    }
    {
        std::lock_guard z(stav->zámek);
        if (!stav->nedostupný && !stav->zaneprázdněn && !stav->čeká) {
            stav->čeká = true;
            stav->změna.notify_all();
            return;
        }
    }
    zvoňSystémem();
}

void Zvonek::zvoňSystémem() {
    ++zvonkůSystému;
    QApplication::beep();
}

void Zvonek::hraj(const std::shared_ptr<Stav>& stav) {
    Knihovna k;
    ca_context* kontext = nullptr;
    const bool otevřen =
        k.načti() && k.vytvoř(&kontext) == CA_SUCCESS &&
        k.vlastnosti(kontext, CA_PROP_APPLICATION_NAME, "Dvojkar", CA_PROP_APPLICATION_ID,
                     "cz.dvojkar.Dvojkar", nullptr) == CA_SUCCESS &&
        k.otevři(kontext) == CA_SUCCESS;

    if (otevřen) umlčAlsu();

    std::unique_lock z(stav->zámek);
    if (!otevřen) stav->nedostupný = true;
    while (otevřen) {
        stav->zaneprázdněn = false;
        stav->změna.wait(z, [&] { return stav->čeká || stav->konec; });
        if (stav->konec) break;
        stav->zaneprázdněn = true;
        z.unlock();
        const int výsledek = k.hraj(kontext, 0, CA_PROP_EVENT_ID, "bell",
                                    CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
        z.lock();
        stav->čeká = false;
        // A theme without the sound, a server gone away: the bell stands in,
        // and for good where the failure stays.
        if (výsledek != CA_SUCCESS && !stav->konec) stav->zvoňSystémem();
        if (trvalé(výsledek)) {
            stav->nedostupný = true;
            break;
        }
    }
    // The ring handed over with the start, when the sound system cannot play it.
    if (stav->čeká && !stav->konec) stav->zvoňSystémem();
    stav->čeká = false;
    z.unlock();
    if (kontext) k.zruš(kontext);
    z.lock();
    stav->skončil = true;
    stav->změna.notify_all();
}

} // namespace dvojkar
