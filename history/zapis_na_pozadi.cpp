#include "zapis_na_pozadi.h"

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#include "zapis_prohlizec.h"

namespace dvojkar {

namespace {

// The history writes running in the background, shared with their threads.
// Blocks go to the file one at a time, in the order they were asked for.
// Never destroyed: a thread stuck on a dead disk may outlive everything else.
struct Zápisy {
    std::mutex zámek;
    std::condition_variable změna;
    int běží = 0;
    std::uint64_t další = 0;  // the number the next write gets
    std::uint64_t naŘadě = 0; // the number of the write that may go to the file
    QObject* příjemce = nullptr;
    QString soubor; // the file of the latest write
    std::function<void(const QString&)> nedokončeno;
};

Zápisy& zápisy() {
    static Zápisy* const z = new Zápisy;
    return *z;
}

// Lives on the application's thread as a child of the application; the
// outcomes are delivered through it, and none once the application is gone.
class Příjemce : public QObject {
public:
    using QObject::QObject;
    ~Příjemce() override {
        const std::lock_guard hlídač(zápisy().zámek);
        zápisy().příjemce = nullptr;
    }
};

// At the application's end: the wait, and the word about a write still
// running after it.
void naKonci() {
    if (počkejNaZápisy(ČEKÁNÍ_NA_KONCI)) return;
    QString soubor;
    std::function<void(const QString&)> nedokončeno;
    {
        const std::lock_guard hlídač(zápisy().zámek);
        soubor = zápisy().soubor;
        nedokončeno = zápisy().nedokončeno;
    }
    if (nedokončeno) nedokončeno(soubor);
}

} // namespace

void zapišNaPozadí(QDateTime kdy, QLocale místní, std::vector<std::string> řádky, QString soubor,
                   std::function<void(const ZápisHistorie&)> hotovo,
                   std::function<void(const QString& soubor)> nedokončeno) {
#ifdef Q_OS_WASM
    // No threads in the browser.
    (void)nedokončeno;
    web::zapišHistorii(std::move(kdy), std::move(místní), std::move(řádky), std::move(soubor),
                       std::move(hotovo));
    return;
#endif
    Zápisy& z = zápisy();
    std::uint64_t pořadí;
    {
        const std::lock_guard hlídač(z.zámek);
        if (!z.příjemce && QCoreApplication::instance()) {
            z.příjemce = new Příjemce(QCoreApplication::instance());
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             z.příjemce, naKonci);
        }
        ++z.běží;
        pořadí = z.další++;
        z.soubor = soubor;
        if (nedokončeno) z.nedokončeno = std::move(nedokončeno);
    }
    std::thread([=, hotovo = std::move(hotovo), řádky = std::move(řádky)]() mutable {
        Zápisy& z = zápisy();
        {
            std::unique_lock hlídač(z.zámek);
            z.změna.wait(hlídač, [&] { return z.naŘadě == pořadí; });
        }
        const ZápisHistorie zápis = zapišHistorii(kdy, místní, řádky, soubor);
        const std::lock_guard hlídač(z.zámek);
        ++z.naŘadě;
        if (z.příjemce)
            QMetaObject::invokeMethod(
                z.příjemce, [hotovo = std::move(hotovo), zápis] { hotovo(zápis); },
                Qt::QueuedConnection);
        else
            hotovo = nullptr;
        --z.běží;
        z.změna.notify_all();
    }).detach();
}

bool počkejNaZápisy(int ms) {
    Zápisy& z = zápisy();
    std::unique_lock hlídač(z.zámek);
    return z.změna.wait_for(hlídač, std::chrono::milliseconds(ms), [&] { return z.běží == 0; });
}

} // namespace dvojkar
