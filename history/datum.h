// The date line of a block as the reader reads it: the short date and time
// formats of the system's locale, then of the locales a file in Windows-1250
// is usually written in, then of C, then the numeric "2026-12-18 13:05".
#pragma once

#include <QDateTime>
#include <QStringView>

#include <cstddef>

namespace dvojkar {

// The date in the text, tried first with format naposled (an index into the
// formats, SIZE_MAX for none), which is set to the one that read it; an
// invalid QDateTime when no format reads the whole text.
QDateTime čtiDatumOd(QStringView text, size_t& naposled);

} // namespace dvojkar
