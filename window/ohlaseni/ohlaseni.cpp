#include "ohlaseni.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace dvojkar {

namespace {

// The notification, read by its name and by the label inside it.
class Hlášení : public QWidget {
public:
    using QWidget::QWidget;
};

class PřístupnéHlášení : public QAccessibleWidget {
public:
    explicit PřístupnéHlášení(Hlášení* h) : QAccessibleWidget(h, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const Ohlašovatel*>(widget()->parentWidget())->věta();
        return QAccessibleWidget::text(t);
    }
};

// These have no meta-object of their own, so they come asking as QWidget.
QAccessibleInterface* továrna(const QString&, QObject* objekt) {
    if (auto* o = dynamic_cast<Ohlašovatel*>(objekt))
        return new QAccessibleWidget(o, QAccessible::StatusBar);
    if (auto* h = dynamic_cast<Hlášení*>(objekt)) return new PřístupnéHlášení(h);
    return nullptr;
}

} // namespace

Ohlašovatel::Ohlašovatel(QWidget* rodič) : QWidget(rodič) {
    static const bool nainstalováno = [] {
        QAccessible::installFactory(továrna);
        return true;
    }();
    (void)nainstalováno;
    setObjectName(QStringLiteral("Oznamovatel"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Hlášení = new dvojkar::Hlášení(this);
    Hlášení->setObjectName(QStringLiteral("Hlášení"));
    Hlášení->setGeometry(0, 0, 0, 0);
    Hlášení->setFocusPolicy(Qt::NoFocus);
    Text = new QLabel(Hlášení);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setGeometry(0, 0, 0, 0);
}

void Ohlašovatel::ohlaš(const QString& věta) {
    poslední = věta;
    ++počet;
    Text->setText(věta);
    if (!čtečkaPoslouchá()) return;
    // The widget itself stays as it is: visible, and of no size.
    QAccessibleEvent ukázání(Hlášení, QAccessible::ObjectShow);
    pošliOznámení(&ukázání);
}

} // namespace dvojkar
