// Fuzzing what the viewer makes of a history: random histories written by the
// game's own line builders (1–10 players, all 36 points shared out, attempts
// from the points up to 2^31 − 1, dates on the days the clocks change, in far
// years, now and then one that cannot be read) and read back by the reader,
// with a random names file. For each one it checks
//   - the table: a row per game, each game once, every column sorted both
//     ways in the order of an exact key (ties in the order of the file), and
//     games appended to a sorted table in the same rows as a fresh sort;
//   - the summaries per player and per person, the records and head to head
//     against a straightforward recount in a wide type;
//   - the chart's lines in time order with every rate and average in 0–100 %,
//     and the chart itself set with every aggregation and painted at a few
//     sizes down to a pixel.
// Any mismatch aborts with the history; run under the sanitizers, so does any
// fault of memory or undefined behaviour.
//   fuzz_prohlizec COUNT [SEED]
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ctenar.h"
#include "graf.h"
#include "historie.h"
#include "hry.h"
#include "jmena.h"
#include "model_her.h"
#include "radky.h"

using namespace dvojkar;

namespace {

// Filled by main before the round's history is read back, so that a check anywhere below can
// report the input without having it passed along.
QByteArray vstup; // the history of the round, for the report

[[noreturn]] void selhání(const char* co) {
    std::fprintf(stderr, "fuzz_prohlizec: %s\nhistory (%lld bytes): %s\n", co,
                 static_cast<long long>(vstup.size()), vstup.left(8192).toHex().constData());
    std::abort();
}

// An ordinary function rather than assert, so its condition is evaluated in every build; one
// caller counts with ++ inside it.
void ověř(bool platí, const char* co) {
    if (!platí) selhání(co);
}

// Holds the product of two 64-bit numbers, which the exact comparison of rates needs. The
// __extension__ keeps pedantic builds from warning about the type.
__extension__ typedef __int128 Široké;

// a/b against c/d for non-negative numbers, b and d above 0.
int porovnejZlomky(int64_t a, int64_t b, int64_t c, int64_t d) {
    // Cross-multiplied, so nothing is rounded: 1/3 against 2/5 compares 1 * 5 = 5 with 2 * 3 = 6
    // and gives -1. The direction holds only because both denominators are positive.
    const Široké l = Široké(a) * d, r = Široké(c) * b;
    return l < r ? -1 : l > r ? 1 : 0;
}

// A rate compared exactly; no attempts is below every rate.
int porovnejPodíly(const VýsledekHráče& x, const VýsledekHráče& y) {
    // Two results without attempts are equal; if just one has none, the difference of the two
    // truth values gives -1 or 1 and no fraction with a zero denominator is compared.
    if (x.pokusy <= 0 || y.pokusy <= 0) return (x.pokusy > 0) - (y.pokusy > 0);
    return porovnejZlomky(x.body, x.pokusy, y.body, y.pokusy);
}

// The winners recounted: the seats with the most points, none in a game of one.
std::vector<int> vítěziHry(const ZáznamHry& h) {
    // Seats come out counted from 0 and in rising order. More than one of them means a tie, so
    // callers ask for a size of exactly 1 when they need a sole winner.
    std::vector<int> v;
    if (h.početHráčů < 2) return v;
    int64_t nejvíc = -1;
    for (int m = 0; m < h.početHráčů; ++m) nejvíc = std::max(nejvíc, h.hráči[size_t(m)].body);
    for (int m = 0; m < h.početHráčů; ++m)
        if (h.hráči[size_t(m)].body == nejvíc) v.push_back(m);
    return v;
}

// All random choices of a run come from this one engine. Adding or removing a draw anywhere
// therefore shifts everything after it, and an old seed no longer gives the same histories.
struct Generátor {
    std::mt19937_64 náhoda;
    uint64_t n(uint64_t do_) { return do_ ? náhoda() % do_ : 0; }

