// What a screen reader learns of the window. The board is a picture, so it
// speaks the cell under the cursor as a sighted player sees it: its row, its
// column and either the back of a card or the symbol of a face-up one. The
// symbol of a face-down card is never told.
//
// What a move brings (a pair found, a mismatch, the turn passing, a beep, a
// new deal) is announced through the board's description: each announcement
// becomes the description and is sent as a description change, which a screen
// reader speaks for the object that has the focus, and the board has it
// whenever a move is made. The texts on screen stay as they are.
#pragma once

#include <QAccessibleWidget>
#include <QString>

#include "hra.h"

class Okno;
class Plocha;

// The text of cell (a, b), 0-based: "Řádek 1, sloupec 1: rubem nahoru" or
// "Řádek 2, sloupec 5: karta K". Empty for a cell off the board.
QString textBuňky(const dvojkar::Modul& m, int a, int b);
// The text of the cell under the cursor.
QString textKurzoru(const dvojkar::Modul& m);

// The sentences of the announcements. Players are numbered from 1, as on
// screen; every symbol named is one face up at that moment.
QString početBodů(int body); // "1 bod", "3 body", "5 bodů"
// "Shoda, K a K. Hráč 2 má 5 bodů."
QString větaShody(char znak, int hráč, int body);
// "Neshoda: K a 7."
QString větaNeshody(char první, char druhý);
// "Na tahu hráč 3, má 1 bod."
QString větaTahu(int hráč, int body);
// The pick of a face-up card, which only beeps: "Karta K je už otočená."
QString větaPípnutí(char znak);
// The first move of a game fixes the number of players.
QString větaZámku();
// A new deal: every card face down, player 1 to move.
QString větaRozdání();
// Whose score a label is, and whether that player is to move.
QString popisBodů(int i, bool naTahu);

// The board as assistive technology sees it: its name is the cursor cell.
class PřístupnáPlocha : public QAccessibleWidget {
public:
    explicit PřístupnáPlocha(Plocha* plocha);

    QString text(QAccessible::Text t) const override;

    // The cursor cell's text now, noted as the one last given out.
    QString aktuálníText() const;
    // The text last given out, by text() or by a change notice.
    const QString& naposledy() const { return posledníText; }

    // The description before the first announcement.
    static QString výchozíPopis();

private:
    mutable QString posledníText;
};

// Lets Qt build PřístupnáPlocha for every board. Safe to call often; it adds
// the factory once, and the factory runs only when assistive technology asks.
void zaregistrujPřístupnost();

// Gives the board its cell text from the game and names the labels and the
// selector whose own text says too little ("0", "1").
void popišProČtečky(Okno& okno);

// Whether assistive technology is listening, and where change notices go:
// QAccessible::isActive and QAccessible::updateAccessibility. Tests put their
// own here, since a platform without a screen-reader bridge is never active
// and drops every notice.
extern bool (*čtečkaPoslouchá)();
extern void (*pošliOznámení)(QAccessibleEvent* oznámení);

// After input on the board: when a screen reader is listening and the cursor
// cell reads differently from what it was last told, tell it.
void ohlašBuňku(Plocha& plocha);

// Makes věta the board's description and, when a screen reader is listening,
// sends the change.
void ohlaš(Plocha& plocha, const QString& věta);
