// Fuzzing the reader. LLVMFuzzerTestOneInput checks one input: it never
// crashes, and what it returns holds together (every game whole, its total the
// sum of its players, lines in order and inside the file, the same result
// whatever pieces the input came in, and every game written again by the
// game's own line builders reads back the same).
//
// Built with libFuzzer (clang, -DDVOJKAR_LIBFUZZER=ON) that is the whole
// target. Otherwise main() is a repeatable driver of its own:
//   fuzz_ctenar COUNT [SEED]
// feeds COUNT inputs made from SEED: random bytes, and histories written by
// the line builders in several formats, mutated (bytes flipped, inserted,
// removed, lines doubled, line ends dropped, pieces of two inputs spliced).
#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "ctenar.h"
#include "historie.h"
#include "radky.h"

using namespace dvojkar;

namespace {

[[noreturn]] void selhání(const char* co, const QByteArray& vstup) {
    std::fprintf(stderr, "fuzz_ctenar: %s\ninput (%lld bytes, hex): %s\n", co,
                 static_cast<long long>(vstup.size()), vstup.left(4096).toHex().constData());
    std::abort();
}

bool stejné(const Historie& a, const Historie& b) {
    if (a.hry.size() != b.hry.size() || a.přeskočené.size() != b.přeskočené.size() ||
        a.přeskočenýchŘádků != b.přeskočenýchŘádků || a.řádků != b.řádků)
        return false;
    for (size_t i = 0; i < a.hry.size(); ++i) {
        const ZáznamHry& x = a.hry[i];
        const ZáznamHry& y = b.hry[i];
        if (x.řádek != y.řádek || x.kdy != y.kdy || x.datum != y.datum ||
            x.početHráčů != y.početHráčů || x.celkem.body != y.celkem.body ||
            x.celkem.pokusy != y.celkem.pokusy)
            return false;
        for (int k = 0; k < x.početHráčů; ++k)
            if (x.hráči[size_t(k)].body != y.hráči[size_t(k)].body ||
                x.hráči[size_t(k)].pokusy != y.hráči[size_t(k)].pokusy)
                return false;
    }
    for (size_t i = 0; i < a.přeskočené.size(); ++i)
        if (a.přeskočené[i].od != b.přeskočené[i].od || a.přeskočené[i].po != b.přeskočené[i].po)
            return false;
    return true;
}

void zkontroluj(const QByteArray& vstup, uint32_t řez) {
    const Historie h = čtiHistorii(vstup);
    if (!h.chyba.isEmpty()) selhání("an error for bytes in memory", vstup);
    int64_t předchozí = 0;
    for (const ZáznamHry& z : h.hry) {
        if (z.početHráčů < 1 || z.početHráčů > 10) selhání("players out of 1-10", vstup);
        if (z.řádek <= předchozí || z.řádek > h.řádků) selhání("game lines out of order", vstup);
        předchozí = z.řádek;
        int64_t body = 0, pokusy = 0;
        for (int k = 0; k < z.početHráčů; ++k) {
            body += z.hráči[size_t(k)].body;
            pokusy += z.hráči[size_t(k)].pokusy;
        }
        if (body != z.celkem.body || pokusy != z.celkem.pokusy) selhání("total is no sum", vstup);
        if (body != 36) selhání("a game without all 36 pairs", vstup);
        for (int k = 0; k < z.početHráčů; ++k) {
            const VýsledekHráče& r = z.hráči[size_t(k)];
            if (r.body < 0 || r.body > 36 || r.pokusy < r.body || r.pokusy > INT32_MAX)
                selhání("a player's numbers the game cannot write", vstup);
        }
        if (z.čitelnéDatum() != z.datum.isEmpty()) selhání("date and its text disagree", vstup);
        // Written again by the game's line builders, the block reads back the same.
        const QByteArray datum =
            z.čitelnéDatum()
                ? QLocale::c().toString(z.kdy, QStringLiteral("yyyy-MM-dd HH:mm")).toUtf8()
                : QByteArrayLiteral("?");
        if (z.čitelnéDatum() && z.kdy.time().second() != 0) continue;
        std::string blok = datum.toStdString() + "\n";
        for (int k = 0; k < z.početHráčů; ++k)
            blok +=
                řádekHráče(k + 1, z.hráči[size_t(k)].body, z.hráči[size_t(k)].pokusy, ".") + "\n";
        blok += řádekCelkem(z.celkem.body, z.celkem.pokusy, ".") + "\n";
        const Historie znovu = čtiHistorii(QByteArrayView(blok.data(), qsizetype(blok.size())));
        if (znovu.hry.size() != 1 || znovu.hry[0].početHráčů != z.početHráčů ||
            znovu.hry[0].celkem.body != z.celkem.body ||
            znovu.hry[0].celkem.pokusy != z.celkem.pokusy ||
            (z.čitelnéDatum() && znovu.hry[0].kdy != z.kdy))
            selhání("a game written again reads otherwise", vstup);
    }
    int64_t poslední = 0, počet = 0;
    for (const ÚsekŘádků& ú : h.přeskočené) {
        if (ú.od <= poslední || ú.po < ú.od || ú.po > h.řádků)
            selhání("skipped lines out of order", vstup);
        poslední = ú.po;
        počet += ú.po - ú.od + 1;
    }
    if (počet != h.přeskočenýchŘádků) selhání("skipped lines miscounted", vstup);
    // The same in pieces.
    ČtenářHistorie čtenář;
    std::minstd_rand náhoda(řez | 1);
    for (qsizetype od = 0; od < vstup.size();) {
        const qsizetype n = std::min<qsizetype>(vstup.size() - od, qsizetype(náhoda() % 64));
        čtenář.přidej(QByteArrayView(vstup.constData() + od, n));
        od += n;
    }
    if (!stejné(čtenář.dokonči(), h)) selhání("pieces read otherwise than the whole", vstup);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray vstup(reinterpret_cast<const char*>(data), qsizetype(size));
    zkontroluj(vstup, static_cast<uint32_t>(size * 2654435761u));
    return 0;
}

#ifndef DVOJKAR_LIBFUZZER

namespace {

// A history as the game writes it, in one of the formats it uses.
QByteArray historie(std::mt19937_64& n) {
    static const char* const místní[] = {"cs_CZ", "en_US", "de_DE", "C", "sk_SK", "hu_HU", "en_GB"};
    const QLocale l(QString::fromLatin1(místní[n() % std::size(místní)]));
    const std::string oddělovač = n() % 2 ? "," : ".";
    QByteArray h;
    const int bloků = static_cast<int>(n() % 6);
    for (int b = 0; b < bloků; ++b) {
        const QDateTime kdy(QDate(2020, 1, 1).addDays(int(n() % 3000)),
                            n() % 4 ? QTime(int(n() % 24), int(n() % 60)) : QTime(0, 0));
        const QString datum =
            n() % 5 ? řádekData(kdy, l) : datumHistorie(kdy, QLocale(QStringLiteral("el_GR")));
        std::vector<std::string> řádky;
        const int hráčů = static_cast<int>(n() % 10 + 1);
        int64_t body = 0, pokusy = 0;
        // Mostly a game the game can write (all 36 pairs shared out), now and
        // then numbers it cannot.
        const bool možná = n() % 4 != 0;
        for (int i = 0; i < hráčů; ++i) {
            const int64_t b1 = !možná           ? int64_t(n() % 40)
                               : i + 1 == hráčů ? 36 - body
                                                : std::min<int64_t>(36 - body, int64_t(n() % 12));
            const int64_t p1 = b1 + int64_t(n() % 50) - (možná ? 0 : int64_t(n() % 3));
            řádky.push_back(řádekHráče(i + 1, b1, p1, oddělovač));
            body += b1;
            pokusy += p1;
        }
        řádky.push_back(řádekCelkem(body, pokusy, oddělovač));
        const BlokHistorie blok = blokHistorie(datum, řádky);
        h += n() % 8 ? blok.bajty : QString::fromLatin1(blok.bajty).toUtf8();
    }
    return h;
}

void mutuj(QByteArray& v, const QByteArray& jiný, std::mt19937_64& n) {
    const int kroků = static_cast<int>(n() % 8);
    for (int k = 0; k < kroků; ++k) {
        const qsizetype kde = v.isEmpty() ? 0 : qsizetype(n() % uint64_t(v.size() + 1));
        switch (n() % 9) {
        case 0:
            if (kde < v.size()) v[kde] = char(v[kde] ^ char(1 << (n() % 8)));
            break;
        case 1:
            v.insert(kde, char(n()));
            break;
        case 2:
            v.remove(kde, qsizetype(n() % 16));
            break;
        case 3: {
            // A line doubled.
            const qsizetype začátek = v.lastIndexOf('\n', kde > 0 ? kde - 1 : 0) + 1;
            const qsizetype konec = v.indexOf('\n', kde);
            if (konec > začátek) v.insert(začátek, v.mid(začátek, konec - začátek + 1));
            break;
        }
        case 4: {
            // A line end dropped: the next line glued on.
            const qsizetype nl = v.indexOf('\n', kde);
            if (nl >= 0)
                v.remove(nl > 0 && v[nl - 1] == '\r' ? nl - 1 : nl,
                         nl > 0 && v[nl - 1] == '\r' ? 2 : 1);
            break;
        }
        case 5:
            v.truncate(kde);
            break;
        case 6:
            if (!jiný.isEmpty()) {
                const qsizetype od = qsizetype(n() % uint64_t(jiný.size()));
                v.insert(kde, jiný.mid(od, qsizetype(n() % 200)));
            }
            break;
        case 7: {
            static const char* const kousky[] = {"\r\n",
                                                 "\n",
                                                 " ",
                                                 "%",
                                                 "–",
                                                 "\x96",
                                                 "1. hráč:",
                                                 "Celkem :",
                                                 "12/18/26 ",
                                                 "PM",
                                                 "9999999999999999999",
                                                 "-",
                                                 "0"};
            v.insert(kde, kousky[n() % std::size(kousky)]);
            break;
        }
        case 8:
            if (n() % 50 == 0) v.insert(kde, QByteArray(qsizetype(4000 + n() % 200), 'x'));
            break;
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_ctenar COUNT [SEED]\n");
        return 2;
    }
    const long long počet = std::atoll(argv[1]);
    const unsigned long long semeno = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 n(semeno);
    QByteArray předchozí;
    for (long long i = 0; i < počet; ++i) {
        QByteArray vstup;
        if (n() % 10 == 0) {
            vstup.resize(qsizetype(n() % 600));
            for (char& c : vstup) c = char(n());
        } else {
            vstup = historie(n);
            mutuj(vstup, předchozí, n);
        }
        zkontroluj(vstup, uint32_t(n()));
        předchozí = std::move(vstup);
    }
    std::printf("fuzz_ctenar: %lld inputs from seed %llu, no fault\n", počet, semeno);
    return 0;
}

#endif
