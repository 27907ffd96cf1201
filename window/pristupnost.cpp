#include "pristupnost.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>

#include "okno.h"
#include "plocha.h"

QString textBuňky(const dvojkar::Modul& m, int a, int b) {
    if (a < 0 || a >= dvojkar::ŘÁDKŮ || b < 0 || b >= dvojkar::SLOUPCŮ) return {};
    // Only what the board shows: a face-down cell shows its back, whatever
    // card lies under it.
    const char znak = m.odkryté[a][b];
    const QString místo = QStringLiteral("Řádek %1, sloupec %2: ").arg(a + 1).arg(b + 1);
    if (znak == dvojkar::RUB) return místo + QStringLiteral("rubem nahoru");
    return místo + QStringLiteral("karta ") + QLatin1Char(znak);
}

QString textKurzoru(const dvojkar::Modul& m) {
    return textBuňky(m, m.řádek, m.sloupec);
}

QString početBodů(int body) {
    // Czech counts: 1 bod, 2 až 4 body, 0 and 5 or more bodů.
    const QString slovo = body == 1                ? QStringLiteral("bod")
                          : body >= 2 && body <= 4 ? QStringLiteral("body")
                                                   : QStringLiteral("bodů");
    return QString::number(body) + QLatin1Char(' ') + slovo;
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

QString popisBodů(int i, bool naTahu) {
    const QString popis = QStringLiteral("Body hráče %1").arg(i + 1);
    return naTahu ? popis + QStringLiteral(", na tahu") : popis;
}

PřístupnáPlocha::PřístupnáPlocha(Plocha* plocha) : QAccessibleWidget(plocha, QAccessible::Canvas) {}

QString PřístupnáPlocha::aktuálníText() const {
    const auto* plocha = static_cast<const Plocha*>(widget());
    posledníText = plocha->textKurzoru ? plocha->textKurzoru() : QString();
    return posledníText;
}

QString PřístupnáPlocha::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: {
        const QString buňka = aktuálníText();
        return buňka.isEmpty() ? QStringLiteral("Hrací plocha") : buňka;
    }
    case QAccessible::Description:
        return QStringLiteral("Hrací plocha, 6 řádků po 12 kartách");
    case QAccessible::Help:
        return QStringLiteral("Šipky, Home, End, Page Up a Page Down posouvají kurzor, "
                              "Enter nebo klik otočí kartu.");
    default:
        return QAccessibleWidget::text(t);
    }
}

Oznamovatel::Oznamovatel(QWidget* rodič) : QWidget(rodič) {
    zaregistrujPřístupnost();
    setObjectName(QStringLiteral("Oznamovatel"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Text = new QLabel(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setGeometry(0, 0, 0, 0);
}

void Oznamovatel::ohlaš(const QString& věta) {
    poslední = věta;
    Text->setText(věta);
    if (!čtečkaPoslouchá()) return;
    // Shown anew for every announcement, so a screen reader hears a repeated
    // one too. The widget itself stays as it is: visible, and of no size.
    QAccessibleEvent ukázání(this, QAccessible::ObjectShow);
    pošliOznámení(&ukázání);
}

PřístupnéOznámení::PřístupnéOznámení(Oznamovatel* o)
    : QAccessibleWidget(o, QAccessible::Notification) {}

QString PřístupnéOznámení::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) return static_cast<const Oznamovatel*>(widget())->věta();
    return QAccessibleWidget::text(t);
}

namespace {

QAccessibleInterface* továrna(const QString&, QObject* objekt) {
    // Plocha has no meta-object of its own, so it comes asking as a QWidget.
    if (auto* plocha = dynamic_cast<Plocha*>(objekt)) return new PřístupnáPlocha(plocha);
    if (auto* o = dynamic_cast<Oznamovatel*>(objekt)) return new PřístupnéOznámení(o);
    return nullptr;
}

} // namespace

void zaregistrujPřístupnost() {
    static const bool zaregistrováno = [] {
        QAccessible::installFactory(továrna);
        return true;
    }();
    (void)zaregistrováno;
}

void popišProČtečky(Okno& okno) {
    okno.plocha->textKurzoru = [&okno] { return textKurzoru(okno.hra.m); };
    // The labels are read by their text, which stays the value a sighted player
    // sees; the description says whose it is.
    okno.Message->setAccessibleDescription(QStringLiteral("Zpráva"));
    okno.PočetHráčů->setAccessibleDescription(QStringLiteral("Počet hráčů"));
    for (int i = 0; i < dvojkar::MAX_HRÁČŮ; ++i)
        okno.PočetBodů[i]->setAccessibleDescription(popisBodů(i, i == okno.hra.m.hráč));
    okno.PočetHráčůScroll->setAccessibleName(QStringLiteral("Počet hráčů"));
}

bool (*čtečkaPoslouchá)() = &QAccessible::isActive;
void (*pošliOznámení)(QAccessibleEvent*) = &QAccessible::updateAccessibility;

QString ohlašBuňku(Plocha& plocha) {
    if (!čtečkaPoslouchá()) return {};
    auto* rozhraní = dynamic_cast<PřístupnáPlocha*>(QAccessible::queryAccessibleInterface(&plocha));
    if (!rozhraní) return {};
    const QString dříve = rozhraní->naposledy();
    const QString teď = rozhraní->aktuálníText();
    if (teď == dříve) return {};
    QAccessibleEvent změna(&plocha, QAccessible::NameChanged);
    pošliOznámení(&změna);
    return teď;
}
