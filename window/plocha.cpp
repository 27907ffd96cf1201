#include "plocha.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "klavesy.h"
#include "pismo_plochy.h"
#include "pristupnost.h"

namespace dvojkar {

namespace {

QRgb naRgb(Barva c) {
    return qRgb(červenáSložka(c), zelenáSložka(c), modráSložka(c));
}

} // namespace

Plocha::Plocha(QWidget* parent) : QWidget(parent) {
    zaregistrujPřístupnost();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    const PísmoPlochy& p = písmoPlochy();
    písmo = p.písmo;
    glyfy = p.glyfy;
    posunZnaku = p.posun;
    připravObraz(devicePixelRatioF());
}

void Plocha::připravObraz(qreal novéDpr) {
    dpr = novéDpr;
    QImage nový(QSize(std::lround(ŠÍŘKA_PLOCHY * dpr), std::lround(VÝŠKA_PLOCHY * dpr)),
                QImage::Format_RGB32);
    nový.setDevicePixelRatio(dpr);
    masky.fill(QImage());
    if (obrazPlochy.isNull() || naPřekreslení) {
        // Whoever knows what the cells show draws them again at this ratio.
        nový.fill(naRgb(pozadí));
        obrazPlochy = std::move(nový);
        if (naPřekreslení) naPřekreslení();
    } else {
        QPainter p(&nový);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, ŠÍŘKA_PLOCHY, VÝŠKA_PLOCHY), obrazPlochy);
        p.end();
        obrazPlochy = std::move(nový);
    }
}

QRect Plocha::naZařízení(int x, int y, int šířka, int výška) const {
    // Both edges are rounded, not the origin and the size: at a fractional
    // ratio neighbouring cells then meet without a shared device pixel, so a
    // highlight never paints into the cell next to it.
    const int levá = std::lround(x * dpr), horní = std::lround(y * dpr);
    const QRect r(levá, horní, std::lround((x + šířka) * dpr) - levá,
                  std::lround((y + výška) * dpr) - horní);
    return r & obrazPlochy.rect();
}

void Plocha::smaž() {
    obrazPlochy.fill(naRgb(pozadí));
    update();
}

void Plocha::vyplň(int x, int y, int šířka, int výška, Barva barva) {
    const QRect r = naZařízení(x, y, šířka, výška);
    if (r.isEmpty()) return;
    const QRgb rgb = naRgb(barva);
    uchar* obraz = obrazPlochy.bits(); // once: every scanLine() call checks for sharing
    const qsizetype délkaŘádku = obrazPlochy.bytesPerLine();
    for (int řádek = r.top(); řádek <= r.bottom(); ++řádek) {
        auto* bod = reinterpret_cast<QRgb*>(obraz + řádek * délkaŘádku) + r.left();
        std::fill(bod, bod + r.width(), rgb);
    }
    update(QRect(x, y, šířka, výška));
}

const QImage& Plocha::maska(char znak) {
    QImage& m = masky[static_cast<unsigned char>(znak)];
    if (m.isNull()) {
        m = QImage(QSize(std::lround(ŠÍŘKA_BUŇKY * dpr), std::lround(VÝŠKA_BUŇKY * dpr)),
                   QImage::Format_Alpha8);
        m.setDevicePixelRatio(dpr);
        m.fill(0);
        QPainter p(&m);
        p.setPen(Qt::black);
        p.setClipRect(QRect(0, 0, ŠÍŘKA_BUŇKY, VÝŠKA_BUŇKY));
        quint32& glyf = glyfy[static_cast<unsigned char>(znak)];
        if (glyf == 0) {
            // Not a symbol of the game; look it up in case one is ever printed.
            const QList<quint32> indexy = písmo.glyphIndexesForString(QString(QLatin1Char(znak)));
            if (!indexy.isEmpty()) glyf = indexy.front();
        }
        if (glyf != 0) {
            QGlyphRun běh;
            běh.setRawFont(písmo);
            běh.setGlyphIndexes({glyf});
            běh.setPositions({QPointF(0, 0)});
            p.drawGlyphRun(posunZnaku, běh);
        }
    }
    return m;
}

