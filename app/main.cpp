#include <QApplication>

#include "okno.h"
#include "spusteni.h"

int main(int argc, char* argv[]) {
    dvojkar::připravStart();
    QApplication aplikace(argc, argv);
    dvojkar::dokončiStart();
    // The launcher's id lets the desktop match the window to its entry; the
    // icon is shared by the main window and the evaluation.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar"));
    QApplication::setWindowIcon(dvojkar::ikonaHry());
    dvojkar::Okno okno;
    okno.show();
    return dvojkar::konec(QApplication::exec());
}
