// The board surface: what the drawing operations leave in its backing image,
// which parts of it are repainted, and that the picture outlives a hide/show.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QRegion>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "pomoc_okna.h"

using namespace dvojkar;

namespace {

struct KresleníPlochy : ::testing::Test, PevnéOkno {
    // Pixels of a cell (indices into ObrazBuňky) that a glyph drawn on a plain
    // cell colour changed: the glyph's own pixels.
    std::set<int> bodyZnaku(char znak) {
        pišZnakNaModrou(znak, 5, 0);
        std::set<int> body;
        const ObrazBuňky o = obrazBuňky(plocha(), 5, 0);
        for (int i = 0; i < ŠÍŘKA * VÝŠKA; ++i)
            if (o[i] != m().modrá) body.insert(i);
        return body;
    }
    void pišZnakNaModrou(char znak, int a, int b) {
        okno.hra.pišZnak(znak, static_cast<int16_t>(a), static_cast<int16_t>(b), m().žlutá,
                         m().modrá);
    }
    void přesuňKurzor(int a, int b) {
        m().řádek = static_cast<int16_t>(a);
        m().sloupec = static_cast<int16_t>(b);
        okno.hra.posuň_kurzor(m().starý_řádek, m().starý_sloupec, m().řádek, m().sloupec);
    }
};

// A pixel somewhere between the cell colour and the glyph colour (the glyph's
// antialiased edge), or exactly one of them.
bool mezi(Barva bod, Barva pozadí, Barva popředí) {
    auto uvnitř = [](int x, int a, int b) { return (x >= a && x <= b) || (x >= b && x <= a); };
    return uvnitř(červenáSložka(bod), červenáSložka(pozadí), červenáSložka(popředí)) &&
           uvnitř(zelenáSložka(bod), zelenáSložka(pozadí), zelenáSložka(popředí)) &&
           uvnitř(modráSložka(bod), modráSložka(pozadí), modráSložka(popředí));
}

int početBodůBarvy(const ObrazBuňky& o, Barva barva) {
    int n = 0;
    for (Barva b : o) n += b == barva;
    return n;
}

} // namespace

TEST_F(KresleníPlochy, PaletaPlochyOdpovídáBarvámHry) {
    EXPECT_EQ(Plocha::pozadí, rgb(0, 0, 255));
    EXPECT_EQ(m().modrá, rgb(0, 0, 255));
    EXPECT_EQ(m().azurová, rgb(0, 255, 255));
    EXPECT_EQ(m().purpurová, rgb(255, 0, 255));
    EXPECT_EQ(m().žlutá, rgb(255, 255, 0));
}

// After a deal every face-down cell is a cyan '?' on blue, all alike.
TEST_F(KresleníPlochy, RubKartyJeAzurovýOtazníkNaModré) {
    const ObrazBuňky rub = obrazBuňky(plocha(), 1, 1);
    EXPECT_GT(početBodůBarvy(rub, m().azurová), 10) << "the '?' has no solid cyan pixels";
    EXPECT_GT(početBodůBarvy(rub, m().modrá), ŠÍŘKA * VÝŠKA / 2);
    for (Barva b : rub) ASSERT_TRUE(mezi(b, m().modrá, m().azurová)) << std::hex << b;
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b)
            if (a != 0 || b != 0) {
                EXPECT_EQ(obrazBuňky(plocha(), a, b), rub) << "cell " << a << "," << b;
            }
}

// The highlight fills the whole cell: every pixel that is not the glyph's is
// purple, corners and edges included, and nothing drawn there before survives.
TEST_F(KresleníPlochy, ZvýrazněnáBuňkaJeCeláPurpurová) {
    const std::set<int> otazník = bodyZnaku(RUB);
    auto ověř = [&](const ObrazBuňky& o) {
        for (int i = 0; i < ŠÍŘKA * VÝŠKA; ++i) {
            if (otazník.count(i))
                ASSERT_TRUE(mezi(o[i], m().purpurová, m().azurová)) << "pixel " << i;
            else
                ASSERT_EQ(o[i], m().purpurová) << "pixel " << i;
        }
        for (int x = 0; x < ŠÍŘKA; ++x) {
            EXPECT_EQ(o[x], m().purpurová) << "top edge x " << x;
            EXPECT_EQ(o[(VÝŠKA - 1) * ŠÍŘKA + x], m().purpurová) << "bottom edge x " << x;
        }
        for (int y = 0; y < VÝŠKA; ++y) {
            EXPECT_EQ(o[y * ŠÍŘKA], m().purpurová) << "left edge y " << y;
            EXPECT_EQ(o[y * ŠÍŘKA + ŠÍŘKA - 1], m().purpurová) << "right edge y " << y;
        }
        EXPECT_GT(početBodůBarvy(o, m().azurová), 10);
    };
    {
        SCOPED_TRACE("the fresh deal's highlight on 0,0");
        ověř(obrazBuňky(plocha(), 0, 0));
    }
    // Leave something else in the target cell first: a yellow W on red.
    okno.hra.pišZnak('W', 3, 7, m().žlutá, m().červená);
    přesuňKurzor(3, 7);
    {
        SCOPED_TRACE("the highlight moved onto 3,7");
        ověř(obrazBuňky(plocha(), 3, 7));
    }
    // The cell the highlight left looks like any other face-down card again.
    EXPECT_EQ(obrazBuňky(plocha(), 0, 0), obrazBuňky(plocha(), 1, 1));
}