const std::vector<Plocha::BodZnaku>& Plocha::inkoust(char znak) {
    std::vector<BodZnaku>& body = inkousty[static_cast<unsigned char>(znak)];
    if (masky[static_cast<unsigned char>(znak)].isNull()) {
        const QImage& m = maska(znak);
        body.clear();
        const qsizetype bodůNaŘádek = obrazPlochy.bytesPerLine() / qsizetype(sizeof(QRgb));
        for (int j = 0; j < m.height(); ++j) {
            const uchar* krytí = m.constScanLine(j);
            for (int i = 0; i < m.width(); ++i)
                if (krytí[i] != 0)
                    body.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(j),
                                    static_cast<uint32_t>(j * bodůNaŘádek + i), krytí[i]});
        }
    }
    return body;
}

void Plocha::tiskni(int x, int y, char znak, Barva barva) {
    // Only the glyph's own pixels are drawn: the cell behind stays as it is.
    const std::vector<BodZnaku>& body = inkoust(znak);
    const QRect r = naZařízení(x, y, ŠÍŘKA_BUŇKY, VÝŠKA_BUŇKY);
    const int fr = červenáSložka(barva), fg = zelenáSložka(barva), fb = modráSložka(barva);
    uchar* obraz = obrazPlochy.bits();
    const qsizetype délkaŘádku = obrazPlochy.bytesPerLine();
    QRgb* const roh = reinterpret_cast<QRgb*>(obraz + r.top() * délkaŘádku) + r.left();
    auto místo = [roh](const BodZnaku& b) { return roh + b.posun; };
    // Over one plain colour the result depends on the colours alone, so a
    // glyph printed that way before is copied rather than blended again.
    const QImage& m = masky[static_cast<unsigned char>(znak)];
    const bool celá = r.width() >= m.width() && r.height() >= m.height() && !body.empty();
    bool jednobarevný = celá;
    const QRgb podklad = celá ? *místo(body.front()) : 0;
    for (size_t i = 1; jednobarevný && i < body.size(); ++i)
        jednobarevný = *místo(body[i]) == podklad;
    if (jednobarevný) {
        for (const Otisk& o : otisky) {
            if (o.znak == znak && o.barva == barva && o.podklad == podklad && o.dpr == dpr) {
                for (size_t i = 0; i < body.size(); ++i) *místo(body[i]) = o.body[i];
                update(QRect(x, y, ŠÍŘKA_BUŇKY, VÝŠKA_BUŇKY));
                return;
            }
        }
    }
    for (const BodZnaku& b : body) {
        if (b.x >= r.width() || b.y >= r.height()) continue;
        QRgb* bod = místo(b);
        const int a = b.krytí;
        const QRgb d = *bod;
        const int dr = qRed(d), dg = qGreen(d), db = qBlue(d);
        *bod = qRgb(dr + (fr - dr) * a / 255, dg + (fg - dg) * a / 255, db + (fb - db) * a / 255);
    }
    if (jednobarevný) {
        Otisk& o = otisky[dalšíOtisk++ % otisky.size()];
        o.znak = znak;
        o.barva = barva;
        o.podklad = podklad;
        o.dpr = dpr;
        o.body.resize(body.size());
        for (size_t i = 0; i < body.size(); ++i) o.body[i] = *místo(body[i]);
    }
    update(QRect(x, y, ŠÍŘKA_BUŇKY, VÝŠKA_BUŇKY));
}

Barva Plocha::barvaBodu(int x, int y) const {
    const QRgb c = obrazPlochy.pixel(std::lround(x * dpr), std::lround(y * dpr));
    return rgb(qRed(c), qGreen(c), qBlue(c));
}

void Plocha::paintEvent(QPaintEvent* event) {
    if (devicePixelRatioF() != dpr) připravObraz(devicePixelRatioF());
    QPainter p(this);
    for (const QRect& r : event->region())
        p.drawImage(r, obrazPlochy,
                    QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void Plocha::keyPressEvent(QKeyEvent* event) {
    // Esc belongs to the window (it quits); it reaches here only when the
    // window's shortcut could not take it, e.g. with no window manager.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    // S only speaks; it leaves whatever is shown as it is.
    if (event->key() == Qt::Key_S && naStav) {
        naStav();
        event->accept();
        return;
    }
    if (naKlávesu) naKlávesu(kódKlávesy(event->key()));
    event->accept();
}

void Plocha::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (naFokus) naFokus();
}

void Plocha::focusOutEvent(QFocusEvent* event) {
    fokusZatajen = false;
    QWidget::focusOutEvent(event);
}

void Plocha::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPointF bod = event->position();
    if (naKlik) naKlik(static_cast<float>(bod.x()), static_cast<float>(bod.y()));
    event->accept();
}

} // namespace dvojkar
