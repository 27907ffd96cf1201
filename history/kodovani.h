// Windows-1250, the code page of the history file, by a table of its own: the
// same on every platform, with no conversion library behind it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace dvojkar {

// The text in Windows-1250, or nothing if a character of it has no byte there.
std::optional<QByteArray> doWindows1250(QStringView text);

// Whether every character of the text has a byte in Windows-1250.
bool vWindows1250(QStringView text);

// The bytes read as Windows-1250; every one of the 256 stands for a character.
QString zWindows1250(QByteArrayView bajty);

} // namespace dvojkar
