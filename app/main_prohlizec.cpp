// The game in a web browser. The page (web/index.html) has mounted the
// history's folder from the browser's storage and made it the working
// directory before this starts, and scales the window to the page.
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

#include "okno.h"
#include "pisma.h"

namespace dvojkar {

namespace {

// The page is the only screen and there is no window manager: a dialog
// (the evaluation, a warning) opens over the middle of the main window, its
// title bar within the page, and when it closes the keys go back to the
// window under it, as a desktop's window manager would do both.
class OknaStránky : public QObject {
public:
    explicit OknaStránky(QWidget& hlavní) : hlavní(hlavní) {}

protected:
    bool eventFilter(QObject* objekt, QEvent* událost) override {
        auto* okno = qobject_cast<QWidget*>(objekt);
        if (!okno || !okno->isWindow() || okno == &hlavní) return false;
        if (událost->type() == QEvent::Show) {
            doprostřed(okno);
            // Its frame is known once the window is up.
            QTimer::singleShot(0, okno, [this, okno] { doprostřed(okno); });
            otevřená.emplace_back(okno);
        } else if (událost->type() == QEvent::Hide) {
            std::erase_if(otevřená, [okno](const QPointer<QWidget>& o) { return !o || o == okno; });
            QTimer::singleShot(0, this, [this] {
                std::erase_if(otevřená,
                              [](const QPointer<QWidget>& o) { return !o || !o->isVisible(); });
                QWidget* pod = otevřená.empty() ? &hlavní : otevřená.back().data();
                if (pod->isVisible()) pod->activateWindow();
            });
        }
        return false;
    }

private:
    // (A window's position is that of its frame, on a screen that lies
    // where the canvas is on the page.)
    void doprostřed(QWidget* okno) const {
        const QSize rámec = okno->frameGeometry().size();
        okno->move(hlavní.x() + std::max(0, (hlavní.width() - rámec.width()) / 2),
                   hlavní.y() + std::max(0, (hlavní.height() - rámec.height()) / 2));
    }

    QWidget& hlavní;
    std::vector<QPointer<QWidget>> otevřená;
};

// The page's one window over the whole canvas. The event loop is the
// browser's: this returns and the game goes on.
int spusťVProhlížeči(int argc, char* argv[]) {
    static int početArgumentů = argc;
    static QApplication aplikace(početArgumentů, argv);
    // Qt for WebAssembly has only DejaVu built in: the window's fonts come
    // with the program.
    for (const char* písmo : {":/pisma/LiberationSans-Regular.ttf",
                              ":/pisma/LiberationSans-Bold.ttf", ":/pisma/NimbusMonoPS-Bold.otf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(písmo)) < 0)
            std::fprintf(stderr, "dvojkar: the font %s cannot be loaded\n", písmo);
    }
    QIcon ikona;
    for (const char* velikost : {"16", "32", "64"})
        ikona.addFile(QStringLiteral(":/ikona/%1.png").arg(QLatin1String(velikost)));
    QApplication::setWindowIcon(ikona);
    // What a desktop gives every window that sets no font of its own (the
    // warnings): Qt's own default here is a large DejaVu Sans.
    QApplication::setFont(dvojkar::písmoOkna(12, false));
    // The one window fills the page's canvas, without a frame of its own.
    static dvojkar::Okno okno;
    okno.setWindowFlag(Qt::FramelessWindowHint);
    static OknaStránky okna(okno);
    aplikace.installEventFilter(&okna);
    // In the canvas's corner, wherever the page moves the canvas.
    QScreen* obrazovka = QGuiApplication::primaryScreen();
    okno.move(obrazovka->geometry().topLeft());
    QObject::connect(obrazovka, &QScreen::geometryChanged, &okno,
                     [](const QRect& plocha) { okno.move(plocha.topLeft()); });
    okno.show();
    return QApplication::exec();
}

} // namespace

} // namespace dvojkar

int main(int argc, char* argv[]) {
    return dvojkar::spusťVProhlížeči(argc, argv);
}
