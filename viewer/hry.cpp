#include "hry.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>

#include "jmena.h"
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
    std::array<int64_t, std::tuple_size_v<decltype(hra.hráči)>> body{};
    const size_t hráčů =
        std::min(body.size(), static_cast<size_t>(std::max<int>(0, hra.početHráčů)));
    for (size_t i = 0; i < hráčů; ++i) body[i] = hra.hráči[i].body;
    return vítězové(std::span<const int64_t>(body.data(), hráčů));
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

namespace {

// Whether a long loop is to stop: looked at every 2^16 rounds.
bool zrušeno(const std::atomic<bool>* zrušit, size_t i) {
    return (i & 0xFFFF) == 0 && zrušit && zrušit->load(std::memory_order_relaxed);
}

} // namespace

qint64 ČasyHer::operator()(const QDateTime& kdy) {
    const QDate d = kdy.date();
    if (d != den) {
        den = d;
        const QDateTime začátek = d.startOfDay();
        začátekDne = začátek.toMSecsSinceEpoch();
        celýDen = začátek.time() == QTime(0, 0) &&
                  d.addDays(1).startOfDay().toMSecsSinceEpoch() - začátekDne == 86'400'000;
    }
    return celýDen ? začátekDne + kdy.time().msecsSinceStartOfDay() : kdy.toMSecsSinceEpoch();
}

std::vector<qint64> datumProŘazení(const std::vector<ZáznamHry>& hry) {
    std::vector<qint64> d;
    připojDatumyŘazení(hry, 0, d);
    return d;
}

void připojDatumyŘazení(const std::vector<ZáznamHry>& hry, size_t od, std::vector<qint64>& d) {
    // Room at once for a whole history; a few games appended grow it as any vector.
    if (d.empty()) d.reserve(hry.size());
    qint64 předchozí = d.empty() ? std::numeric_limits<qint64>::min() : d.back();
    ČasyHer čas;
    for (size_t i = od; i < hry.size(); ++i) {
        if (hry[i].čitelnéDatum()) předchozí = čas(hry[i].kdy);
        d.push_back(předchozí);
    }
}

std::vector<int> hryFiltru(const std::vector<ZáznamHry>& hry, const Filtr& filtr,
                           const QDateTime& teď) {
    std::vector<int> výběr;
    QDateTime od, po;
    switch (filtr.období) {
    case Období::Vše:
        break;
    case Období::Dní30:
        od = teď.addDays(-30);
        break;
    case Období::Dní7:
        od = teď.addDays(-7);
        break;
    case Období::Rok:
        od = teď.addYears(-1);
        break;
    case Období::Vlastní:
        if (filtr.od.isValid()) od = filtr.od.startOfDay();
        if (filtr.po.isValid()) po = filtr.po.addDays(1).startOfDay();
        break;
    }
    const bool celé = !od.isValid() && !po.isValid();
    const qint64 odMs = od.isValid() ? od.toMSecsSinceEpoch() : 0;
    const qint64 poMs = po.isValid() ? po.toMSecsSinceEpoch() : 0;
    ČasyHer čas;
    for (size_t i = 0; i < hry.size(); ++i) {
        const ZáznamHry& h = hry[i];
        if (filtr.hráčů != 0 && h.početHráčů != filtr.hráčů) continue;
        if (!celé) {
            if (!h.čitelnéDatum()) continue;
            const qint64 kdy = čas(h.kdy);
            if (od.isValid() && kdy < odMs) continue;
            if (po.isValid() && kdy >= poMs) continue;
        }
        výběr.push_back(static_cast<int>(i));
    }
    return výběr;
}

