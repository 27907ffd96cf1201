// Dvojkar – výsledky: the history of the game's results in a table, a summary
// and a chart.
#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "ikona.h"
#include "okno_vysledku.h"

namespace {

QIcon ikonaHry() {
    QIcon ikona;
    for (int i = 0; i < početObrazůIkony; ++i) {
        const ObrazIkony& o = obrazyIkony[i];
        ikona.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar*>(o.body), o.šířka, o.výška, o.formát)));
    }
    return ikona;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dvojkar-vysledky"));
    QApplication::setApplicationVersion(QStringLiteral(DVOJKAR_VERZE));
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.dvojkar.Dvojkar.Vysledky"));
    QApplication::setWindowIcon(ikonaHry());

    QCommandLineParser volby;
    volby.setApplicationDescription(QStringLiteral("Výsledky her Dvojkaru v čase."));
    volby.addHelpOption();
    volby.addVersionOption();
    volby.addPositionalArgument(
        QStringLiteral("soubor"),
        QStringLiteral("Soubor historie; jinak Dvojkar.historie.txt v pracovním adresáři, "
                       "a není-li tam, v domovském adresáři."),
        QStringLiteral("[soubor]"));
    volby.process(aplikace);
    const QStringList zbytek = volby.positionalArguments();
    if (zbytek.size() > 1) {
        std::fputs("dvojkar-vysledky: zadejte nejvýš jeden soubor historie.\n", stderr);
        return 2;
    }
    const QString soubor = dvojkar::souborKZobrazení(zbytek.isEmpty() ? QString() : zbytek.front());

    dvojkar::OknoVýsledků okno;
    okno.otevři(soubor);
    okno.show();
    const int stav = QApplication::exec();
    // As the game does: Qt 6.4's teardown of a Wayland connection can hang.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(stav);
    }
    return stav;
}
