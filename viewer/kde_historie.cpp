/*
 * Chooses the path of the history file: one function lists the platform's folders in order, the
 * other takes the first that holds the file, or the fallback folder.
 */
#include "kde_historie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "historie.h"

namespace dvojkar {

MístaHistorie místaHistorie() {
#ifdef _WIN32
    const QString dokumenty = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QStringLiteral("/Dvojkar");
    const QString program = QCoreApplication::applicationDirPath();
    // Decides only the fallback; the order of the search is the same either way.
    const bool nainstalovaný = QFileInfo(program + QStringLiteral("/spoustec.exe")).isFile();
    return {{QDir::currentPath(), dokumenty, program}, nainstalovaný ? dokumenty : program};
#else
    return {{QDir::currentPath(), QDir::homePath()}, QDir::homePath()};
#endif
}

QString najdiHistorii(const MístaHistorie& místa) {
    const QString jméno = QString::fromLatin1(SOUBOR_HISTORIE);
    for (const QString& složka : místa.složky) {
        const QFileInfo soubor(QDir(složka), jméno);
        if (soubor.isFile()) return soubor.absoluteFilePath();
    }
    // The file need not exist: absoluteFilePath() still gives a path, where canonicalFilePath()
    // would give an empty one.
    return QFileInfo(QDir(místa.náhradní), jméno).absoluteFilePath();
}

} // namespace dvojkar
