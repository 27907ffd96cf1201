// The fonts of the windows' controls.
#pragma once

#include <QFont>

// "MS Sans Serif" where it exists; Liberation Sans keeps the metrics close
// enough for the fixed layout where it does not.
inline QFont písmoOkna(int pixely, bool tučně) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixely);
    f.setBold(tučně);
    return f;
}
