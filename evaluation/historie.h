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

// A block ready to be written, or why it cannot be.
struct BlokHistorie {
    QByteArray bajty;
    QString chyba; // empty when the block is good
};

// The date line followed by the UTF-8 lines, each ended by CR LF, in Windows-1250.
BlokHistorie blokHistorie(const QString& datum, const std::vector<std::string>& řádky);

// How writing the block turned out.
struct ZápisHistorie {
    bool zapsáno = false;
    QString chyba; // for the player: names the file and the reason
};

// Appends the block with a single write to a file opened for appending,
// creating it if needed, and syncs it to the disk. A block is never split
// between two writes, so games finishing at once do not mix their lines.
ZápisHistorie připišDoHistorie(const QByteArray& blok,
                               const QString& soubor = QString::fromLatin1(SOUBOR_HISTORIE));

// Builds the block for the given lines and appends it.
ZápisHistorie zapišHistorii(const QDateTime& kdy, const QLocale& místní,
                            const std::vector<std::string>& řádky,
                            const QString& soubor = QString::fromLatin1(SOUBOR_HISTORIE));

} // namespace dvojkar
