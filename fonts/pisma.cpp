#include "pisma.h"

#include <QFontDatabase>

namespace dvojkar {

QStringList prvníNainstalovaná(const QStringList& rodiny) {
    // The installed families by name, read from the font database as it
    // stands. QFontDatabase::hasFamily would also run each name through
    // fontconfig's substitution rules (about a million instructions a name),
    // only to find an alias, never an installed family.
    QStringList nainstalované = QFontDatabase::families();
    for (QString& rodina : nainstalované) {
        // A family offered by several foundries is listed once for each, as
        // "Family [foundry]".
        const qsizetype závorka = rodina.lastIndexOf(QLatin1String(" ["));
        if (závorka > 0 && rodina.endsWith(QLatin1Char(']'))) rodina.truncate(závorka);
    }
    for (const QString& rodina : rodiny)
        if (nainstalované.contains(rodina, Qt::CaseInsensitive)) return {rodina};
    return rodiny;
}

QFont písmoOkna(int pixely, bool tučně) {
    // Windows has "MS Sans Serif" as a bitmap font in a few sizes only, which
    // would not scale with the screen; its outline twin "Microsoft Sans
    // Serif", with the same metrics, comes first there.
    static const QStringList rodiny = prvníNainstalovaná({
#ifdef Q_OS_WIN
        QStringLiteral("Microsoft Sans Serif"),
#endif
        QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Arial")});
    QFont f;
    f.setFamilies(rodiny);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixely);
    f.setBold(tučně);
    return f;
}

} // namespace dvojkar
