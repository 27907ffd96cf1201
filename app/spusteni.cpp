#include "spusteni.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#endif

#if defined(DVOJKAR_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

#include "ikona.h"

namespace dvojkar {

namespace {

// Qt's messages while the application starts, held back: if no window system
// can be reached, Qt ends with a fatal message and an abort; one line of ours
// stands for all of them instead, and the exit status is 1. Any other fatal
// start-up error (a platform plugin that is missing or cannot be loaded while
// a display is there) is Qt's to tell: its held messages and the fatal one go
// out as they are, and the exit status is 1 too.
struct Zpráva {
    QtMsgType druh;
    std::string soubor, funkce, kategorie;
    int řádek;
    QString text;
};
// Qt's own threads can log while the main thread starts the application.
std::mutex zámekZpráv;
std::vector<Zpráva> zadržené;
bool zadržuje = true;
const char* jménoProgramu = "dvojkar";

void vypiš(const Zpráva& z) {
    const QMessageLogContext kde(z.soubor.c_str(), z.řádek, z.funkce.c_str(), z.kategorie.c_str());
    qt_message_output(z.druh, kde, z.text);
}

#ifdef _WIN32
// Windows always has its desktop: any fatal start-up error is Qt's to tell.
bool xOdpovídá() {
    return true;
}
bool waylandOdpovídá() {
    return true;
}
#else
// Whether an X server answers on DISPLAY.
bool xOdpovídá() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* spojení = xcb_connect(nullptr, nullptr);
    const bool odpovídá = xcb_connection_has_error(spojení) == 0;
    xcb_disconnect(spojení);
    return odpovídá;
}

// Whether a Wayland compositor listens where the Wayland client library looks:
// WAYLAND_DISPLAY (wayland-0 when unset) in XDG_RUNTIME_DIR, or as a path.
bool waylandOdpovídá() {
    std::string jméno = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                            ? std::string("wayland-0")
                            : qgetenv("WAYLAND_DISPLAY").toStdString();
    if (jméno.front() != '/') {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return false;
        jméno = qgetenv("XDG_RUNTIME_DIR").toStdString() + "/" + jméno;
    }
    sockaddr_un adresa{};
    adresa.sun_family = AF_UNIX;
    if (jméno.size() >= sizeof adresa.sun_path) return false;
    jméno.copy(adresa.sun_path, jméno.size());
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const bool odpovídá =
        connect(s, reinterpret_cast<const sockaddr*>(&adresa), sizeof adresa) == 0;
    close(s);
    return odpovídá;
}
#endif

void přiStartu(QtMsgType druh, const QMessageLogContext& kde, const QString& text) {
    std::lock_guard z(zámekZpráv);
    if (druh == QtFatalMsg) {
        if (!xOdpovídá() && !waylandOdpovídá()) {
            const QByteArray displej = qgetenv("DISPLAY");
            const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
            std::string displeje =
                displej.isEmpty() ? "DISPLAY není nastaveno" : "DISPLAY=" + displej.toStdString();
            if (!wayland.isEmpty()) displeje += ", WAYLAND_DISPLAY=" + wayland.toStdString();
            std::fprintf(stderr,
                         "%s: okno nelze otevřít, grafický displej není k dispozici (%s).\n",
                         jménoProgramu, displeje.c_str());
        } else {
            // As Qt's own handler would have written them to standard error.
            for (const Zpráva& h : zadržené) {
                const QMessageLogContext hkde(h.soubor.c_str(), h.řádek, h.funkce.c_str(),
                                              h.kategorie.c_str());
                std::fprintf(stderr, "%s\n",
                             qFormatLogMessage(h.druh, hkde, h.text).toLocal8Bit().constData());
            }
            std::fprintf(stderr, "%s\n",
                         qFormatLogMessage(druh, kde, text).toLocal8Bit().constData());
        }
        std::fflush(stderr);
        std::_Exit(1);
    }
    Zpráva zpráva{druh,
                  kde.file ? kde.file : "",
                  kde.function ? kde.function : "",
                  kde.category ? kde.category : "",
                  kde.line,
                  text};
    if (zadržuje)
        zadržené.push_back(std::move(zpráva));
    else
        vypiš(zpráva); // a thread that came in while the held ones went out
}

} // namespace

void připravStart(const char* program) {
    jménoProgramu = program;
    qInstallMessageHandler(přiStartu);
}

void dokončiStart() {
    qInstallMessageHandler(nullptr);
    {
        std::lock_guard z(zámekZpráv);
        for (const Zpráva& h : zadržené) vypiš(h);
        zadržené.clear();
        zadržuje = false;
    }
    načtiPřekladQt();
}

bool načtiPřekladQt() {
    QCoreApplication* aplikace = QCoreApplication::instance();
    if (!aplikace) return false;
    // The Windows folder has the file in translations/ beside the programs;
    // elsewhere it is in Qt's own place (on Debian from qt6-translations-l10n).
    const QString složky[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    auto* překlad = new QTranslator(aplikace);
    for (const QString& složka : složky) {
        if (překlad->load(QStringLiteral("qtbase_cs"), složka)) {
            QCoreApplication::installTranslator(překlad);
            return true;
        }
    }
    delete překlad;
    return false;
}

int konec(int stav) {
    // Every Wayland platform of Qt: wayland, wayland-egl, wayland-brcm, ...
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
#if defined(DVOJKAR_LSAN)
        // The sanitizer build checks for leaks at exit; this exit skips that.
        __lsan_do_leak_check();
#endif
        std::fflush(nullptr);
        std::_Exit(stav);
    }
    return stav;
}

QIcon ikonaHry() {
    QIcon ikona;
    for (int i = 0; i < početObrazůIkony; ++i) {
        // Pixels decoded at build time, used in place: no image is read here.
        const ObrazIkony& o = obrazyIkony[i];
        ikona.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar*>(o.body), o.šířka, o.výška, o.formát)));
    }
    return ikona;
}

} // namespace dvojkar
