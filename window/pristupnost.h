// What a screen reader learns of the window. The board is a picture, so it is
// told as a table of 6 rows by 12 cells, each cell read as a sighted player
// sees it: its row, its column and either the back of a card or the symbol of
// a face-up one. The symbol of a face-down card is never told. The cell under
// the cursor is the focused cell, so a move of the cursor is a change of focus,
// which a screen reader speaks as the cell alone.
//
// What a move brings besides (the cards going back, the turn passing, a pair
// found, a mismatch, a beep, the locked players selector, a new deal, the
// state of the game on S) is told by an Ohlašovatel (ohlaseni.h), a
// notification shown anew for every announcement. The texts on screen stay
// as they are.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "hra.h"

namespace dvojkar {

class Okno;
class Plocha;

// The text of cell (a, b), 0-based: "Řádek 1, sloupec 1: rubem nahoru" or
// "Řádek 2, sloupec 5: karta K". Empty for a cell off the board.
QString textBuňky(const Modul& m, int a, int b);
// The text of the cell under the cursor.
QString textKurzoru(const Modul& m);

// The sentences of the announcements. Players are numbered from 1, as on
// screen; every symbol named is one face up at that moment.
QString početBodů(int body);   // "1 bod", "3 body", "5 bodů"
QString početHráčů(int počet); // "1 hráč", "3 hráči", "5 hráčů"
// "Shoda, K a K. Hráč 2 má 5 bodů."
QString větaShody(char znak, int hráč, int body);
// "Neshoda: K a 7."
QString větaNeshody(char první, char druhý);
// The two cards of a mismatch face down again, before the turn passes.
QString větaObrácení();
// "Na tahu hráč 3, má 1 bod."
QString větaTahu(int hráč, int body);
// The pick of a face-up card, which only beeps: "Karta K je už otočená."
QString větaPípnutí(char znak);
// The first move of a game fixes the number of players.
QString větaZámku();
// A new deal: every card face down, player 1 to move.
QString větaRozdání();
// At start-up and after each evaluation, once the board has the focus: the
// board, who is to move, and the keys, in one sentence.
QString větaÚvodu(int hráč);
// The players selector moved: "Počet hráčů: 3 hráči."
QString větaPočtuHráčů(int počet);
// The state of the game, on the state key: who is to move, every player's
// points, the pairs left. "Na tahu hráč 2. Hráč 1: 3 body, hráč 2: 0 bodů.
// Zbývá 34 dvojic." With a mismatch shown, the two cards go back first and
// the next player moves; with a first card up, it waits for its pair.
QString větaStavu(const Modul& m);
// The accessible name of the players selector: "Počet hráčů: 3 hráči".
QString jménoVoliče(int hráčů);
// The accessible name of player i's score label: "Hráč 3: 5 bodů, na tahu".
QString jménoBodů(int i, int body, bool naTahu);

// The board as assistive technology sees it: a table of 72 cells, the one
// under the cursor focused while the board has the focus. It offers no table
// interface of rows and columns: Orca 43 reads a whole row of such a table
// whenever the row changes, and introduces it each time the focus comes back;
// each cell says its row and column itself.
class PřístupnáPlocha : public QAccessibleWidget {
public:
    explicit PřístupnáPlocha(Plocha* plocha);

    Plocha* plocha() const;

    QString text(QAccessible::Text t) const override;
    // Focusable, but never focused itself: the focus is the cursor cell's.
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // Cell (řádek, sloupec), 0-based; null off the board.
    QAccessibleInterface* buňka(int řádek, int sloupec) const;

private:
    // The cells are made when first asked for and kept by Qt's cache of
    // interfaces, which deletes them at exit; a cell outliving its board is
    // no longer valid.
    mutable QAccessible::Id buňky[ŘÁDKŮ * SLOUPCŮ] = {};
};

// One cell of the board: its row and column and what it shows.
class PřístupnáBuňka : public QAccessibleInterface {
public:
    PřístupnáBuňka(Plocha* plocha, int řádek, int sloupec);

    bool isValid() const override { return !plocha.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

    int řádekBuňky() const { return řádek; }
    int sloupecBuňky() const { return sloupec; }

private:
    QPointer<Plocha> plocha;
    int řádek, sloupec;
};

// Lets Qt build the interfaces of the board and of the players selector. Safe to
// call often; it adds the factory once, and the factory runs only when
// assistive technology asks.
void zaregistrujPřístupnost();

// Gives the board its cell texts from the game and names the labels and the
// selector whose own text says too little ("0", "1").
void popišProČtečky(Okno& okno);

// Tells a listening screen reader that the cursor cell has the focus, if the
// board has it. Returns whether it told.
bool ohlašZaostřeníBuňky(Plocha& plocha);
// Tells a listening screen reader that the text of cell (a, b) changed.
void ohlašZměnuBuňky(Plocha& plocha, int a, int b);

} // namespace dvojkar
