#include <QApplication>

#include "okno.h"
#include "spusteni.h"

int main(int argc, char* argv[]) {
    připravStart();
    QApplication aplikace(argc, argv);
    dokončiStart();
    // The launcher's id lets the desktop match the window to its entry; the
    // icon is shared by the main window and the evaluation.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar"));
    QApplication::setWindowIcon(ikonaHry());
    dvojkar::Okno okno;
    okno.show();
    return konec(QApplication::exec());
}
