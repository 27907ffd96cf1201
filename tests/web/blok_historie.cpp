// The desktop writer's block for given results, for the browser's tests to
// compare the downloaded history with:
//
//   blok_historie DATUM ČAS MÍSTNÍ HRÁČŮ BODY1 POKUSY1 [BODY2 POKUSY2 ...]
//
// DATUM as 2027-01-03, ČAS as 23:10, MÍSTNÍ a locale name (cs_CZ). The block
// goes to standard output as the history file gets it.
#include <QDateTime>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "historie.h"
#include "hra.h"
#include "radky.h"

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fputs("usage: blok_historie DATE TIME LOCALE PLAYERS POINTS ATTEMPTS...\n", stderr);
        return 2;
    }
    const QDateTime kdy(QDate::fromString(QString::fromUtf8(argv[1]), Qt::ISODate),
                        QTime::fromString(QString::fromUtf8(argv[2]), QStringLiteral("HH:mm")));
    const QLocale místní(QString::fromUtf8(argv[3]));
    dvojkar::Modul m;
    m.počet_hráčů = static_cast<int16_t>(std::atoi(argv[4]));
    if (!kdy.isValid() || m.počet_hráčů < 1 || m.počet_hráčů > dvojkar::MAX_HRÁČŮ ||
        argc != 5 + 2 * m.počet_hráčů) {
        std::fputs("blok_historie: bad arguments\n", stderr);
        return 2;
    }
    for (int i = 0; i < m.počet_hráčů; ++i) {
        m.body[i] = static_cast<int16_t>(std::atoi(argv[5 + 2 * i]));
        m.pokusy[i] = std::atoi(argv[6 + 2 * i]);
    }
    const dvojkar::BlokHistorie blok =
        dvojkar::blokHistorie(dvojkar::datumHistorie(kdy, místní),
                              dvojkar::řádkyVýsledků(m, dvojkar::oddělovačHistorie(místní)));
    if (!blok.chyba.isEmpty()) {
        std::fputs("blok_historie: the block cannot be written\n", stderr);
        return 1;
    }
    std::fwrite(blok.bajty.constData(), 1, static_cast<size_t>(blok.bajty.size()), stdout);
    return 0;
}
