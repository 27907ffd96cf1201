// The evaluation of a finished game, shown modally by the main window.
#pragma once

#include <QDialog>

#include "hra.h"

class QListWidget;
class QPushButton;

class Vyhodnocení : public QDialog {
public:
    Vyhodnocení(const dvojkar::Modul& m, QWidget* parent = nullptr);

    QListWidget* Výpis;
    QPushButton* Ok;
};
