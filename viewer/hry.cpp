#include "hry.h"

#include <QLocale>

#include <limits>

#include "radky.h"

namespace dvojkar {

double podíl(const VýsledekHráče& v) {
    if (v.pokusy <= 0) return -1;
    return static_cast<double>(v.body) * 100.0 / static_cast<double>(v.pokusy);
}

QString textÚspěšnosti(const VýsledekHráče& v) {
    const std::string text =
        úspěšnost(v.body, v.pokusy, QString(QLocale().decimalPoint()).toStdString());
    if (text == BEZ_ÚSPĚŠNOSTI) return QString::fromUtf8(text.data(), qsizetype(text.size()));
    return QString::fromUtf8(text.data(), qsizetype(text.size())) + QStringLiteral(" %");
}

Vítězové vítězové(const ZáznamHry& hra) {
    Vítězové v;
    if (hra.početHráčů < 2) return v;
    int64_t nejvíc = hra.hráči[0].body;
    for (int i = 1; i < hra.početHráčů; ++i)
        nejvíc = std::max(nejvíc, hra.hráči[static_cast<size_t>(i)].body);
    for (int i = 0; i < hra.početHráčů; ++i) {
        if (hra.hráči[static_cast<size_t>(i)].body != nejvíc) continue;
        v.hráči = static_cast<uint16_t>(v.hráči | (1u << i));
        ++v.počet;
    }
    return v;
}

QString textVítězů(const ZáznamHry& hra) {
    const Vítězové v = vítězové(hra);
    if (v.počet == 0) return QStringLiteral("–");
    QString text;
    for (int i = 0; i < hra.početHráčů; ++i) {
        if (!v.je(i)) continue;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += QString::number(i + 1);
    }
    if (v.počet > 1) text += QStringLiteral(" (remíza)");
    return text;
}

QString textData(const ZáznamHry& hra) {
    if (!hra.čitelnéDatum()) return hra.datum;
    const QLocale místní;
    const QTime čas = hra.kdy.time();
    if (čas == QTime(0, 0)) return místní.toString(hra.kdy.date(), QLocale::ShortFormat);
    return místní.toString(hra.kdy, QLocale::ShortFormat);
}

std::vector<qint64> datumProŘazení(const std::vector<ZáznamHry>& hry) {
    std::vector<qint64> d;
    d.reserve(hry.size());
    qint64 předchozí = std::numeric_limits<qint64>::min();
    for (const ZáznamHry& h : hry) {
        if (h.čitelnéDatum()) předchozí = h.kdy.toMSecsSinceEpoch();
        d.push_back(předchozí);
    }
    return d;
}

std::vector<int> hryObdobí(const std::vector<ZáznamHry>& hry, Období období, const QDateTime& teď) {
    std::vector<int> výběr;
    const QDateTime od = teď.addDays(období == Období::Dní7 ? -7 : -30);
    for (size_t i = 0; i < hry.size(); ++i) {
        if (období != Období::Vše && (!hry[i].čitelnéDatum() || hry[i].kdy < od)) continue;
        výběr.push_back(static_cast<int>(i));
    }
    return výběr;
}

std::vector<SouhrnHráče> souhrn(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr) {
    std::vector<SouhrnHráče> s(10);
    std::vector<double> součetPodílů(10, 0.0);
    std::vector<int> sPokusy(10, 0);
    std::vector<double> nejlepšíPodíl(10, -1.0);
    for (int i = 0; i < 10; ++i) s[static_cast<size_t>(i)].hráč = i + 1;
    for (int index : výběr) {
        const ZáznamHry& h = hry[static_cast<size_t>(index)];
        const Vítězové v = vítězové(h);
        for (int i = 0; i < h.početHráčů; ++i) {
            const auto k = static_cast<size_t>(i);
            SouhrnHráče& r = s[k];
            ++r.her;
            if (v.je(i)) ++(v.počet == 1 ? r.výher : r.remíz);
            r.body += h.hráči[k].body;
            r.pokusy += h.hráči[k].pokusy;
            const double p = podíl(h.hráči[k]);
            if (p < 0) continue;
            součetPodílů[k] += p;
            ++sPokusy[k];
            if (p >= nejlepšíPodíl[k]) {
                nejlepšíPodíl[k] = p;
                r.nejlepší = index;
            }
        }
    }
    std::vector<SouhrnHráče> výsledek;
    for (size_t k = 0; k < 10; ++k) {
        if (s[k].her == 0) continue;
        if (sPokusy[k] > 0) s[k].průměr = součetPodílů[k] / sPokusy[k];
        výsledek.push_back(s[k]);
    }
    return výsledek;
}

} // namespace dvojkar
