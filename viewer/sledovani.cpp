#include "sledovani.h"

#include <QFileInfo>

#include "hry.h"

namespace dvojkar {

namespace {

// How much of what was read before reading goes on is compared with the file,
// so that a file rewritten in place under the same name is read again whole.
constexpr qint64 KONTROLNÍ_KONEC = 64;

QByteArray přečtiKonec(const QString& soubor, qint64 po, soubor::StavSouboru* otevřený) {
    const qint64 od = std::max<qint64>(0, po - KONTROLNÍ_KONEC);
    QByteArray bajty;
    const int chyba = soubor::čti(
        soubor,
        [&](QByteArrayView kus) {
            bajty.append(kus.first(std::min<qsizetype>(kus.size(), po - od - bajty.size())));
            return bajty.size() < po - od;
        },
        od, otevřený);
    if (chyba != 0 || bajty.size() != po - od) return QByteArray("\n-", 2);
    return bajty;
}

} // namespace

struct SledováníHistorie::Výsledek {
    quint64 generace = 0;
    bool celá = true;
    Historie historie;
    std::vector<qint64> datumy; // for a history read whole
    soubor::StavSouboru přečtený;
    QByteArray konec;
};

SledováníHistorie::SledováníHistorie(QObject* rodič)
    : QObject(rodič), historieSouboru(std::make_shared<Historie>()) {
    // A change seen by the watch is read a moment later, once the writer's
    // burst of events is over (the game writes a block in one call; a block
    // read half written is read again from its start next time).
    odklad.setSingleShot(true);
    odklad.setInterval(20);
    connect(&odklad, &QTimer::timeout, this, &SledováníHistorie::zkontroluj);
    connect(&hlídač, &QFileSystemWatcher::fileChanged, this, [this] { odklad.start(); });
    connect(&hlídač, &QFileSystemWatcher::directoryChanged, this, [this] { odklad.start(); });
    kontrola.setInterval(KONTROLA_MS);
    connect(&kontrola, &QTimer::timeout, this, &SledováníHistorie::zkontroluj);
}

SledováníHistorie::~SledováníHistorie() {
    zastavČtení();
}

void SledováníHistorie::nastavHlídání(bool h, int kontrolaMs) {
    hlídat = h;
    if (!hlídat) {
        if (!hlídač.files().isEmpty()) hlídač.removePaths(hlídač.files());
        if (!hlídač.directories().isEmpty()) hlídač.removePaths(hlídač.directories());
    }
    kontrolovat = kontrolaMs > 0;
    if (kontrolovat) {
        kontrola.setInterval(kontrolaMs);
        if (!sledovaný.isEmpty()) kontrola.start();
    } else {
        kontrola.stop();
    }
}

void SledováníHistorie::počkejNaVlákno() {
    if (čtení.joinable()) čtení.join();
}

void SledováníHistorie::zastavČtení() {
    if (zrušit) zrušit->store(true);
    if (čtení.joinable()) čtení.join();
    zrušit.reset();
    hotovo = true;
}

void SledováníHistorie::hlídej() {
    if (!hlídat) return;
    // The watch on the file itself is lost when the file is replaced or first made.
    if (QFileInfo(sledovaný).isFile() && !hlídač.files().contains(sledovaný))
        hlídač.addPath(sledovaný);
}

void SledováníHistorie::otevři(const QString& soubor) {
    zastavČtení();
    sledovaný = QFileInfo(soubor).absoluteFilePath();
    if (!hlídač.files().isEmpty()) hlídač.removePaths(hlídač.files());
    if (!hlídač.directories().isEmpty()) hlídač.removePaths(hlídač.directories());
    const QString adresář = QFileInfo(sledovaný).absolutePath();
    if (hlídat && QFileInfo(adresář).isDir()) hlídač.addPath(adresář);
    // The history of the file before stays until this one's is read; the
    // window shows none of it meanwhile.
    přečtený = {};
    konec.clear();
    spusť(true);
    if (kontrolovat) kontrola.start();
}

void SledováníHistorie::načti() {
    if (sledovaný.isEmpty()) return;
    spusť(true);
}

void SledováníHistorie::zkontroluj() {
    if (sledovaný.isEmpty()) return;
    // Whatever changes meanwhile is looked at once the read is done; a read
    // is never started over for a change.
    if (čte()) {
        znovu = true;
        return;
    }
    if (soubor::stavSouboru(sledovaný) != naposledy) spusť(false);
}

void SledováníHistorie::spusť(bool celá) {
    zastavČtení();
    // Watched before it is looked at, so that no change falls between the two.
    hlídej();
    naposledy = soubor::stavSouboru(sledovaný);
    znovu = false;
    // Going on is possible only in the file read before, grown, with the
    // bytes before the point unchanged; the thread looks at all that.
    celá = celá || !přečtený.existuje || !historieSouboru->chyba.isEmpty();
    zrušit = std::make_shared<std::atomic<bool>>(false);
    hotovo = false;
    const quint64 tato = ++generace;
    čtení = std::thread([this, cesta = sledovaný, z = zrušit, tato, celá,
                         od = historieSouboru->pokračování, dřív = přečtený, konecDřív = konec] {
        auto v = std::make_shared<Výsledek>();
        v->generace = tato;
        v->celá = celá;
        if (!celá) {
            soubor::StavSouboru teď;
            const QByteArray konecTeď = přečtiKonec(cesta, od.bajt, &teď);
            bajtů += konecTeď.size();
            // (A file cut before the point has no such bytes to compare.)
            v->celá = !teď.stejnýSoubor(dřív) || konecTeď != konecDřív;
            if (!v->celá) {
                v->historie = čtiSouborHistorieOd(cesta, od, z.get(), &v->přečtený);
                bajtů += v->historie.přečtenoBajtů;
                // Replaced between the two looks: read whole after all.
                if (!v->přečtený.stejnýSoubor(teď)) v->celá = true;
            }
        }
        if (v->celá) {
            v->historie = čtiSouborHistorieOd(cesta, Pokračování{}, z.get(), &v->přečtený);
            bajtů += v->historie.přečtenoBajtů;
            // The dates the table sorts by, here rather than on the window's thread.
            if (!z->load()) v->datumy = datumProŘazení(v->historie.hry);
        }
        if (z->load()) return;
        if (v->historie.chyba.isEmpty()) {
            v->konec = přečtiKonec(cesta, v->historie.pokračování.bajt, nullptr);
            bajtů += v->konec.size();
        }
        QMetaObject::invokeMethod(
            this, [this, v] { převezmi(v); }, Qt::QueuedConnection);
    });
}

void SledováníHistorie::převezmi(const std::shared_ptr<Výsledek>& v) {
    // A read that another has replaced since.
    if (v->generace != generace) return;
    if (čtení.joinable()) čtení.join();
    hotovo = true;
    zrušit.reset();
    if (v->celá) {
        historieSouboru = std::make_shared<Historie>(std::move(v->historie));
        datumyŘazení = std::move(v->datumy);
    } else {
        // The same object: the table and the chart are told at once below.
        if (předPřipojením) předPřipojením();
        připoj(*historieSouboru, std::move(v->historie));
    }
    přečtený = historieSouboru->chyba.isEmpty() ? v->přečtený : soubor::StavSouboru{};
    konec = v->konec;
    if (přečteno) přečteno(v->celá);
    if (znovu) {
        znovu = false;
        zkontroluj();
    }
}

} // namespace dvojkar