// A card turned up shows its symbol in yellow on blue once the cursor leaves.
TEST_F(KresleníPlochy, LícKartyMáŽlutéBody) {
    const char symbol = m().karty[2][3];
    m().odkryté[2][3] = symbol;
    přesuňKurzor(2, 3);
    přesuňKurzor(2, 4);
    const ObrazBuňky o = obrazBuňky(plocha(), 2, 3);
    EXPECT_GT(početBodůBarvy(o, m().žlutá), 10);
    for (Barva b : o) ASSERT_TRUE(mezi(b, m().modrá, m().žlutá)) << std::hex << b;
    const std::set<int> tvar = bodyZnaku(symbol);
    for (int i = 0; i < ŠÍŘKA * VÝŠKA; ++i)
        EXPECT_EQ(o[i] != m().modrá, tvar.count(i) == 1) << "pixel " << i;
}

// With no cell colour only the glyph's own pixels change: the red cell and the
// yellow '?' drawn before stay wherever the new glyph does not cover them.
TEST_F(KresleníPlochy, ZápornéPozadíNicNevyplní) {
    const std::set<int> tvarA = bodyZnaku('A');
    for (Barva žádná : {Barva{-1}, Barva{INT32_MIN}, static_cast<Barva>(0xFF0000FFu)}) {
        SCOPED_TRACE(žádná);
        okno.hra.pišZnak(RUB, 4, 4, m().žlutá, m().červená);
        const ObrazBuňky předtím = obrazBuňky(plocha(), 4, 4);
        okno.hra.pišZnak('A', 4, 4, m().azurová, žádná);
        const ObrazBuňky potom = obrazBuňky(plocha(), 4, 4);
        int červených = 0;
        for (int i = 0; i < ŠÍŘKA * VÝŠKA; ++i) {
            if (!tvarA.count(i)) {
                ASSERT_EQ(potom[i], předtím[i]) << "pixel " << i;
            }
            červených += potom[i] == m().červená;
        }
        EXPECT_GT(červených, ŠÍŘKA * VÝŠKA / 2);
        EXPECT_GT(početBodůBarvy(potom, m().azurová), 10);
        EXPECT_GT(početBodůBarvy(potom, m().žlutá), 0) << "the '?' under the A vanished";
    }
}

// Whatever is drawn into the 72 cells, the strip of the surface to the right
// of and below the 168 x 120 block keeps the background colour.
TEST_F(KresleníPlochy, MimoBlokBuněkZůstáváPlochaModrá) {
    for (const char* z = ZNAKY; *z; ++z)
        for (int a = 0; a < ŘÁDKŮ; ++a)
            for (int b = 0; b < SLOUPCŮ; ++b)
                okno.hra.pišZnak(*z, static_cast<int16_t>(a), static_cast<int16_t>(b), m().žlutá,
                                 *z == 'W' ? m().purpurová : -1);
    okno.hra.pišZnak('M', 5, 11, m().žlutá, m().purpurová);
    for (int y = 0; y < 129; ++y)
        for (int x = 0; x < 177; ++x)
            if (x >= 168 || y >= 120) {
                ASSERT_EQ(plocha().barvaBodu(x, y), m().modrá) << x << "," << y;
            }
    // The block reaches exactly to its edge.
    EXPECT_EQ(plocha().barvaBodu(167, 119), m().purpurová);
    EXPECT_EQ(plocha().barvaBodu(154, 100), m().purpurová);
}

// Each of the 37 symbols stays inside its own 14 x 20 cell: the eight
// neighbours keep their plain blue, and the symbol has solid pixels of its own.
TEST_F(KresleníPlochy, KaždýZnakZůstáváVeSvéBuňce) {
    for (const char* z = ZNAKY; *z; ++z) {
        SCOPED_TRACE(std::string(1, *z));
        for (Barva pozadí : {m().purpurová, Barva{-1}}) {
            plocha().vyplň(4 * ŠÍŘKA, 1 * VÝŠKA, 3 * ŠÍŘKA, 3 * VÝŠKA, m().modrá);
            okno.hra.pišZnak(*z, 2, 5, m().žlutá, pozadí);
            for (int a = 1; a <= 3; ++a)
                for (int b = 4; b <= 6; ++b) {
                    const ObrazBuňky o = obrazBuňky(plocha(), a, b);
                    if (a == 2 && b == 5)
                        EXPECT_GT(početBodůBarvy(o, m().žlutá), 3);
                    else
                        EXPECT_EQ(početBodůBarvy(o, m().modrá), ŠÍŘKA * VÝŠKA)
                            << "neighbour " << a << "," << b;
                }
        }
    }
}

