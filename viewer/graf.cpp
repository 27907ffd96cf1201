#include "graf.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "hry.h"

namespace dvojkar {

namespace {

QAccessibleInterface* továrnaPřístupnosti(const QString& třída, QObject* objekt);

} // namespace

namespace {

// 1, 2 or 5 times a power of ten, at least the given step.
double kulatýKrok(double krok) {
    if (krok <= 0) return 1;
    const double řád = std::pow(10.0, std::floor(std::log10(krok)));
    for (double n : {1.0, 2.0, 5.0, 10.0})
        if (n * řád >= krok) return n * řád;
    return 10 * řád;
}

} // namespace

Graf::Graf(QWidget* rodič) : QWidget(rodič), data_(std::make_shared<Historie>()) {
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
    return {em * 16, em * 10};
}

void Graf::nastav(std::shared_ptr<const Historie> historie, std::vector<int> nový) {
    const int předtím = zvolenáHra();
    data_ = std::move(historie);
    výběr = std::move(nový);
    int hráčů = 0;
    for (int i : výběr) hráčů = std::max<int>(hráčů, data_->hry[size_t(i)].početHráčů);
    řady.assign(size_t(hráčů) + 1, {});
    for (int p = 0; p < hráčů; ++p) řady[size_t(p)].jméno = QStringLiteral("%1. hráč").arg(p + 1);
    řady.back().jméno = QStringLiteral("Celkem");
    kHry.assign(data_->hry.size(), -1);
    nejvýš = 100;
    std::vector<double> součty(řady.size(), 0.0);
    for (size_t k = 0; k < výběr.size(); ++k) {
        const ZáznamHry& h = data_->hry[size_t(výběr[k])];
        kHry[size_t(výběr[k])] = static_cast<int>(k);
        for (size_t r = 0; r < řady.size(); ++r) {
            const bool celkem = r + 1 == řady.size();
            if (!celkem && static_cast<int>(r) >= h.početHráčů) continue;
            const double p = podíl(celkem ? h.celkem : h.hráči[r]);
            if (p < 0) continue;
            nejvýš = std::max(nejvýš, p);
            std::vector<Bod>& body = řady[r].body;
            součty[r] += p;
            if (body.size() >= PRŮMĚR) součty[r] -= body[body.size() - PRŮMĚR].podíl;
            const double n = static_cast<double>(std::min<size_t>(body.size() + 1, PRŮMĚR));
            body.push_back({static_cast<int>(k), p, součty[r] / n});
        }
    }
    nejvýš = std::ceil(nejvýš / 20.0) * 20.0;
    řada = std::clamp(řada, 0, static_cast<int>(řady.size()) - 1);
    zvolenéK = předtím >= 0 && předtím < static_cast<int>(kHry.size()) ? kHry[size_t(předtím)] : -1;
    nadK = -1;
    updateGeometry();
    update();
    ohlašPřístupnosti();
}

int Graf::zvolenáHra() const {
    return zvolenéK >= 0 && zvolenéK < static_cast<int>(výběr.size()) ? výběr[size_t(zvolenéK)]
                                                                      : -1;
}

void Graf::zvolHru(int hra) {
    const int k = hra >= 0 && hra < static_cast<int>(kHry.size()) ? kHry[size_t(hra)] : -1;
    if (k == zvolenéK) return;
    zvolK(k, false);
}

void Graf::zvolK(int k, bool ohlásit) {
    zvolenéK = k;
    update();
    ohlašPřístupnosti();
    if (ohlásit && k >= 0 && hraZvolena) hraZvolena(výběr[size_t(k)]);
}

const Graf::Bod* Graf::bodŘady(int r, int k) const {
    if (r < 0 || r >= static_cast<int>(řady.size())) return nullptr;
    const std::vector<Bod>& body = řady[size_t(r)].body;
    const auto it = std::lower_bound(body.begin(), body.end(), k,
                                     [](const Bod& b, int hledané) { return b.k < hledané; });
    return it != body.end() && it->k == k ? &*it : nullptr;
}

QString Graf::popisBodu(int hra, int r) const {
    if (hra < 0 || hra >= static_cast<int>(data_->hry.size()) || r < 0 ||
        r >= static_cast<int>(řady.size()))
        return {};
    const ZáznamHry& h = data_->hry[size_t(hra)];
    const bool celkem = r + 1 == static_cast<int>(řady.size());
    if (!celkem && r >= h.početHráčů) return {};
    return textData(h) + QStringLiteral(", ") + řady[size_t(r)].jméno +
           QStringLiteral(", úspěšnost ") + textÚspěšnosti(celkem ? h.celkem : h.hráči[size_t(r)]);
}

QString Graf::popisZvolenéhoBodu(int r) const {
    return zvolenéK >= 0 && bodŘady(r, zvolenéK) ? popisBodu(zvolenáHra(), r) : QString();
}

QRect Graf::místoZvolenéhoBodu(int r) const {
    const Bod* b = zvolenéK >= 0 ? bodŘady(r, zvolenéK) : nullptr;
    if (!b) return {};
    const QRectF p = plocha();
    const QPointF bod(xBodu(p, b->k), yPodílu(p, b->podíl));
    return QRectF(bod - QPointF(5, 5), QSizeF(10, 10)).toAlignedRect();
}

namespace {

// A point of the chosen game to a screen reader: one child of the chart per
// line, named by date, player and rate.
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
    const QString popis = zvolenéK >= 0 ? popisBodu(zvolenáHra(), řada) : QString();
    setAccessibleDescription(popis.isEmpty() ? QStringLiteral("Není zvolena žádná hra.") : popis);
    if (QAccessible::isActive()) {
        QAccessibleEvent událost(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&událost);
        // The children now stand for the points of another game or line.
        for (int r = 0; r < početŘad(); ++r) {
            QAccessibleEvent jméno(this, QAccessible::NameChanged);
            jméno.setChild(r);
            QAccessible::updateAccessibility(&jméno);
        }
        if (hasFocus() && zvolenéK >= 0) {
            QAccessibleEvent fokus(this, QAccessible::Focus);
            fokus.setChild(řada);
            QAccessible::updateAccessibility(&fokus);
        }
    }
}

QColor Graf::barva(int r) const {
    if (r + 1 == static_cast<int>(řady.size())) return palette().color(QPalette::Text);
    // Ten hues far apart, light on a dark background and dark on a light one.
    static const int odstíny[] = {210, 10, 120, 280, 35, 180, 330, 60, 250, 0};
    const bool tmavé = palette().color(QPalette::Base).lightnessF() < 0.5;
    QColor c = QColor::fromHsl(odstíny[r % 10], 200, tmavé ? 170 : 90);
    if (r == 9) c = QColor::fromHsl(0, 0, tmavé ? 200 : 110);
    return c;
}

int Graf::výškaLegendy(int šířka) const {
    const QFontMetrics fm = fontMetrics();
    int x = 0, řádků = 1;
    for (const Řada& ř : řady) {
        const int w = fm.height() * 2 + fm.horizontalAdvance(ř.jméno) + fm.height();
        if (x > 0 && x + w > šířka) {
            ++řádků;
            x = 0;
        }
        x += w;
    }
    return řádků * (fm.height() + 4) + 4;
}

QRectF Graf::plocha() const {
    const QFontMetrics fm = fontMetrics();
    const double vlevo = fm.horizontalAdvance(QStringLiteral("100 %")) + fm.height();
    const double nahoře = výškaLegendy(width() - fm.height()) + fm.height() * 0.5;
    const double dole = fm.height() * 2.5;
    return QRectF(vlevo, nahoře, std::max(1.0, width() - vlevo - fm.height()),
                  std::max(1.0, height() - nahoře - dole));
}

double Graf::xBodu(const QRectF& p, int k) const {
    const int n = static_cast<int>(výběr.size());
    if (n <= 1) return p.center().x();
    return p.left() + p.width() * k / (n - 1);
}

double Graf::yPodílu(const QRectF& p, double podíl) const {
    return p.bottom() - p.height() * std::clamp(podíl, 0.0, nejvýš) / nejvýš;
}

int Graf::kNaX(double x) const {
    const int n = static_cast<int>(výběr.size());
    if (n == 0) return -1;
    if (n == 1) return 0;
    const QRectF p = plocha();
    return std::clamp(static_cast<int>(std::lround((x - p.left()) / p.width() * (n - 1))), 0,
                      n - 1);
}

void Graf::paintEvent(QPaintEvent*) {
    QPainter malíř(this);
    malíř.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QFontMetrics fm = fontMetrics();
    const QColor text = pal.color(QPalette::Text);
    QColor mřížka = pal.color(QPalette::Mid);
    const QRectF p = plocha();
    const int n = static_cast<int>(výběr.size());

    // Legend.
    {
        double x = fm.height() * 0.5, y = 4;
        for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
            const QString& jméno = řady[size_t(r)].jméno;
            const int w = fm.height() * 2 + fm.horizontalAdvance(jméno) + fm.height();
            if (x > fm.height() * 0.5 && x + w > width() - fm.height() * 0.5) {
                x = fm.height() * 0.5;
                y += fm.height() + 4;
            }
            const bool celkem = r + 1 == static_cast<int>(řady.size());
            malíř.setPen(QPen(barva(r), celkem ? 3 : 2));
            malíř.drawLine(QPointF(x, y + fm.height() / 2.0),
                           QPointF(x + fm.height() * 1.5, y + fm.height() / 2.0));
            malíř.setPen(text);
            malíř.drawText(
                QRectF(x + fm.height() * 2, y, fm.horizontalAdvance(jméno) + 2, fm.height()),
                Qt::AlignLeft | Qt::AlignVCenter, jméno);
            x += w;
        }
    }

