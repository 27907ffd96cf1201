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
#include "vypocet.h"

class QComboBox;
class QDateEdit;
class QStackedWidget;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;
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
    const QString& soubor() const { return cestaHistorie; }

    // Writes the CSV export; the error for the user, empty when written.
    QString exportuj(const QString& cíl) const;

    // The text of the status bar and the lines passed over, as the user reads them.
    QString textStavu() const;
    QString textPřeskočených() const;

    ModelHer* modelHer() const { return model; }
    QTableView* tabulkaHer() const { return tabulka; }
    QTableWidget* tabulkaSouhrnu() const { return souhrn; }
    Graf* graf() const { return grafÚspěšnosti; }
    QComboBox* volbaObdobí() const { return období; }
    QComboBox* volbaHráčů() const { return velikost; }
    QComboBox* volbaAgregace() const { return agregace; }
    QDateEdit* volbaOd() const { return datumOd; }
    QDateEdit* volbaPo() const { return datumPo; }
    QTableWidget* tabulkaRekordů() const { return přehledRekordů; }
    // The people shown: a button with a menu of everyone in the games chosen.
    QPushButton* volbaLidí() const { return lidéVolba; }
    // What was last announced to a screen reader, such as a filter's new value.
    const Ohlašovatel& ohlašovatel() const { return *ohlašovatelVoleb; }
    QComboBox* volbaVzájemněA() const { return vzájemněA; }
    QComboBox* volbaVzájemněB() const { return vzájemněB; }
    QLabel* textVzájemně() const { return výsledekVzájemně; }
    // The text in place of the table while there is no history yet.
    QLabel* prázdná() const { return prázdnáHistorie; }
    bool ukazujePrázdnou() const;
    // The names file beside the history, and what was read from it.
    const QString& souborJmen() const { return cestaJmen; }
    const Lidé& lidé() const { return *osoby; }
    // The time the summary's periods count back from; the clock when invalid.
    void nastavTeď(const QDateTime& teď) {
        pevnýČas = teď;
        obnovSouhrn();
    }
    QLabel* chyba() const { return textChyby; }
    QLabel* stavovýŘádek() const { return stav; }

    // Every read runs in another thread, and so does working out the summary,
    // the records and the chart's lines; the window meanwhile says so. čte()
    // is true until both are done.
    bool čte() const { return sledování.čte() || výpočetSouhrnu.počítá(); }
    bool počítáSouhrn() const { return výpočetSouhrnu.počítá(); }
    SledováníHistorie& sledováníHistorie() { return sledování; }

    // Fallback for a watch that misses a change: the file is looked at this often.
    static constexpr int KONTROLA_MS = SledováníHistorie::KONTROLA_MS;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Building the window, in the order its parts are made.
    void postavNabídky();
    void postavStřed();
    void postavTabulkuHer();
    void postavVolby(QVBoxLayout* levýSloupec);
    void postavKarty(QVBoxLayout* levýSloupec);
    void postavTabulkySouhrnu();
    QWidget* postavVzájemně();
    void postavStavovýŘádek();
    void zvolVelikost();
    void seřaďFokus();
    // Wiring: what each part does when used.
    void propoj();

    void načti();
    void ukažČtení();
    void použij(std::shared_ptr<const Historie> nová, bool celá = true);
    void obnovSouhrn(); // asks for it, for the filters as they are
    void ukažSouhrn(std::shared_ptr<SouhrnVýběru> nový);
    void vyplňSouhrn(const std::vector<SouhrnOsoby>& řádky);
    void vyplňRekordy();
    void nabídniVzájemně(const std::vector<SouhrnOsoby>& řádky);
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

    QString cestaHistorie;
    std::shared_ptr<const Historie> historie;
    ModelHer* model;
    QTableView* tabulka;
    QTableWidget* souhrn;
    Graf* grafÚspěšnosti;
    QComboBox* období;
    QComboBox* velikost;
    QComboBox* agregace;
    QDateEdit* datumOd;
    QDateEdit* datumPo;
    QWidget* rozsah; // the range's dates
    QPushButton* lidéVolba;
    QSplitter* dělič;
    QWidget* levá;
    QMenu* nabídkaLidí;
    QTabWidget* karty;  // the summary, the records, head to head
    QStringList skrytí; // the people not shown, by name
    Ohlašovatel* ohlašovatelVoleb;
    QTableWidget* přehledRekordů;
    QComboBox* vzájemněA;
    QComboBox* vzájemněB;
    QLabel* výsledekVzájemně;
    QLabel* prázdnáHistorie;
    QStackedWidget* místoTabulky;
    // The summary shown: the games chosen, of the history it was worked out from.
    std::shared_ptr<const SouhrnVýběru> souhrnVýběru;
    QString cestaJmen;
    SouborJmen jména;
    std::shared_ptr<const Lidé> osoby;
    soubor::StavSouboru stavJmen; // the names file when it was last read
    QTimer kontrolaJmen;          // it is looked at this often
    QDateTime pevnýČas;
    int výškaSouhrnu = 0;
    QLabel* textChyby;
    QLabel* stav;
    QPushButton* přeskočené;
    SledováníHistorie sledování;
    VýpočetSouhrnu výpočetSouhrnu;
    bool poprvé = true;
};

} // namespace dvojkar
