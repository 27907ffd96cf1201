#include "pismo_plochy.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>

#include "pisma.h"

namespace dvojkar {

namespace {

// Every symbol a cell can show.
const char ZNAKY[] = "?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The same symbols in the order they are measured in: the widest and the
// ones reaching lowest first, so a size that cannot fit shows it soon.
const char POŘADÍ_MĚŘENÍ[] = "WMQJ?0123456789ABCDEFGHIKLNOPRSTUVXYZ";
static_assert(sizeof POŘADÍ_MĚŘENÍ == sizeof ZNAKY);

} // namespace

QPointF usaďPísmo(QRawFont& písmo) {
    constexpr int NEJMENŠÍ = 8;
    const int největší = static_cast<int>(písmo.pixelSize());
    const QList<quint32> glyfy = písmo.glyphIndexesForString(QString::fromLatin1(POŘADÍ_MĚŘENÍ));
    auto vejdeSe = [](const QRectF& inkoust) {
        return inkoust.width() <= ŠÍŘKA_BUŇKY - 1 && inkoust.height() <= VÝŠKA_BUŇKY - 1;
    };
    // The ink of all the symbols together, from each glyph's own box as
    // tightBoundingRect gives it for the symbol alone, but without laying out
    // a string per symbol. Measuring stops once the ink is too big for a cell
    // (each glyph's box costs a hinted outline): what fits is always measured
    // whole.
    auto inkoustPři = [&](int px) {
        if (písmo.pixelSize() != px) písmo.setPixelSize(px);
        QRectF inkoust;
        for (const quint32 glyf : glyfy) {
            inkoust |= písmo.boundingRect(glyf);
            if (!vejdeSe(inkoust)) break;
        }
        return inkoust;
    };
    int px = std::max(největší, NEJMENŠÍ);
    QRectF inkoust = inkoustPři(px);
    if (!vejdeSe(inkoust) && px > NEJMENŠÍ) {
        // Hinting rounds the boxes outwards, so the size their scaling
        // suggests (from the ink measured so far) is often one below the
        // largest that fits: try the one above it first, then go up while the
        // next one fits, or down until one does.
        const int horní = px - 1;
        const qreal poměr =
            std::min((ŠÍŘKA_BUŇKY - 1) / inkoust.width(), (VÝŠKA_BUŇKY - 1) / inkoust.height());
        px = std::clamp(static_cast<int>(px * poměr) + 1, NEJMENŠÍ, horní);
        inkoust = inkoustPři(px);
        if (vejdeSe(inkoust)) {
            while (px < horní) {
                const QRectF větší = inkoustPři(px + 1);
                if (!vejdeSe(větší)) break;
                ++px;
                inkoust = větší;
            }
        } else {
            while (px > NEJMENŠÍ && !vejdeSe(inkoust)) inkoust = inkoustPři(--px);
        }
    }
    if (písmo.pixelSize() != px) písmo.setPixelSize(px);
    if (!vejdeSe(inkoust)) return QPointF();
    return QPointF(std::round((ŠÍŘKA_BUŇKY - inkoust.width()) / 2 - inkoust.left()),
                   std::round((VÝŠKA_BUŇKY - inkoust.height()) / 2 - inkoust.top()));
}

namespace {

std::optional<PísmoPlochy>& uloženéPísmoPlochy() {
    static std::optional<PísmoPlochy> písmo;
    return písmo;
}

} // namespace

const PísmoPlochy& písmoPlochy() {
    std::optional<PísmoPlochy>& uložené = uloženéPísmoPlochy();
    if (uložené) return *uložené;
    // Courier bold at 15 pt (20 px at 96 dpi), or the first installed of the
    // fonts that stand in for it. Its line may be taller than a cell, so the
    // glyphs are placed by their ink, and the size is the largest that fits
    // every symbol into a cell.
    // Windows' "Courier" is a bitmap font that does not scale with the
    // screen: its outline "Courier New" comes first there.
    QFont f;
    f.setFamilies(prvníNainstalovaná({
#ifdef Q_OS_WIN
        QStringLiteral("Courier New"),
#endif
        QStringLiteral("Courier"), QStringLiteral("Nimbus Mono PS"), QStringLiteral("Courier New"),
        QStringLiteral("Liberation Mono")}));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    f.setPixelSize(VÝŠKA_BUŇKY);
    PísmoPlochy& p = uložené.emplace();
    // The font is asked for once, at the full size; a smaller size is a copy
    // of that one face at another size, with no font matching again.
    p.písmo = QRawFont::fromFont(f);
    const QString znaky = QString::fromLatin1(ZNAKY);
    const QList<quint32> indexy = p.písmo.glyphIndexesForString(znaky);
    for (qsizetype i = 0; i < indexy.size() && i < znaky.size(); ++i)
        p.glyfy[static_cast<unsigned char>(znaky[i].toLatin1())] = indexy[i];
    p.posun = usaďPísmo(p.písmo);
    qAddPostRoutine([] { uloženéPísmoPlochy().reset(); });
    return p;
}

} // namespace dvojkar
