// Announcements for screen readers: a status bar of no size, nothing drawn, no
// input, holding a notification; only assistive technology sees it. A screen
// reader speaks a notification wherever the focus is, and one inside a status
// bar without calling it a notification. The viewer tells by it what a filter
// changed to: a combo box's new value is otherwise passed over in silence,
// since Qt sends it as a change of the box's name, which a screen reader does
// not speak for a combo box.
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

class QLabel;

namespace dvojkar {

class Ohlašovatel : public QWidget {
public:
    explicit Ohlašovatel(QWidget* rodič);

    // Makes věta the latest announcement and, when a screen reader is
    // listening, shows the notification anew, so a repeated one is heard too.
    void ohlaš(const QString& věta);
    // The latest announcement, empty before the first, and how many were made.
    const QString& věta() const { return poslední; }
    int početOhlášení() const { return počet; }
    // The notification itself, which a screen reader reads.
    QWidget* hlášení() const { return prvekHlášení; }

    // Whether assistive technology is listening, and where the notice goes:
    // QAccessible::isActive and QAccessible::updateAccessibility. Tests put
    // their own here, since a platform without a screen-reader bridge is never
    // active and drops every notice.
    static inline bool (*čtečkaPoslouchá)() = &QAccessible::isActive;
    static inline void (*pošliOznámení)(QAccessibleEvent*) = &QAccessible::updateAccessibility;

private:
    QWidget* prvekHlášení;
    QLabel* text;
    QString poslední;
    int počet = 0;
};

} // namespace dvojkar
