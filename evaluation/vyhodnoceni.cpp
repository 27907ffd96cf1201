#include "vyhodnoceni.h"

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
    QStringList vypsané;
    for (const std::string& řádek : řádky) {
        vypsané << QString::fromUtf8(řádek.data(), static_cast<qsizetype>(řádek.size()));
        Výpis->addItem(vypsané.back());
    }
    // A screen reader gets every line at once when the list takes the focus.
    Výpis->setAccessibleName(QStringLiteral("Výsledky hry"));
    Výpis->setAccessibleDescription(vypsané.join(QLatin1Char('\n')));

    // The file holds only what Windows-1250 can: its separator may be a point
    // where the list shows the locale's own.
    const std::string oddělovačSouboru = dvojkar::oddělovačHistorie(místní);
    const dvojkar::ZápisHistorie zápis = dvojkar::zapišHistorii(
        QDateTime::currentDateTime(), místní,
        oddělovačSouboru == oddělovač ? řádky : dvojkar::řádkyVýsledků(m, oddělovačSouboru),
        soubor);
    if (!zápis.zapsáno) chybaHistorie = zápis.chyba;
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
    if (!chybaHistorie.isEmpty() && !upozornění)
        QTimer::singleShot(0, this, [this] { upozorni(); });
}

void Vyhodnocení::upozorni() {
    if (upozornění) return;
    upozornění = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vyhodnocení"),
                                 QStringLiteral("Výsledky hry se nepodařilo uložit do historie."),
                                 QMessageBox::Ok, this);
    upozornění->setInformativeText(chybaHistorie);
    // The reason holds paths and system texts: shown as they are, never as markup.
    upozornění->setTextFormat(Qt::PlainText);
    for (QLabel* popisek : upozornění->findChildren<QLabel*>())
        popisek->setTextFormat(Qt::PlainText);
    upozornění->button(QMessageBox::Ok)->setText(QStringLiteral("Zavřít"));
    upozornění->open();
}
