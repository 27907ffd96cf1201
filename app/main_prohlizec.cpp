// The game in a web browser. The page (web/index.html) has mounted the
// history's folder from the browser's storage and made it the working
// directory before this starts, and scales the window to the page.
#include <QApplication>
#include <QFontDatabase>

#include <cstdio>

#include "okno.h"

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    // Qt for WebAssembly has only DejaVu built in: the window's fonts come
    // with the program.
    for (const char* písmo : {":/pisma/LiberationSans-Regular.ttf",
                              ":/pisma/LiberationSans-Bold.ttf", ":/pisma/NimbusMonoPS-Bold.otf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(písmo)) < 0)
            std::fprintf(stderr, "dvojkar: the font %s cannot be loaded\n", písmo);
    }
    // The one window fills the page's canvas, without a frame of its own.
    static Okno okno;
    okno.setWindowFlag(Qt::FramelessWindowHint);
    okno.move(0, 0);
    okno.show();
    // The event loop is the browser's: main returns and the game goes on.
    return QApplication::exec();
}
