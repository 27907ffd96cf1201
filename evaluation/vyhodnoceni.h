// The evaluation of a finished game, shown modally by the main window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "historie.h"
#include "hra.h"

class QListWidget;
class QMessageBox;
class QPushButton;

// The first sentence of the list's accessible description: who won, or who
// tied. "Vítěz: hráč 2, 20 bodů." / "Nerozhodně: hráči 1 a 3, každý 12 bodů."
QString větaVítěze(const dvojkar::Modul& m);

class Vyhodnocení : public QDialog {
public:
    // Builds the lines from the record, lists them and appends them to the
    // history file under the current date and time.
    explicit Vyhodnocení(const dvojkar::Modul& m, QWidget* parent = nullptr,
                         const QString& soubor = QString::fromLatin1(dvojkar::SOUBOR_HISTORIE));

    QListWidget* Výpis;
    QPushButton* Ok;

    // Why the history file could not be written; empty when it was.
    QString chybaHistorie;
    // The warning about it, opened once the window is on screen.
    QMessageBox* upozornění = nullptr;

    // The history could not be written, for the reason chyba: warns, once,
    // whenever that becomes known. Known before the window is on screen, the
    // warning is read by a screen reader after the results, with them; the
    // window of the warning then opens over the evaluation without taking the
    // focus from the results while a screen reader listens. Known later, the
    // warning opens at once and takes the focus.
    void upozorni(const QString& chyba);

    // The close box closes the window as Ok does; there is nothing to cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void otevřiUpozornění(bool vzítZaostření);
    // The results as the list's accessible description says them.
    QStringList popis;
    bool upozorněníČeká = false;
};
