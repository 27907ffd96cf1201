// The summary, the records and the chart's lines of the games a filter
// chooses, worked out on a thread of their own: a filter changed or a game
// appended never makes the window's thread go through the games. The result
// comes back on the thread that owns this object; a newer request makes an
// older one's result be thrown away unseen.
#pragma once

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "graf.h"
#include "hry.h"
#include "jmena.h"

namespace dvojkar {

// What the summary is worked out from.
struct ZadáníSouhrnu {
    std::shared_ptr<const Historie> historie;
    std::shared_ptr<const Lidé> lidé;
    Filtr filtr;
    QDateTime teď;
    Agregace agregace = Agregace::Hra;
};

// And what comes of it: everything the window shows of the games chosen, with
// the history it was worked out from (its indices are into that history).
struct SouhrnVýběru {
    std::shared_ptr<const Historie> historie;
    std::shared_ptr<const Lidé> lidé;
    std::vector<int> výběr;
    std::vector<SouhrnOsoby> osoby;
    std::vector<Rekord> rekordy;
    Graf::Podklad graf; // for the window to hand on to its chart
};

// Works it out where it is called; nullptr once *zrušit turns true.
std::shared_ptr<SouhrnVýběru> spočtiSouhrn(const ZadáníSouhrnu& zadání,
                                           const std::atomic<bool>* zrušit = nullptr);

class VýpočetSouhrnu : public QObject {
public:
    explicit VýpočetSouhrnu(QObject* rodič = nullptr);
    ~VýpočetSouhrnu() override;
    VýpočetSouhrnu(const VýpočetSouhrnu&) = delete;
    VýpočetSouhrnu& operator=(const VýpočetSouhrnu&) = delete;

    // Starts working out the summary, calling off the one under way.
    void spusť(ZadáníSouhrnu zadání);
    // Calls off the one under way and waits for its thread: before the
    // history it reads is changed.
    void zastav();
    // A request whose result has not come back yet.
    bool počítá() const { return čeká; }
    // Waits until the thread is done, without calling it off or taking its
    // result yet.
    void počkejNaVlákno();

    // Called with each result, on this object's thread.
    std::function<void(std::shared_ptr<SouhrnVýběru>)> hotovo;

private:
    std::thread vlákno;
    std::shared_ptr<std::atomic<bool>> zrušit;
    quint64 generace = 0;
    bool čeká = false;
};

} // namespace dvojkar
