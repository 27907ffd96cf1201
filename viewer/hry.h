// What the viewer derives from the games read: rates, winners, the periods.
#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <vector>

#include "ctenar.h"
#include "vitezove.h"

namespace dvojkar {

// Points × 100 / attempts, or a negative number when there were no attempts.
double podíl(const VýsledekHráče& v);

// The rate as the evaluation shows it ("36,8 %" in a Czech locale, "–" without attempts).
QString textÚspěšnosti(const VýsledekHráče& v);

// Who won: the players (from 0) with the most points; nobody in a game of one.
Vítězové vítězové(const ZáznamHry& hra);

// "2", "1, 3 (remíza)" or "–".
QString textVítězů(const ZáznamHry& hra);

// The date as the table shows it; a date that could not be read, as written.
QString textData(const ZáznamHry& hra);

// Local times as milliseconds since 1970, as QDateTime::toMSecsSinceEpoch()
// gives them, at the cost of a look-up of the zone per day rather than per
// game (each of which asks the C library's mktime): for games in the order of
// their days, a day of 24 hours from midnight is looked up once; any other day
// (a change of clocks) has each of its times looked up itself.
class ČasyHer {
public:
    qint64 operator()(const QDateTime& kdy);

private:
    QDate den;
    qint64 začátekDne = 0;
    bool celýDen = false;
};

// The date a game is sorted and filtered by: its own, or for a date that could
// not be read the one of the nearest readable game before it, so it keeps its
// place in the file; as milliseconds since 1970, the least number when there
// is none.
std::vector<qint64> datumProŘazení(const std::vector<ZáznamHry>& hry);
// The same for the games from `od` on, appended to d, which holds the dates
// of the games before them (as for a history that has grown).
void připojDatumyŘazení(const std::vector<ZáznamHry>& hry, size_t od, std::vector<qint64>& d);

// The periods of the summary and the chart.
enum class Období { Vše, Dní30, Dní7, Rok, Vlastní };

class Lidé;

// What the summary and the chart show: the games of a size (0 for all) in a
// period; for Období::Vlastní from the day od to the day po, both included.
struct Filtr {
    int hráčů = 0;
    Období období = Období::Vše;
    QDate od, po;
};
std::vector<int> hryFiltru(const std::vector<ZáznamHry>& hry, const Filtr& filtr,
                           const QDateTime& teď);

// a + b, or the nearest limit of int64_t where that overflows.
int64_t sečti(int64_t a, int64_t b);

// One row of the per-person summary over the games chosen.
struct SouhrnOsoby {
    int osoba = 0;
    int64_t her = 0, výher = 0, remíz = 0;
    int64_t herSeSoupeři = 0;     // games with more than one player, where a win is possible
    int64_t body = 0, pokusy = 0; // sums that stop at the limit of int64_t
    double podílVýher = -1;       // wins × 100 / games with more than one player; negative without
    double průměr = -1;           // average of the games' rates, negative when no game had attempts
    // The last 30 days' average rate against the 30 days before, in points of
    // per cent; máZměnu false when either has no game with attempts.
    double změna = 0;
    bool máZměnu = false;
    // The best game: the highest rate among the games of the size the person
    // played most (of equal counts the larger size), the latest of equals; -1 for none.
    int nejlepší = -1;
    int nejlepšíVelikost = 0;
    int64_t nejdelšíSérie = 0; // games won in a row (ties and losses end it; games of one skipped)
};
// Gives nothing once *zrušit turns true (from another thread).
std::vector<SouhrnOsoby> souhrnOsob(const std::vector<ZáznamHry>& hry,
                                    const std::vector<int>& výběr, const Lidé& lidé,
                                    const QDateTime& teď,
                                    const std::atomic<bool>* zrušit = nullptr);

// Records of one size of game: the fewest attempts a whole game took (the
// winners' names with it), and the highest rate of one person with at least
// 36 attempts; -1 where there is none.
struct Rekord {
    int hráčů = 0;
    int nejméněPokusů = -1; // the game
    int nejvyššíPodíl = -1; // the game
    int osobaPodílu = -1;
};
std::vector<Rekord> rekordy(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                            const Lidé& lidé, const std::atomic<bool>* zrušit = nullptr);

// Two people's games together: how many, and who of them won how many; the
// rest were ties or another player's wins.
struct Vzájemně {
    int64_t her = 0, výherA = 0, výherB = 0;
};
Vzájemně vzájemně(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                  const Lidé& lidé, int a, int b);

// The chart's points: each game, or the average of a day, a week (from
// Monday) or a calendar month.
enum class Agregace { Hra, Den, Týden, Měsíc };

// One point of a line: its time (milliseconds since 1970, local time; for an
// average the start of its day, week or month), its rate, and the game it
// stands for (for an average the latest of its games), with how many games.
struct BodŘady {
    qint64 kdy = 0;
    double podíl = 0;
    int hra = -1;
    int her = 1;
};
// A line per person who played in the games chosen, in the order of the
// person numbers, and the total's line last (osoba -1); games whose date could
// not be read have no place in time and are left out; points in time order.
struct ŘadaGrafu {
    int osoba = -1;
    std::vector<BodŘady> body;
};
// Gives nothing once *zrušit turns true (from another thread).
std::vector<ŘadaGrafu> řadyGrafu(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                                 const Lidé& lidé, Agregace agregace,
                                 const std::atomic<bool>* zrušit = nullptr);
// řadyGrafu() in two steps, a line at a time: the games chosen that have a
// readable date as (milliseconds since 1970, game) in time order, equal times
// in the order of the file; and from them the line of one person (osoba −1:
// the total's), empty if the person has no point.
std::vector<std::pair<qint64, int>> časyGrafu(const std::vector<ZáznamHry>& hry,
                                              const std::vector<int>& výběr,
                                              const std::atomic<bool>* zrušit = nullptr);
ŘadaGrafu řadaGrafu(const std::vector<ZáznamHry>& hry,
                    const std::vector<std::pair<qint64, int>>& časy, const Lidé& lidé,
                    Agregace agregace, int osoba, const std::atomic<bool>* zrušit = nullptr);
// The start of the day, week or month the time falls in.
qint64 začátekÚseku(qint64 kdy, Agregace agregace);

// The moving average over a span of time: for each point, the mean of the
// rates of the points in (its time − rozpětí, its time].
std::vector<double> klouzavýPrůměr(const std::vector<BodŘady>& body, qint64 rozpětí);
// A span that fits a range of time: about a twentieth of it, rounded to a
// day, a week, a month (30 days), a quarter (91 days) or a year (365 days).
qint64 rozpětíPrůměru(qint64 rozsah);

} // namespace dvojkar
