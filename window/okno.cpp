#include "okno.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <cstring>
#include <utility>

#include "ohlaseni.h"
#include "pisma.h"
#include "plocha.h"
#include "pristupnost.h"
#include "vyhodnoceni.h"
#ifdef Q_OS_WASM
#include "prohlizec.h"
#endif

namespace dvojkar {

namespace {

// Text colours of the score labels; the first keeps the window's own.
constexpr Barva BARVY_BODŮ[MAX_HRÁČŮ] = {
    -1,
    rgb(0, 0, 255),
    rgb(0, 192, 0),
    rgb(0, 192, 192),
    rgb(255, 0, 0),
    rgb(255, 0, 255),
    rgb(192, 64, 0),
    rgb(192, 192, 192),
    rgb(128, 128, 128),
    rgb(128, 128, 255),
};

QColor naQColor(Barva c) {
    return QColor(červenáSložka(c), zelenáSložka(c), modráSložka(c));
}

// A label framed by a thin line in the window's text colour, whatever colour
// its own text has: the message area's yellow, or a score's light grey that
// would all but vanish on the window's background.
class Orámovaný : public QLabel {
public:
    explicit Orámovaný(QWidget* rodič) : QLabel(rodič) { setContentsMargins(1, 1, 1, 1); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter p(this);
        const QColor čára = QApplication::palette(this).color(QPalette::WindowText);
        // Filled edges cover whole pixels at any scale, where a pen may fall short.
        const int w = width(), h = height();
        p.fillRect(0, 0, w, 1, čára);
        p.fillRect(0, h - 1, w, 1, čára);
        p.fillRect(0, 0, 1, h, čára);
        p.fillRect(w - 1, 0, 1, h, čára);
    }
};

// The players selector. QScrollBar inverts its keys for the sake of vertical
// bars, which leaves a horizontal one stepping left on Right; here Left and
// Right move the thumb the way they point. The other keys keep Qt's meaning.
class Volič : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (orientation() == Qt::Horizontal &&
            (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            const bool vpravo = (event->key() == Qt::Key_Right) != isRightToLeft();
            triggerAction(vpravo ? SliderSingleStepAdd : SliderSingleStepSub);
            event->accept();
            return;
        }
        QScrollBar::keyPressEvent(event);
    }
};

// A label of the window, named; bold where tučné is given.
QLabel* popisek(QWidget* rodič, const char* jméno, const QString& text, QRect místo,
                Qt::Alignment zarovnání, bool rámeček, const QFont* tučné = nullptr) {
    auto* l = new QLabel(text, rodič);
    l->setGeometry(místo);
    l->setAlignment(zarovnání | Qt::AlignVCenter);
    if (rámeček) l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setObjectName(QString::fromUtf8(jméno));
    if (tučné) l->setFont(*tučné);
    return l;
}

} // namespace

Okno::Okno(Hra::Náhoda náhoda, QWidget* parent) : QWidget(parent), hra(*this, std::move(náhoda)) {
    postav();
    propojPlochu();
    propojOvládání();
    začni();
}

