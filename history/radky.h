// The lines of the evaluation: one per player and a total, built as UTF-8 text.
// No Qt here; the decimal separator of the user's locale is passed in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hra.h"

namespace dvojkar {

// What stands in the rate field for a player without a single attempt.
inline constexpr std::string_view BEZ_ÚSPĚŠNOSTI = "–";

// Pads text on the left with spaces to n characters (UTF-8 code points); a text
// of n characters or more comes back unchanged.
std::string zarovnej(std::string_view text, int16_t n);

// Points × 100 / attempts with one decimal digit, halves rounded away from zero;
// BEZ_ÚSPĚŠNOSTI when there are no attempts. Exact for any 64-bit counts.
std::string úspěšnost(int64_t body, int64_t pokusy, std::string_view oddělovač);

// "2. hráč:  body:  7 / pokusy:  19 = úspěšnost: 36.8 %" for player i (1-based).
std::string řádekHráče(int i, int64_t body, int64_t pokusy, std::string_view oddělovač);

// "Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72.0 %" for the sums.
std::string řádekCelkem(int64_t body, int64_t pokusy, std::string_view oddělovač);

// The result lines of players 1 … počet_hráčů followed by the total line.
std::vector<std::string> řádkyVýsledků(const Modul& m, std::string_view oddělovač);

} // namespace dvojkar