    QDateTime datum() {
        switch (n(6)) {
        case 0:
        case 1: { // around a change of the clocks: the last Sundays of March and October
            const int rok = 2000 + int(n(60));
            const int měsíc = n(2) ? 3 : 10;
            QDate d(rok, měsíc, 31);
            // Qt numbers Sunday 7, which the remainder turns into 0, so a Sunday stays put. 31
            // March 2026 is a Tuesday, day 2, and goes back to Sunday the 29th.
            d = d.addDays(-(d.dayOfWeek() % 7));
            // The day before that Sunday, the Sunday itself or the day after, with hours 0 to 4
            // below, so that times fall on both sides of the change and into it.
            d = d.addDays(int(n(3)) - 1);
            return QDateTime(d, QTime(int(n(5)), int(n(60))));
        }
        case 2: // far years
            return QDateTime(QDate(n(2) ? 1000 + int(n(900)) : 2100 + int(n(7800)), 1 + int(n(12)),
                                   1 + int(n(28))),
                             QTime(int(n(24)), int(n(60))));
        case 3: // many on one day
            return QDateTime(QDate(2026, 1, 1 + int(n(2))), QTime(int(n(24)), int(n(60))));
        default:
            // One draw in five is midnight exactly, which blok() may write as a date with no time
            // at all.
            return QDateTime(QDate(2020, 1, 1).addDays(int(n(3000))),
                             n(5) ? QTime(int(n(24)), int(n(60))) : QTime(0, 0));
        }
    }

    int64_t pokusy(int64_t body) {
        // Besides ordinary counts this gives the largest 32-bit value, anything up to and
        // including it, and as many attempts as points. With 0 points the last means 0 attempts,
        // the case of a player without a rate.
        switch (n(8)) {
        case 0:
            return INT32_MAX;
        case 1:
            return body + int64_t(n(uint64_t(INT32_MAX) - uint64_t(body) + 1));
        case 2:
            return body;
        default:
            return body + int64_t(n(80));
        }
    }

    // A block as the game writes it, with the date it was written with;
    // invalid for a date line meant to be unreadable.
    struct Blok {
        QByteArray bajty;
        QDateTime kdy;
    };
    Blok blok() {
        static const char* const místní[] = {"cs_CZ", "en_US", "de_DE", "C", "sk_SK", "hu_HU"};
        const QDateTime kdy = datum();
        QString řádek;
        // A time the clocks skip (as a copy from another zone has it) is
        // written as it stands.
        const bool čitelné = n(12) != 0;
        // Three ways to write the date: a line with no date in it, an ISO date whose time is left
        // out at midnight, or řádekData with a random locale. The last is used only for the years
        // 2000 to 2099, and there in one draw of three.
        if (!čitelné)
            řádek = QStringLiteral("datum nečitelné %1").arg(n(100));
        else if (kdy.date().year() < 2000 || kdy.date().year() > 2099 || n(3))
            řádek = kdy.date().toString(QStringLiteral("yyyy-MM-dd")) +
                    (kdy.time() == QTime(0, 0) ? QString()
                                               : kdy.time().toString(QStringLiteral(" HH:mm")));
        else
            řádek = řádekData(kdy, QLocale(QString::fromLatin1(místní[n(std::size(místní))])));
        const std::string oddělovač = n(2) ? "," : ".";
        const int hráčů = 1 + int(n(10));
        std::vector<std::string> řádky;
        int64_t zbývá = 36, pokusů = 0;
        for (int i = 0; i < hráčů; ++i) {
            // Two draws in three are capped at 12 points so that the first seats do not swallow
            // everything; the last seat takes what is left, which keeps the total at the 36
            // written in the summary line.
            const int64_t b = i + 1 == hráčů ? zbývá
                              : n(3) ? int64_t(n(uint64_t(std::min<int64_t>(zbývá, 12)) + 1))
                                     : int64_t(n(uint64_t(zbývá) + 1));
            zbývá -= b;
            const int64_t p = pokusy(b);
            pokusů += p;
            řádky.push_back(řádekHráče(i + 1, b, p, oddělovač));
        }
        řádky.push_back(řádekCelkem(36, pokusů, oddělovač));
        const BlokHistorie blok = blokHistorie(řádek, řádky);
        if (!blok.chyba.isEmpty()) selhání("the line builders made no block");
        // An unreadable date is handed back as an empty QDateTime, whose date is invalid too. A
        // time skipped by the clocks still has a valid date, and main tells the two cases apart by
        // that.
        return {blok.bajty, čitelné ? kdy : QDateTime()};
    }

