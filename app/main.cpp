#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "ikona.h"
#include "okno.h"

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    // The launcher's id lets the desktop match the window to its entry; the
    // icon is shared by the main window and the evaluation.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar"));
    QIcon ikona;
    for (int i = 0; i < početObrazůIkony; ++i) {
        // Pixels decoded at build time, used in place: no image is read here.
        const ObrazIkony& o = obrazyIkony[i];
        ikona.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar*>(o.body), o.šířka, o.výška, o.formát)));
    }
    QApplication::setWindowIcon(ikona);
    Okno okno;
    okno.show();
    return QApplication::exec();
}
