// Czech counted nouns: "1 hra", "2 hry", "5 her". One form for one, one for
// two to four, one for everything else (nought, five and more, and the
// numbers past twenty alike: "22 her"); a negative count takes the form of
// its size.
#pragma once

#include <QString>

#include <cstdint>

namespace dvojkar {

// The noun's form for the count: jedna for 1, dvěAžČtyři for 2–4, jinak for
// the rest. The forms are UTF-8.
QString tvarPočtu(int64_t n, const char* jedna, const char* dvěAžČtyři, const char* jinak);

// The count and the noun: početně(3, "hra", "hry", "her") is "3 hry".
QString početně(int64_t n, const char* jedna, const char* dvěAžČtyři, const char* jinak);

} // namespace dvojkar
