#include "pristupnost.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <optional>

#include "ohlaseni.h"
#include "okno.h"
#include "plocha.h"
#include "pocty.h"

namespace dvojkar {

namespace {

constexpr int BUNĚK = ŘÁDKŮ * SLOUPCŮ;

} // namespace

QString textBuňky(const Modul& m, int a, int b) {
    if (a < 0 || a >= ŘÁDKŮ || b < 0 || b >= SLOUPCŮ) return {};
    // Only what the board shows: a face-down cell shows its back, whatever
    // card lies under it.
    const char znak = m.odkryté[a][b];
    const QString místo = QStringLiteral("Řádek %1, sloupec %2: ").arg(a + 1).arg(b + 1);
    if (znak == RUB) return místo + QStringLiteral("rubem nahoru");
    return místo + QStringLiteral("karta ") + QLatin1Char(znak);
}

QString textKurzoru(const Modul& m) {
    return textBuňky(m, m.řádek, m.sloupec);
}

QString početBodů(int body) {
    return početně(body, "bod", "body", "bodů");
}

QString početHráčů(int hráčů) {
    return početně(hráčů, "hráč", "hráči", "hráčů");
}

QString větaShody(char znak, int hráč, int body) {
    return QStringLiteral("Shoda, %1 a %1. Hráč %2 má %3.")
        .arg(QLatin1Char(znak))
        .arg(hráč)
        .arg(početBodů(body));
}

QString větaNeshody(char první, char druhý) {
    return QStringLiteral("Neshoda: %1 a %2.").arg(QLatin1Char(první)).arg(QLatin1Char(druhý));
}

QString větaObrácení() {
    return QStringLiteral("Obě karty zase rubem nahoru.");
}

QString větaTahu(int hráč, int body) {
    return QStringLiteral("Na tahu hráč %1, má %2.").arg(hráč).arg(početBodů(body));
}

QString větaPípnutí(char znak) {
    return QStringLiteral("Karta %1 je už otočená.").arg(QLatin1Char(znak));
}

QString větaZámku() {
    return QStringLiteral("Počet hráčů zůstane až do nové hry stejný.");
}

QString větaRozdání() {
    return QStringLiteral("Nové rozdání, všech 72 karet rubem nahoru. Na tahu hráč 1.");
}

QString větaÚvodu(int hráč) {
    return QStringLiteral("6 řádků po 12 kartách, na tahu hráč %1; šipky a Enter otáčejí karty, "
                          "S řekne stav hry, N rozdá znovu, Esc hru ukončí.")
        .arg(hráč);
}

QString větaPočtuHráčů(int hráčů) {
    return jménoVoliče(hráčů) + QLatin1Char('.');
}

QString větaStavu(const Modul& m) {
    QStringList body;
    for (int i = 0; i < m.počet_hráčů && i < MAX_HRÁČŮ; ++i)
        body << QStringLiteral("hráč %1: %2").arg(i + 1).arg(početBodů(m.body[i]));
    QString seznam = body.join(QStringLiteral(", "));
    if (!seznam.isEmpty()) seznam[0] = seznam[0].toUpper();
    const int zbývá = PÁRŮ - m.nalezeno;
    const QString zbytek = tvarPočtu(zbývá, "Zbývá", "Zbývají", "Zbývá") + QLatin1Char(' ') +
                           početně(zbývá, "dvojice", "dvojice", "dvojic") + QLatin1Char('.');
    // What the next input settles first, and a first card waiting for its pair.
    QString tah;
    if (m.čeká_obrácení != 0) {
        const int další = (m.hráč + 1) % std::max<int>(1, m.počet_hráčů);
        tah = QStringLiteral("Karty %1 a %2 se obrátí zpět, pak je na tahu hráč %3.")
                  .arg(QLatin1Char(m.odkryté[m.první_řádek][m.první_sloupec]))
                  .arg(QLatin1Char(m.odkryté[m.řádek][m.sloupec]))
                  .arg(další + 1);
    } else if (m.otočena != 0) {
        tah = QStringLiteral("Na tahu hráč %1, karta %2 na řádku %3, sloupci %4 čeká na dvojici.")
                  .arg(m.hráč + 1)
                  .arg(QLatin1Char(m.odkryté[m.první_řádek][m.první_sloupec]))
                  .arg(m.první_řádek + 1)
                  .arg(m.první_sloupec + 1);
    } else {
        tah = QStringLiteral("Na tahu hráč %1.").arg(m.hráč + 1);
    }
    return QStringLiteral("%1 %2. %3").arg(tah, seznam, zbytek);
}

QString jménoVoliče(int hráčů) {
    return QStringLiteral("Počet hráčů: ") + početHráčů(hráčů);
}

QString jménoBodů(int i, int body, bool naTahu) {
    const QString jméno = QStringLiteral("Hráč %1: %2").arg(i + 1).arg(početBodů(body));
    return naTahu ? jméno + QStringLiteral(", na tahu") : jméno;
}

PřístupnáPlocha::PřístupnáPlocha(Plocha* plocha) : QAccessibleWidget(plocha, QAccessible::Table) {}

Plocha* PřístupnáPlocha::plocha() const {
    return static_cast<Plocha*>(widget());
}

QString PřístupnáPlocha::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QStringLiteral("Hrací plocha");
    case QAccessible::Description:
        return QStringLiteral("6 řádků po 12 kartách");
    case QAccessible::Help:
        return QStringLiteral("Šipky, Home, End, Page Up a Page Down posouvají kurzor, "
                              "Enter nebo klik otočí kartu, S řekne stav hry.");
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State PřístupnáPlocha::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // A screen reader looking for the focused object when the window becomes
    // active would otherwise stop at the board and introduce it.
    s.focused = false;
    return s;
}

