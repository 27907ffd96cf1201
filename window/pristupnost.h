// What a screen reader learns of the window. The board is a picture, so it
// speaks the cell under the cursor as a sighted player sees it: its row, its
// column and either the back of a card or the symbol of a face-up one. The
// symbol of a face-down card is never told.
//
// Every input on the board is announced by Oznamovatel, an object of the
// notification role that takes no room on screen: the new cursor cell if it
// reads differently, then what the move brought (a pair found, a mismatch, the
// turn passing, a beep, the locked players selector, a new deal). Each
// announcement becomes the text of its label and is sent as the object being
// shown, which a screen reader speaks wherever the focus is, reading the text
// from the object itself. (Qt 6.4 sends a name change over AT-SPI with the
// object in place of the new name, and a screen reader that speaks the
// event's text gets nothing from it; the board's name still follows the
// cursor for whoever reads it.) The texts on screen stay as they are.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

#include "hra.h"

class Okno;
class QLabel;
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

private:
    mutable QString posledníText;
};

// Announcements for screen readers: no size, nothing drawn, no input; only
// assistive technology sees it. The text is also that of a label inside, as a
// screen reader speaks a notification by the labels it holds.
class Oznamovatel : public QWidget {
public:
    explicit Oznamovatel(QWidget* rodič);
    QLabel* Text;
    // The latest announcement, empty before the first.
    const QString& věta() const { return poslední; }
    // Makes věta the latest announcement and, when a screen reader is
    // listening, shows it.
    void ohlaš(const QString& věta);

private:
    QString poslední;
};

// Oznamovatel as assistive technology sees it: a notification named by the
// latest announcement.
class PřístupnéOznámení : public QAccessibleWidget {
public:
    explicit PřístupnéOznámení(Oznamovatel* o);
    QString text(QAccessible::Text t) const override;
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
// cell reads differently from what it was last told, tell it (as the board's
// new name) and return the cell's text; otherwise return nothing.
QString ohlašBuňku(Plocha& plocha);
