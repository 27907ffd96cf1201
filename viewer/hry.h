// What the viewer derives from the games read: rates, winners, the periods.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

#include "ctenar.h"

namespace dvojkar {

// Points × 100 / attempts, or a negative number when there were no attempts.
double podíl(const VýsledekHráče& v);

// The rate as the evaluation shows it ("36,8 %" in a Czech locale, "–" without attempts).
QString textÚspěšnosti(const VýsledekHráče& v);

// Who won: the players (from 0) with the most points; nobody in a game of one.
struct Vítězové {
    int počet = 0;      // 0 for a game of one player, 1 for a winner, more for a tie
    uint16_t hráči = 0; // bit i for player i
    bool je(int i) const { return (hráči >> i) & 1; }
};
Vítězové vítězové(const ZáznamHry& hra);

// "2", "1, 3 (remíza)" or "–".
QString textVítězů(const ZáznamHry& hra);

// The date as the table shows it; a date that could not be read, as written.
QString textData(const ZáznamHry& hra);

// The date a game is sorted and filtered by: its own, or for a date that could
// not be read the one of the nearest readable game before it, so it keeps its
// place in the file; as milliseconds since 1970, the least number when there
// is none.
std::vector<qint64> datumProŘazení(const std::vector<ZáznamHry>& hry);

// The periods of the summary and the chart.
enum class Období { Vše, Dní30, Dní7 };

// The games of the period, in the order of the file; a game whose date could
// not be read belongs to the whole history only.
std::vector<int> hryObdobí(const std::vector<ZáznamHry>& hry, Období období, const QDateTime& teď);

// One row of the per-player summary.
struct SouhrnHráče {
    int hráč = 0; // from 1
    int her = 0, výher = 0, remíz = 0;
    int64_t body = 0, pokusy = 0;
    double průměr = -1; // average of the games' rates, negative when no game had attempts
    int nejlepší = -1;  // the game with the best rate (the latest of equals)
};
std::vector<SouhrnHráče> souhrn(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr);

} // namespace dvojkar
