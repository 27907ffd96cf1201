// Qt keys to the key codes the board acts on. Modifiers play no part:
// Shift+N is N, and the keypad's Enter is Enter.
#pragma once

#include <Qt>

#include "hra.h"

namespace dvojkar {

constexpr int kódKlávesy(int qtKlávesa) {
    switch (qtKlávesa) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KlávesaEnter;
    case Qt::Key_PageUp:
        return KlávesaPageUp;
    case Qt::Key_PageDown:
        return KlávesaPageDown;
    case Qt::Key_End:
        return KlávesaEnd;
    case Qt::Key_Home:
        return KlávesaHome;
    case Qt::Key_Left:
        return KlávesaVlevo;
    case Qt::Key_Up:
        return KlávesaNahoru;
    case Qt::Key_Right:
        return KlávesaVpravo;
    case Qt::Key_Down:
        return KlávesaDolů;
    case Qt::Key_N:
        return KlávesaN;
    default:
        return 0; // settles, nothing more
    }
}

} // namespace dvojkar
