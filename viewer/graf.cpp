#include "graf.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

#include "pocty.h"

namespace dvojkar {

namespace {

QAccessibleInterface* továrnaPřístupnosti(const QString& třída, QObject* objekt);

constexpr qint64 DEN = 86'400'000;

// Histories up to this many games have their chart's lines made on a few threads.
constexpr size_t SOUBĚŽNĚ_DO_HER = 250'000;

const char* const MĚSÍCE[] = {"led", "úno", "bře", "dub", "kvě", "čvn",
                              "čvc", "srp", "zář", "říj", "lis", "pro"};

// Ticks along the time axis: days, weeks (Mondays), months, quarters or years,
// the finest of them that leaves room for every label.
std::vector<std::pair<qint64, QString>> značkyČasu(qint64 od, qint64 konec, int míst) {
    struct Krok {
        int dní, měsíců, let;
    };
    static const Krok kroky[] = {{1, 0, 0},  {2, 0, 0},  {7, 0, 0},  {14, 0, 0}, {0, 1, 0},
                                 {0, 3, 0},  {0, 6, 0},  {0, 0, 1},  {0, 0, 2},  {0, 0, 5},
                                 {0, 0, 10}, {0, 0, 20}, {0, 0, 50}, {0, 0, 100}};
    const double rozsah = static_cast<double>(std::max<qint64>(konec - od, 1));
    míst = std::max(1, míst);
    for (const Krok& k : kroky) {
        const double délka = k.dní      ? k.dní * double(DEN)
                             : k.měsíců ? k.měsíců * 30.44 * double(DEN)
                                        : k.let * 365.25 * double(DEN);
        if (rozsah / délka > míst && &k != &kroky[std::size(kroky) - 1]) continue;
        std::vector<std::pair<qint64, QString>> z;
        const QDate první = QDateTime::fromMSecsSinceEpoch(od).date();
        const QDate poslední = QDateTime::fromMSecsSinceEpoch(konec).date();
        QDate d;
        if (k.dní == 7 || k.dní == 14) {
            d = první.addDays(1 - první.dayOfWeek());
        } else if (k.dní) {
            d = první;
        } else if (k.měsíců) {
            d = QDate(první.year(), 1, 1);
        } else {
            d = QDate(první.year() - první.year() % k.let, 1, 1);
        }
        const bool různéRoky = první.year() != poslední.year();
        for (int krok = 0; d <= poslední && krok < 10'000; ++krok) {
            const qint64 t = d.startOfDay().toMSecsSinceEpoch();
            if (t >= od) {
                QString text;
                if (k.dní)
                    text = různéRoky ? QStringLiteral("%1. %2. %3")
                                           .arg(d.day())
                                           .arg(d.month())
                                           .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                                     : QStringLiteral("%1. %2.").arg(d.day()).arg(d.month());
                else if (k.měsíců)
                    text = QString::fromUtf8(MĚSÍCE[d.month() - 1]) + QLatin1Char(' ') +
                           QString::number(d.year());
                else
                    text = QString::number(d.year());
                z.emplace_back(t, text);
            }
            d = k.dní ? d.addDays(k.dní) : k.měsíců ? d.addMonths(k.měsíců) : d.addYears(k.let);
        }
        return z;
    }
    return {};
}

// The 8 colours of Okabe and Ito, black being the total's text colour; beyond
// them the same colours again, dashed, then dotted.
const QColor OKABE_ITO[] = {QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                            QColor(0x00, 0x9E, 0x73), QColor(0x00, 0x72, 0xB2),
                            QColor(0xD5, 0x5E, 0x00), QColor(0xCC, 0x79, 0xA7),
                            QColor(0xF0, 0xE4, 0x42)};

// A dot of the line's shape: a circle, a square or a triangle.
void značka(QPainter& malíř, const QPointF& s, double r, int tvar) {
    if (tvar == 0) {
        malíř.drawEllipse(s, r, r);
    } else if (tvar == 1) {
        malíř.drawRect(QRectF(s.x() - r, s.y() - r, 2 * r, 2 * r));
    } else {
        const QPointF body[] = {{s.x(), s.y() - r * 1.2},
                                {s.x() + r * 1.1, s.y() + r * 0.8},
                                {s.x() - r * 1.1, s.y() + r * 0.8}};
        malíř.drawPolygon(body, 3);
    }
}

QString textAgregace(Agregace a, qint64 kdy) {
    const QDate d = QDateTime::fromMSecsSinceEpoch(kdy).date();
    switch (a) {
    case Agregace::Den:
        return QStringLiteral("den ") + QLocale().toString(d, QLocale::ShortFormat);
    case Agregace::Týden:
        return QStringLiteral("týden od ") + QLocale().toString(d, QLocale::ShortFormat);
    case Agregace::Měsíc:
        return QStringLiteral("měsíc ") + QString::fromUtf8(MĚSÍCE[d.month() - 1]) +
               QLatin1Char(' ') + QString::number(d.year());
    case Agregace::Hra:
        break;
    }
    return {};
}

QString textRozpětí(qint64 rozpětí) {
    const qint64 dní = rozpětí / DEN;
    return početně(dní, "den", "dny", "dní");
}

} // namespace

Graf::Graf(QWidget* rodič)
    : QWidget(rodič), historieGrafu(std::make_shared<Historie>()),
      lidéGrafu(std::make_shared<Lidé>()) {
    static const bool nainstalováno = [] {
        QAccessible::installFactory(továrnaPřístupnosti);
        return true;
    }();
    (void)nainstalováno;
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Graf úspěšnosti"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QSize Graf::sizeHint() const {
    const int em = fontMetrics().height();
    return {em * 36, em * 18};
}

QSize Graf::minimumSizeHint() const {
    const int em = fontMetrics().height();
    return {em * 16, em * 8};
}

namespace {

// The places along the chart: the total's points, which every game with
// attempts has; and the range of time and the span of the average they give.
void rozmísti(Graf::Podklad& p, const ŘadaGrafu& celkem) {
    p.místa.reserve(celkem.body.size());
    for (const BodŘady& b : celkem.body) {
        p.místa.push_back({b.kdy, b.hra});
        p.her += b.her;
    }
    p.kHry.assign(p.historie->hry.size(), -1);
    for (size_t k = 0; k < p.místa.size(); ++k)
        p.kHry[size_t(p.místa[k].hra)] = static_cast<int>(k);
    p.začátek = p.místa.empty() ? 0 : p.místa.front().kdy;
    p.konec = p.místa.empty() ? 0 : p.místa.back().kdy;
    if (p.agregace != Agregace::Hra && !p.místa.empty())
        p.konec = std::max(p.konec, p.začátek + DEN);
    p.rozpětí = rozpětíPrůměru(p.konec - p.začátek);
}

// A line as the chart keeps it: each point at its place, with its moving
// average, and the average reduced to the chart's spans.
Graf::Řada řadaGrafuZ(const ŘadaGrafu& n, const Graf::Podklad& p) {
    // Which of the JEMNOST spans of the chart's time a point falls in.
    const auto úsekČasu = [&p](qint64 kdy) {
        return p.konec > p.začátek ? (kdy - p.začátek) * Graf::JEMNOST / (p.konec - p.začátek + 1)
                                   : 0;
    };
    const bool hry = p.agregace == Agregace::Hra;
    Graf::Řada r{
        n.osoba, n.osoba < 0 ? QStringLiteral("Celkem") : p.lidé->jméno(n.osoba), {}, {}, {}, {}};
    const std::vector<double> průměr =
        hry ? klouzavýPrůměr(n.body, p.rozpětí) : std::vector<double>();
    r.body.reserve(n.body.size());
    if (!hry) r.her.reserve(n.body.size());
    r.úseky.reserve(std::min<size_t>(n.body.size(), Graf::JEMNOST));
    size_t k = 0;
    for (size_t i = 0; i < n.body.size(); ++i) {
        const BodŘady& b = n.body[i];
        if (hry) {
            k = size_t(p.kHry[size_t(b.hra)]);
        } else {
            while (k < p.místa.size() && p.místa[k].kdy < b.kdy) ++k;
            r.her.push_back(b.her);
        }
        const double hodnota = průměr.empty() ? b.podíl : průměr[i];
        r.body.push_back(
            {static_cast<int>(k), static_cast<float>(b.podíl), static_cast<float>(hodnota)});
        // The spans: painting then costs the spans, not the games.
        if (r.úseky.empty() || úsekČasu(r.úseky.back().kdy) != úsekČasu(b.kdy)) {
            r.úseky.push_back({b.kdy, hodnota, hodnota, hodnota, hodnota});
        } else {
            Graf::Úsek& u = r.úseky.back();
            u.nejmíň = std::min(u.nejmíň, hodnota);
            u.nejvíc = std::max(u.nejvíc, hodnota);
            u.poslední = hodnota;
        }
    }
    return r;
}

} // namespace

Graf::Podklad Graf::připrav(std::shared_ptr<const Historie> historie, const std::vector<int>& výběr,
                            std::shared_ptr<const Lidé> lidé, Agregace agregace,
                            const std::atomic<bool>* zrušit) {
    Podklad p;
    p.historie = historie ? std::move(historie) : std::make_shared<Historie>();
    p.lidé = lidé ? std::move(lidé) : std::make_shared<Lidé>();
    p.agregace = agregace;
    const std::vector<ZáznamHry>& hry = p.historie->hry;
    const std::vector<std::pair<qint64, int>> časy = časyGrafu(hry, výběr, zrušit);
    // The total's line, the longest, first made and its points let go; a
    // line at a time, each person's points gone once they are the chart's.
    std::optional<ŘadaGrafu> celkem = řadaGrafu(hry, časy, *p.lidé, agregace, -1, zrušit);
    rozmísti(p, *celkem);
    Řada součet = řadaGrafuZ(*celkem, p);
    celkem.reset();
    // The people's lines, on a few threads where the games are few enough
    // that a line's passing points on each cost little; in turn otherwise,
    // so that a long history holds those of one line at a time.
    const int lidí = p.lidé->počet();
    std::vector<std::optional<Řada>> řady(size_t(std::max(lidí, 0)));
    std::atomic<int> další{0};
    const auto práce = [&] {
        for (int o = další++; o < lidí; o = další++) {
            if (zrušit && zrušit->load(std::memory_order_relaxed)) break;
            const ŘadaGrafu n = řadaGrafu(hry, časy, *p.lidé, agregace, o, zrušit);
            if (!n.body.empty()) řady[size_t(o)] = řadaGrafuZ(n, p);
        }
    };
    std::vector<std::thread> pomocníci;
    if (hry.size() <= SOUBĚŽNĚ_DO_HER)
        for (int i = 1; i < std::min(lidí, 4); ++i) pomocníci.emplace_back(práce);
    práce();
    for (std::thread& t : pomocníci) t.join();
    for (std::optional<Řada>& ř : řady)
        if (ř) p.řady.push_back(std::move(*ř));
    p.řady.push_back(std::move(součet));
    return p;
}

void Graf::nastav(std::shared_ptr<const Historie> historie, const std::vector<int>& výběr,
                  std::shared_ptr<const Lidé> lidé, Agregace agregace,
                  const std::vector<int>& bezOsob) {
    nastav(připrav(std::move(historie), výběr, std::move(lidé), agregace), bezOsob);
}

void Graf::nastav(Podklad podklad, const std::vector<int>& bezOsob) {
    const int předtím = zvolenáHra();
    // The keyboard stays on the same person's line, if it is still there; a
    // chart that had no games yet starts on the first line.
    const int osobaŘady = řada >= 0 && řada < static_cast<int>(řady.size()) && historieGrafu &&
                                  !historieGrafu->hry.empty()
                              ? řady[size_t(řada)].osoba
                              : std::numeric_limits<int>::min();
    historieGrafu = std::move(podklad.historie);
    lidéGrafu = std::move(podklad.lidé);
    zvolenáAgregace = podklad.agregace;
    řady = std::move(podklad.řady);
    std::erase_if(řady, [&](const Řada& r) {
        return r.osoba >= 0 && std::find(bezOsob.begin(), bezOsob.end(), r.osoba) != bezOsob.end();
    });
    místa = std::move(podklad.místa);
    kHry = std::move(podklad.kHry);
    začátek = podklad.začátek;
    konec = podklad.konec;
    zvolenéRozpětí = podklad.rozpětí;
    herCelkem = podklad.her;
    řada = 0;
    for (int i = 0; i < static_cast<int>(řady.size()); ++i)
        if (řady[size_t(i)].osoba == osobaŘady) řada = i;
    zvolenéK = -1;
    nadK = -1;
    rozloženo = false;
    zvolHru(předtím);
    updateGeometry();
    update();
    ohlašPřístupnosti();
}

int Graf::zvolenáHra() const {
    return zvolenéK >= 0 && zvolenéK < static_cast<int>(místa.size()) ? místa[size_t(zvolenéK)].hra
                                                                      : -1;
}

void Graf::zvolHru(int hra) {
    int k = -1;
    // (Games appended since the chart was made are not in it.)
    if (hra >= 0 && hra < static_cast<int>(kHry.size())) {
        k = kHry[size_t(hra)];
        const ZáznamHry& h = historieGrafu->hry[size_t(hra)];
        if (k < 0 && zvolenáAgregace != Agregace::Hra && h.čitelnéDatum()) {
            // A game inside an average: the average's place, if the game is in the chart.
            const qint64 úsek = začátekÚseku(h.kdy.toMSecsSinceEpoch(), zvolenáAgregace);
            const auto it = std::lower_bound(místa.begin(), místa.end(), úsek,
                                             [](const Místo& m, qint64 t) { return m.kdy < t; });
            if (it != místa.end() && it->kdy == úsek) k = static_cast<int>(it - místa.begin());
        }
    }
    if (k == zvolenéK) return;
    zvolK(k, false);
}

void Graf::zvolK(int k, bool ohlásit) {
    zvolenéK = k;
    update();
    ohlašPřístupnosti();
    if (ohlásit && k >= 0 && hraZvolena) hraZvolena(místa[size_t(k)].hra);
}

const Graf::Bod* Graf::bodŘady(int r, int k) const {
    if (r < 0 || r >= static_cast<int>(řady.size())) return nullptr;
    const std::vector<Bod>& body = řady[size_t(r)].body;
    const auto it = std::lower_bound(body.begin(), body.end(), k,
                                     [](const Bod& b, int hledané) { return b.k < hledané; });
    return it != body.end() && it->k == k ? &*it : nullptr;
}

int Graf::herBodu(int r, const Bod* b) const {
    const Řada& ř = řady[size_t(r)];
    return ř.her.empty() ? 1 : ř.her[size_t(b - ř.body.data())];
}

QString Graf::jménoŘady(int r) const {
    return r >= 0 && r < static_cast<int>(řady.size()) ? řady[size_t(r)].jméno : QString();
}

bool Graf::skrytá(int r) const {
    return r >= 0 && r < static_cast<int>(řady.size()) && skryté.count(řady[size_t(r)].osoba);
}

void Graf::přepniŘadu(int r) {
    if (r < 0 || r >= static_cast<int>(řady.size())) return;
    const int osoba = řady[size_t(r)].osoba;
    if (!skryté.erase(osoba)) skryté.insert(osoba);
    rozloženo = false;
    update();
    ohlašPřístupnosti();
}

QString Graf::popisBodu(int r, int k) const {
    const Bod* b = bodŘady(r, k);
    if (!b) return {};
    const Řada& ř = řady[size_t(r)];
    QString text;
    if (zvolenáAgregace == Agregace::Hra) {
        const ZáznamHry& h = historieGrafu->hry[size_t(místa[size_t(k)].hra)];
        // The rate as the game gives it: of the person's first place in it
        // that has one, as the line's first point there is.
        double podílHry = podíl(h.celkem);
        if (ř.osoba >= 0) {
            const std::array<int, 10> kdo = lidéGrafu->osobyHry(h);
            for (int m = h.početHráčů - 1; m >= 0; --m)
                if (kdo[size_t(m)] == ř.osoba && podíl(h.hráči[size_t(m)]) >= 0)
                    podílHry = podíl(h.hráči[size_t(m)]);
        }
        text = textData(h) + QStringLiteral(", ") + ř.jméno + QStringLiteral(", úspěšnost ") +
               QLocale().toString(podílHry, 'f', 1) + QStringLiteral(" %, průměr za ") +
               textRozpětí(zvolenéRozpětí) + QLatin1Char(' ') +
               QLocale().toString(b->průměr, 'f', 1) + QStringLiteral(" %");
    } else {
        text = textAgregace(zvolenáAgregace, místa[size_t(k)].kdy) + QStringLiteral(", ") +
               ř.jméno + QStringLiteral(", průměrná úspěšnost ") +
               QLocale().toString(b->podíl, 'f', 1) + QStringLiteral(" % z ") +
               početně(herBodu(r, b), "hry", "her", "her");
    }
    if (skrytá(r)) text += QStringLiteral(" (čára skryta)");
    return text;
}

QString Graf::popisZvolenéhoBodu(int r) const {
    return zvolenéK >= 0 ? popisBodu(r, zvolenéK) : QString();
}

QRect Graf::místoZvolenéhoBodu(int r) const {
    const Bod* b = zvolenéK >= 0 ? bodŘady(r, zvolenéK) : nullptr;
    if (!b) return {};
    const QRectF p = plocha();
    const QPointF bod(xMísta(p, b->k), yPodílu(p, b->podíl));
    return QRectF(bod - QPointF(5, 5), QSizeF(10, 10)).toAlignedRect();
}

QRect Graf::místoLegendy(int r) const {
    rozlož();
    return r >= 0 && r < static_cast<int>(legenda.size()) ? legenda[size_t(r)] : QRect();
}

int Graf::vrcholůČar() const {
    rozlož();
    int n = 0;
    for (const Řada& ř : řady) n += static_cast<int>(ř.čára.size());
    return n;
}

namespace {

class PřístupnýBod : public QAccessibleInterface {
public:
    PřístupnýBod(Graf* graf, int řada) : graf(graf), řada(řada) {}
    bool isValid() const override { return graf; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return graf ? graf->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(graf);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!graf || t != QAccessible::Name) return {};
        const QString popis = graf->popisZvolenéhoBodu(řada);
        return popis.isEmpty() ? QStringLiteral("Bez bodu") : popis;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!graf) return {};
        const QRect r = graf->místoZvolenéhoBodu(řada);
        return r.isEmpty() ? QRect() : QRect(graf->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = graf && graf->hasFocus() && graf->zvolenáŘada() == řada;
        s.invisible = !graf || graf->popisZvolenéhoBodu(řada).isEmpty();
        return s;
    }

private:
    QPointer<Graf> graf;
    int řada;
};

// The chart itself: its lines' points of the chosen game as children.
class PřístupnýGraf : public QAccessibleWidget {
public:
    explicit PřístupnýGraf(Graf* graf) : QAccessibleWidget(graf, QAccessible::Chart) {}
    ~PřístupnýGraf() override {
        for (QAccessible::Id id : děti) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return graf()->početŘad(); }
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        while (static_cast<int>(děti.size()) <= i)
            děti.push_back(QAccessible::registerAccessibleInterface(
                new PřístupnýBod(graf(), static_cast<int>(děti.size()))));
        return QAccessible::accessibleInterface(děti[size_t(i)]);
    }
    int indexOfChild(const QAccessibleInterface* dítě) const override {
        for (size_t i = 0; i < děti.size(); ++i)
            if (QAccessible::accessibleInterface(děti[i]) == dítě) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        return graf()->hasFocus() ? child(graf()->zvolenáŘada()) : nullptr;
    }
    // The points now stand for another place: new objects, so that a screen
    // reader takes the focus on them as a move and speaks them.
    void obnov() {
        for (QAccessible::Id id : děti) QAccessible::deleteAccessibleInterface(id);
        děti.clear();
    }

private:
    Graf* graf() const { return static_cast<Graf*>(widget()); }
    mutable std::vector<QAccessible::Id> děti;
};