// The controls, each where the fixed layout puts it, made in the order
// they lie on top of each other.
void Okno::postav() {
    setWindowTitle(QStringLiteral("Dvojkar"));
    setFixedSize(422, 217);
    setFont(písmoOkna(11, false));
    const QFont tučné = písmoOkna(11, true); // 8.25 pt at 96 dpi

    plocha = new Plocha(this);
    plocha->setObjectName(QStringLiteral("Plocha"));
    plocha->setGeometry(96, 8, ŠÍŘKA_PLOCHY, VÝŠKA_PLOCHY);

    Message = new Orámovaný(this);
    Message->setGeometry(280, 8, 129, 41);
    Message->setAlignment(Qt::AlignCenter);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setFont(písmoOkna(32, true)); // 24 pt
    Message->setAutoFillBackground(true);
    QPalette žlutá = Message->palette();
    žlutá.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Message->setPalette(žlutá);

    NováHra = new QPushButton(QStringLiteral("Nová hra = N"), this);
    NováHra->setObjectName(QStringLiteral("NováHra"));
    NováHra->setGeometry(8, 144, 89, 25);
    NováHra->setFont(tučné);

    Konec = new QPushButton(QStringLiteral("Konec = Esc"), this);
    Konec->setObjectName(QStringLiteral("Konec"));
    Konec->setGeometry(96, 144, 97, 25);

    Label1 = popisek(this, "Label1", QStringLiteral("Ovládání =  Šipky, Enter / myš"),
                     QRect(200, 144, 201, 17), Qt::AlignLeft, true);
    Label2 = popisek(this, "Label2", QStringLiteral("Počet hráčů:"), QRect(8, 176, 81, 17),
                     Qt::AlignRight, false, &tučné);

    PočetHráčůScroll = new Volič(Qt::Horizontal, this);
    PočetHráčůScroll->setObjectName(QStringLiteral("PočetHráčůScroll"));
    PočetHráčůScroll->setGeometry(96, 176, 89, 17);
    PočetHráčůScroll->setRange(1, MAX_HRÁČŮ);
    PočetHráčůScroll->setValue(1);
    PočetHráčůScroll->setSingleStep(1);
    PočetHráčůScroll->setPageStep(1);
    PočetHráčůScroll->setFocusPolicy(Qt::StrongFocus);
    // Dragging reports every position; the value is committed on release.
    PočetHráčůScroll->setTracking(false);

    PočetHráčů = popisek(this, "PočetHráčů", QStringLiteral("1"), QRect(184, 176, 25, 17),
                         Qt::AlignRight, false);
    Label3 = popisek(this, "Label3", QStringLiteral("Počet bodů:"), QRect(8, 192, 81, 17),
                     Qt::AlignRight, false, &tučné);
    postavBody();

    Oznámení = new Ohlašovatel(this);

    setTabOrder(plocha, NováHra);
    setTabOrder(NováHra, Konec);
    setTabOrder(Konec, PočetHráčůScroll);
}

// The score labels, each player's in its colour; the first player's alone
// is shown until the players selector moves.
void Okno::postavBody() {
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        QLabel* l = new Orámovaný(this);
        l->setText(QStringLiteral("0"));
        l->setGeometry(96 + 24 * i, 192, 18, 17);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setObjectName(QStringLiteral("PočetBodů(%1)").arg(i));
        if (BARVY_BODŮ[i] >= 0) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, naQColor(BARVY_BODŮ[i]));
            l->setPalette(p);
        }
        // Opaque, in the window's own colour: the label's top row lies over the
        // selector's bottom row, and a see-through label would have the whole
        // selector repainted with every change of a score or of the bold mark.
        l->setAutoFillBackground(true);
        l->setVisible(i == 0);
        PočetBodů[i] = l;
    }
}

// The board's input goes to the rules, and what they report to a screen
// reader.
void Okno::propojPlochu() {
    plocha->naKlávesu = [this](int kód) {
        plocha->fokusZatajen = false;
        řekniKlik();
        hra.klávesa(kód);
        ohlašTah();
    };
    plocha->naKlik = [this](float x, float y) {
        plocha->fokusZatajen = false;
        řekniKlik();
        hra.klik(x, y);
        ohlašTah(false, true);
    };
    // The introduction, then the cursor cell, in one announcement.
    plocha->naFokus = [this] {
        if (!úvodČeká || !Ohlašovatel::čtečkaPoslouchá()) return;
        úvodČeká = false;
        plocha->fokusZatajen = true;
        plocha->fokusČtečkyNa(plocha->buňkaKurzoru());
        plocha->možnýFokusČtečky.reset();
        Oznámení->ohlaš(větaÚvodu(hra.m.hráč + 1) + QLatin1Char(' ') + textKurzoru(hra.m) +
                        QLatin1Char('.'));
    };
    plocha->naStav = [this] {
        řekniKlik();
        ohlašStav();
    };
    // A screen reader that looks for what lies under the pointer is handling
    // the click: the click is told once that is done.
    plocha->naHledáníMísta = [this] {
        if (!klik.isEmpty()) QTimer::singleShot(0, this, &Okno::řekniKlik);
    };
    časKliku.setSingleShot(true);
    časKliku.setInterval(MEZ_KLIKU_MS);
    connect(&časKliku, &QTimer::timeout, this, &Okno::řekniKlik);
    // At a new pixel ratio the board is drawn afresh from the record, sharp.
    plocha->naPřekreslení = [this] { hra.překresli(); };
}

