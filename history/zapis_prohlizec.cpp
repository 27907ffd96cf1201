#include "zapis_prohlizec.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <emscripten.h>

#include <map>
#include <utility>

namespace dvojkar {

namespace {

struct Čekající {
    ZápisHistorie zápis;
    QString soubor;
    std::function<void(const ZápisHistorie&)> hotovo;
};

// The writes whose blocks wait for the storage's answer, by number.
std::map<int, Čekající>& čekající() {
    static std::map<int, Čekající> č;
    return č;
}

// Saves the in-memory folders to the browser's storage and reports back
// through dvojkar_ulozeno (the page mounted the history's folder there
// before the program started).
EM_JS(void, dvojkar_uloz, (int cislo), {
    try {
        FS.syncfs(
            false, function(chyba) {
                if (chyba) Module.dvojkarChybaUlozeni = String(chyba);
                _dvojkar_ulozeno(cislo, chyba ? 1 : 0);
            });
    } catch (chyba) {
        Module.dvojkarChybaUlozeni = String(chyba);
        setTimeout(
            function() { _dvojkar_ulozeno(cislo, 1); }, 0);
    }
});

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void dvojkar_ulozeno(int číslo, int chyba) {
    const auto it = čekající().find(číslo);
    if (it == čekající().end()) return;
    Čekající č = std::move(it->second);
    čekající().erase(it);
    if (chyba) {
        // In memory only: gone once the page is closed.
        č.zápis.zapsáno = false;
        č.zápis.chyba = QStringLiteral("Prohlížeč nedovolil uložit soubor historie „") +
                        QDir::toNativeSeparators(č.soubor) +
                        QStringLiteral("“ (soukromé okno, plné úložiště nebo zákaz ukládání). "
                                       "Do zavření stránky jej lze stáhnout odkazem „Stáhnout "
                                       "historii“.");
    }
    č.hotovo(č.zápis);
}

namespace web {

void zapišHistorii(QDateTime kdy, QLocale místní, std::vector<std::string> řádky, QString soubor,
                   std::function<void(const ZápisHistorie&)> hotovo) {
    // From the event loop, as a thread's outcome would come: the evaluation
    // is on screen before it is known.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [kdy, místní, řádky = std::move(řádky), soubor = std::move(soubor),
                        hotovo = std::move(hotovo)]() mutable {
                           const ZápisHistorie zápis =
                               dvojkar::zapišHistorii(kdy, místní, řádky, soubor);
                           if (!zápis.zapsáno) {
                               hotovo(zápis);
                               return;
                           }
                           static int další = 0;
                           const int číslo = další++;
                           čekající()[číslo] = {zápis, soubor, std::move(hotovo)};
                           dvojkar_uloz(číslo);
                       });
}

} // namespace web

} // namespace dvojkar