QAccessibleInterface* továrnaPřístupnosti(const QString&, QObject* objekt) {
    // The chart has no meta-object of its own, so its class name is QWidget's.
    if (auto* graf = dynamic_cast<Graf*>(objekt)) return new PřístupnýGraf(graf);
    return nullptr;
}

} // namespace

void Graf::ohlašPřístupnosti() {
    const QString popis = popisZvolenéhoBodu(řada);
    const QString klávesy =
        QStringLiteral("Úspěšnost hráčů v čase, 0 až 100 %, %1. Šipky vlevo a vpravo, Home, End, "
                       "Page Up a Page Down vyberou bod, šipky nahoru a dolů čáru, mezerník čáru "
                       "skryje nebo ukáže.")
            .arg(zvolenáAgregace == Agregace::Hra
                     ? QStringLiteral("každá hra s průměrem za ") + textRozpětí(zvolenéRozpětí)
                 : zvolenáAgregace == Agregace::Den   ? QStringLiteral("denní průměry")
                 : zvolenáAgregace == Agregace::Týden ? QStringLiteral("týdenní průměry")
                                                      : QStringLiteral("měsíční průměry"));
    setAccessibleDescription(popis.isEmpty() ? klávesy : popis + QStringLiteral(". ") + klávesy);
    if (QAccessible::isActive()) {
        QAccessibleEvent událost(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&událost);
        // The children now stand for the points of another place or line.
        for (int r = 0; r < početŘad(); ++r) {
            QAccessibleEvent jméno(this, QAccessible::NameChanged);
            jméno.setChild(r);
            QAccessible::updateAccessibility(&jméno);
        }
        if (hasFocus() && zvolenéK >= 0) {
            if (auto* graf =
                    dynamic_cast<PřístupnýGraf*>(QAccessible::queryAccessibleInterface(this)))
                graf->obnov();
            QAccessibleEvent fokus(this, QAccessible::Focus);
            fokus.setChild(řada);
            QAccessible::updateAccessibility(&fokus);
        }
    }
}