// The buttons, Esc and the players selector.
void Okno::propojOvládání() {
    connect(NováHra, &QPushButton::clicked, this, [this] {
        řekniKlik();
        hra.nová_hra();
        ohlašTah();
        plocha->setFocus(Qt::OtherFocusReason);
    });
    connect(Konec, &QPushButton::clicked, this, &Okno::skonči);
    // Esc presses Konec from whichever control has the focus.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, Konec, &QPushButton::click);
    connect(PočetHráčůScroll, &QScrollBar::sliderMoved, this, &Okno::voličPosunut);
    connect(PočetHráčůScroll, &QScrollBar::valueChanged, this, &Okno::voličZměněn);
}

// The screen reader's names, the key watch, and the first deal.
void Okno::začni() {
    popišProČtečky(*this);
    qApp->installEventFilter(this);
    const QColor okno = palette().color(QPalette::Window);
    hra.spusť(rgb(okno.red(), okno.green(), okno.blue()));
    // The first deal is no news: nothing is announced before the first input.
    předBuňkou.clear();
    poBuňce.clear();
    otočenáBuňka = -1;
    std::memcpy(řečeno, hra.m.odkryté, sizeof řečeno);
    plocha->setFocus(Qt::OtherFocusReason);
}

Okno::~Okno() = default;

bool Okno::eventFilter(QObject* objekt, QEvent* event) {
    const auto typ = event->type();
    if (typ == QEvent::KeyPress || typ == QEvent::ShortcutOverride || typ == QEvent::KeyRelease) {
        const auto* klávesa = static_cast<QKeyEvent*>(event);
        if (typ != QEvent::KeyRelease) {
            if (!klávesa->isAutoRepeat()) {
                stisknutá = klávesa->key();
                uvolněna = false;
            }
        } else if (klávesa->key() == stisknutá &&
                   (!event->spontaneous() || objekt->isWidgetType())) {
            // Past the accessibility bridge: handed back by it, or on its way
            // from the window to a widget, which the bridge lets through.
            uvolněna = true;
            if (končí) {
                končí = false;
                QCoreApplication::quit();
            }
        }
    }
    return QWidget::eventFilter(objekt, event);
}

void Okno::skonči() {
#ifdef Q_OS_WASM
    // A web page cannot close its tab: the page puts its own ending in
    // place of the window.
    hide();
    web::hraSkončila();
    return;
#endif
    // With a screen reader listening, Qt's accessibility bridge takes every
    // key event as it comes to a window, asks the registry whether a listener
    // wants it, and hands a copy back when the answer comes (or after 100 ms
    // without one); a copy still held when the program ends is never freed.
    // The release of the key that ended the game is the one that can be on
    // that way: the game ends as soon as it is past the bridge, or has not
    // come within the bridge's limit. The window goes at once.
    const bool čekáNaUvolnění = Ohlašovatel::čtečkaPoslouchá() && stisknutá != 0 && !uvolněna;
    if (!čekáNaUvolnění) {
        close();
        QCoreApplication::quit();
        return;
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);
    close();
    končí = true;
    // Past the bridge's own time limit every copy is back, answered or not.
    QTimer::singleShot(MEZ_KONCE_MS, this, [this] {
        if (!končí) return;
        končí = false;
        QCoreApplication::quit();
    });
}