int PřístupnáPlocha::childCount() const {
    return BUNĚK;
}

QAccessibleInterface* PřístupnáPlocha::child(int index) const {
    if (index < 0 || index >= BUNĚK) return nullptr;
    QAccessible::Id& id = buňky[index];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new PřístupnáBuňka(plocha(), index / SLOUPCŮ, index % SLOUPCŮ));
    return QAccessible::accessibleInterface(id);
}

int PřístupnáPlocha::indexOfChild(const QAccessibleInterface* child) const {
    const auto* b = dynamic_cast<const PřístupnáBuňka*>(child);
    if (!b || b->parent() != this) return -1;
    return b->řádekBuňky() * SLOUPCŮ + b->sloupecBuňky();
}

QAccessibleInterface* PřístupnáPlocha::focusChild() const {
    if (!plocha()->hasFocus() || plocha()->fokusZatajen || !plocha()->buňkaKurzoru) return nullptr;
    return child(plocha()->buňkaKurzoru());
}

QAccessibleInterface* PřístupnáPlocha::childAt(int x, int y) const {
    if (plocha()->naHledáníMísta) plocha()->naHledáníMísta();
    const QPoint bod = plocha()->mapFromGlobal(QPoint(x, y));
    if (bod.x() < 0 || bod.y() < 0) return nullptr;
    return buňka(bod.y() / VÝŠKA_BUŇKY, bod.x() / ŠÍŘKA_BUŇKY);
}

QAccessibleInterface* PřístupnáPlocha::buňka(int řádek, int sloupec) const {
    if (řádek < 0 || řádek >= ŘÁDKŮ || sloupec < 0 || sloupec >= SLOUPCŮ) return nullptr;
    return child(řádek * SLOUPCŮ + sloupec);
}

PřístupnáBuňka::PřístupnáBuňka(Plocha* plocha, int řádek, int sloupec)
    : plocha(plocha), řádek(řádek), sloupec(sloupec) {}

QWindow* PřístupnáBuňka::window() const {
    return plocha ? plocha->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PřístupnáBuňka::parent() const {
    return plocha ? QAccessible::queryAccessibleInterface(plocha.data()) : nullptr;
}

QString PřístupnáBuňka::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !plocha || !plocha->textBuňky) return {};
    return plocha->textBuňky(řádek, sloupec);
}

QRect PřístupnáBuňka::rect() const {
    if (!plocha) return {};
    if (plocha->naHledáníMísta) plocha->naHledáníMísta();
    return QRect(plocha->mapToGlobal(QPoint(sloupec * ŠÍŘKA_BUŇKY, řádek * VÝŠKA_BUŇKY)),
                 QSize(ŠÍŘKA_BUŇKY, VÝŠKA_BUŇKY));
}

QAccessible::State PřístupnáBuňka::state() const {
    QAccessible::State s;
    if (!plocha) {
        s.invisible = true;
        return s;
    }
    s.invisible = !plocha->isVisible();
    s.focusable = true;
    s.readOnly = true;
    s.focused = plocha->hasFocus() && !plocha->fokusZatajen && plocha->buňkaKurzoru &&
                plocha->buňkaKurzoru() == řádek * SLOUPCŮ + sloupec;
    return s;
}

