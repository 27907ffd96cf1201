// The board's font: Courier bold or the first installed of its stand-ins,
// fitted to a cell of the board.
#pragma once

#include <QPointF>
#include <QRawFont>

#include <array>

#include "rozmery.h"

namespace dvojkar {

// Fits the board's font to a cell: sets it to the largest pixel size from its
// own down to 8 at which the ink of every symbol fits into a cell with a pixel
// to spare, and returns where a glyph's origin goes in the cell to centre that
// ink (the cell's corner if no size fits).
QPointF usaďPísmo(QRawFont& písmo);

// The board's font fitted to a cell, with its glyph of each symbol and where a
// glyph goes in a cell: the same for every board, so made once and shared
// (one font engine, one cache of rendered glyphs), and dropped with the
// application so that no font engine outlives its font database.
struct PísmoPlochy {
    QRawFont písmo;
    QPointF posun;
    std::array<quint32, 256> glyfy{};
};

// The board's font, made at the first call and kept until the application ends.
const PísmoPlochy& písmoPlochy();

} // namespace dvojkar
