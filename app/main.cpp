#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "okno.h"

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    // The launcher's id lets the desktop match the window to its entry; the
    // icon is shared by the main window and the evaluation.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar"));
    QIcon ikona;
    for (int strana : {16, 32, 64}) {
        // Read as PNG outright: guessing the format would load every image
        // format plugin installed, a few milliseconds and a few hundred KiB.
        QImageReader čtečka(QStringLiteral(":/ikona/%1x%1/apps/cz.dvojkar.Dvojkar.png").arg(strana),
                            "png");
        čtečka.setAutoDetectImageFormat(false);
        ikona.addPixmap(QPixmap::fromImage(čtečka.read()));
    }
    QApplication::setWindowIcon(ikona);
    Okno okno;
    okno.show();
    return QApplication::exec();
}
