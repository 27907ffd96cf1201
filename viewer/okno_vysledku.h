// The viewer's window: the table of games, the per-player summary over a
// period, the chart, the passed-over lines in the status bar; it follows the
// file as games are added to it and never writes to it.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <memory>

#include "ctenar.h"
#include "jmena.h"
#include "sledovani.h"

class QComboBox;
class QDateEdit;
class QStackedWidget;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QSplitter;
class QMenu;

namespace dvojkar {

class Graf;
class Ohlašovatel;
struct SouhrnOsoby;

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
    QComboBox* volbaHráčů() const { return velikost; }
    QComboBox* volbaAgregace() const { return agregace; }
    QDateEdit* volbaOd() const { return od_; }
    QDateEdit* volbaPo() const { return po_; }
    QTableWidget* tabulkaRekordů() const { return rekordy_; }
    // The people shown: a button with a menu of everyone in the games chosen.
    QPushButton* volbaLidí() const { return lidéVolba; }
    // What was last announced to a screen reader, such as a filter's new value.
    const Ohlašovatel& ohlašovatel() const { return *ohlašovatel_; }
    QComboBox* volbaVzájemněA() const { return vzájemněA; }
    QComboBox* volbaVzájemněB() const { return vzájemněB; }
    QLabel* textVzájemně() const { return vzájemně_; }
    // The text in place of the table while there is no history yet.
    QLabel* prázdná() const { return prázdná_; }
    bool ukazujePrázdnou() const;
    // The names file beside the history, and what was read from it.
    const QString& souborJmen() const { return souborJmen_; }
    const Lidé& lidé() const { return *lidé_; }
    // The time the summary's periods count back from; the clock when invalid.
    void nastavTeď(const QDateTime& teď) {
        teď_ = teď;
        obnovSouhrn();
    }
    QLabel* chyba() const { return chyba_; }
    QLabel* stavovýŘádek() const { return stav; }

    // Every read runs in another thread; the window meanwhile says so.
    bool čte() const { return sledování.čte(); }
    SledováníHistorie& sledováníHistorie() { return sledování; }

    // Fallback for a watch that misses a change: the file is looked at this often.
    static constexpr int KONTROLA_MS = SledováníHistorie::KONTROLA_MS;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void načti();
    void ukažČtení();
    void použij(std::shared_ptr<const Historie> nová, bool celá = true);
    void obnovSouhrn();
    void zvolHru(int hra);
    void otevřiDialogem();
    void exportujDialogem();
    void ukažPřeskočené();
    void načtiJména();
    void zkontroluj();
    void zkontrolujJména();
    void obnovVzájemně();
    void rozvrhni();
    void nabídniLidi(const std::vector<SouhrnOsoby>& řádky);
    void pojmenujLidi();
    void ukažNápovědu();
    void ukažOProgramu();
    QString textStavuJmen() const;

    QString soubor_;
    std::shared_ptr<const Historie> historie;
    ModelHer* model;
    QTableView* tabulka;
    QTableWidget* souhrn_;
    Graf* graf_;
    QComboBox* období;
    QComboBox* velikost;
    QComboBox* agregace;
    QDateEdit* od_;
    QDateEdit* po_;
    QWidget* rozsah; // the range's dates
    QPushButton* lidéVolba;
    QSplitter* dělič_;
    QWidget* levá_;
    QMenu* nabídkaLidí;
    QStringList skrytí_; // the people not shown, by name
    Ohlašovatel* ohlašovatel_;
    QTableWidget* rekordy_;
    QComboBox* vzájemněA;
    QComboBox* vzájemněB;
    QLabel* vzájemně_;
    QLabel* prázdná_;
    QStackedWidget* místoTabulky;
    std::vector<int> výběr_;
    QString souborJmen_;
    SouborJmen jména;
    std::shared_ptr<const Lidé> lidé_;
    soubor::StavSouboru stavJmen; // the names file when it was last read
    QTimer kontrolaJmen;          // it is looked at this often
    QDateTime teď_;
    int výškaSouhrnu = 0;
    QLabel* chyba_;
    QLabel* stav;
    QPushButton* přeskočené;
    SledováníHistorie sledování;
    bool poprvé = true;
};

} // namespace dvojkar
