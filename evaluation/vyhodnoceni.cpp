#include "vyhodnoceni.h"

#include <QListWidget>
#include <QPushButton>

#include "pisma.h"

Vyhodnocení::Vyhodnocení(const dvojkar::Modul& m, QWidget* parent) : QDialog(parent) {
    (void)m;
    setWindowTitle(QStringLiteral("Vyhodnocení"));
    resize(315, 201);
    Výpis = new QListWidget(this);
    Výpis->setGeometry(8, 8, 297, 147);
    Ok = new QPushButton(QStringLiteral("Ok"), this);
    Ok->setGeometry(120, 168, 73, 25);
    Ok->setFont(písmoOkna(11, true));
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
}
