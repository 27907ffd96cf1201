#include "vzorek.h"

#include <string>
#include <vector>

#include "historie.h"
#include "radky.h"

namespace dvojkar {

VzorováHistorie::VzorováHistorie(const VzorHistorie& vzor)
    : vzor(vzor), kdy(QDate(2000, 1, 1), QTime(18, 0)), n(vzor.semínko) {}

ZáznamHry VzorováHistorie::další() {
    ZáznamHry z;
    kdy = kdy.addSecs(vzor.krok + 60 * (i % vzor.odchylek));
    z.kdy = kdy;
    const int rozsah = vzor.hráčůDo - vzor.hráčůOd + 1;
    if (vzor.náhodně) {
        n = n * 1103515245u + 12345u;
        z.početHráčů = static_cast<int8_t>(vzor.hráčůOd + int(n >> 16) % rozsah);
    } else {
        z.početHráčů = static_cast<int8_t>(vzor.hráčůOd + i % rozsah);
    }
    int64_t zbývá = 36;
    for (int p = 0; p < z.početHráčů; ++p) {
        n = n * 1103515245u + 12345u;
        const int64_t b = p + 1 == z.početHráčů ? zbývá : int64_t(n >> 16) % (zbývá + 1);
        zbývá -= b;
        z.hráči[size_t(p)] = {b, b + int64_t(n >> 8) % 30};
        z.celkem.body += z.hráči[size_t(p)].body;
        z.celkem.pokusy += z.hráči[size_t(p)].pokusy;
    }
    ++i;
    return z;
}

QByteArray blokHry(const ZáznamHry& hra, const QLocale& místní) {
    std::vector<std::string> řádky;
    for (int p = 0; p < hra.početHráčů; ++p)
        řádky.push_back(
            řádekHráče(p + 1, hra.hráči[size_t(p)].body, hra.hráči[size_t(p)].pokusy, ","));
    řádky.push_back(řádekCelkem(hra.celkem.body, hra.celkem.pokusy, ","));
    return blokHistorie(řádekData(hra.kdy, místní), řádky).bajty;
}

} // namespace dvojkar
