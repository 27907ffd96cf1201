// The viewer's window: the table of games, the per-player summary over a
// period, the chart, the passed-over lines in the status bar; it follows the
// file as games are added to it and never writes to it.
#pragma once

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include "ctenar.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace dvojkar {

class Graf;

// The history to show: the file given (on the command line), else the one
// found where the game keeps it (kde_historie.h); as an absolute path.
QString souborKZobrazení(const QString& zadaný);
class ModelHer;

class OknoVýsledků : public QMainWindow {
public:
    explicit OknoVýsledků(QWidget* rodič = nullptr);
    ~OknoVýsledků() override;

    // Shows the history in the file and follows it from now on.
    void otevři(const QString& soubor);
    const QString& soubor() const { return soubor_; }

    // Writes the CSV export; the error for the user, empty when written.
    QString exportuj(const QString& cíl) const;

    // The text of the status bar and the lines passed over, as the user reads them.
    QString textStavu() const;
    QString textPřeskočených() const;

    ModelHer* modelHer() const { return model; }
    QTableView* tabulkaHer() const { return tabulka; }
    QTableWidget* tabulkaSouhrnu() const { return souhrn_; }
    Graf* graf() const { return graf_; }
    QComboBox* volbaObdobí() const { return období; }
    QLabel* chyba() const { return chyba_; }

    // A file this large is read in another thread, the window meanwhile says so.
    static constexpr qint64 VELKÝ_SOUBOR = qint64(64) << 20;
    bool čte() const { return čtení.joinable() && !přečteno; }

    // Fallback for a watch that misses a change: the file is looked at this often.
    static constexpr int KONTROLA_MS = 500;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void načti();
    void použij(std::shared_ptr<const Historie> nová);
    void zastavČtení();
    void zkontroluj();
    void obnovSouhrn();
    void zvolHru(int hra);
    void otevřiDialogem();
    void exportujDialogem();
    void ukažPřeskočené();

    QString soubor_;
    std::shared_ptr<const Historie> historie;
    ModelHer* model;
    QTableView* tabulka;
    QTableWidget* souhrn_;
    Graf* graf_;
    QComboBox* období;
    QLabel* chyba_;
    QLabel* stav;
    QPushButton* přeskočené;
    QFileSystemWatcher hlídač;
    QTimer odklad;
    QTimer kontrola;
    QByteArray otisk; // what the file looked like when it was last read
    bool poprvé = true;
    std::thread čtení;
    std::shared_ptr<std::atomic<bool>> zrušit;
    quint64 generace = 0;
    bool přečteno = true;
};

} // namespace dvojkar
