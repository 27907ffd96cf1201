// What the benchmarks share in timing: a steady clock, milliseconds of a
// duration, the median of the rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace dvojkar {

using Hodiny = std::chrono::steady_clock;

inline double ms(Hodiny::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The middle of the rounds (the upper one of an even count); 0 for none.
inline double medián(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace dvojkar
