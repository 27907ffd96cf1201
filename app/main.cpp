#include <QApplication>
#include <QIcon>

#include "okno.h"

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    // The launcher's id lets the desktop match the window to its entry; the
    // icon is shared by the main window and the evaluation.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar"));
    QIcon ikona;
    for (int strana : {16, 32, 64})
        ikona.addFile(QStringLiteral(":/ikona/%1x%1/apps/cz.dvojkar.Dvojkar.png").arg(strana),
                      QSize(strana, strana));
    QApplication::setWindowIcon(ikona);
    Okno okno;
    okno.show();
    return QApplication::exec();
}
