// The main window: fixed layout, start-up, buttons and the players selector.
// It is also the screen the rules draw on.
#pragma once

#include <QStringList>

#include <QTimer>
#include <QWidget>
#include <memory>

#include "hra.h"
#include "zvonek.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace dvojkar {

class Ohlašovatel;
class Plocha;
class Vyhodnocení;

class Okno : public QWidget, public Obrazovka {
public:
    explicit Okno(Hra::Náhoda náhoda = {}, QWidget* parent = nullptr);
    ~Okno() override;

    Hra hra;

    Plocha* plocha;
    QLabel* Message;
    QPushButton* NováHra;
    QPushButton* Konec;
    QLabel* Label1;
    QLabel* Label2;
    QScrollBar* PočetHráčůScroll;
    QLabel* PočetHráčů;
    QLabel* Label3;
    QLabel* PočetBodů[MAX_HRÁČŮ];
    // Announces every input on the board, to screen readers only.
    Ohlašovatel* Oznámení;

    // The last evaluation shown, closed.
    std::unique_ptr<Vyhodnocení> vyhodnocení;

    // How many times the board beeped (for the curious and for tests).
    int pípnutí = 0;
    Zvonek zvonek;

    // Dvojkar::Obrazovka
    void smažPlochu() override;
    void vyplň(int x, int y, int šířka, int výška, Barva barva) override;
    void tiskni(int x, int y, char znak, Barva barva) override;
    void textBodů(int i, std::string_view text) override;
    void tučnéBody(int i, bool tučně) override;
    void viditelnéBody(int i, bool viditelné) override;
    void textZprávy(std::string_view text) override;
    void pozadíZprávy(Barva barva) override;
    void povolVolič(bool povolen) override;
    void pípni() override;
    void kartaOtočena(int16_t a, int16_t b) override;
    void ukažVyhodnocení(std::function<void()> zavřeno) override;
    void dvojiceNalezena(int16_t hráč, char znak) override;
    void dvojiceMinula(char první, char druhý) override;
    void kartyObráceny(int16_t hráč) override;
    void rozdáno() override;
    void hraSkončila() override;

    // The longest the program waits at its end for a key event that Qt's
    // accessibility bridge still holds (its own limit is 100 ms).
    static constexpr int MEZ_KONCE_MS = 150;
    // How long a click's announcement waits at most for a screen reader to
    // handle the click itself.
    static constexpr int MEZ_KLIKU_MS = 400;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Watches the key events of the whole application on their way in.
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    // The constructor's parts: the controls, the board's callbacks, the
    // buttons' and the selector's, and the start of the first game.
    void postav();
    void postavBody();
    void propojPlochu();
    void propojOvládání();
    void začni();
    // Konec: the window closes and the program ends.
    void skonči();
    void voličPosunut(int hodnota);
    void voličZměněn(int hodnota);
    // After a move or a deal: tells a screen reader, in the order things
    // happened, what settling brought (the cards going back, the turn
    // passing, a new deal), the cursor cell (as the focus moving to it, or as
    // the card turned under it), then what the move brought.
    // Before a window takes the focus away (oknoOdchází), the focus moving
    // to the cell would be dropped by a screen reader: the cell is told with
    // the rest instead.
    // A click (klikem) is told whole, once the screen reader has handled the
    // press (see naHledáníMísta), at the latest MEZ_KLIKU_MS after it, or at
    // the next input.
    void ohlašTah(bool oknoOdchází = false, bool klikem = false);
    void řekniKlik();
    // The state key: who is to move, the points, the pairs left.
    void ohlašStav();
    // The name of each score label: the player, the points, on turn or not.
    void pojmenujBody();

    // What the rules reported during one move amounts to, in sentences for
    // a screen reader, in the order they happened: what settled before the
    // cursor cell, and what the move brought after it.
    QStringList předBuňkou, poBuňce;
    // The cell under the cursor turned up by this move, -1 if none.
    int otočenáBuňka = -1;
    // The last key pressed, whether its release has got past the
    // accessibility bridge since, and whether the program ends once it does.
    int stisknutá = 0;
    bool uvolněna = true, končí = false;
    // Whether the board is yet to be introduced (at start-up and after an
    // evaluation) when it gets the focus.
    bool úvodČeká = true;
    // The announcement of the last click, until it is told.
    QString klik;
    QTimer časKliku;
    // Each cell as last told.
    char řečeno[ŘÁDKŮ][SLOUPCŮ]{};
};

} // namespace dvojkar
