// Qt keys to the key codes the board acts on. Modifiers play no part:
// Shift+N is N, and the keypad's Enter is Enter.
#pragma once

#include <Qt>

#include "hra.h"

constexpr int kódKlávesy(int qtKlávesa) {
    switch (qtKlávesa) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return dvojkar::KlávesaEnter;
    case Qt::Key_PageUp:
        return dvojkar::KlávesaPageUp;
    case Qt::Key_PageDown:
        return dvojkar::KlávesaPageDown;
    case Qt::Key_End:
        return dvojkar::KlávesaEnd;
    case Qt::Key_Home:
        return dvojkar::KlávesaHome;
    case Qt::Key_Left:
        return dvojkar::KlávesaVlevo;
    case Qt::Key_Up:
        return dvojkar::KlávesaNahoru;
    case Qt::Key_Right:
        return dvojkar::KlávesaVpravo;
    case Qt::Key_Down:
        return dvojkar::KlávesaDolů;
    case Qt::Key_N:
        return dvojkar::KlávesaN;
    default:
        return 0; // settles, nothing more
    }
}
