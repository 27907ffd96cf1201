// Announcements for screen readers, in the game's window and in the viewer's:
// a status bar of no size, nothing drawn, no input, holding the notification
// Hlášení; only assistive technology sees them. A screen reader speaks a
// notification wherever the focus is, and one inside a status bar without
// calling it a notification. The text is also that of a label inside the
// notification, as a screen reader speaks a notification by the labels it
// holds. (Qt 6.4 sends a change of name or description over AT-SPI with the
// object in place of the new text, and a screen reader that speaks the
// event's text gets nothing from it; the notification is read from the object
// itself.) The game's window tells by it what each input brought; the viewer
// what a filter changed to, since a combo box's new value is otherwise passed
// over in silence: Qt sends it as a change of the box's name, which a screen
// reader does not speak for a combo box.
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

class QLabel;

namespace dvojkar {

class Ohlašovatel : public QWidget {
public:
    explicit Ohlašovatel(QWidget* rodič);

    // The notification itself, which a screen reader reads, and the label
    // inside it.
    QWidget* Hlášení;
    QLabel* Text;

    // Makes věta the latest announcement and, when a screen reader is
    // listening, shows the notification anew, so a repeated one is heard too.
    void ohlaš(const QString& věta);
    // The latest announcement, empty before the first, and how many were made.
    const QString& věta() const { return poslední; }
    int početOhlášení() const { return počet; }

    // Whether assistive technology is listening, and where change notices go
    // (these and any other of the window): QAccessible::isActive and
    // QAccessible::updateAccessibility. Tests put their own here, since a
    // platform without a screen-reader bridge is never active and drops every
    // notice.
    static inline bool (*čtečkaPoslouchá)() = &QAccessible::isActive;
    static inline void (*pošliOznámení)(QAccessibleEvent*) = &QAccessible::updateAccessibility;

private:
    QString poslední;
    int počet = 0;
};

} // namespace dvojkar
