#include "csv.h"

#include "hry.h"
#include "radky.h"

namespace dvojkar {

namespace {

// Appends a field; every field but the first after a comma.
void pole(QByteArray& řádek, bool& první, const QByteArray& text) {
    if (!první) řádek += ',';
    první = false;
    if (text.contains(',') || text.contains('"') || text.contains('\r') || text.contains('\n')) {
        QByteArray zdvojené = text;
        zdvojené.replace('"', "\"\"");
        řádek += '"' + zdvojené + '"';
    } else {
        řádek += text;
    }
}

} // namespace

QByteArray csvHer(const std::vector<ZáznamHry>& hry, const Lidé& lidé) {
    QByteArray csv("datum,hra,hráčů,hráč,jméno,body,pokusy,úspěšnost,vítěz\r\n");
    csv.reserve(qsizetype(hry.size()) * 120);
    for (size_t i = 0; i < hry.size(); ++i) {
        const ZáznamHry& h = hry[i];
        const QByteArray datum =
            h.čitelnéDatum() ? h.kdy.toString(Qt::ISODate).toUtf8() : h.datum.toUtf8();
        const Vítězové v = vítězové(h);
        const std::array<int, 10> kdo = lidé.osobyHry(h);
        for (int p = 0; p < h.početHráčů; ++p) {
            const VýsledekHráče& r = h.hráči[size_t(p)];
            QByteArray řádek;
            bool první = true;
            pole(řádek, první, datum);
            pole(řádek, první, QByteArray::number(qulonglong(i + 1)));
            pole(řádek, první, QByteArray::number(h.početHráčů));
            pole(řádek, první, QByteArray::number(p + 1));
            const int osoba = kdo[size_t(p)];
            pole(řádek, první, lidé.jeMísto(osoba) ? QByteArray() : lidé.jméno(osoba).toUtf8());
            pole(řádek, první, QByteArray::number(qlonglong(r.body)));
            pole(řádek, první, QByteArray::number(qlonglong(r.pokusy)));
            pole(řádek, první,
                 r.pokusy > 0 ? QByteArray::fromStdString(úspěšnost(r.body, r.pokusy, "."))
                              : QByteArray());
            pole(řádek, první,
                 v.počet == 0  ? QByteArray()
                 : !v.je(p)    ? QByteArray("ne")
                 : v.počet > 1 ? QByteArray("remíza")
                               : QByteArray("ano"));
            csv += řádek;
            csv += "\r\n";
        }
    }
    return csv;
}

} // namespace dvojkar
