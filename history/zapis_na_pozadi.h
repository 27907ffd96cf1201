// The history written in the background: each block is appended on a thread
// of its own, so a slow disk never holds the window that asked for it, and
// the blocks go to the file one at a time in the order they were asked for.
// The outcome of each comes back on the application's thread through its
// event loop. In a web browser, which has no threads, the block is written
// from the event loop instead (zapis_prohlizec.h).
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "historie.h"

namespace dvojkar {

// How long the application waits at its end for history writes still running.
inline constexpr int ČEKÁNÍ_NA_KONCI = 5000;

// Appends the lines under the date kdy to soubor and hands the outcome to
// `hotovo` on the application's thread; not at all once the application is
// gone, though the block is written whole all the same. When the
// application is about to quit it waits ČEKÁNÍ_NA_KONCI ms for the writes
// still running, and calls `nedokončeno` with the file of the latest write if
// some are still running after that (the latest `nedokončeno` given holds).
void zapišNaPozadí(QDateTime kdy, QLocale místní, std::vector<std::string> řádky, QString soubor,
                   std::function<void(const ZápisHistorie&)> hotovo,
                   std::function<void(const QString& soubor)> nedokončeno = {});

// Waits up to `ms` milliseconds for the writes still running; true when none
// is left.
bool počkejNaZápisy(int ms);

} // namespace dvojkar
