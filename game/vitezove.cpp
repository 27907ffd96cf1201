/*
 * Marks every player who holds the highest score; the record's scores are widened to 64 bits and
 * handed to the same rule.
 */
#include "vitezove.h"

#include <algorithm>
#include <array>

#include "hra.h"

namespace dvojkar {

Vítězové vítězové(std::span<const int64_t> body) {
    Vítězové v;
    // hráči has 16 bits, one per player.
    if (body.size() < 2 || body.size() > 16) return v;
    const int64_t nejvíc = *std::max_element(body.begin(), body.end());
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != nejvíc) continue;
        // Scores 5, 7, 7 give bits 1 and 2, and počet 2.
        v.hráči = static_cast<uint16_t>(v.hráči | (1u << i));
        ++v.počet;
    }
    return v;
}

Vítězové vítězové(const Modul& m) {
    const int hráčů = std::clamp<int>(m.počet_hráčů, 1, MAX_HRÁČŮ);
    std::array<int64_t, MAX_HRÁČŮ> body{};
    std::copy_n(m.body, hráčů, body.begin());
    return vítězové(std::span<const int64_t>(body.data(), static_cast<size_t>(hráčů)));
}

} // namespace dvojkar
