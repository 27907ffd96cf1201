// Telling a glyph drawn at twice the resolution from one drawn at the
// logical resolution and enlarged.
#pragma once

#include <QImage>

// Edges a mere 2x enlargement of a picture cannot have: along a row or a
// column, plain cell colour goes to full glyph colour either through exactly
// one pixel in between, or directly at a boundary that falls inside a logical
// pixel (after an even number of device pixels from the cell's edge, that is
// between pixels 2j and 2j + 1). Nearest-neighbour enlargement changes only
// between logical pixels and doubles every in-between pixel; smooth
// enlargement puts at least two pixels in between.
inline int ostréHrany(const QImage& b, QRgb pozadí, QRgb popředí) {
    int hrany = 0;
    auto projdi = [&](int délka, auto bod) {
        int posledníČisté = -1; // index of the last plain pixel, either colour
        QRgb posledníBarva = 0;
        for (int i = 0; i < délka; ++i) {
            const QRgb c = bod(i) & 0xFFFFFF;
            if (c != (pozadí & 0xFFFFFF) && c != (popředí & 0xFFFFFF)) continue;
            if (posledníČisté >= 0 && c != posledníBarva) {
                const int mezi = i - posledníČisté - 1;
                if (mezi == 1 || (mezi == 0 && i % 2 == 1)) ++hrany;
            }
            posledníČisté = i;
            posledníBarva = c;
        }
    };
    for (int y = 0; y < b.height(); ++y) projdi(b.width(), [&](int x) { return b.pixel(x, y); });
    for (int x = 0; x < b.width(); ++x) projdi(b.height(), [&](int y) { return b.pixel(x, y); });
    return hrany;
}
