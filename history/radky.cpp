/*
 * Formats the results of a game as UTF-8 lines, one for each player and one for the total, with
 * numbers padded into columns. řádkyVýsledků walks the players and adds up the sums; every line
 * then goes through řádek, which takes the rate from úspěšnost and the padding from zarovnej. The
 * lines carry no line ends.
 */
#include "radky.h"

#include <algorithm>

namespace dvojkar {

namespace {

// Wide enough for 2000 × any 64-bit count, so no rate can overflow.
__extension__ using Široké = unsigned __int128;

// The loop body runs before the test, so 0 gives "0" and not an empty text.
std::string desítkově(Široké n) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return s;
}

Široké velikost(int64_t n) {
    // -(n + 1) + 1 keeps the most negative value in range.
    return n < 0 ? static_cast<Široké>(-(n + 1)) + 1 : static_cast<Široké>(n);
}

} // namespace

// Width is counted in characters, skipping UTF-8 continuation bytes (10xxxxxx). Longer text is
// never cut: "7" at width 2 becomes " 7", "123" stays.
std::string zarovnej(std::string_view text, int16_t n) {
    const auto znaků = static_cast<int64_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    std::string výsledek;
    if (znaků < n) výsledek.assign(static_cast<size_t>(n - znaků), ' ');
    výsledek += text;
    return výsledek;
}

std::string úspěšnost(int64_t body, int64_t pokusy, std::string_view oddělovač) {
    if (pokusy <= 0) return std::string(BEZ_ÚSPĚŠNOSTI);
    // Tenths of a percent: (2000·p + k) / (2·k) rounds the half up; the sign is
    // put back afterwards, so negative halves round away from zero as well.
    const Široké p = velikost(body);
    const Široké k = static_cast<Široké>(pokusy);
    // 1 of 16 is 6.25 %: (2000 + 16) / 32 = 63, written as 6.3.
    const Široké desetiny = (2000 * p + k) / (2 * k);
    // A negative rate that rounds to zero loses its sign: -1 of 3000 gives 0.0, not -0.0.
    std::string s = body < 0 && desetiny != 0 ? "-" : "";
    s += desítkově(desetiny / 10);
    s += oddělovač;
    s += static_cast<char>('0' + static_cast<int>(desetiny % 10));
    return s;
}

namespace {

std::string řádek(std::string začátek, int64_t body, int64_t pokusy, std::string_view oddělovač) {
    začátek += zarovnej(std::to_string(body), 2);
    začátek += " / pokusy: ";
    začátek += zarovnej(std::to_string(pokusy), 3);
    začátek += " = úspěšnost:";
    začátek += zarovnej(úspěšnost(body, pokusy, oddělovač), 5);
    začátek += " %";
    return začátek;
}

} // namespace

std::string řádekHráče(int i, int64_t body, int64_t pokusy, std::string_view oddělovač) {
    return řádek(std::to_string(i) + ". hráč:  body: ", body, pokusy, oddělovač);
}

std::string řádekCelkem(int64_t body, int64_t pokusy, std::string_view oddělovač) {
    return řádek("Celkem :  body: ", body, pokusy, oddělovač);
}

std::vector<std::string> řádkyVýsledků(const Modul& m, std::string_view oddělovač) {
    // A count below 1 still yields one player line, and i stays below MAX_HRÁČŮ.
    const int n = std::clamp<int>(m.počet_hráčů, 1, MAX_HRÁČŮ);
    std::vector<std::string> řádky;
    řádky.reserve(static_cast<size_t>(n) + 1);
    int64_t bodů = 0, pokusů = 0;
    for (int i = 0; i < n; ++i) {
        řádky.push_back(řádekHráče(i + 1, m.body[i], m.pokusy[i], oddělovač));
        bodů += m.body[i];
        pokusů += m.pokusy[i];
    }
    // The history reader accepts a block only if these are the sums of the lines above. The rate
    // comes from the sums, not from averaged rates: 1 of 1 and 0 of 3 give 25.0.
    řádky.push_back(řádekCelkem(bodů, pokusů, oddělovač));
    return řádky;
}

} // namespace dvojkar
