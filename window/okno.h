// The main window: fixed layout, start-up, buttons and the players selector.
// It is also the screen the rules draw on.
#pragma once

#include <QStringList>
#include <QWidget>

#include "hra.h"
#include "zvonek.h"

class QLabel;
class QPushButton;
class QScrollBar;
class Oznamovatel;
class Plocha;

class Okno : public QWidget, public dvojkar::Obrazovka {
public:
    explicit Okno(dvojkar::Hra::Náhoda náhoda = {}, QWidget* parent = nullptr);

    dvojkar::Hra hra;

    Plocha* plocha;
    QLabel* Message;
    QPushButton* NováHra;
    QPushButton* Konec;
    QLabel* Label1;
    QLabel* Label2;
    QScrollBar* PočetHráčůScroll;
    QLabel* PočetHráčů;
    QLabel* Label3;
    QLabel* PočetBodů[dvojkar::MAX_HRÁČŮ];
    // Announces every input on the board, to screen readers only.
    Oznamovatel* Oznámení;

    // How many times the board beeped (for the curious and for tests).
    int pípnutí = 0;
    Zvonek zvonek;

    // Dvojkar::Obrazovka
    void smažPlochu() override;
    void vyplň(int x, int y, int šířka, int výška, dvojkar::Barva barva) override;
    void tiskni(int x, int y, char znak, dvojkar::Barva barva) override;
    void textBodů(int i, std::string_view text) override;
    void tučnéBody(int i, bool tučně) override;
    void viditelnéBody(int i, bool viditelné) override;
    void textZprávy(std::string_view text) override;
    void pozadíZprávy(dvojkar::Barva barva) override;
    void povolVolič(bool povolen) override;
    void pípni() override;
    void ukažVyhodnocení() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void voličPosunut(int hodnota);
    void voličZměněn(int hodnota);
    // After a move or a deal: tells a screen reader the cursor cell if it
    // reads differently now, then what the move brought, as one announcement.
    void ohlašTah();

    // What the calls of the rules during one move amount to, in sentences for
    // a screen reader, in the order they happened.
    QStringList věty;
    // From the start of a deal to the end of the move: the deal announces
    // itself, and the bold mark it gives player 1 passes no turn.
    bool rozdává = false;
};
