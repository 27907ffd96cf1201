// The fonts of the windows' controls, shared by the main window and the
// evaluation, and the choice of a font family from a list of candidates.
#pragma once

#include <QFont>
#include <QStringList>

namespace dvojkar {

// Of the candidate families, the first one installed, alone; all of them when
// none is, for the font matching to choose the closest as it would otherwise.
// Naming the installed family outright spares the font matching a search for
// each missing one before it (a fontconfig sort or more apiece).
QStringList prvníNainstalovaná(const QStringList& rodiny);

// "MS Sans Serif" where it exists; Liberation Sans keeps the metrics close
// enough for the fixed layout where it does not. The family is chosen once.
QFont písmoOkna(int pixely, bool tučně);

} // namespace dvojkar