QColor Graf::barva(int r) const {
    const bool tmavé = palette().color(QPalette::Base).lightnessF() < 0.5;
    if (r + 1 == static_cast<int>(řady.size())) return palette().color(QPalette::Text);
    const int osoba = řady[size_t(r)].osoba;
    QColor c = OKABE_ITO[osoba % 7];
    // The dark blue made lighter on a dark background, the yellow darker on a light one.
    if (tmavé && osoba % 7 == 3) c = c.lighter(150);
    if (!tmavé && osoba % 7 == 6) c = c.darker(125);
    return c;
}

Qt::PenStyle Graf::tah(int r) const {
    if (r + 1 == static_cast<int>(řady.size())) return Qt::SolidLine;
    static const Qt::PenStyle tahy[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    return tahy[(řady[size_t(r)].osoba / 7) % 3];
}

void Graf::rozlož() const {
    if (rozloženo) return;
    rozloženo = true;
    const QFontMetrics fm = fontMetrics();
    const int em = fm.height();
    legenda.assign(řady.size(), QRect());
    int x = em / 2, y = 4;
    for (size_t r = 0; r < řady.size(); ++r) {
        const int w = em * 2 + fm.horizontalAdvance(řady[r].jméno) + em;
        if (x > em / 2 && x + w > width() - em / 2) {
            x = em / 2;
            y += em + 4;
        }
        legenda[r] = QRect(x, y, w - em / 2, em);
        x += w;
    }
    výškaLegendy = y + em + 4;

    // Each line's average reduced to at most four vertices a pixel column:
    // the first, the lowest, the highest and the last that fall in it.
    const QRectF p = plocha();
    for (size_t r = 0; r < řady.size(); ++r) {
        Řada& ř = const_cast<Řada&>(řady[r]);
        ř.čára.clear();
        if (skryté.count(ř.osoba)) continue;
        int sloupec = std::numeric_limits<int>::min();
        double první = 0, nejníž = 0, nejvýš = 0, poslední = 0, xs = 0;
        auto vydej = [&] {
            if (sloupec == std::numeric_limits<int>::min()) return;
            ř.čára << QPointF(xs, první);
            if (nejníž != první) ř.čára << QPointF(xs, nejníž);
            if (nejvýš != nejníž) ř.čára << QPointF(xs, nejvýš);
            if (poslední != nejvýš) ř.čára << QPointF(xs, poslední);
        };
        for (const Úsek& u : ř.úseky) {
            const double x = xČasu(p, u.kdy);
            const int tento = static_cast<int>(std::floor(x));
            const double yPrvní = yPodílu(p, u.první), yPoslední = yPodílu(p, u.poslední);
            // Higher rates are higher up, at a lower y.
            const double yMin = yPodílu(p, u.nejvíc), yMax = yPodílu(p, u.nejmíň);
            if (tento != sloupec) {
                vydej();
                sloupec = tento;
                xs = x;
                první = yPrvní;
                nejníž = yMin;
                nejvýš = yMax;
            } else {
                nejníž = std::min(nejníž, yMin);
                nejvýš = std::max(nejvýš, yMax);
            }
            poslední = yPoslední;
        }
        vydej();
    }
}

QRectF Graf::plocha() const {
    rozlož();
    const QFontMetrics fm = fontMetrics();
    const double vlevo = fm.horizontalAdvance(QStringLiteral("100 %")) + fm.height();
    const double nahoře = výškaLegendy + fm.height() * 0.5;
    const double dole = fm.height() * 2.5;
    return QRectF(vlevo, nahoře, std::max(1.0, width() - vlevo - fm.height()),
                  std::max(1.0, height() - nahoře - dole));
}

double Graf::xČasu(const QRectF& p, qint64 kdy) const {
    if (konec <= začátek) return p.center().x();
    return p.left() +
           p.width() * static_cast<double>(kdy - začátek) / static_cast<double>(konec - začátek);
}

double Graf::xMísta(const QRectF& p, int k) const {
    return xČasu(p, místa[size_t(k)].kdy);
}

double Graf::yPodílu(const QRectF& p, double podíl) const {
    // The scale is 0–100 % whatever the data.
    return p.bottom() - p.height() * std::clamp(podíl, 0.0, 100.0) / 100.0;
}

int Graf::kNaX(double x) const {
    if (místa.empty()) return -1;
    const QRectF p = plocha();
    // The place nearest in time.
    const double podíl = konec > začátek ? (x - p.left()) / p.width() : 0.5;
    const qint64 kdy = začátek + static_cast<qint64>(podíl * static_cast<double>(konec - začátek));
    const auto it = std::lower_bound(místa.begin(), místa.end(), kdy,
                                     [](const Místo& m, qint64 t) { return m.kdy < t; });
    if (it == místa.end()) return static_cast<int>(místa.size()) - 1;
    if (it == místa.begin()) return 0;
    const auto před = std::prev(it);
    return static_cast<int>((kdy - před->kdy <= it->kdy - kdy ? před : it) - místa.begin());
}

void Graf::resizeEvent(QResizeEvent*) {
    rozloženo = false;
}

void Graf::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::StyleChange)
        rozloženo = false;
    QWidget::changeEvent(e);
}

