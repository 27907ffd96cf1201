#include "vyhodnoceni.h"

#include <QAccessible>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "pisma.h"
#include "radky.h"

#include <algorithm>

namespace {

// "1 bod", "3 body", "12 bodů".
QString bodů(int n) {
    const char* slovo = n == 1 ? "bod" : n >= 2 && n <= 4 ? "body" : "bodů";
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(slovo);
}

QString textUpozornění() {
    return QStringLiteral("Výsledky hry se nepodařilo uložit do historie.");
}

// The warning placed by the window system over the evaluation, as its
// transient, the way the evaluation itself is placed: QDialog would move it
// over the evaluation's position, which is still the corner of the screen
// while the evaluation is being mapped.
class Upozornění : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        const bool posunuto = testAttribute(Qt::WA_Moved);
        setAttribute(Qt::WA_Moved, true);
        QMessageBox::showEvent(event);
        setAttribute(Qt::WA_Moved, posunuto);
    }
};

} // namespace

QString větaVítěze(const dvojkar::Modul& m) {
    const int hráčů = std::clamp<int>(m.počet_hráčů, 1, dvojkar::MAX_HRÁČŮ);
    int nejvíc = m.body[0];
    for (int i = 1; i < hráčů; ++i) nejvíc = std::max<int>(nejvíc, m.body[i]);
    QStringList vítězové;
    for (int i = 0; i < hráčů; ++i)
        if (m.body[i] == nejvíc) vítězové << QString::number(i + 1);
    if (vítězové.size() == 1)
        return QStringLiteral("Vítěz: hráč %1, %2.").arg(vítězové[0], bodů(nejvíc));
    const QString poslední = vítězové.takeLast();
    return QStringLiteral("Nerozhodně: hráči %1 a %2, každý %3.")
        .arg(vítězové.join(QStringLiteral(", ")), poslední, bodů(nejvíc));
}

Vyhodnocení::Vyhodnocení(const dvojkar::Modul& m, QWidget* parent, const QString& soubor)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vyhodnocení"));
    // A dialog shows its parent's icon only while it has none of its own; make
    // it the main window's even if someone sets one here later.
    if (parent) setWindowIcon(parent->window()->windowIcon());
    setFont(písmoOkna(11, false));
    resize(315, 201);

    Výpis = new QListWidget(this);
    Výpis->setObjectName(QStringLiteral("Výpis"));
    Výpis->setGeometry(8, 8, 297, 147);

    Ok = new QPushButton(QStringLiteral("Ok"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setGeometry(120, 168, 73, 25);
    Ok->setFont(písmoOkna(11, true)); // 8.25 pt at 96 dpi
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(Výpis, Ok);

    const QLocale místní = QLocale::system();
    const std::string oddělovač = místní.decimalPoint().toStdString();
    const std::vector<std::string> řádky = dvojkar::řádkyVýsledků(m, oddělovač);
    // A screen reader gets the winner and every line at once when the list
    // takes the focus.
    popis << větaVítěze(m);
    for (const std::string& řádek : řádky) {
        popis << QString::fromUtf8(řádek.data(), static_cast<qsizetype>(řádek.size()));
        Výpis->addItem(popis.back());
    }
    Výpis->setAccessibleName(QStringLiteral("Výsledky hry"));
    Výpis->setAccessibleDescription(popis.join(QLatin1Char('\n')));

    // The file holds only what Windows-1250 can: its separator may be a point
    // where the list shows the locale's own.
    const std::string oddělovačSouboru = dvojkar::oddělovačHistorie(místní);
    const dvojkar::ZápisHistorie zápis = dvojkar::zapišHistorii(
        QDateTime::currentDateTime(), místní,
        oddělovačSouboru == oddělovač ? řádky : dvojkar::řádkyVýsledků(m, oddělovačSouboru),
        soubor);
    if (!zápis.zapsáno) upozorni(zápis.chyba);
}

void Vyhodnocení::reject() {
    accept();
}

void Vyhodnocení::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // no cancel button: Esc does nothing here
        return;
    }
    QDialog::keyPressEvent(event);
}

void Vyhodnocení::showEvent(QShowEvent* event) {
    // Not QDialog's: it would move the window over the main one, which the
    // window system takes for a position the user chose. As a transient of
    // the main window it is placed where the platform places dialogs.
    QWidget::showEvent(event);
    if (upozorněníČeká) {
        upozorněníČeká = false;
        QTimer::singleShot(0, this, [this] { otevřiUpozornění(!QAccessible::isActive()); });
    }
}

void Vyhodnocení::upozorni(const QString& chyba) {
    if (chyba.isEmpty() || !chybaHistorie.isEmpty()) return;
    chybaHistorie = chyba;
    if (isVisible()) {
        otevřiUpozornění(true);
        return;
    }
    // Not on screen yet: the results are read first, and the warning after
    // them with the same focus.
    Výpis->setAccessibleDescription(
        (popis + QStringList{textUpozornění(), chyba}).join(QLatin1Char('\n')));
    upozorněníČeká = true;
}

void Vyhodnocení::otevřiUpozornění(bool vzítZaostření) {
    if (upozornění) return;
    upozornění = new Upozornění(QMessageBox::Warning, QStringLiteral("Vyhodnocení"),
                                textUpozornění(), QMessageBox::Ok, this);
    upozornění->setInformativeText(chybaHistorie);
    // The reason holds paths and system texts: shown as they are, never as markup.
    upozornění->setTextFormat(Qt::PlainText);
    for (QLabel* popisek : upozornění->findChildren<QLabel*>())
        popisek->setTextFormat(Qt::PlainText);
    upozornění->button(QMessageBox::Ok)->setText(QStringLiteral("Zavřít"));
    if (vzítZaostření) {
        upozornění->open();
        return;
    }
    // Told with the results already: shown, not spoken a second time, and
    // leaving Ok to the keys that are on the results.
    upozornění->setAttribute(Qt::WA_ShowWithoutActivating);
    upozornění->setWindowModality(Qt::NonModal);
    upozornění->show();
}
