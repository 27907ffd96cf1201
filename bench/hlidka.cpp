// Preloaded (LD_PRELOAD) into a Qt Widgets program by startup.py, which names a
// pipe in HLIDKA_FD. When the first top-level window has been painted, its
// frame flushed and the X server has caught up with everything sent so far,
// the CLOCK_MONOTONIC time in nanoseconds goes down the pipe as one line.
// Both programs under comparison are observed this same way, and neither
// has to know about it. With HLIDKA_EXIT set the program ends right after the
// report, so a profiler run under it counts the start-up and nothing more.
//
// The shim is for the program alone, the one HLIDKA_PROGRAM names: as soon as
// it is loaded there it takes itself and its variables out of the environment
// and keeps the pipe from being inherited, so whatever the program starts (a
// D-Bus helper, say) runs without it and is not counted or slowed down. In any
// other process (a launcher such as valgrind's, on its way to the program) it
// does nothing and leaves the environment to be passed on.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

int hlášeníFd = -1;
bool skončit = false;

// Runs when the dynamic loader maps the shim, before the program's main().
__attribute__((constructor)) void odpojOdDětí() {
    const char* program = std::getenv("HLIDKA_PROGRAM");
    if (!program || std::strcmp(program, program_invocation_short_name) != 0) return;
    if (const char* fd = std::getenv("HLIDKA_FD")) {
        hlášeníFd = std::atoi(fd);
        fcntl(hlášeníFd, F_SETFD, FD_CLOEXEC);
    }
    skončit = std::getenv("HLIDKA_EXIT") != nullptr;
    unsetenv("HLIDKA_PROGRAM");
    unsetenv("HLIDKA_FD");
    unsetenv("HLIDKA_EXIT");
    unsetenv("LD_PRELOAD");
}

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
        if (skončit) std::_Exit(0);
        qApp->removeEventFilter(this);
    }

    int fd;
    bool hlášeno = false;
};

void spusťHlídku() {
    if (hlášeníFd < 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    qApp->installEventFilter(new Hlídka(hlášeníFd));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(spusťHlídku)
