// Scores and attempts written straight into a game record, as a game part way
// through would leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "hra.h"

inline void nastavVýsledky(dvojkar::Modul& m, int16_t hráčů, std::initializer_list<int16_t> body,
                           std::initializer_list<int32_t> pokusy) {
    m.počet_hráčů = hráčů;
    std::size_t i = 0;
    for (int16_t b : body) m.body[i++] = b;
    i = 0;
    for (int32_t k : pokusy) m.pokusy[i++] = k;
}