void Okno::ohlašTah(bool oknoOdchází, bool klikem) {
    // Every cell that reads differently now says so, for whoever keeps a copy.
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b)
            if (řečeno[a][b] != hra.m.odkryté[a][b]) {
                řečeno[a][b] = hra.m.odkryté[a][b];
                ohlašZměnuBuňky(*plocha, a, b);
            }
    const int kurzor = plocha->buňkaKurzoru();
    QStringList před = std::exchange(předBuňkou, {});
    QStringList po = std::exchange(poBuňce, {});
    const bool otočeno = std::exchange(otočenáBuňka, -1) == kurzor;
    if (klikem && !oknoOdchází) {
        // The click is told whole, the cell included, and the focus moves
        // to the cell untold: a screen reader that handles the press after
        // the focus has moved takes the new cell without a word, and
        // interrupts whatever is being said when it does.
        if ((otočeno || kurzor != plocha->zaostřenáBuňka) && plocha->hasFocus())
            před << textKurzoru(hra.m) + QLatin1Char('.');
        před << po;
        if (plocha->hasFocus()) {
            plocha->zaostřenáBuňka = kurzor;
            plocha->možnýFokusČtečky.set(static_cast<size_t>(kurzor));
        }
        if (před.isEmpty()) return;
        klik = před.join(QLatin1Char(' '));
        if (!Ohlašovatel::čtečkaPoslouchá()) {
            řekniKlik();
            return;
        }
        časKliku.start();
        return;
    }
    // A move to a cell the screen reader may take for focused already is
    // told with the rest, not as the focus moving.
    const bool možnáZaostřená = kurzor >= 0 && kurzor < ŘÁDKŮ * SLOUPCŮ &&
                                plocha->možnýFokusČtečky.test(static_cast<size_t>(kurzor));
    if (kurzor != plocha->zaostřenáBuňka && !oknoOdchází && !možnáZaostřená) {
        // The focus moves to the cell, which a screen reader speaks as it reads
        // now, the card turned on it included. Without the focus the board
        // tells the cell when it gets it back.
        if (!před.isEmpty()) Oznámení->ohlaš(před.join(QLatin1Char(' ')));
        ohlašZaostřeníBuňky(*plocha);
        if (!po.isEmpty()) Oznámení->ohlaš(po.join(QLatin1Char(' ')));
        return;
    }
    // Without the focus the board tells the cell when it gets it back.
    if ((otočeno || kurzor != plocha->zaostřenáBuňka) && (oknoOdchází || plocha->hasFocus()))
        před << textKurzoru(hra.m) + QLatin1Char('.');
    if (!oknoOdchází && plocha->hasFocus()) plocha->zaostřenáBuňka = kurzor;
    před << po;
    if (!před.isEmpty()) Oznámení->ohlaš(před.join(QLatin1Char(' ')));
}

void Okno::řekniKlik() {
    časKliku.stop();
    if (!klik.isEmpty()) Oznámení->ohlaš(std::exchange(klik, {}));
}

void Okno::ohlašStav() {
    Oznámení->ohlaš(větaStavu(hra.m));
}

void Okno::pojmenujBody() {
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        const QString jméno = jménoBodů(i, hra.m.body[i], i == hra.m.hráč);
        if (PočetBodů[i]->accessibleName() != jméno) PočetBodů[i]->setAccessibleName(jméno);
    }
}

void Okno::kartaOtočena(int16_t a, int16_t b) {
    otočenáBuňka = a * SLOUPCŮ + b;
}