int64_t sečti(int64_t a, int64_t b) {
    int64_t c = 0;
    if (!__builtin_add_overflow(a, b, &c)) return c;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

namespace {

// What a person's summary is counted from, beside the sums it shows.
struct Průběh {
    double součet = 0;
    int64_t sPokusy = 0;
    double nedávno = 0, předtím = 0;
    int64_t nedávnoHer = 0, předtímHer = 0;
    int64_t série = 0;
    std::array<int64_t, 11> velikostí{};
};

// The last 30 days against the 30 before them, as milliseconds since the epoch.
struct Okna {
    qint64 teď, hranice, začátek;
};

// One player's place in one game added to that person's summary.
void přičtiHru(const ZáznamHry& h, int m, const Vítězové& v, const Okna& okna, ČasyHer& čas,
               SouhrnOsoby& r, Průběh& q) {
    ++r.her;
    ++q.velikostí[size_t(h.početHráčů)];
    if (h.početHráčů > 1) {
        ++r.herSeSoupeři;
        if (v.je(m) && v.počet == 1) {
            ++r.výher;
            r.nejdelšíSérie = std::max(r.nejdelšíSérie, ++q.série);
        } else {
            if (v.je(m)) ++r.remíz;
            q.série = 0;
        }
    }
    const VýsledekHráče& výsledek = h.hráči[size_t(m)];
    r.body = sečti(r.body, výsledek.body);
    r.pokusy = sečti(r.pokusy, výsledek.pokusy);
    const double podílHry = podíl(výsledek);
    if (podílHry < 0) return;
    q.součet += podílHry;
    ++q.sPokusy;
    if (!h.čitelnéDatum()) return;
    const qint64 kdy = čas(h.kdy);
    if (kdy > okna.teď) return;
    if (kdy > okna.hranice) {
        q.nedávno += podílHry;
        ++q.nedávnoHer;
    } else if (kdy > okna.začátek) {
        q.předtím += podílHry;
        ++q.předtímHer;
    }
}

// The averages, the win rate, the 30-day change and the size played most.
void dokonči(SouhrnOsoby& r, const Průběh& q) {
    if (q.sPokusy > 0) r.průměr = q.součet / static_cast<double>(q.sPokusy);
    if (r.herSeSoupeři > 0)
        r.podílVýher = static_cast<double>(r.výher) * 100.0 / static_cast<double>(r.herSeSoupeři);
    if (q.nedávnoHer > 0 && q.předtímHer > 0) {
        r.máZměnu = true;
        r.změna = q.nedávno / static_cast<double>(q.nedávnoHer) -
                  q.předtím / static_cast<double>(q.předtímHer);
    }
    for (int velikost = 1; velikost <= 10; ++velikost)
        if (q.velikostí[size_t(velikost)] > 0 &&
            q.velikostí[size_t(velikost)] >= q.velikostí[size_t(r.nejlepšíVelikost)])
            r.nejlepšíVelikost = velikost;
}

// The person's best game, within the size chosen by dokonči(); false when
// the work was called off.
bool najdiNejlepší(SouhrnOsoby& r, const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                   const Lidé& lidé, const std::atomic<bool>* zrušit) {
    double nejlepší = -1;
    for (size_t j = 0; j < výběr.size(); ++j) {
        if (zrušeno(zrušit, j)) return false;
        const int index = výběr[j];
        const ZáznamHry& h = hry[size_t(index)];
        if (h.početHráčů != r.nejlepšíVelikost) continue;
        const std::array<int, 10> kdo = lidé.osobyHry(h);
        for (int m = 0; m < h.početHráčů; ++m) {
            if (kdo[size_t(m)] != r.osoba) continue;
            const double podílHry = podíl(h.hráči[size_t(m)]);
            if (podílHry >= 0 && podílHry >= nejlepší) {
                nejlepší = podílHry;
                r.nejlepší = index;
            }
        }
    }
    return true;
}

} // namespace

std::vector<SouhrnOsoby> souhrnOsob(const std::vector<ZáznamHry>& hry,
                                    const std::vector<int>& výběr, const Lidé& lidé,
                                    const QDateTime& teď, const std::atomic<bool>* zrušit) {
    const size_t n = size_t(lidé.počet());
    std::vector<SouhrnOsoby> s(n);
    std::vector<Průběh> p(n);
    const Okna okna{teď.toMSecsSinceEpoch(), teď.addDays(-30).toMSecsSinceEpoch(),
                    teď.addDays(-60).toMSecsSinceEpoch()};
    ČasyHer čas;
    for (size_t i = 0; i < n; ++i) s[i].osoba = static_cast<int>(i);
    for (size_t j = 0; j < výběr.size(); ++j) {
        if (zrušeno(zrušit, j)) return {};
        const ZáznamHry& h = hry[size_t(výběr[j])];
        const Vítězové v = vítězové(h);
        const std::array<int, 10> kdo = lidé.osobyHry(h);
        for (int m = 0; m < h.početHráčů; ++m) {
            const auto o = size_t(kdo[size_t(m)]);
            přičtiHru(h, m, v, okna, čas, s[o], p[o]);
        }
    }
    std::vector<SouhrnOsoby> výsledek;
    for (size_t o = 0; o < n; ++o) {
        if (s[o].her == 0) continue;
        dokonči(s[o], p[o]);
        výsledek.push_back(s[o]);
    }
    for (SouhrnOsoby& r : výsledek)
        if (!najdiNejlepší(r, hry, výběr, lidé, zrušit)) return {};
    return výsledek;
}

std::vector<Rekord> rekordy(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                            const Lidé& lidé, const std::atomic<bool>* zrušit) {
    std::array<Rekord, 11> r{};
    std::array<double, 11> nejvyšší{};
    nejvyšší.fill(-1);
    for (size_t j = 0; j < výběr.size(); ++j) {
        if (zrušeno(zrušit, j)) return {};
        const int index = výběr[j];
        const ZáznamHry& h = hry[size_t(index)];
        Rekord& k = r[size_t(h.početHráčů)];
        k.hráčů = h.početHráčů;
        if (k.nejméněPokusů < 0 || h.celkem.pokusy <= hry[size_t(k.nejméněPokusů)].celkem.pokusy)
            k.nejméněPokusů = index;
        const std::array<int, 10> kdo = lidé.osobyHry(h);
        for (int m = 0; m < h.početHráčů; ++m) {
            const VýsledekHráče& v = h.hráči[size_t(m)];
            if (v.pokusy < 36) continue;
            const double podílHry = podíl(v);
            if (podílHry >= nejvyšší[size_t(h.početHráčů)]) {
                nejvyšší[size_t(h.početHráčů)] = podílHry;
                k.nejvyššíPodíl = index;
                k.osobaPodílu = kdo[size_t(m)];
            }
        }
    }
    std::vector<Rekord> výsledek;
    for (const Rekord& k : r)
        if (k.hráčů > 0) výsledek.push_back(k);
    return výsledek;
}

Vzájemně vzájemně(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                  const Lidé& lidé, int a, int b) {
    Vzájemně v;
    if (a == b) return v;
    for (int index : výběr) {
        const ZáznamHry& h = hry[size_t(index)];
        const std::array<int, 10> kdo = lidé.osobyHry(h);
        int ma = -1, mb = -1;
        for (int m = 0; m < h.početHráčů; ++m) {
            if (kdo[size_t(m)] == a) ma = m;
            if (kdo[size_t(m)] == b) mb = m;
        }
        if (ma < 0 || mb < 0) continue;
        ++v.her;
        const Vítězové w = vítězové(h);
        if (w.počet != 1) continue;
        if (w.je(ma)) ++v.výherA;
        if (w.je(mb)) ++v.výherB;
    }
    return v;
}

qint64 začátekÚseku(qint64 kdy, Agregace agregace) {
    if (agregace == Agregace::Hra) return kdy;
    QDate den = QDateTime::fromMSecsSinceEpoch(kdy).date();
    if (agregace == Agregace::Týden) den = den.addDays(1 - den.dayOfWeek());
    if (agregace == Agregace::Měsíc) den = QDate(den.year(), den.month(), 1);
    return den.startOfDay().toMSecsSinceEpoch();
}

std::vector<std::pair<qint64, int>> časyGrafu(const std::vector<ZáznamHry>& hry,
                                              const std::vector<int>& výběr,
                                              const std::atomic<bool>* zrušit) {
    std::vector<std::pair<qint64, int>> časy;
    časy.reserve(výběr.size());
    ČasyHer čas;
    for (size_t j = 0; j < výběr.size(); ++j) {
        if (zrušeno(zrušit, j)) return {};
        const int i = výběr[j];
        const ZáznamHry& h = hry[size_t(i)];
        if (!h.čitelnéDatum()) continue;
        časy.emplace_back(čas(h.kdy), i);
    }
    std::stable_sort(časy.begin(), časy.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return časy;
}

ŘadaGrafu řadaGrafu(const std::vector<ZáznamHry>& hry,
                    const std::vector<std::pair<qint64, int>>& časy, const Lidé& lidé,
                    Agregace agregace, int osoba, const std::atomic<bool>* zrušit) {
    ŘadaGrafu řada;
    řada.osoba = osoba;
    std::vector<BodŘady>& body = řada.body;
    double součet = 0;
    // An average's start is looked up once per day, week or month.
    QDate úsekOd;
    qint64 úsek = 0;
    for (size_t j = 0; j < časy.size(); ++j) {
        if (zrušeno(zrušit, j)) return {};
        const auto [kdy, i] = časy[j];
        const ZáznamHry& h = hry[size_t(i)];
        std::array<int, 10> kdo{};
        if (osoba >= 0) {
            kdo = lidé.osobyHry(h);
            if (std::find(kdo.begin(), kdo.begin() + h.početHráčů, osoba) ==
                kdo.begin() + h.početHráčů)
                continue;
        }
        qint64 bod = kdy;
        if (agregace != Agregace::Hra) {
            QDate d = h.kdy.date();
            if (agregace == Agregace::Týden) d = d.addDays(1 - d.dayOfWeek());
            if (agregace == Agregace::Měsíc) d = QDate(d.year(), d.month(), 1);
            if (d != úsekOd) {
                úsekOd = d;
                úsek = d.startOfDay().toMSecsSinceEpoch();
            }
            bod = úsek;
        }
        // The person's places in the game (one, unless the names say otherwise), or the total.
        for (int m = osoba < 0 ? h.početHráčů : 0; m <= h.početHráčů; ++m) {
            const bool celkem = m == h.početHráčů;
            if (celkem != (osoba < 0) || (!celkem && kdo[size_t(m)] != osoba)) continue;
            const double p = podíl(celkem ? h.celkem : h.hráči[size_t(m)]);
            if (p < 0) continue;
            if (agregace != Agregace::Hra && !body.empty() && body.back().kdy == bod) {
                BodŘady& b = body.back();
                součet += p;
                ++b.her;
                b.podíl = součet / b.her;
                b.hra = i;
            } else {
                součet = p;
                body.push_back({bod, p, i, 1});
            }
        }
    }
    return řada;
}

std::vector<ŘadaGrafu> řadyGrafu(const std::vector<ZáznamHry>& hry, const std::vector<int>& výběr,
                                 const Lidé& lidé, Agregace agregace,
                                 const std::atomic<bool>* zrušit) {
    const std::vector<std::pair<qint64, int>> časy = časyGrafu(hry, výběr, zrušit);
    std::vector<ŘadaGrafu> výsledek;
    for (int o = 0; o < lidé.počet(); ++o) {
        ŘadaGrafu ř = řadaGrafu(hry, časy, lidé, agregace, o, zrušit);
        if (!ř.body.empty()) výsledek.push_back(std::move(ř));
    }
    výsledek.push_back(řadaGrafu(hry, časy, lidé, agregace, -1, zrušit));
    if (zrušit && zrušit->load()) return {};
    return výsledek;
}

std::vector<double> klouzavýPrůměr(const std::vector<BodŘady>& body, qint64 rozpětí) {
    std::vector<double> průměr(body.size());
    double součet = 0;
    size_t od = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        součet += body[i].podíl;
        while (body[od].kdy <= body[i].kdy - rozpětí) součet -= body[od++].podíl;
        průměr[i] = součet / static_cast<double>(i - od + 1);
    }
    return průměr;
}

qint64 rozpětíPrůměru(qint64 rozsah) {
    constexpr qint64 DEN = 86'400'000;
    const qint64 dvacetina = rozsah / 20;
    for (qint64 dní : {1, 7, 30, 91})
        if (dvacetina <= dní * DEN) return dní * DEN;
    return 365 * DEN;
}

} // namespace dvojkar
