#include "spusteni.h"

#include <QApplication>
#include <QPixmap>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ikona.h"

namespace {

// Qt's messages while the application starts, held back: if no window system
// can be opened, Qt ends with a fatal message and an abort; one line of ours
// stands for all of them instead, and the exit status is 1.
struct Zpráva {
    QtMsgType druh;
    std::string soubor, funkce, kategorie;
    int řádek;
    QString text;
};
std::vector<Zpráva> zadržené;

void přiStartu(QtMsgType druh, const QMessageLogContext& kde, const QString& text) {
    if (druh == QtFatalMsg) {
        const QByteArray displej = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        std::string displeje =
            displej.isEmpty() ? "DISPLAY není nastaveno" : "DISPLAY=" + displej.toStdString();
        if (!wayland.isEmpty()) displeje += ", WAYLAND_DISPLAY=" + wayland.toStdString();
        std::fprintf(stderr,
                     "dvojkar: okno nelze otevřít, grafický displej není k dispozici (%s).\n",
                     displeje.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    zadržené.push_back({druh, kde.file ? kde.file : "", kde.function ? kde.function : "",
                        kde.category ? kde.category : "", kde.line, text});
}

} // namespace

void připravStart() {
    // A write past a file-size limit fails with EFBIG, which the history
    // reports, instead of killing the game. Windows has no such signal.
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    qInstallMessageHandler(přiStartu);
}

void dokončiStart() {
    qInstallMessageHandler(nullptr);
    for (const Zpráva& z : zadržené) {
        const QMessageLogContext kde(z.soubor.c_str(), z.řádek, z.funkce.c_str(),
                                     z.kategorie.c_str());
        qt_message_output(z.druh, kde, z.text);
    }
    zadržené.clear();
}

int konec(int stav) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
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
