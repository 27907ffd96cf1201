// Reading the history file and following it as games are added: every read
// runs off the window's thread, a file that grew is read only from where the
// last read can go on, and a file replaced or cut is read again whole. The
// result comes back on the thread that owns this object.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ctenar.h"
#include "soubor.h"

namespace dvojkar {

class SledováníHistorie : public QObject {
public:
    explicit SledováníHistorie(QObject* rodič = nullptr);
    ~SledováníHistorie() override;
    SledováníHistorie(const SledováníHistorie&) = delete;
    SledováníHistorie& operator=(const SledováníHistorie&) = delete;

    // Follows the file from now on, reading it whole at once; what was shown
    // of another file is gone.
    void otevři(const QString& soubor);
    // Reads the whole file again.
    void načti();
    // Looks whether the file changed since the last read, and reads what did.
    void zkontroluj();

    const QString& soubor() const { return sledovaný; }
    bool čte() const { return čtení.joinable() && !hotovo; }
    std::shared_ptr<const Historie> historie() const { return historieSouboru; }
    // What datumProŘazení() gives for the history last read whole, worked out
    // with the read; once, as it is moved out.
    std::vector<qint64> vezmiDatumyŘazení() { return std::move(datumyŘazení); }

    // Called after each read with the history as it now is; celá: it was read
    // from the start (another file, or the same replaced or cut), otherwise
    // games were only added after the ones before.
    std::function<void(bool celá)> přečteno;
    // Called just before games read are appended to the history given
    // before, which changes it in place (a file read whole makes a new one).
    std::function<void()> předPřipojením;

    // Bytes read from files so far, as a measure of the work done.
    qint64 přečtenoBajtů() const { return bajtů.load(); }

    // The file is looked at this often in case its watch misses a change.
    static constexpr int KONTROLA_MS = 500;
    // Which of the two ways of noticing a change run (both, normally).
    void nastavHlídání(bool hlídat, int kontrolaMs);
    // Waits until the reading thread is done, without taking its result yet.
    void počkejNaVlákno();

private:
    struct Výsledek;
    void spusť(bool celá);
    void převezmi(const std::shared_ptr<Výsledek>& v);
    void zastavČtení();
    void hlídej();

    QString sledovaný;
    std::shared_ptr<Historie> historieSouboru;
    std::vector<qint64> datumyŘazení;
    QFileSystemWatcher hlídač;
    QTimer odklad;
    QTimer kontrola;
    bool hlídat = true;
    bool kontrolovat = true;
    soubor::StavSouboru naposledy; // the name when the last read began
    soubor::StavSouboru přečtený;  // the file the history was read from
    QByteArray konec;              // its last bytes before where reading goes on
    std::thread čtení;
    std::shared_ptr<std::atomic<bool>> zrušit;
    quint64 generace = 0;
    bool hotovo = true;
    bool znovu = false; // a change was seen while reading
    std::atomic<qint64> bajtů{0};
};

} // namespace dvojkar
