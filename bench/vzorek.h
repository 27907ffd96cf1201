// Histories for the benchmarks: games as the game writes them, an evening-like
// few hours apart, each player's points and attempts from one small generator,
// so every benchmark and every run sees the same games.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include "ctenar.h"

namespace dvojkar {

struct VzorHistorie {
    unsigned semínko = 18;
    qint64 krok = 3600;  // seconds from one game to the next, and a minute more
    int odchylek = 7;    // for each i % odchylek
    int hráčůOd = 1;     // players: from … to,
    int hráčůDo = 10;    //
    bool náhodně = true; // at random or in turn
};

class VzorováHistorie {
public:
    explicit VzorováHistorie(const VzorHistorie& vzor);
    // The next game (its date, players, points and attempts, the sums).
    ZáznamHry další();

private:
    VzorHistorie vzor;
    QDateTime kdy;
    unsigned n;
    int i = 0;
};

// The game's block in the history file, its date in the locale's short form.
QByteArray blokHry(const ZáznamHry& hra, const QLocale& místní);

} // namespace dvojkar
