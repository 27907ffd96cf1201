// The history file: every finished game appends one block of lines to it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace dvojkar {

// The history file, in the working directory.
inline constexpr char SOUBOR_HISTORIE[] = "Dvojkar.historie.txt";

// The first line of a block: the short date, a space and the time in the
// locale's format; at exactly midnight the date alone.
QString řádekData(const QDateTime& kdy, const QLocale& místní);

// The date line as the history file gets it: řádekData wherever Windows-1250
// can hold the locale's dates and times; otherwise (Greek, Arabic, Persian
// texts…) the numeric "2026-12-18 13:05", at exactly midnight the date alone.
QString datumHistorie(const QDateTime& kdy, const QLocale& místní);

// The decimal separator of the history file: the locale's wherever
// Windows-1250 can hold it, otherwise a point.
std::string oddělovačHistorie(const QLocale& místní);

// A block ready to be written, or why it cannot be.
struct BlokHistorie {
    QByteArray bajty;
    QString chyba; // empty when the block is good
};

// The date line followed by the UTF-8 lines, each ended by CR LF, in Windows-1250.
BlokHistorie blokHistorie(const QString& datum, const std::vector<std::string>& řádky);

// How writing the block turned out.
struct ZápisHistorie {
    bool zapsáno = false; // the whole block is in the file
    // What the player must be told, naming the file: why nothing was written,
    // or what is wrong though the block is in the file (it may not be on the
    // disk yet, the end of a file that cannot be read was not checked).
    // Empty when all went well.
    QString chyba;
};

// Appends the block with a single write to a file opened for appending,
// creating it if needed, and syncs it to the disk. A block is never split
// between two writes, so games finishing at once do not mix their lines; it
// starts on a line of its own even if the file's last line has no end. Only a
// regular file is written to, and opening never waits (a FIFO, a device…).
// When the block does not fit whole, the part that was written is taken back,
// unless something else has been appended after it in the meantime. Safe to
// call from any thread.
ZápisHistorie připišDoHistorie(const QByteArray& blok,
                               const QString& soubor = QString::fromLatin1(SOUBOR_HISTORIE));

// Builds the block for the given lines under datumHistorie and appends it.
ZápisHistorie zapišHistorii(const QDateTime& kdy, const QLocale& místní,
                            const std::vector<std::string>& řádky,
                            const QString& soubor = QString::fromLatin1(SOUBOR_HISTORIE));

} // namespace dvojkar
