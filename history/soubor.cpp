// The steps of appending to and reading the history file that are the same on
// every platform; the platform's calls come in from soubor_posix.cpp or
// soubor_windows.cpp.
#include "soubor.h"

#include <chrono>
#include <thread>
#include <vector>

#include "soubor_spolecne.h"

namespace dvojkar::soubor {

// The last byte alone decides: "a\n" needs nothing, "a\r" gets "\n" and "ab" gets "\r\n".
QByteArray doplněníŘádku(const char* konec, qsizetype n) {
    if (n <= 0) return {};
    const char poslední = konec[n - 1];
    if (poslední == '\n') return {};
    if (poslední == '\r') return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

Připsání neotevřen(int chyba) {
    Připsání p;
    p.stav = Připsání::Stav::Neotevřen;
    p.chyba = chyba;
    return p;
}

// Tries 250 times with 2 ms between, about half a second, so zkus itself must not wait. After
// that, or at once on Selhalo, the object exists without the lock and the POSIX writer goes on
// regardless.
ZámekZapisovatelů::ZámekZapisovatelů(const std::function<PokusOZámek()>& zkus,
                                     std::function<void()> odemkni)
    : odemkni(std::move(odemkni)) {
    for (int pokus = 0; pokus < 250; ++pokus) {
        const PokusOZámek jak = zkus();
        if (jak == PokusOZámek::Zamčeno) {
            zamčeno = true;
            return;
        }
        if (jak == PokusOZámek::Selhalo) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ZámekZapisovatelů::~ZámekZapisovatelů() {
    if (zamčeno) odemkni();
}

// An empty file leaves neověřen untouched, so the caller must start it at false.
QByteArray předBlokem(qint64 velikost, bool čitelný, bool& neověřen, const ČteníNa& čtiNa) {
    if (velikost <= 0) return {};
    neověřen = !čitelný;
    if (!čitelný) return {};
    char konec[2] = {};
    // A file of 100 bytes is read from 98, one of a single byte from 0.
    const qint64 od = velikost >= 2 ? velikost - 2 : 0;
    const qint64 n = čtiNa(konec, od, velikost - od);
    if (n <= 0) {
        neověřen = true;
        return {};
    }
    return doplněníŘádku(konec, static_cast<qsizetype>(n));
}

// With 80 of 120 bytes written the state is Částečně and odeber is called; it is not called for an
// outright failure or a full write. Zapsáno is the default state, which připiš may later change
// when syncing or closing.
Připsání poZápisu(qint64 zapsáno, qint64 celkem, int chyba, const std::function<bool()>& odeber) {
    Připsání p;
    if (zapsáno < 0) {
        p.stav = Připsání::Stav::Nezapsán;
        p.chyba = chyba;
    } else if (zapsáno != celkem) {
        p.stav = Připsání::Stav::Částečně;
        p.chyba = chyba;
        p.zapsáno = zapsáno;
        p.celkem = celkem;
        p.odebráno = odeber();
    }
    return p;
}

// The 1 MiB buffer is reused, so kus must copy what it wants to keep. Its false ends the reading
// with 0, as the end of the file does.
int čtiPoKusech(const ČteníKusu& čtiKus, const std::function<bool(QByteArrayView)>& kus) {
    std::vector<char> kousek(size_t{1} << 20);
    for (;;) {
        int chyba = 0;
        const qint64 n = čtiKus(kousek.data(), static_cast<qint64>(kousek.size()), chyba);
        if (n < 0) return chyba;
        if (n == 0 || !kus(QByteArrayView(kousek.data(), static_cast<qsizetype>(n)))) return 0;
    }
}

} // namespace dvojkar::soubor
