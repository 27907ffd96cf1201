#include "pocty.h"

namespace dvojkar {

QString tvarPočtu(int64_t n, const char* jedna, const char* dvěAžČtyři, const char* jinak) {
    // The size of the count, also for the least int64_t, whose negation overflows.
    const uint64_t velikost = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : uint64_t(n);
    const char* tvar = velikost == 1 ? jedna : velikost >= 2 && velikost <= 4 ? dvěAžČtyři : jinak;
    return QString::fromUtf8(tvar);
}

QString početně(int64_t n, const char* jedna, const char* dvěAžČtyři, const char* jinak) {
    return QString::number(n) + QLatin1Char(' ') + tvarPočtu(n, jedna, dvěAžČtyři, jinak);
}

} // namespace dvojkar
