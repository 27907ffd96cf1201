// Preloaded (LD_PRELOAD) into a Qt Widgets program by startup.py, which names a
// pipe in HLIDKA_FD. When the first top-level window has been painted, its
// frame flushed and the X server has caught up with everything sent so far,
// the CLOCK_MONOTONIC time in nanoseconds goes down the pipe as one line.
// Both programs under comparison are observed this same way, and neither
// has to know about it.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

class Hlídka : public QObject {
public:
    explicit Hlídka(int fd) : QObject(qApp), fd(fd) {}

    bool eventFilter(QObject* cíl, QEvent* událost) override {
        if (!hlášeno && událost->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(cíl);
            if (w && w->isWindow()) {
                hlášeno = true;
                // Posted, so it runs once the whole paint and its flush are done.
                QMetaObject::invokeMethod(
                    this, [this] { ohlaš(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void ohlaš() {
        // A round trip: once the reply is here, the server has drawn the frame.
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* spojení = x11->connection();
            std::free(xcb_get_input_focus_reply(spojení, xcb_get_input_focus(spojení), nullptr));
        }
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        dprintf(fd, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        close(fd);
        qApp->removeEventFilter(this);
    }

    int fd;
    bool hlášeno = false;
};

void spusťHlídku() {
    const char* fd = std::getenv("HLIDKA_FD");
    if (!fd || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    qApp->installEventFilter(new Hlídka(std::atoi(fd)));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(spusťHlídku)
