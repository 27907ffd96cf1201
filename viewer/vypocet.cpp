/*
 * Works out a summary of the filtered games on a worker thread and passes it to hotovo by a queued
 * call on the owner's thread. Each start first cancels and joins the previous worker, so one runs
 * at a time. The atomic flag cuts work short; the generation number weeds out results already
 * queued.
 */
#include "vypocet.h"

#include <QMetaObject>

#include <future>

namespace dvojkar {

std::shared_ptr<SouhrnVýběru> spočtiSouhrn(const ZadáníSouhrnu& zadání,
                                           const std::atomic<bool>* zrušit) {
    const auto zrušeno = [zrušit] { return zrušit && zrušit->load(std::memory_order_relaxed); };
    auto s = std::make_shared<SouhrnVýběru>();
    s->historie = zadání.historie;
    s->lidé = zadání.lidé;
    const std::vector<ZáznamHry>& hry = zadání.historie->hry;
    s->výběr = hryFiltru(hry, zadání.filtr, zadání.teď);
    if (zrušeno()) return nullptr;
    // The chart's lines, the longest part, beside the rest.
    std::future<Graf::Podklad> graf = std::async(std::launch::async, [&zadání, &s, zrušit] {
        return Graf::připrav(zadání.historie, s->výběr, zadání.lidé, zadání.agregace, zrušit);
    });
    s->osoby = souhrnOsob(hry, s->výběr, *zadání.lidé, zadání.teď, zrušit);
    if (!zrušeno()) s->rekordy = rekordy(hry, s->výběr, *zadání.lidé, zrušit);
    // The chart task reads s->výběr until this returns, so the steps above fill other members and
    // leave that one alone.
    s->graf = graf.get();
    if (zrušeno()) return nullptr;
    return s;
}

VýpočetSouhrnu::VýpočetSouhrnu(QObject* rodič) : QObject(rodič) {}

VýpočetSouhrnu::~VýpočetSouhrnu() {
    // Destroying a std::thread that is still joinable would terminate the program.
    zastav();
}

void VýpočetSouhrnu::zastav() {
    if (zrušit) zrušit->store(true);
    if (vlákno.joinable()) vlákno.join();
    zrušit.reset();
}

void VýpočetSouhrnu::počkejNaVlákno() {
    if (vlákno.joinable()) vlákno.join();
}

void VýpočetSouhrnu::spusť(ZadáníSouhrnu zadání) {
    zastav();
    zrušit = std::make_shared<std::atomic<bool>>(false);
    čeká = true;
    // A result of request 1 still queued when request 2 starts carries 1 against generace 2 and is
    // dropped.
    const quint64 tato = ++generace;
    vlákno = std::thread([this, zadání = std::move(zadání), z = zrušit, tato] {
        std::shared_ptr<SouhrnVýběru> s = spočtiSouhrn(zadání, z.get());
        if (!s) return;
        QMetaObject::invokeMethod(
            this,
            [this, s, tato] {
                // One that a newer request has replaced since.
                if (tato != generace) return;
                čeká = false;
                if (hotovo) hotovo(s);
            },
            Qt::QueuedConnection);
    });
}

} // namespace dvojkar
