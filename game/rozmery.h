// The board's dimensions: its cards, a cell's size and the surface's size, in
// pixels of the layout. Whoever draws, hits or names a cell takes them from
// here.
#pragma once

#include <cstdint>

namespace dvojkar {

inline constexpr int16_t ŘÁDKŮ = 6;
inline constexpr int16_t SLOUPCŮ = 12;

// A cell of the board.
inline constexpr int ŠÍŘKA_BUŇKY = 14;
inline constexpr int VÝŠKA_BUŇKY = 20;

// The board surface: the cells, and a strip of the background to the right
// and below them.
inline constexpr int ŠÍŘKA_PLOCHY = 177;
inline constexpr int VÝŠKA_PLOCHY = 129;
static_assert(ŠÍŘKA_PLOCHY >= SLOUPCŮ * ŠÍŘKA_BUŇKY && VÝŠKA_PLOCHY >= ŘÁDKŮ * VÝŠKA_BUŇKY);

} // namespace dvojkar
