// The board surface. Its picture lives in a backing image at the screen's
// device pixel ratio; drawing touches only the cells concerned and repaints
// just those, and an uncovered window shows the picture as it was.
#pragma once

#include <QImage>
#include <QRawFont>
#include <QWidget>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "hra.h"

namespace dvojkar {

class Plocha : public QWidget {
public:
    explicit Plocha(QWidget* parent = nullptr);

    void smaž();
    void vyplň(int x, int y, int šířka, int výška, Barva barva);
    void tiskni(int x, int y, char znak, Barva barva);

    // The picture as drawn so far, in device pixels.
    const QImage& obraz() const { return obrazPlochy; }
    // The colour of one logical pixel of the picture.
    Barva barvaBodu(int x, int y) const;

    std::function<void(int kód)> naKlávesu;
    std::function<void(float x, float y)> naKlik;
    // What a screen reader is told of cell (a, b), and which cell (row * 12 +
    // column) has the cursor.
    std::function<QString(int a, int b)> textBuňky;
    std::function<int()> buňkaKurzoru;
    // The cell the screen reader knows as focused, -1 before any.
    int zaostřenáBuňka = -1;
    // Where the screen reader may take the focus to be: the cell whose focus
    // it was told last, and every cell clicked since (a reader may or may not
    // move its own idea of the focus to a clicked cell). A focus event for
    // one of these could be dropped as no change.
    std::bitset<ŘÁDKŮ * SLOUPCŮ> možnýFokusČtečky;
    void fokusČtečkyNa(int buňka) {
        zaostřenáBuňka = buňka;
        možnýFokusČtečky.reset();
        if (buňka >= 0 && buňka < static_cast<int>(možnýFokusČtečky.size()))
            možnýFokusČtečky.set(static_cast<size_t>(buňka));
    }
    // Assistive technology asked where the cells lie (a screen reader looks
    // for the cell under the pointer when it handles a click).
    std::function<void()> naHledáníMísta;
    // The board got the focus.
    std::function<void()> naFokus;
    // While the board is being introduced, from when it gets the focus to the
    // next input on it: the cursor cell is told with the introduction, and
    // assistive technology sees no focused cell (a screen reader would speak
    // it before the introduction when the window becomes active).
    bool fokusZatajen = false;
    // The state key S: tells the state of the game, settles nothing.
    std::function<void()> naStav;
    // Draws every cell again after the picture was remade at a new pixel
    // ratio (the window moved to another screen); without it the old picture
    // is rescaled, blurred.
    std::function<void()> naPřekreslení;

    static constexpr Barva pozadí = rgb(0, 0, 255);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void připravObraz(qreal dpr);
    const QImage& maska(char znak);
    struct BodZnaku {
        uint16_t x, y;
        uint32_t posun; // from the cell's top-left pixel in the picture
        uint8_t krytí;
    };
    // The pixels of a glyph's mask that carry ink, so printing skips the rest.
    const std::vector<BodZnaku>& inkoust(char znak);
    QRect naZařízení(int x, int y, int šířka, int výška) const;

    QImage obrazPlochy;
    qreal dpr = 1.0;
    QRawFont písmo;                 // the board's font at the size that fits a cell
    std::array<quint32, 256> glyfy; // its glyph of each symbol, 0 for any other character
    QPointF posunZnaku;             // where a glyph's origin sits inside its cell
    std::array<QImage, 256> masky;  // glyph coverage per character, made on first use
    // The inked pixels of each mask, made with it.
    std::array<std::vector<BodZnaku>, 256> inkousty;
    // A glyph printed over one plain colour, and what its inked pixels became:
    // the deal prints the same '?' over the same blue 72 times, and every
    // redrawn cell is filled plain before its glyph is printed.
    struct Otisk {
        char znak = 0;
        Barva barva = -1;
        QRgb podklad = 0;
        qreal dpr = 0;
        std::vector<QRgb> body;
    };
    std::array<Otisk, 4> otisky;
    unsigned dalšíOtisk = 0; // the one to replace next
};

} // namespace dvojkar
