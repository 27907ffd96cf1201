// Who won a game: the players with the most points. One rule for the
// evaluation of a game just played and for the games of the history.
#pragma once

#include <cstdint>
#include <span>

namespace dvojkar {

struct Modul;

// The winners of a game: the players (from 0) with the most points; nobody
// in a game of one player.
struct Vítězové {
    int počet = 0;      // 0 for a game of one player, 1 for a winner, more for a tie
    uint16_t hráči = 0; // bit i for player i
    bool je(int i) const { return (hráči >> i) & 1; }
};

// Over the points of each player of the game, in order (at most 16 players).
Vítězové vítězové(std::span<const int64_t> body);
// Over the record of the game just played.
Vítězové vítězové(const Modul& m);

} // namespace dvojkar