void Okno::keyPressEvent(QKeyEvent* event) {
    // Esc that no shortcut took (the window is not the active one, as under a
    // bare X server) still presses Konec.
    if (event->key() == Qt::Key_Escape) {
        Konec->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Okno::voličPosunut(int hodnota) {
    PočetHráčů->setText(QString::number(hodnota));
    hra.nastav_počet_hráčů(hodnota);
}

void Okno::voličZměněn(int hodnota) {
    voličPosunut(hodnota);
    // Told whether it moved by the keys or by the mouse; the focus then goes
    // back to the board, which tells its cell.
    Oznámení->ohlaš(větaPočtuHráčů(hodnota));
    plocha->setFocus(Qt::OtherFocusReason);
}

void Okno::smažPlochu() {
    plocha->smaž();
}

void Okno::vyplň(int x, int y, int šířka, int výška, Barva barva) {
    plocha->vyplň(x, y, šířka, výška, barva);
}

void Okno::tiskni(int x, int y, char znak, Barva barva) {
    plocha->tiskni(x, y, znak, barva);
}

void Okno::textBodů(int i, std::string_view text) {
    PočetBodů[i]->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    pojmenujBody();
}

void Okno::tučnéBody(int i, bool tučně) {
    QFont f = PočetBodů[i]->font();
    if (f.bold() == tučně) return;
    f.setBold(tučně);
    PočetBodů[i]->setFont(f);
    pojmenujBody();
}

void Okno::viditelnéBody(int i, bool viditelné) {
    PočetBodů[i]->setVisible(viditelné);
}

void Okno::textZprávy(std::string_view text) {
    Message->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void Okno::pozadíZprávy(Barva barva) {
    const QColor c = naQColor(barva);
    QPalette p = Message->palette();
    if (p.color(QPalette::Window) == c) return;
    p.setColor(QPalette::Window, c);
    Message->setPalette(p);
}

void Okno::povolVolič(bool povolen) {
    if (!povolen && PočetHráčůScroll->isEnabled()) poBuňce << větaZámku();
    PočetHráčůScroll->setEnabled(povolen);
}

void Okno::pípni() {
    ++pípnutí;
    zvonek.zazvoň();
    // Only a face-up card beeps, and the cursor is on it.
    poBuňce << větaPípnutí(hra.m.odkryté[hra.m.řádek][hra.m.sloupec]);
}

void Okno::dvojiceNalezena(int16_t hráč, char znak) {
    poBuňce << větaShody(znak, hráč + 1, hra.m.body[hráč]);
}

void Okno::dvojiceMinula(char první, char druhý) {
    poBuňce << větaNeshody(první, druhý);
}

void Okno::kartyObráceny(int16_t hráč) {
    // Settled before the input's own move: told before the cursor cell.
    předBuňkou << větaObrácení() << větaTahu(hráč + 1, hra.m.body[hráč]);
    pojmenujBody();
}

void Okno::rozdáno() {
    // A deal wipes out whatever the same input did before it (N settles a
    // mismatch first). A deal after the evaluation is told as the start
    // is, once the board has the focus back.
    předBuňkou = úvodČeká ? QStringList{} : QStringList{větaRozdání()};
    poBuňce.clear();
    otočenáBuňka = -1;
    pojmenujBody();
}

void Okno::hraSkončila() {
    // The last pair is told before the evaluation takes the focus.
    řekniKlik();
    ohlašTah(true);
    úvodČeká = true;
}

void Okno::ukažVyhodnocení(std::function<void()> zavřeno) {
    // Kept until the next evaluation or the end of the window, not dropped
    // once closed: Qt's accessibility bridge hands the release of the Enter
    // that closed it back to it when the registry answers, and would lose a
    // key event whose window is gone by then.
    vyhodnocení = std::make_unique<Vyhodnocení>(hra.m, this);
#ifdef Q_OS_WASM
    // The browser's event loop cannot be entered a second time: the
    // evaluation opens over the window, which takes no input meanwhile, and
    // what follows it waits until it is closed.
    connect(vyhodnocení.get(), &QDialog::finished, this, [this, zavřeno = std::move(zavřeno)] {
        zavřeno();
        plocha->setFocus(Qt::OtherFocusReason);
    });
    vyhodnocení->open();
#else
    vyhodnocení->exec();
    zavřeno();
#endif
}

} // namespace dvojkar