void Graf::paintEvent(QPaintEvent*) {
    QPainter malíř(this);
    const QRectF p = plocha();
    kresliLegendu(malíř);
    kresliOsy(malíř, p);
    if (místa.empty()) {
        malíř.setPen(palette().color(QPalette::Text));
        malíř.drawText(p, Qt::AlignCenter | Qt::TextWordWrap,
                       QStringLiteral("Ve zvolených hrách nic k zobrazení."));
        return;
    }
    kresliŘady(malíř, p);
    if (hasFocus()) {
        malíř.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        malíř.setBrush(Qt::NoBrush);
        malíř.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void Graf::kresliLegendu(QPainter& malíř) const {
    const QFontMetrics fm = fontMetrics();
    const QColor text = palette().color(QPalette::Text);
    const QColor slabý = palette().color(QPalette::Disabled, QPalette::Text);
    malíř.setRenderHint(QPainter::Antialiasing);
    for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
        const QRect m = legenda[size_t(r)];
        const bool skrytáŘada = skrytá(r);
        const bool celkem = r + 1 == static_cast<int>(řady.size());
        const double y = m.top() + fm.height() / 2.0;
        QColor c = barva(r);
        if (skrytáŘada) c.setAlphaF(0.35);
        malíř.setPen(QPen(c, celkem ? 3 : 2, tah(r)));
        malíř.drawLine(QPointF(m.left(), y), QPointF(m.left() + fm.height() * 1.5, y));
        if (!celkem) {
            malíř.setPen(Qt::NoPen);
            malíř.setBrush(c);
            značka(malíř, QPointF(m.left() + fm.height() * 0.75, y), 3,
                   (řady[size_t(r)].osoba / 7) % 3);
        }
        QFont písmo = font();
        písmo.setStrikeOut(skrytáŘada);
        malíř.setFont(písmo);
        malíř.setPen(skrytáŘada ? slabý : text);
        malíř.drawText(
            QRect(m.left() + fm.height() * 2, m.top(), m.width() - fm.height() * 2, fm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, řady[size_t(r)].jméno);
        malíř.setFont(font());
        if (hasFocus() && r == řada) {
            malíř.setBrush(Qt::NoBrush);
            malíř.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            malíř.drawRect(QRectF(m).adjusted(-2.5, -1.5, 2.5, 1.5));
        }
    }
}

void Graf::kresliOsy(QPainter& malíř, const QRectF& p) const {
    const QFontMetrics fm = fontMetrics();
    const QColor text = palette().color(QPalette::Text);
    const QColor mřížka = palette().color(QPalette::Mid);
    malíř.setRenderHint(QPainter::Antialiasing, false);
    // The rates: 0 to 100 % in steps of 20, always six lines.
    for (int v = 0; v <= 100; v += 20) {
        const double y = yPodílu(p, v);
        malíř.setPen(QPen(mřížka, 1, v == 0 ? Qt::SolidLine : Qt::DotLine));
        malíř.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
        malíř.setPen(text);
        malíř.drawText(QRectF(0, y - fm.height() / 2.0, p.left() - fm.height() * 0.4, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(v) + QStringLiteral(" %"));
    }
    if (místa.empty()) return;
    // The dates.
    const int místNaPopis = fm.horizontalAdvance(QStringLiteral("00. 00. 00")) + fm.height();
    for (const auto& [kdy, popis] :
         značkyČasu(začátek, konec, static_cast<int>(p.width() / místNaPopis))) {
        const double x = xČasu(p, kdy);
        malíř.setPen(QPen(mřížka, 1));
        malíř.drawLine(QPointF(x, p.bottom()), QPointF(x, p.bottom() + 4));
        malíř.setPen(text);
        // Under its tick, but inside the widget.
        const double šířkaPopisu = fm.horizontalAdvance(popis) + 2;
        const double vlevo = std::clamp(x - šířkaPopisu / 2, 0.0, width() - šířkaPopisu);
        malíř.drawText(QRectF(vlevo, p.bottom() + 4, šířkaPopisu, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, popis);
    }
    const ZáznamHry& první = historieGrafu->hry[size_t(místa.front().hra)];
    const ZáznamHry& poslední = historieGrafu->hry[size_t(místa.back().hra)];
    const int64_t her = herCelkem;
    QString osa =
        her == 1 ? QStringLiteral("1 hra: %1").arg(textData(první))
                 : QStringLiteral("%1 od %2 do %3")
                       .arg(početně(her, "hra", "hry", "her"), textData(první), textData(poslední));
    if (zvolenáAgregace == Agregace::Hra)
        osa += QStringLiteral("; čáry: průměr za ") + textRozpětí(zvolenéRozpětí);
    malíř.drawText(QRectF(p.left(), p.bottom() + 4 + fm.height(), p.width(), fm.height() + 2),
                   Qt::AlignHCenter | Qt::AlignTop,
                   fm.elidedText(osa, Qt::ElideMiddle, static_cast<int>(p.width())));
}

void Graf::kresliŘady(QPainter& malíř, const QRectF& p) const {
    const QPalette& pal = palette();
    if (zvolenéK >= 0) {
        malíř.setPen(QPen(pal.color(QPalette::Highlight), 2));
        malíř.drawLine(QPointF(xMísta(p, zvolenéK), p.top()),
                       QPointF(xMísta(p, zvolenéK), p.bottom()));
    }
    if (nadK >= 0 && nadK != zvolenéK) {
        malíř.setPen(QPen(pal.color(QPalette::Mid), 1, Qt::DashLine));
        malíř.drawLine(QPointF(xMísta(p, nadK), p.top()), QPointF(xMísta(p, nadK), p.bottom()));
    }
    // The dots where there is room for them, the reduced lines over them.
    const bool tečky = static_cast<double>(místa.size()) <= p.width() / 4;
    malíř.setClipRect(p.adjusted(-5, -5, 5, 5));
    malíř.setRenderHint(QPainter::Antialiasing, tečky);
    for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
        if (skrytá(r)) continue;
        const Řada& ř = řady[size_t(r)];
        const QColor c = barva(r);
        const bool celkem = r + 1 == static_cast<int>(řady.size());
        if (tečky) {
            malíř.setPen(Qt::NoPen);
            QColor světlejší = c;
            světlejší.setAlphaF(0.55);
            malíř.setBrush(světlejší);
            for (const Bod& b : ř.body)
                značka(malíř, QPointF(xMísta(p, b.k), yPodílu(p, b.podíl)), 2.5,
                       celkem ? 0 : (ř.osoba / 7) % 3);
        }
        malíř.setBrush(Qt::NoBrush);
        malíř.setPen(QPen(c, celkem ? 3 : 2, tah(r), Qt::FlatCap, Qt::BevelJoin));
        // Segment by segment: a column's line goes up and down over itself,
        // which one long outline would make costly to fill.
        std::vector<QLineF> úsečky;
        úsečky.reserve(size_t(ř.čára.size()));
        for (qsizetype i = 1; i < ř.čára.size(); ++i) úsečky.emplace_back(ř.čára[i - 1], ř.čára[i]);
        malíř.drawLines(úsečky.data(), static_cast<int>(úsečky.size()));
    }
    malíř.setRenderHint(QPainter::Antialiasing);
    if (zvolenéK >= 0) {
        for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
            const Bod* b = bodŘady(r, zvolenéK);
            if (!b || skrytá(r)) continue;
            const QPointF bod(xMísta(p, b->k), yPodílu(p, b->podíl));
            malíř.setPen(QPen(pal.color(QPalette::Base), 1.5));
            malíř.setBrush(barva(r));
            značka(malíř, bod, 4.5,
                   r + 1 == static_cast<int>(řady.size()) ? 0 : (řady[size_t(r)].osoba / 7) % 3);
            if (r == řada && hasFocus()) {
                malíř.setBrush(Qt::NoBrush);
                malíř.setPen(QPen(pal.color(QPalette::Highlight), 2));
                malíř.drawEllipse(bod, 8, 8);
            }
        }
    }
    malíř.setClipping(false);
}

void Graf::keyPressEvent(QKeyEvent* e) {
    const int n = static_cast<int>(místa.size());
    if (e->key() == Qt::Key_Space) {
        přepniŘadu(řada);
        return;
    }
    if (n == 0) return QWidget::keyPressEvent(e);
    const int stránka = std::max(1, n / 10);
    int k = zvolenéK < 0 ? n - 1 : zvolenéK;
    switch (e->key()) {
    case Qt::Key_Left:
        k = zvolenéK < 0 ? n - 1 : std::max(0, k - 1);
        break;
    case Qt::Key_Right:
        k = zvolenéK < 0 ? n - 1 : std::min(n - 1, k + 1);
        break;
    case Qt::Key_PageUp:
        k = std::max(0, k - stránka);
        break;
    case Qt::Key_PageDown:
        k = std::min(n - 1, k + stránka);
        break;
    case Qt::Key_Home:
        k = 0;
        break;
    case Qt::Key_End:
        k = n - 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int počet = static_cast<int>(řady.size());
        const int krok = e->key() == Qt::Key_Up ? počet - 1 : 1;
        // The next line that has a point in the chosen place.
        for (int i = 1; i <= počet; ++i) {
            const int další = (řada + krok * i) % počet;
            if (zvolenéK < 0 || bodŘady(další, zvolenéK)) {
                řada = další;
                break;
            }
        }
        update();
        ohlašPřístupnosti();
        return;
    }
    default:
        return QWidget::keyPressEvent(e);
    }
    zvolK(k, true);
}

void Graf::mouseMoveEvent(QMouseEvent* e) {
    const QRectF p = plocha();
    const int k = p.adjusted(-8, -8, 8, 8).contains(e->position()) ? kNaX(e->position().x()) : -1;
    if (k != nadK) {
        nadK = k;
        update();
    }
    if (k < 0) {
        QToolTip::hideText();
        return;
    }
    QString text;
    for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
        if (skrytá(r)) continue;
        const QString popis = popisBodu(r, k);
        if (popis.isEmpty()) continue;
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += popis;
    }
    QToolTip::showText(e->globalPosition().toPoint(), text, this);
}

void Graf::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    rozlož();
    for (int r = 0; r < static_cast<int>(legenda.size()); ++r) {
        if (legenda[size_t(r)].contains(e->position().toPoint())) {
            řada = r;
            přepniŘadu(r);
            return;
        }
    }
    if (!plocha().adjusted(-8, -8, 8, 8).contains(e->position())) return;
    const int k = kNaX(e->position().x());
    if (k >= 0) zvolK(k, true);
}

void Graf::leaveEvent(QEvent*) {
    nadK = -1;
    update();
}

void Graf::focusInEvent(QFocusEvent*) {
    update();
}

void Graf::focusOutEvent(QFocusEvent*) {
    update();
}

} // namespace dvojkar