// A player must tell every symbol from every other: any two glyphs differ in
// several clearly different pixels, and Q is not an O (it keeps its tail).
TEST_F(KresleníPlochy, ZnakySeNavzájemLiší) {
    std::vector<ObrazBuňky> tvary;
    for (const char* z = ZNAKY; *z; ++z) {
        pišZnakNaModrou(*z, 2, 5);
        tvary.push_back(obrazBuňky(plocha(), 2, 5));
    }
    const int n = static_cast<int>(tvary.size());
    ASSERT_EQ(n, 37);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            int rozdílných = 0;
            for (int k = 0; k < ŠÍŘKA * VÝŠKA; ++k)
                rozdílných += std::abs(zelenáSložka(tvary[i][k]) - zelenáSložka(tvary[j][k])) > 128;
            EXPECT_GE(rozdílných, 4) << ZNAKY[i] << " and " << ZNAKY[j] << " look alike";
        }

    auto spodníŘádekInkoustu = [](const ObrazBuňky& o) {
        int spodní = -1;
        for (int k = 0; k < ŠÍŘKA * VÝŠKA; ++k)
            if (zelenáSložka(o[k]) > 128) spodní = k / ŠÍŘKA;
        return spodní;
    };
    const auto index = [](char z) { return static_cast<int>(std::string(ZNAKY).find(z)); };
    EXPECT_GT(spodníŘádekInkoustu(tvary[index('Q')]), spodníŘádekInkoustu(tvary[index('O')]))
        << "Q lost its tail";
}

// A cursor move changes exactly the two cells concerned, in the image and in
// what is repainted on the screen.
TEST_F(KresleníPlochy, PřekreslujíSeJenDotčenéBuňky) {
    ASSERT_TRUE(ukaž());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    QApplication::processEvents();

    struct Záznam : QObject {
        QRegion překresleno;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) překresleno += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } záznam;
    plocha().installEventFilter(&záznam);

    const QImage předtím = plocha().obraz().copy();
    okno.hra.klávesa(KlávesaVpravo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !záznam.překresleno.isEmpty(); }));
    QApplication::processEvents();
    plocha().removeEventFilter(&záznam);

    const QRegion dvěBuňky = QRegion(0, 0, ŠÍŘKA, VÝŠKA) + QRegion(ŠÍŘKA, 0, ŠÍŘKA, VÝŠKA);
    EXPECT_TRUE((záznam.překresleno - dvěBuňky).isEmpty())
        << "repainted beyond the two cells: " << záznam.překresleno.boundingRect().width() << "x"
        << záznam.překresleno.boundingRect().height();

    const QImage potom = plocha().obraz();
    ASSERT_EQ(potom.size(), předtím.size());
    const qreal dpr = potom.devicePixelRatio();
    bool změnaVeStaré = false, změnaVNové = false;
    for (int y = 0; y < potom.height(); ++y)
        for (int x = 0; x < potom.width(); ++x) {
            if (potom.pixel(x, y) == předtím.pixel(x, y)) continue;
            const int bx = static_cast<int>(x / dpr), by = static_cast<int>(y / dpr);
            ASSERT_LT(by, VÝŠKA) << "changed pixel " << x << "," << y;
            ASSERT_LT(bx, 2 * ŠÍŘKA) << "changed pixel " << x << "," << y;
            (bx < ŠÍŘKA ? změnaVeStaré : změnaVNové) = true;
        }
    EXPECT_TRUE(změnaVeStaré);
    EXPECT_TRUE(změnaVNové);
}

// The picture is kept in the backing image: hiding and showing the window
// brings the board back as it was, and what is painted is that image.
TEST_F(KresleníPlochy, ObrazPřežijeSkrytíAZobrazení) {
    ASSERT_TRUE(ukaž());
    m().odkryté[1][2] = m().karty[1][2];
    přesuňKurzor(1, 2);
    přesuňKurzor(4, 9);
    const QImage předtím = plocha().obraz().copy();

    okno.hide();
    QApplication::processEvents();
    ASSERT_TRUE(ukaž());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));

    EXPECT_EQ(plocha().obraz(), předtím);
    const QImage naObrazovce = plocha().grab().toImage();
    const qreal dpr = naObrazovce.devicePixelRatio();
    for (int y = 0; y < 129; ++y)
        for (int x = 0; x < 177; ++x) {
            const QRgb c = naObrazovce.pixel(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
            ASSERT_EQ(rgb(qRed(c), qGreen(c), qBlue(c)), plocha().barvaBodu(x, y))
                << "pixel " << x << "," << y;
        }
    // The face-up card and the moved highlight are part of that picture.
    EXPECT_GT(početBodůBarvy(obrazBuňky(plocha(), 1, 2), m().žlutá), 0);
    EXPECT_GT(početBodůBarvy(obrazBuňky(plocha(), 4, 9), m().purpurová), 0);
}
