// The evaluation of a finished game, shown modally by the main window.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "historie.h"
#include "hra.h"

class QListWidget;
class QMessageBox;
class QPushButton;

namespace dvojkar {

// The first sentence of the list's accessible description: who won, or who
// tied. "Vítěz: hráč 2, 20 bodů." / "Nerozhodně: hráči 1 a 3, každý 12 bodů."
// / for one player "Konec hry: 36 bodů, 50 pokusů."
QString větaVítěze(const Modul& m);
// The second: how to walk the lines, each spoken as the player moves to it.
QString větaNávodu();

class Vyhodnocení : public QDialog {
public:
    // Builds the lines from the record and lists them, and starts appending
    // them to the history file under the current date and time. The file is
    // written on a thread of its own, so a slow disk never holds the window;
    // the outcome comes back here when it is known, and the block is written
    // whole even if the window has been closed by then.
    explicit Vyhodnocení(const Modul& m, QWidget* parent = nullptr,
                         const QString& soubor = QString::fromLatin1(SOUBOR_HISTORIE));

    QListWidget* Výpis;
    QPushButton* Ok;

    // Whether the outcome of writing the history is known yet.
    bool zápisSkončil = false;
    // Once it is: whether the block is in the file, and what the player is
    // told about it (why it is not, or what is wrong though it is); empty
    // when all went well.
    bool historieZapsána = false;
    QString chybaHistorie;
    // The warning about it, opened over the window once the window is on
    // screen and active and the outcome is known, whichever comes last.
    QMessageBox* upozornění = nullptr;

    // The close box closes the window as Ok does; there is nothing to cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void zápisDoběhl(const ZápisHistorie& zápis);
    // Opens the warning over the window once the window is up and active,
    // in front of it and with the focus; see vyhodnoceni.cpp.
    void upozorni();
    // Whether the window has been on screen, and since when; since when it
    // is active.
    bool ukázáno = false;
    QElapsedTimer odUkázání, odAktivace;
};

} // namespace dvojkar