    QByteArray jména() {
        static const char* const kdo[] = {"Petr", "Jana", "Šárka", "Ondřej", "Zuzana", "Li"};
        QByteArray s;
        // Up to seven lines such as "2021-05-03 4 Jana": a day, a seat from 1 to 10 and a name.
        // The days are in no order, and a name or seat may come up again.
        for (uint64_t k = n(8); k > 0; --k)
            s += QDate(2019 + int(n(12)), 1 + int(n(12)), 1 + int(n(28)))
                     .toString(Qt::ISODate)
                     .toUtf8() +
                 ' ' + QByteArray::number(1 + int(n(10))) + ' ' + kdo[n(std::size(kdo))] + '\n';
        return s;
    }
};

// The key of a game in a column of the table, as a comparison of two games:
// -1, 0 or 1; a game without the column below all others.
int porovnejVeSloupci(const ZáznamHry& a, const ZáznamHry& b, int sloupec, int nejvíc, qint64 da,
                      qint64 db, const Lidé& lidé) {
    // Uses the dates worked out by datumyŘazení, not the games' own, so a game with an unreadable
    // date still has a place.
    if (sloupec == ModelHer::DATUM) return da < db ? -1 : da > db ? 1 : 0;
    if (sloupec == ModelHer::HRÁČŮ)
        return (a.početHráčů > b.početHráčů) - (a.početHráčů < b.početHráčů);
    if (sloupec == ModelHer::VÍTĚZ) {
        // The first winner's seat, a tie just above it, nobody lowest.
        const auto klíč = [](const ZáznamHry& h) {
            // Seat 1 winning alone gives 2, a tie whose first winner is seat 1 gives 3, seat 2
            // alone gives 4; no winner gives 0.
            const std::vector<int> v = vítěziHry(h);
            return v.empty() ? 0 : 2 * (v[0] + 1) + (v.size() > 1 ? 1 : 0);
        };
        return (klíč(a) > klíč(b)) - (klíč(a) < klíč(b));
    }
    if (sloupec == ModelHer::JMÉNA) {
        const auto jména = [&](const ZáznamHry& h) {
            const std::array<int, 10> o = lidé.osobyHry(h);
            QStringList s;
            for (int m = 0; m < h.početHráčů; ++m) s << lidé.jméno(o[size_t(m)]);
            return s.join(QStringLiteral(", "));
        };
        // The size of the result means nothing, only its sign, so it is cut to -1, 0 or 1 like the
        // other columns.
        const int c = QString::localeAwareCompare(jména(a), jména(b));
        return (c > 0) - (c < 0);
    }
    // After the fixed columns come three for each seat: points, attempts, rate. Offset 7 is p = 2,
    // co = 1, the third player's attempts; the group after the last seat, p equal to nejvíc, is
    // the game's total.
    const int p = (sloupec - ModelHer::PRVNÍ_HRÁČ) / 3, co = (sloupec - ModelHer::PRVNÍ_HRÁČ) % 3;
    const bool celkem = p == nejvíc;
    const bool máA = celkem || p < a.početHráčů, máB = celkem || p < b.početHráčů;
    // Both games lacking the seat are equal; otherwise the one that has it is higher.
    if (!máA || !máB) return máA - máB;
    const VýsledekHráče& x = celkem ? a.celkem : a.hráči[size_t(p)];
    const VýsledekHráče& y = celkem ? b.celkem : b.hráči[size_t(p)];
    if (co == 0) return (x.body > y.body) - (x.body < y.body);
    if (co == 1) return (x.pokusy > y.pokusy) - (x.pokusy < y.pokusy);
    return porovnejPodíly(x, y);
}

// The date each game sorts by, recounted: its own, or the nearest readable one before it.
std::vector<qint64> datumyŘazení(const std::vector<ZáznamHry>& hry) {
    std::vector<qint64> d;
    // Games before the first readable date get the smallest value and so sort below every dated
    // one.
    qint64 předchozí = std::numeric_limits<qint64>::min();
    for (const ZáznamHry& h : hry) {
        if (h.čitelnéDatum()) předchozí = h.kdy.toMSecsSinceEpoch();
        d.push_back(předchozí);
    }
    return d;
}

// Checks one table against the exact order, then a second table, grown by appending, against the
// first. The file arrives both whole and in two parts, where the parts must together hold the same
// games as the whole.
void ověřTabulku(const std::shared_ptr<Historie>& celá, const Historie& začátek,
                 const Historie& zbytek, const std::shared_ptr<const Lidé>& lidé, Generátor& g) {
    const std::vector<ZáznamHry>& hry = celá->hry;
    int nejvíc = 0;
    for (const ZáznamHry& h : hry) nejvíc = std::max<int>(nejvíc, h.početHráčů);
    const std::vector<qint64> datumy = datumyŘazení(hry);
    // The extra group is the total. An empty history has nejvíc 0 and still shows the total's
    // three columns.
    const int sloupců = ModelHer::PRVNÍ_HRÁČ + 3 * (nejvíc + 1);
    ModelHer čerstvý;
    čerstvý.nastavLidi(lidé);
    čerstvý.nastav(celá);
    ověř(čerstvý.columnCount() == sloupců, "columns not 4 + 3 per player and the total");
    for (int s = 0; s < sloupců; ++s) {
        for (const Qt::SortOrder směr : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            čerstvý.sort(s, směr);
            ověř(čerstvý.rowCount() == int(hry.size()), "rows are not the games");
            // Counts how often each game was met. With as many rows as games and none met twice,
            // every game must be there once.
            std::vector<int> viděno(hry.size(), 0);
            for (int r = 0; r < čerstvý.rowCount(); ++r) {
                const int hra = čerstvý.hraNaŘádku(r);
                ověř(hra >= 0 && hra < int(hry.size()), "a row holds no game");
                ověř(++viděno[size_t(hra)] == 1, "a game on two rows");
                ověř(čerstvý.řádekHry(hra) == r, "a game's row is not the row that holds it");
                if (r == 0) continue;
                const int před = čerstvý.hraNaŘádku(r - 1);
                int c = porovnejVeSloupci(hry[size_t(před)], hry[size_t(hra)], s, nejvíc,
                                          datumy[size_t(před)], datumy[size_t(hra)], *lidé);
                // Equal keys fall back to the place in the file, so no two games compare equal and
                // checking neighbours is enough. The test below flips the sign for a descending
                // sort, which means ties there run from the latest game to the earliest.
                if (c == 0) c = před < hra ? -1 : 1;
                ověř(směr == Qt::AscendingOrder ? c < 0 : c > 0, "rows out of order");
            }
            // The same games appended to a table sorted before they came.
            auto sdílená = std::make_shared<Historie>(začátek);
            ModelHer přidávaný;
            přidávaný.nastavLidi(lidé);
            přidávaný.nastav(sdílená);
            // Three times in four the table is already sorted by the column under test, so that
            // přidej itself has to put the new games in place. The first part may have fewer
            // players and lack that column; then it starts sorted by date.
            přidávaný.sort(s < přidávaný.columnCount() && g.n(4) ? s : ModelHer::DATUM, směr);
            // A copy, because it is moved from on the next line while zbytek is needed again for
            // every column and direction.
            Historie další = zbytek;
            připoj(*sdílená, std::move(další));
            přidávaný.přidej(sdílená);
            // Sorted again only if the column differs. Doing it every time would hide a přidej
            // that leaves the new rows in the wrong place.
            if (přidávaný.sloupecŘazení() != s) přidávaný.sort(s, směr);
            ověř(přidávaný.rowCount() == čerstvý.rowCount(), "appended rows are not the games");
            for (int r = 0; r < čerstvý.rowCount(); ++r)
                ověř(přidávaný.hraNaŘádku(r) == čerstvý.hraNaŘádku(r) &&
                         přidávaný.řádekHry(čerstvý.hraNaŘádku(r)) == r,
                     "games appended not in the rows of a fresh sort");
        }
    }
}

// Recounts everything by the plainest loops, person by person over the chosen games, and compares
// it with souhrnOsob, rekordy and vzájemně. Indices in výběr refer to hry, and their order matters
// to the runs of wins and to the latest best game.
void ověřSouhrny(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr, const Lidé& lidé,
                 const QDateTime& teď) {
    // Per person.
    const std::vector<SouhrnOsoby> o = souhrnOsob(hry, výběr, lidé, teď);
    // Walks the summary alongside the people, which holds it to rising order of person with those
    // who did not play left out.
    size_t j = 0;
    for (int osoba = 0; osoba < lidé.počet(); ++osoba) {
        Široké body = 0, pokusy = 0;
        int64_t her = 0, výher = 0, remíz = 0, soupeři = 0, série = 0, nejdelší = 0;
        std::array<int64_t, 11> velikostí{};
        long double součet = 0, nedávno = 0, předtím = 0;
        int64_t sPokusy = 0, nedávnoHer = 0, předtímHer = 0;
        for (int i : výběr) {
            const ZáznamHry& h = hry[size_t(i)];
            const std::array<int, 10> kdo = lidé.osobyHry(h);
            for (int m = 0; m < h.početHráčů; ++m) {
                if (kdo[size_t(m)] != osoba) continue;
                const VýsledekHráče& v = h.hráči[size_t(m)];
                ++her;
                ++velikostí[size_t(h.početHráčů)];
                body += v.body;
                pokusy += v.pokusy;
                // A game played alone counts among the person's games but neither adds to nor
                // breaks a run of wins.
                if (h.početHráčů > 1) {
                    ++soupeři;
                    const std::vector<int> w = vítěziHry(h);
                    const bool vyhrál = std::find(w.begin(), w.end(), m) != w.end();
                    // Only a sole win extends the run; a tie counts as a draw and ends it, as does
                    // a loss. Win, win, tie, win gives a longest run of 2.
                    if (vyhrál && w.size() == 1) {
                        ++výher;
                        nejdelší = std::max(nejdelší, ++série);
                    } else {
                        remíz += vyhrál;
                        série = 0;
                    }
                }
                if (v.pokusy <= 0) continue;
                // The average is taken over the rates of single games, not over the summed points:
                // 10 of 20 and 1 of 10 give (50 + 10) / 2 = 30, while the sums would give 11 / 30,
                // about 36.7.
                const long double p = static_cast<long double>(v.body) * 100 / v.pokusy;
                součet += p;
                ++sPokusy;
                if (!h.čitelnéDatum() || h.kdy > teď) continue;
                // The recent window is open at its start, so a game exactly 30 days old belongs to
                // the earlier one, and a game exactly 60 days old to neither.
                if (h.kdy > teď.addDays(-30)) {
                    nedávno += p;
                    ++nedávnoHer;
                } else if (h.kdy > teď.addDays(-60)) {
                    předtím += p;
                    ++předtímHer;
                }
            }
        }
        if (her == 0) continue;
        ověř(j < o.size() && o[j].osoba == osoba, "a person missing from the summary");
        const SouhrnOsoby& r = o[j++];
        ověř(r.her == her && r.výher == výher && r.remíz == remíz && r.herSeSoupeři == soupeři,
             "a person's games miscounted");
        ověř(Široké(r.body) == body && Široké(r.pokusy) == pokusy, "a person's sums wrong");
        ověř(r.nejdelšíSérie == nejdelší, "a person's longest run of wins wrong");
        if (soupeři > 0)
            ověř(r.podílVýher >= 0 && r.podílVýher <= 100 &&
                     std::fabs(r.podílVýher - double(výher) * 100 / double(soupeři)) < 1e-9,
                 "a person's share of wins wrong");
        if (sPokusy > 0)
            ověř(r.průměr >= 0 && r.průměr <= 100 &&
                     std::fabs(static_cast<long double>(r.průměr) - součet / sPokusy) < 1e-9,
                 "a person's average wrong");
        // A change exists only if both windows hold a game with attempts; with either empty there
        // would be a division by zero.
        ověř(r.máZměnu == (nedávnoHer > 0 && předtímHer > 0), "the 30 days' change there or not");
        if (r.máZměnu)
            ověř(r.změna >= -100 && r.změna <= 100 &&
                     std::fabs(static_cast<long double>(r.změna) -
                               (nedávno / nedávnoHer - předtím / předtímHer)) < 1e-9,
                 "the 30 days' change wrong");
        // The size played most often, and the larger one on a tie because of >=: three games of 2
        // and three of 4 give 4.
        int velikost = 0;
        for (int v = 1; v <= 10; ++v)
            if (velikostí[size_t(v)] > 0 && velikostí[size_t(v)] >= velikostí[size_t(velikost)])
                velikost = v;
        ověř(r.nejlepšíVelikost == velikost, "a person's usual size wrong");
        if (r.nejlepší >= 0) {
            const ZáznamHry& h = hry[size_t(r.nejlepší)];
            ověř(h.početHráčů == velikost, "a person's best game of another size");
            const std::array<int, 10> kdo = lidé.osobyHry(h);
            const auto m = std::find(kdo.begin(), kdo.begin() + h.početHráčů, osoba) - kdo.begin();
            ověř(m < h.početHráčů, "a person's best game without the person");
            const VýsledekHráče& nej = h.hráči[size_t(m)];
            // Before the best game an equal rate is allowed, after it no longer, which makes the
            // best game the latest among equals. The flag is raised only once its own game has
            // been gone through.
            bool za = false; // past the best game in the order of the choice
            for (int i : výběr) {
                const ZáznamHry& x = hry[size_t(i)];
                if (x.početHráčů != velikost) continue;
                const std::array<int, 10> kx = lidé.osobyHry(x);
                for (int q = 0; q < x.početHráčů; ++q) {
                    if (kx[size_t(q)] != osoba || x.hráči[size_t(q)].pokusy <= 0) continue;
                    const int c = porovnejPodíly(x.hráči[size_t(q)], nej);
                    ověř(c <= 0 && !(za && c == 0), "a person's best game not the best, latest");
                }
                za = za || i == r.nejlepší;
            }
        }
    }
    ověř(j == o.size(), "the summary has a person who did not play");

    // Records.
    const std::vector<Rekord> rek = rekordy(hry, výběr, lidé);
    for (const Rekord& r : rek) {
        ověř(r.hráčů >= 1 && r.hráčů <= 10 && r.nejméněPokusů >= 0, "a record of no game");
        const ZáznamHry& nej = hry[size_t(r.nejméněPokusů)];
        ověř(nej.početHráčů == r.hráčů, "a record from a game of another size");
        for (int i : výběr) {
            const ZáznamHry& h = hry[size_t(i)];
            if (h.početHráčů != r.hráčů) continue;
            // Fewest attempts are judged by the whole game's total, unlike the rate below, which
            // belongs to a single seat.
            ověř(h.celkem.pokusy >= nej.celkem.pokusy,
                 "a game with fewer attempts than the record");
            for (int m = 0; m < h.početHráčů; ++m) {
                // A rate counts for the record only from 36 attempts up, so 1 of 1 does not take
                // it with 100 %.
                if (h.hráči[size_t(m)].pokusy < 36) continue;
                ověř(r.nejvyššíPodíl >= 0, "a rate over 36 attempts with no record");
                const ZáznamHry& x = hry[size_t(r.nejvyššíPodíl)];
                const std::array<int, 10> kx = lidé.osobyHry(x);
                const auto q =
                    std::find(kx.begin(), kx.begin() + x.početHráčů, r.osobaPodílu) - kx.begin();
                ověř(q < x.početHráčů && x.hráči[size_t(q)].pokusy >= 36,
                     "the rate's record of nobody in its game");
                ověř(porovnejPodíly(h.hráči[size_t(m)], x.hráči[size_t(q)]) <= 0,
                     "a rate above the record");
            }
        }
    }
    // The loop above starts from the records and cannot notice one that is absent; this one starts
    // from the games.
    for (int i : výběr) {
        const auto je = std::find_if(rek.begin(), rek.end(), [&](const Rekord& r) {
            return r.hráčů == hry[size_t(i)].početHráčů;
        });
        ověř(je != rek.end(), "a size played without its record");
    }

    // Head to head, for a few pairs.
    for (int a = 0; a < std::min(lidé.počet(), 8); ++a) {
        // A fixed spread of partners: with 5 people, 0 meets 3 and 1 meets 10 % 5 = 0. With nobody
        // the loop does not run, so the remainder never divides by zero.
        const int b = (a * 7 + 3) % lidé.počet();
        const Vzájemně v = vzájemně(hry, výběr, lidé, a, b);
        int64_t her = 0, wa = 0, wb = 0;
        // The formula can pair a person with themselves, as with 3 people for a = 0; all three
        // counts must then be 0.
        if (a != b) {
            for (int i : výběr) {
                const ZáznamHry& h = hry[size_t(i)];
                const std::array<int, 10> kdo = lidé.osobyHry(h);
                const auto ma = std::find(kdo.begin(), kdo.begin() + h.početHráčů, a) - kdo.begin();
                const auto mb = std::find(kdo.begin(), kdo.begin() + h.početHráčů, b) - kdo.begin();
                if (ma >= h.početHráčů || mb >= h.početHráčů) continue;
                ++her;
                const std::vector<int> w = vítěziHry(h);
                // A tie, or a win by someone else at the table, counts as a game they shared but
                // as a win for neither.
                if (w.size() == 1) {
                    wa += w[0] == ma;
                    wb += w[0] == mb;
                }
            }
        }
        ověř(v.her == her && v.výherA == wa && v.výherB == wb, "head to head miscounted");
    }
}

// Checks the chart first as data, as řadyGrafu makes it, and then as a widget painted into an
// image, for each of the four aggregations.
void ověřGraf(const std::shared_ptr<Historie>& celá, const std::vector<int>& výběr,
              const std::shared_ptr<const Lidé>& lidé, Generátor& g) {
    const std::vector<ZáznamHry>& hry = celá->hry;
    int čitelných = 0;
    for (int i : výběr) čitelných += hry[size_t(i)].čitelnéDatum();
    for (const Agregace a : {Agregace::Hra, Agregace::Den, Agregace::Týden, Agregace::Měsíc}) {
        const std::vector<ŘadaGrafu> řady = řadyGrafu(hry, výběr, *lidé, a);
        // The total's line is last and is there even when the choice is empty, so taking back() is
        // allowed once the list is known not to be empty.
        ověř(!řady.empty() && řady.back().osoba == -1, "the chart without the total's line");
        int64_t herCelkem = 0;
        for (const ŘadaGrafu& ř : řady) {
            for (size_t k = 0; k < ř.body.size(); ++k) {
                const BodŘady& b = ř.body[k];
                ověř(b.podíl >= 0 && b.podíl <= 100, "a chart's rate outside 0-100 %");
                ověř(b.her >= 1 && b.hra >= 0 && b.hra < int(hry.size()),
                     "a chart's point of no game");
                ověř(hry[size_t(b.hra)].čitelnéDatum(), "a game with no date in the chart");
                if (a != Agregace::Hra)
                    ověř(b.kdy == začátekÚseku(b.kdy, a), "an average not at its start");
                // Two games may share a moment, so single games need only not go back. Averages
                // have one point per period, so their starts must strictly rise.
                if (k > 0)
                    ověř(a == Agregace::Hra ? ř.body[k - 1].kdy <= b.kdy
                                            : ř.body[k - 1].kdy < b.kdy,
                         "a chart's line not in time order");
                // Only the total's line is summed; a game also appears in the lines of its players
                // and would be counted several times.
                if (ř.osoba < 0) herCelkem += b.her;
            }
            const qint64 rozsah = ř.body.empty() ? 0 : ř.body.back().kdy - ř.body.front().kdy;
            const std::vector<double> průměr = klouzavýPrůměr(ř.body, rozpětíPrůměru(rozsah));
            ověř(průměr.size() == ř.body.size(), "a moving average of other points");
            for (double p : průměr)
                ověř(p >= -1e-9 && p <= 100 + 1e-9, "a moving average outside 0-100 %");
        }
        ověř(herCelkem == čitelných, "the total's line does not hold every game with a date");

        Graf graf;
        graf.nastav(celá, výběr, lidé, a);
        ověř(graf.početŘad() == int(řady.size()), "the chart's lines not the lines made");
        static const QSize velikosti[] = {{1, 1}, {2, 7}, {37, 23}, {160, 90}, {640, 400}};
        for (int k = 0; k < 2; ++k) {
            const QSize v = velikosti[g.n(std::size(velikosti))];
            graf.resize(v);
            QImage obraz(v, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, so it is cleared before anything is painted over
            // it.
            obraz.fill(Qt::transparent);
            graf.render(&obraz);
            // Every line with a point has at least that drawn.
            int sBody = 0;
            for (const ŘadaGrafu& ř : řady) sBody += !ř.body.empty();
            // Read after render, as the number belongs to a painting; the second pass paints at a
            // size drawn anew and with a game chosen.
            ověř(graf.vrcholůČar() >= sBody, "a line of the chart not drawn");
            if (!výběr.empty()) graf.zvolHru(výběr[g.n(výběr.size())]);
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_prohlizec COUNT [SEED]\n");
        return 2;
    }
    // Has to exist before the first Graf, since Qt allows no widget without an application object.
    QApplication aplikace(argc, argv);
    const long long počet = std::atoll(argv[1]);
    Generátor g{std::mt19937_64(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1)};
    for (long long kolo = 0; kolo < počet; ++kolo) {
        const int bloků = int(g.n(4) ? g.n(12) : g.n(60));
        std::vector<Generátor::Blok> bloky;
        for (int b = 0; b < bloků; ++b) bloky.push_back(g.blok());
        // The cut falls between blocks and may be 0 or bloků, so either part can be empty.
        const int dělení = int(g.n(uint64_t(bloků) + 1));
        QByteArray první, druhá;
        for (int b = 0; b < bloků; ++b) (b < dělení ? první : druhá) += bloky[size_t(b)].bajty;
        vstup = první + druhá;

        const Historie začátek = čtiHistorii(první);
        // The second part is read by a reader that takes up from the first part's pokračování,
        // while the joined text is read in one go below. The two ways give the pieces and the
        // whole that ověřTabulku compares.
        ČtenářHistorie čtenář(začátek.pokračování);
        čtenář.přidej(druhá);
        const Historie zbytek = čtenář.dokonči();
        auto celá = std::make_shared<Historie>(čtiHistorii(vstup));
        // Passed-over lines must be none at all, even for an unreadable date: such a game is still
        // kept, only without a date. The ranges are printed first because selhání does not return.
        if (int(celá->hry.size()) != bloků || celá->přeskočenýchŘádků != 0) {
            for (const ÚsekŘádků& ú : celá->přeskočené)
                std::fprintf(stderr, "lines %lld-%lld passed over\n", static_cast<long long>(ú.od),
                             static_cast<long long>(ú.po));
            selhání("the reader did not take every block the game wrote");
        }
        // Each date as written, on the clock (an hour the clocks go through
        // twice may be either); a time the clocks skip, on its day after it.
        for (int b = 0; b < bloků; ++b) {
            const QDateTime& napsané = bloky[size_t(b)].kdy;
            const QDateTime& přečtené = celá->hry[size_t(b)].kdy;
            // Three cases: an unreadable date must stay invalid, an ordinary one must keep day and
            // time, and a skipped time must come back later on the same day by at most two hours.
            // A skipped 02:30 may thus be read as 03:30.
            const bool platí =
                !napsané.date().isValid() ? !přečtené.isValid()
                : napsané.isValid()
                    ? přečtené.date() == napsané.date() && přečtené.time() == napsané.time()
                    : přečtené.date() == napsané.date() && přečtené.time() > napsané.time() &&
                          přečtené.time() <= napsané.time().addSecs(7200);
            if (!platí) {
                std::fprintf(stderr, "block %d: written %s, read %s\n", b + 1,
                             qPrintable(napsané.date().toString(Qt::ISODate) + QLatin1Char(' ') +
                                        napsané.time().toString(Qt::ISODate)),
                             qPrintable(přečtené.toString(Qt::ISODate)));
                selhání("a date read as another one");
            }
        }
        const QByteArray souborJmen = g.jména();
        auto lidé = std::make_shared<const Lidé>(čtiJména(souborJmen));

        ověřTabulku(celá, začátek, zbytek, lidé, g);

        // Every game, and a filter's choice.
        std::vector<int> všechny(celá->hry.size());
        for (size_t i = 0; i < všechny.size(); ++i) všechny[i] = int(i);
        // Now: near one of the games, so the 30 days' windows hold some.
        QDateTime teď(QDate(2026, 1, 15), QTime(12, 0));
        // Three times in four now is moved to between 30 days before a random game and just under
        // 60 days after it. Games then fall into both windows, and some lie in the future.
        if (bloků > 0 && g.n(4)) {
            const ZáznamHry& blízko = celá->hry[g.n(uint64_t(bloků))];
            if (blízko.čitelnéDatum())
                teď = blízko.kdy.addSecs(qint64(g.n(90 * 86400)) - 30 * 86400);
        }
        Filtr filtr;
        // Zero stands for any number of players and comes up in two draws of three, as one exact
        // size would often leave few games.
        filtr.hráčů = int(g.n(3) ? 0 : 1 + g.n(10));
        // The cast takes 0 to 4 as values of Období, so a change to that enumeration has to be
        // matched here.
        filtr.období = static_cast<Období>(g.n(5));
        filtr.od = QDate(2020, 1, 1).addDays(int(g.n(3000)));
        // From 30 days before the start to 369 after it, so the end of the range can come before
        // its beginning.
        filtr.po = filtr.od.addDays(int(g.n(400)) - 30);
        const std::vector<int> výběr = hryFiltru(celá->hry, filtr, teď);
        // The checks of the latest best game and of runs of wins read the choice in the order of
        // the file, so this has to hold before they run.
        ověř(std::is_sorted(výběr.begin(), výběr.end()),
             "a filter's games out of the file's order");
        for (int i : výběr)
            ověř(i >= 0 && i < bloků &&
                     (filtr.hráčů == 0 || celá->hry[size_t(i)].početHráčů == filtr.hráčů),
                 "a filter chose a game outside it");
        if (filtr.hráčů == 0 && filtr.období == Období::Vše)
            ověř(výběr == všechny, "the whole history chose fewer games");

        ověřSouhrny(celá->hry, všechny, *lidé, teď);
        // The same checks again on a part of the history, where the indices in výběr no longer
        // equal their positions.
        ověřSouhrny(celá->hry, výběr, *lidé, teď);
        ověřGraf(celá, g.n(2) ? všechny : výběr, lidé, g);
    }
    // Printed only if no check failed, because a failed one aborts the process on the spot.
    std::printf("fuzz_prohlizec: %lld histories, the table, summaries and chart held\n", počet);
    return 0;
}
