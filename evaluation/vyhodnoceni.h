// The evaluation of a finished game, shown modally by the main window.
#pragma once

#include <QDialog>
#include <QString>

#include "historie.h"
#include "hra.h"

class QListWidget;
class QMessageBox;
class QPushButton;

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

    // The close box closes the window as Ok does; there is nothing to cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void upozorni();
};