namespace {

// The players selector, named with the number it shows ("Počet hráčů: 3
// hráči"). It offers no value of its own: a screen reader would speak the
// bare number after the name that says it already.
class PřístupnýVolič : public QAccessibleWidget {
public:
    explicit PřístupnýVolič(QScrollBar* s) : QAccessibleWidget(s, QAccessible::ScrollBar) {}
    QScrollBar* volič() const { return static_cast<QScrollBar*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return jménoVoliče(volič()->value());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* továrna(const QString&, QObject* objekt) {
    if (auto* s = qobject_cast<QScrollBar*>(objekt);
        s && s->objectName() == QStringLiteral("PočetHráčůScroll"))
        return new PřístupnýVolič(s);
    // It has no meta-object of its own, so it comes asking as QWidget.
    if (auto* plocha = dynamic_cast<Plocha*>(objekt)) return new PřístupnáPlocha(plocha);
    return nullptr;
}

QAccessible::UpdateHandler předchozíObsluha = nullptr;

// Qt tells the board's focus as the board's own; a screen reader then
// introduces the whole table each time the focus comes back to it. Told as
// the cursor cell's focus, only the cell is spoken.
void obsluhaZměn(QAccessibleEvent* e) {
    // The selector's new value is told in words by the announcement that
    // follows; Orca would speak the bare number before it.
    if (e->type() == QAccessible::ValueChanged &&
        dynamic_cast<PřístupnýVolič*>(e->accessibleInterface()))
        return;
    std::optional<QAccessibleEvent> buňky;
    if (e->type() == QAccessible::Focus && e->child() < 0) {
        // The board being introduced tells its cell with the introduction.
        if (auto* plocha = dynamic_cast<Plocha*>(e->object()); plocha && plocha->fokusZatajen)
            return;
        if (auto* plocha = dynamic_cast<Plocha*>(e->object()); plocha && plocha->buňkaKurzoru) {
            buňky.emplace(plocha, QAccessible::Focus);
            buňky->setChild(plocha->buňkaKurzoru());
            plocha->fokusČtečkyNa(plocha->buňkaKurzoru());
            e = &*buňky;
        }
    }
    QAccessible::installUpdateHandler(předchozíObsluha);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(obsluhaZměn);
}

} // namespace

void zaregistrujPřístupnost() {
    static const bool zaregistrováno = [] {
        QAccessible::installFactory(továrna);
        předchozíObsluha = QAccessible::installUpdateHandler(obsluhaZměn);
        return true;
    }();
    (void)zaregistrováno;
}

void popišProČtečky(Okno& okno) {
    okno.plocha->textBuňky = [&okno](int a, int b) { return textBuňky(okno.hra.m, a, b); };
    okno.plocha->buňkaKurzoru = [&okno] {
        return okno.hra.m.starý_řádek * SLOUPCŮ + okno.hra.m.starý_sloupec;
    };
    // The labels are read by their text, which stays the value a sighted player
    // sees; the description says whose it is. The scores are named with their
    // player.
    okno.Message->setAccessibleDescription(QStringLiteral("Zpráva"));
    okno.PočetHráčů->setAccessibleDescription(QStringLiteral("Počet hráčů"));
    for (int i = 0; i < MAX_HRÁČŮ; ++i)
        okno.PočetBodů[i]->setAccessibleName(
            jménoBodů(i, okno.hra.m.body[i], i == okno.hra.m.hráč));
}

bool ohlašZaostřeníBuňky(Plocha& plocha) {
    if (!Ohlašovatel::čtečkaPoslouchá() || !plocha.hasFocus() || plocha.fokusZatajen ||
        !plocha.buňkaKurzoru)
        return false;
    QAccessibleEvent zaostření(&plocha, QAccessible::Focus);
    zaostření.setChild(plocha.buňkaKurzoru());
    plocha.fokusČtečkyNa(plocha.buňkaKurzoru());
    Ohlašovatel::pošliOznámení(&zaostření);
    return true;
}

void ohlašZměnuBuňky(Plocha& plocha, int a, int b) {
    if (!Ohlašovatel::čtečkaPoslouchá()) return;
    QAccessibleEvent změna(&plocha, QAccessible::NameChanged);
    změna.setChild(a * SLOUPCŮ + b);
    Ohlašovatel::pošliOznámení(&změna);
}

} // namespace dvojkar