    // Axes: the rate in round steps, the games in round steps.
    malíř.setPen(QPen(mřížka, 1));
    for (double v = 0; v <= nejvýš + 0.01; v += 20) {
        const double y = yPodílu(p, v);
        malíř.setPen(QPen(mřížka, 1, v == 0 ? Qt::SolidLine : Qt::DotLine));
        malíř.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
        malíř.setPen(text);
        malíř.drawText(QRectF(0, y - fm.height() / 2.0, p.left() - fm.height() * 0.4, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(static_cast<int>(v)) + QStringLiteral(" %"));
    }
    if (n == 0) {
        malíř.setPen(text);
        malíř.drawText(p, Qt::AlignCenter | Qt::TextWordWrap,
                       QStringLiteral("V tomto období nejsou žádné hry."));
        return;
    }
    {
        const double místa =
            std::max(1.0, p.width() / (fm.horizontalAdvance(QStringLiteral("00000")) * 1.5));
        const double krok = std::max(1.0, kulatýKrok(n / místa));
        for (double číslo = krok; číslo <= n; číslo += krok) {
            const double x = xBodu(p, static_cast<int>(číslo) - 1);
            malíř.setPen(QPen(mřížka, 1));
            malíř.drawLine(QPointF(x, p.bottom()), QPointF(x, p.bottom() + 4));
            malíř.setPen(text);
            const QString popis = QString::number(static_cast<qint64>(číslo));
            malíř.drawText(QRectF(x - 40, p.bottom() + 4, 80, fm.height()),
                           Qt::AlignHCenter | Qt::AlignTop, popis);
        }
        const ZáznamHry& první = data_->hry[size_t(výběr.front())];
        const ZáznamHry& poslední = data_->hry[size_t(výběr.back())];
        const QString osa = n == 1 ? QStringLiteral("1 hra: %1").arg(textData(první))
                                   : QStringLiteral("%1 her v pořadí, od %2 do %3")
                                         .arg(n)
                                         .arg(textData(první), textData(poslední));
        malíř.drawText(QRectF(p.left(), p.bottom() + 4 + fm.height(), p.width(), fm.height() + 2),
                       Qt::AlignHCenter | Qt::AlignTop,
                       fm.elidedText(osa, Qt::ElideMiddle, static_cast<int>(p.width())));
    }

    // The chosen game.
    if (zvolenéK >= 0) {
        QColor zvýraznění = pal.color(QPalette::Highlight);
        malíř.setPen(QPen(zvýraznění, 2));
        malíř.drawLine(QPointF(xBodu(p, zvolenéK), p.top()),
                       QPointF(xBodu(p, zvolenéK), p.bottom()));
    }
    if (nadK >= 0 && nadK != zvolenéK) {
        malíř.setPen(QPen(mřížka, 1, Qt::DashLine));
        malíř.drawLine(QPointF(xBodu(p, nadK), p.top()), QPointF(xBodu(p, nadK), p.bottom()));
    }

    // Dots where there is room for them, and the averages; with more games
    // than pixels, one vertex per pixel column.
    const bool tečky = n <= p.width() / 3;
    malíř.setClipRect(p.adjusted(-4, -4, 4, 4));
    for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
        const std::vector<Bod>& body = řady[size_t(r)].body;
        const QColor c = barva(r);
        if (tečky) {
            malíř.setPen(Qt::NoPen);
            QColor světlejší = c;
            světlejší.setAlphaF(0.55);
            malíř.setBrush(světlejší);
            for (const Bod& b : body)
                malíř.drawEllipse(QPointF(xBodu(p, b.k), yPodílu(p, b.podíl)), 2.5, 2.5);
        }
        QPainterPath čára;
        int sloupec = std::numeric_limits<int>::min();
        for (size_t i = 0; i < body.size(); ++i) {
            const QPointF bod(xBodu(p, body[i].k), yPodílu(p, body[i].průměr));
            const int tento = static_cast<int>(bod.x());
            const bool posledníVeSloupci =
                i + 1 == body.size() || static_cast<int>(xBodu(p, body[i + 1].k)) != tento;
            if (i == 0) {
                čára.moveTo(bod);
            } else if (posledníVeSloupci || tento != sloupec) {
                čára.lineTo(bod);
            }
            sloupec = tento;
        }
        const bool celkem = r + 1 == static_cast<int>(řady.size());
        malíř.setBrush(Qt::NoBrush);
        malíř.setPen(QPen(c, celkem ? 3 : 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        malíř.drawPath(čára);
    }
    // The points of the chosen game, the keyboard's line ringed.
    if (zvolenéK >= 0) {
        for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
            const Bod* b = bodŘady(r, zvolenéK);
            if (!b) continue;
            const QPointF bod(xBodu(p, b->k), yPodílu(p, b->podíl));
            malíř.setPen(QPen(pal.color(QPalette::Base), 1.5));
            malíř.setBrush(barva(r));
            malíř.drawEllipse(bod, 4.5, 4.5);
            if (r == řada && hasFocus()) {
                malíř.setBrush(Qt::NoBrush);
                malíř.setPen(QPen(pal.color(QPalette::Highlight), 2));
                malíř.drawEllipse(bod, 8, 8);
            }
        }
    }
    malíř.setClipping(false);
    if (hasFocus()) {
        malíř.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        malíř.setBrush(Qt::NoBrush);
        malíř.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void Graf::keyPressEvent(QKeyEvent* e) {
    const int n = static_cast<int>(výběr.size());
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
        // The next line that has a point in the chosen game.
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
    // The line nearest to the pointer in this game.
    int nejbližší = -1;
    double vzdálenost = 1e300;
    for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
        if (const Bod* b = bodŘady(r, k)) {
            const double d = std::abs(yPodílu(p, b->podíl) - e->position().y());
            if (d < vzdálenost) {
                vzdálenost = d;
                nejbližší = r;
            }
        }
    }
    QString text;
    const int hra = výběr[size_t(k)];
    for (int r = 0; r < static_cast<int>(řady.size()); ++r) {
        const QString popis = popisBodu(hra, r);
        if (popis.isEmpty()) continue;
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += r == nejbližší ? QStringLiteral("▶ ") + popis : popis;
    }
    QToolTip::showText(e->globalPosition().toPoint(), text, this);
}

void Graf::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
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
