#include "okno_vysledku.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "csv.h"
#include "dialog_jmen.h"
#include "graf.h"
#include "historie.h"
#include "hry.h"
#include "kde_historie.h"
#include "model_her.h"
#include "ohlaseni.h"
#include "pocty.h"
#include "soubor.h"

namespace dvojkar {

namespace {

// A choice's accessible name carries its value ("Období souhrnu a grafu:
// Posledních 30 dní"), so a screen reader tells the value with the name; its
// label, which a screen reader may read in place of the name, the same. A
// value the user chose is announced with the name, once.
void pojmenujVolbu(QComboBox* volba, const QString& jméno, Ohlašovatel* ohlašovatel,
                   QLabel* popis = nullptr) {
    const auto pojmenuj = [volba, jméno, popis] {
        const QString celé =
            volba->currentIndex() < 0 ? jméno : jméno + QStringLiteral(": ") + volba->currentText();
        volba->setAccessibleName(celé);
        if (popis) popis->setAccessibleName(celé);
    };
    pojmenuj();
    QObject::connect(volba, &QComboBox::currentIndexChanged, volba, pojmenuj);
    // Only the user's change: Qt tells a choice as activated right after the
    // change it made, and also when the value already there is chosen again,
    // which is no news; a change the program makes is not activated at all.
    auto změna = std::make_shared<bool>(false);
    QObject::connect(volba, &QComboBox::currentIndexChanged, volba, [volba, změna] {
        *změna = true;
        QTimer::singleShot(0, volba, [změna] { *změna = false; });
    });
    QObject::connect(volba, &QComboBox::activated, volba, [volba, ohlašovatel, změna] {
        if (!std::exchange(*změna, false)) return;
        ohlašovatel->ohlaš(volba->accessibleName());
    });
}

// While it lives, accessibility events of one widget and its children are not
// passed on; every other event goes on as it would.
class TichýObjekt {
public:
    explicit TichýObjekt(QWidget* w) : předtím(tichý) {
        tichý = w;
        if (hloubka++ == 0) předtimFiltr = QAccessible::installUpdateHandler(&filtr);
    }
    ~TichýObjekt() {
        tichý = předtím;
        if (--hloubka == 0) {
            QAccessible::installUpdateHandler(předtimFiltr);
            předtimFiltr = nullptr;
        }
    }
    TichýObjekt(const TichýObjekt&) = delete;
    TichýObjekt& operator=(const TichýObjekt&) = delete;

private:
    static void filtr(QAccessibleEvent* e) {
        auto* w = qobject_cast<QWidget*>(e->object());
        if (tichý && w && (w == tichý || tichý->isAncestorOf(w))) return;
        // Anything else the way it went before.
        const QAccessible::UpdateHandler tento = QAccessible::installUpdateHandler(předtimFiltr);
        QAccessible::updateAccessibility(e);
        QAccessible::installUpdateHandler(tento);
    }
    static inline QWidget* tichý = nullptr;
    static inline QAccessible::UpdateHandler předtimFiltr = nullptr;
    static inline int hloubka = 0;
    QWidget* předtím;
};

} // namespace

QString souborKZobrazení(const QString& zadaný) {
    if (!zadaný.isEmpty()) return QFileInfo(zadaný).absoluteFilePath();
    return najdiHistorii(místaHistorie());
}

OknoVýsledků::OknoVýsledků(QWidget* rodič)
    : QMainWindow(rodič), historie(std::make_shared<Historie>()), osoby(std::make_shared<Lidé>()) {
    auto žádný = std::make_shared<SouhrnVýběru>();
    žádný->historie = historie;
    žádný->lidé = osoby;
    souhrnVýběru = std::move(žádný);
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Dvojkar – výsledky"));
    postavNabídky();
    ohlašovatelVoleb = new Ohlašovatel(this);
    postavStřed();
    postavStavovýŘádek();
    zvolVelikost();
    seřaďFokus();
    propoj();
}

void OknoVýsledků::postavNabídky() {
    QMenu* nabídka = menuBar()->addMenu(QStringLiteral("&Soubor"));
    QAction* otevřít =
        nabídka->addAction(QStringLiteral("&Otevřít…"), this, &OknoVýsledků::otevřiDialogem);
    otevřít->setShortcut(QKeySequence::Open);
    QAction* exportovat = nabídka->addAction(QStringLiteral("&Exportovat CSV…"), this,
                                             &OknoVýsledků::exportujDialogem);
    exportovat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* znovu =
        nabídka->addAction(QStringLiteral("&Znovu načíst"), this, &OknoVýsledků::načti);
    znovu->setShortcut(QKeySequence::Refresh);
    nabídka->addSeparator();
    QAction* konec = nabídka->addAction(QStringLiteral("&Konec"), this, &QWidget::close);
    konec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* hráči = menuBar()->addMenu(QStringLiteral("&Hráči"));
    hráči->addAction(QStringLiteral("&Jména u stolu…"), this, [this] {
        DialogJmen dialog(cestaJmen, jména, std::max(1, model->hráčů()), this);
        if (dialog.exec() == QDialog::Accepted) zkontroluj();
    });
    QMenu* pomoc = menuBar()->addMenu(QStringLiteral("&Nápověda"));
    QAction* nápověda =
        pomoc->addAction(QStringLiteral("&Nápověda"), this, &OknoVýsledků::ukažNápovědu);
    nápověda->setShortcut(QKeySequence(Qt::Key_F1));
    pomoc->addAction(QStringLiteral("&O programu"), this, &OknoVýsledků::ukažOProgramu);
}

void OknoVýsledků::postavStřed() {
    auto* střed = new QWidget(this);
    auto* sloupec = new QVBoxLayout(střed);
    sloupec->setContentsMargins(4, 4, 4, 0);
    textChyby = new QLabel(střed);
    textChyby->setWordWrap(true);
    textChyby->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A screen reader reads the text itself as the label's name.
    textChyby->setAccessibleDescription(QStringLiteral("Chyba"));
    textChyby->setFocusPolicy(Qt::StrongFocus);
    textChyby->hide();
    sloupec->addWidget(textChyby);

    dělič = new QSplitter(Qt::Vertical, střed);
    postavTabulkuHer();
    // The table, the summary with its period, the chart: one above the other,
    // each as wide as the window.
    levá = new QWidget(dělič);
    auto* levýSloupec = new QVBoxLayout(levá);
    levýSloupec->setContentsMargins(0, 0, 0, 0);
    postavVolby(levýSloupec);
    postavKarty(levýSloupec);
    grafÚspěšnosti = new Graf(dělič);
    dělič->addWidget(místoTabulky);
    dělič->addWidget(levá);
    dělič->addWidget(grafÚspěšnosti);
    dělič->setStretchFactor(0, 3);
    dělič->setStretchFactor(1, 1);
    dělič->setStretchFactor(2, 3);
    dělič->setChildrenCollapsible(false);
    sloupec->addWidget(dělič, 1);
    setCentralWidget(střed);
}

void OknoVýsledků::postavTabulkuHer() {
    model = new ModelHer(this);
    místoTabulky = new QStackedWidget(dělič);
    tabulka = new QTableView(místoTabulky);
    prázdnáHistorie = new QLabel(místoTabulky);
    prázdnáHistorie->setWordWrap(true);
    prázdnáHistorie->setAlignment(Qt::AlignCenter);
    prázdnáHistorie->setMargin(fontMetrics().height());
    prázdnáHistorie->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
    prázdnáHistorie->setFocusPolicy(Qt::StrongFocus);
    místoTabulky->addWidget(tabulka);
    místoTabulky->addWidget(prázdnáHistorie);
    tabulka->setModel(model);
    tabulka->setAccessibleName(QStringLiteral("Hry"));
    tabulka->setAccessibleDescription(
        QStringLiteral("Jedna hra na řádek, nejnovější nahoře; vítěz je vyznačen tučně."));
    tabulka->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabulka->setSelectionMode(QAbstractItemView::SingleSelection);
    tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabulka->setAlternatingRowColors(true);
    tabulka->setTabKeyNavigation(false);
    tabulka->verticalHeader()->hide();
    tabulka->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabulka->verticalHeader()->setDefaultSectionSize(tabulka->fontMetrics().height() + 6);
    tabulka->horizontalHeader()->setResizeContentsPrecision(200);
    tabulka->horizontalHeader()->setSortIndicator(ModelHer::DATUM, Qt::DescendingOrder);
    tabulka->setSortingEnabled(true);
    // The splitter may leave the games a header and two rows, for the rest.
    tabulka->setMinimumHeight(tabulka->horizontalHeader()->sizeHint().height() +
                              2 * tabulka->verticalHeader()->defaultSectionSize() +
                              2 * tabulka->frameWidth());
}

namespace {

// A choice of the filters' row with its label before it, whose shortcut
// takes the focus to the choice.
QComboBox* volbaVŘádku(QHBoxLayout* řádek, const QString& textPopisu, const QString& jméno,
                       const QStringList& položky, Ohlašovatel* ohlašovatel, QWidget* rodič) {
    auto* popis = new QLabel(textPopisu, rodič);
    auto* volba = new QComboBox(rodič);
    volba->addItems(položky);
    pojmenujVolbu(volba, jméno, ohlašovatel, popis);
    popis->setBuddy(volba);
    řádek->addWidget(popis);
    řádek->addWidget(volba);
    return volba;
}

} // namespace

void OknoVýsledků::postavVolby(QVBoxLayout* levýSloupec) {
    // One row, narrow enough for a 1280 × 1024 screen at 2×; the range's
    // dates below it, only while a range of one's own is chosen.
    auto* řádekObdobí = new QHBoxLayout;
    QStringList velikosti{QStringLiteral("Všechny hry")};
    for (int n = 1; n <= 10; ++n) velikosti << početně(n, "hráč", "hráči", "hráčů");
    velikost = volbaVŘádku(řádekObdobí, QStringLiteral("&Hráčů ve hře:"),
                           QStringLiteral("Hráčů ve hře"), velikosti, ohlašovatelVoleb, levá);
    období = volbaVŘádku(řádekObdobí, QStringLiteral("&Období:"),
                         QStringLiteral("Období souhrnu a grafu"),
                         {QStringLiteral("Celá historie"), QStringLiteral("Posledních 30 dní"),
                          QStringLiteral("Posledních 7 dní"), QStringLiteral("Poslední rok"),
                          QStringLiteral("Vlastní rozsah")},
                         ohlašovatelVoleb, levá);
    datumOd = new QDateEdit(QDate::currentDate().addMonths(-1), levá);
    datumPo = new QDateEdit(QDate::currentDate(), levá);
    for (QDateEdit* d : {datumOd, datumPo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    datumOd->setAccessibleName(QStringLiteral("Období od"));
    datumPo->setAccessibleName(QStringLiteral("Období do"));
    agregace = volbaVŘádku(řádekObdobí, QStringLiteral("&Graf:"), QStringLiteral("Body grafu"),
                           {QStringLiteral("Každá hra"), QStringLiteral("Denní průměr"),
                            QStringLiteral("Týdenní průměr"), QStringLiteral("Měsíční průměr")},
                           ohlašovatelVoleb, levá);
    řádekObdobí->addStretch(1);
    // The people shown: a menu of everyone in the games chosen, each shown or
    // not; the button tells who.
    lidéVolba = new QPushButton(levá);
    lidéVolba->setToolTip(QStringLiteral("Kdo je v souhrnu, v grafu a na výběr ve Vzájemně"));
    nabídkaLidí = new QMenu(lidéVolba);
    lidéVolba->setMenu(nabídkaLidí);
    rozsah = new QWidget(levá);
    auto* řádekOd = new QHBoxLayout(rozsah);
    řádekOd->setContentsMargins(0, 0, 0, 0);
    řádekOd->addWidget(new QLabel(QStringLiteral("Od:"), rozsah));
    řádekOd->addWidget(datumOd);
    řádekOd->addWidget(new QLabel(QStringLiteral("do:"), rozsah));
    řádekOd->addWidget(datumPo);
    řádekOd->addStretch(1);
    rozsah->hide();
    levýSloupec->addLayout(řádekObdobí);
    levýSloupec->addWidget(rozsah);
}

void OknoVýsledků::postavKarty(QVBoxLayout* levýSloupec) {
    karty = new QTabWidget(levá);
    postavTabulkySouhrnu();
    QWidget* stranaVzájemně = postavVzájemně();
    karty->addTab(souhrn, QStringLiteral("&Souhrn"));
    karty->addTab(přehledRekordů, QStringLiteral("&Rekordy"));
    karty->addTab(stranaVzájemně, QStringLiteral("&Vzájemně"));
    // Beside the tabs, which the filters' row has no room for at 2×.
    karty->setCornerWidget(lidéVolba, Qt::TopRightCorner);
    levýSloupec->addWidget(karty, 1);
}

void OknoVýsledků::postavTabulkySouhrnu() {
    souhrn = new QTableWidget(0, 11, karty);
    souhrn->setHorizontalHeaderLabels(
        {QStringLiteral("Hráč"), QStringLiteral("Her"), QStringLiteral("Výher"),
         QStringLiteral("Remíz"), QStringLiteral("Body"), QStringLiteral("Pokusy"),
         QStringLiteral("Výher z her"), QStringLiteral("Průměrná úspěšnost"),
         QStringLiteral("Za 30 dní"), QStringLiteral("Nejlepší hra"),
         QStringLiteral("Nejdelší série výher")});
    souhrn->horizontalHeaderItem(8)->setToolTip(
        QStringLiteral("Průměrná úspěšnost posledních 30 dní proti 30 dnům před nimi"));
    souhrn->setAccessibleName(QStringLiteral("Souhrn podle hráčů"));
    souhrn->setAccessibleDescription(
        QStringLiteral("Za zvolené hry: hry, výhry, remízy, body, pokusy, podíl výher, průměrná "
                       "úspěšnost, její změna za posledních 30 dní, nejlepší hra a nejdelší série "
                       "výher každého hráče; Enter vybere nejlepší hru."));
    přehledRekordů = new QTableWidget(0, 5, karty);
    přehledRekordů->setHorizontalHeaderLabels(
        {QStringLiteral("Hráčů ve hře"), QStringLiteral("Nejméně pokusů"), QStringLiteral("Kdo"),
         QStringLiteral("Nejvyšší úspěšnost (od 36 pokusů)"), QStringLiteral("Kdo")});
    přehledRekordů->setAccessibleName(QStringLiteral("Rekordy podle počtu hráčů"));
    for (QTableWidget* t : {souhrn, přehledRekordů}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setTabKeyNavigation(false);
        t->verticalHeader()->hide();
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    }
}

QWidget* OknoVýsledků::postavVzájemně() {
    auto* stranaVzájemně = new QWidget(karty);
    auto* řádekVzájemně = new QHBoxLayout(stranaVzájemně);
    vzájemněA = new QComboBox(stranaVzájemně);
    vzájemněB = new QComboBox(stranaVzájemně);
    pojmenujVolbu(vzájemněA, QStringLiteral("První hráč"), ohlašovatelVoleb);
    pojmenujVolbu(vzájemněB, QStringLiteral("Druhý hráč"), ohlašovatelVoleb);
    výsledekVzájemně = new QLabel(stranaVzájemně);
    výsledekVzájemně->setWordWrap(true);
    výsledekVzájemně->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
    výsledekVzájemně->setFocusPolicy(Qt::StrongFocus);
    řádekVzájemně->addWidget(vzájemněA);
    řádekVzájemně->addWidget(new QLabel(QStringLiteral("proti"), stranaVzájemně));
    řádekVzájemně->addWidget(vzájemněB);
    řádekVzájemně->addWidget(výsledekVzájemně, 1);
    return stranaVzájemně;
}

void OknoVýsledků::postavStavovýŘádek() {
    stav = new QLabel(this);
    stav->setAccessibleDescription(QStringLiteral("Stav"));
    statusBar()->addWidget(stav, 1);
    přeskočené = new QPushButton(QStringLiteral("&Přeskočené řádky…"), this);
    přeskočené->hide();
    statusBar()->addPermanentWidget(přeskočené);
}

void OknoVýsledků::zvolVelikost() {
    // Room for the table's first columns, the summary and the chart, within the screen.
    const int em = fontMetrics().height();
    QSize rozměr(em * 76, em * 62);
    if (const QScreen* obrazovka = screen())
        rozměr = rozměr.boundedTo(obrazovka->availableGeometry().size() * 0.9);
    resize(rozměr);
}

void OknoVýsledků::seřaďFokus() {
    setTabOrder(tabulka, prázdnáHistorie);
    setTabOrder(prázdnáHistorie, velikost);
    setTabOrder(velikost, období);
    setTabOrder(období, datumOd);
    setTabOrder(datumOd, datumPo);
    setTabOrder(datumPo, lidéVolba);
    setTabOrder(lidéVolba, agregace);
    setTabOrder(agregace, karty);
    setTabOrder(karty, souhrn);
    setTabOrder(souhrn, grafÚspěšnosti);
    setTabOrder(grafÚspěšnosti, přeskočené);
}

void OknoVýsledků::propoj() {
    connect(přeskočené, &QPushButton::clicked, this, &OknoVýsledků::ukažPřeskočené);
    connect(tabulka->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& nový) {
                grafÚspěšnosti->zvolHru(nový.isValid() ? model->hraNaŘádku(nový.row()) : -1);
            });
    grafÚspěšnosti->hraZvolena = [this](int hra) {
        // A point chosen in the chart moves the table along, silently: a
        // screen reader on the chart speaks the point, not the table's row.
        const TichýObjekt ticho(tabulka);
        zvolHru(hra);
    };
    connect(období, &QComboBox::currentIndexChanged, this, [this](int i) {
        rozsah->setVisible(i == 4);
        obnovSouhrn();
    });
    connect(velikost, &QComboBox::currentIndexChanged, this, &OknoVýsledků::obnovSouhrn);
    connect(agregace, &QComboBox::currentIndexChanged, this, &OknoVýsledků::obnovSouhrn);
    connect(datumOd, &QDateEdit::dateChanged, this, &OknoVýsledků::obnovSouhrn);
    connect(datumPo, &QDateEdit::dateChanged, this, &OknoVýsledků::obnovSouhrn);
    connect(vzájemněA, &QComboBox::currentIndexChanged, this, &OknoVýsledků::obnovVzájemně);
    connect(vzájemněB, &QComboBox::currentIndexChanged, this, &OknoVýsledků::obnovVzájemně);
    connect(souhrn, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* položka) {
        const QVariant hra = souhrn->item(položka->row(), 9)->data(Qt::UserRole);
        if (hra.isValid()) zvolHru(hra.toInt());
    });

    sledování.přečteno = [this](bool celá) { použij(sledování.historie(), celá); };
    // Games appended go into the history the summary is worked out from.
    sledování.předPřipojením = [this] { výpočetSouhrnu.zastav(); };
    výpočetSouhrnu.hotovo = [this](std::shared_ptr<SouhrnVýběru> s) { ukažSouhrn(std::move(s)); };
    // The names file is small: a look at it now and then is enough.
    kontrolaJmen.setInterval(KONTROLA_MS);
    connect(&kontrolaJmen, &QTimer::timeout, this, &OknoVýsledků::zkontrolujJména);
}

OknoVýsledků::~OknoVýsledků() = default;

void OknoVýsledků::otevři(const QString& soubor) {
    cestaHistorie = QFileInfo(soubor).absoluteFilePath();
    setWindowTitle(QFileInfo(cestaHistorie).fileName() + QStringLiteral(" – Dvojkar – výsledky"));
    setWindowFilePath(cestaHistorie);
    poprvé = true;
    // Nothing of the file shown before stays under the new title.
    historie = std::make_shared<Historie>();
    model->nastav(historie);
    textChyby->hide();
    přeskočené->hide();
    cestaJmen = souborJmenU(cestaHistorie);
    načtiJména();
    obnovSouhrn();
    sledování.otevři(cestaHistorie);
    ukažČtení();
    kontrolaJmen.start();
}

void OknoVýsledků::zkontroluj() {
    if (cestaHistorie.isEmpty()) return;
    sledování.zkontroluj();
    zkontrolujJména();
}

void OknoVýsledků::zkontrolujJména() {
    if (cestaJmen.isEmpty() || soubor::stavSouboru(cestaJmen) == stavJmen) return;
    načtiJména();
    stav->setText(textStavu());
    obnovSouhrn();
}

void OknoVýsledků::načtiJména() {
    stavJmen = soubor::stavSouboru(cestaJmen);
    jména = čtiSouborJmen(cestaJmen);
    osoby = std::make_shared<Lidé>(jména);
    model->nastavLidi(osoby);
}

QString OknoVýsledků::textStavuJmen() const {
    if (!jména.chyba.isEmpty()) return jména.chyba;
    if (jména.chybné.empty()) return {};
    QStringList čísla;
    for (size_t i = 0; i < jména.chybné.size() && i < 20; ++i)
        čísla << QString::number(jména.chybné[i]);
    if (jména.chybné.size() > 20) čísla << QStringLiteral("…");
    return QStringLiteral("V souboru jmen ") +
           tvarPočtu(qint64(jména.chybné.size()), "není čitelný řádek", "nejsou čitelné řádky",
                     "není čitelných řádků") +
           QLatin1Char(' ') + čísla.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool OknoVýsledků::ukazujePrázdnou() const {
    return místoTabulky->currentWidget() == prázdnáHistorie;
}

void OknoVýsledků::načti() {
    sledování.načti();
    ukažČtení();
}

void OknoVýsledků::ukažČtení() {
    if (!sledování.čte()) return;
    stav->setText(QStringLiteral("Načítá se soubor historie (%1)…")
                      .arg(QLocale().formattedDataSize(QFileInfo(cestaHistorie).size())));
}

void OknoVýsledků::použij(std::shared_ptr<const Historie> nová, bool celá) {
    // The chosen game is known by its line, which appending does not move.
    const QModelIndex aktuální = tabulka->selectionModel()->currentIndex();
    const int hraPředtím = aktuální.isValid() ? model->hraNaŘádku(aktuální.row()) : -1;
    const int64_t řádekPředtím =
        hraPředtím >= 0 ? historie->hry[size_t(hraPředtím)].řádek : int64_t{-1};

    historie = std::move(nová);
    if (celá)
        model->nastav(historie, sledování.vezmiDatumyŘazení());
    else
        model->přidej(historie);
    if (poprvé) {
        tabulka->resizeColumnsToContents();
        poprvé = false;
    }

    if (řádekPředtím >= 0) {
        const auto& hry = historie->hry;
        const auto it = std::lower_bound(hry.begin(), hry.end(), řádekPředtím,
                                         [](const ZáznamHry& h, int64_t r) { return h.řádek < r; });
        if (it != hry.end() && it->řádek == řádekPředtím) {
            const int řádek = model->řádekHry(static_cast<int>(it - hry.begin()));
            tabulka->selectionModel()->setCurrentIndex(model->index(řádek, 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        }
    }

    // No history yet: what will be there, not an error.
    const bool nehrálo =
        !QFileInfo::exists(cestaHistorie) ||
        (historie->chyba.isEmpty() && historie->hry.empty() && historie->přeskočenýchŘádků == 0);
    prázdnáHistorie->setText(
        QStringLiteral("Zatím se nehrálo. Až skončí první hra, Dvojkar zapíše její výsledky do "
                       "souboru „%1“ a hned se tu objeví.")
            .arg(QDir::toNativeSeparators(cestaHistorie)));
    prázdnáHistorie->setAccessibleName(prázdnáHistorie->text());
    místoTabulky->setCurrentWidget(nehrálo ? static_cast<QWidget*>(prázdnáHistorie) : tabulka);
    if (historie->chyba.isEmpty() || nehrálo) {
        textChyby->hide();
    } else {
        textChyby->setText(historie->chyba);
        textChyby->show();
    }
    stav->setText(textStavu());
    přeskočené->setVisible(historie->přeskočenýchŘádků > 0);
    obnovSouhrn();
}

QString OknoVýsledků::textStavu() const {
    QString jmen = textStavuJmen();
    if (!jmen.isEmpty()) jmen.prepend(QLatin1Char(' '));
    if (!QFileInfo::exists(cestaHistorie)) return QStringLiteral("Zatím se nehrálo.") + jmen;
    if (!historie->chyba.isEmpty()) return QStringLiteral("Soubor historie nelze přečíst.") + jmen;
    QString text = QStringLiteral("Her v souboru: ") + QString::number(historie->hry.size()) +
                   QLatin1Char('.');
    const qint64 n = historie->přeskočenýchŘádků;
    if (n > 0)
        text += QStringLiteral(" Přeskočeno: ") +
                početně(n, "řádek, který není", "řádky, které nejsou", "řádků, které nejsou") +
                QStringLiteral(" součástí celého záznamu hry.");
    return text + jmen;
}

QString OknoVýsledků::textPřeskočených() const {
    QStringList úseky;
    constexpr int NEJVÍC = 2000;
    for (const ÚsekŘádků& ú : historie->přeskočené) {
        if (úseky.size() == NEJVÍC) {
            úseky += QStringLiteral("…");
            break;
        }
        úseky += ú.od == ú.po ? QString::number(ú.od)
                              : QString::number(ú.od) + QStringLiteral("–") + QString::number(ú.po);
    }
    return QStringLiteral("Přeskočené řádky souboru: ") + úseky.join(QStringLiteral(", ")) +
           QLatin1Char('.');
}

void OknoVýsledků::ukažPřeskočené() {
    QMessageBox okno(QMessageBox::Information, QStringLiteral("Přeskočené řádky"), textStavu(),
                     QMessageBox::Ok, this);
    okno.setInformativeText(textPřeskočených());
    okno.exec();
}

namespace {

QString procent(double v) {
    return v < 0 ? QStringLiteral("–") : QLocale().toString(v, 'f', 1) + QStringLiteral(" %");
}

// "▲ 3,2", "▼ 1,5", "= 0,0": the change in points of per cent.
QString textZměny(const SouhrnOsoby& s) {
    if (!s.máZměnu) return QStringLiteral("–");
    const double zaokrouhlená = std::round(s.změna * 10.0) / 10.0;
    const QString číslo = QLocale().toString(std::abs(zaokrouhlená), 'f', 1);
    if (zaokrouhlená > 0) return QStringLiteral("▲ +") + číslo;
    if (zaokrouhlená < 0) return QStringLiteral("▼ −") + číslo;
    return QStringLiteral("= ") + číslo;
}

QString textZměnyProČtečku(const SouhrnOsoby& s) {
    if (!s.máZměnu) return QStringLiteral("bez srovnání");
    const double zaokrouhlená = std::round(s.změna * 10.0) / 10.0;
    const QString číslo = QLocale().toString(std::abs(zaokrouhlená), 'f', 1);
    if (zaokrouhlená > 0) return QStringLiteral("zlepšení o %1 bodu procenta").arg(číslo);
    if (zaokrouhlená < 0) return QStringLiteral("zhoršení o %1 bodu procenta").arg(číslo);
    return QStringLiteral("beze změny");
}

void naplň(QTableWidget* t, int r, const QStringList& buňky, int vlevo) {
    for (int c = 0; c < buňky.size(); ++c) {
        auto* položka = new QTableWidgetItem(buňky[c]);
        if (c >= vlevo) položka->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, c, položka);
    }
}

// Tall enough for every row and the header, and a scroll bar below them.
int celáVýška(QTableWidget* t) {
    t->resizeColumnsToContents();
    return t->horizontalHeader()->sizeHint().height() +
           std::max(1, t->rowCount()) * t->verticalHeader()->defaultSectionSize() +
           2 * t->frameWidth() + 2 + t->horizontalScrollBar()->sizeHint().height();
}

} // namespace

void OknoVýsledků::obnovSouhrn() {
    static const Období obdobíVolby[] = {Období::Vše, Období::Dní30, Období::Dní7, Období::Rok,
                                         Období::Vlastní};
    Filtr filtr;
    filtr.období = obdobíVolby[std::clamp(období->currentIndex(), 0, 4)];
    filtr.hráčů = std::clamp(velikost->currentIndex(), 0, 10);
    filtr.od = datumOd->date();
    filtr.po = datumPo->date();
    const QDateTime teď = pevnýČas.isValid() ? pevnýČas : QDateTime::currentDateTime();
    static const Agregace agregaceVolby[] = {Agregace::Hra, Agregace::Den, Agregace::Týden,
                                             Agregace::Měsíc};
    výpočetSouhrnu.spusť(
        {historie, osoby, filtr, teď, agregaceVolby[std::clamp(agregace->currentIndex(), 0, 3)]});
}

void OknoVýsledků::ukažSouhrn(std::shared_ptr<SouhrnVýběru> nový) {
    souhrnVýběru = nový;
    std::vector<SouhrnOsoby> řádky = nový->osoby;
    // The people shown: everyone of the games chosen in the menu, the rest
    // left out of the summary, the chart and the choices to compare; their
    // games still count for the others and the total.
    nabídniLidi(řádky);
    std::vector<int> skrytéOsoby;
    std::erase_if(řádky, [&](const SouhrnOsoby& r) {
        if (!skrytí.contains(osoby->jméno(r.osoba))) return false;
        skrytéOsoby.push_back(r.osoba);
        return true;
    });
    vyplňSouhrn(řádky);
    vyplňRekordy();
    rozvrhni();
    // And again once the window has been laid out with the new rows, which
    // may come at any point of its showing.
    QTimer::singleShot(0, this, &OknoVýsledků::rozvrhni);
    nabídniVzájemně(řádky);
    grafÚspěšnosti->nastav(std::move(nový->graf), skrytéOsoby);
    const QModelIndex aktuální = tabulka->selectionModel()->currentIndex();
    grafÚspěšnosti->zvolHru(aktuální.isValid() ? model->hraNaŘádku(aktuální.row()) : -1);
}

void OknoVýsledků::vyplňSouhrn(const std::vector<SouhrnOsoby>& řádky) {
    const std::vector<ZáznamHry>& hry = souhrnVýběru->historie->hry;
    souhrn->setRowCount(static_cast<int>(řádky.size()));
    for (int r = 0; r < static_cast<int>(řádky.size()); ++r) {
        const SouhrnOsoby& s = řádky[size_t(r)];
        QString nejlepší = QStringLiteral("–");
        QVariant hra;
        if (s.nejlepší >= 0) {
            const ZáznamHry& h = hry[size_t(s.nejlepší)];
            const std::array<int, 10> kdo = osoby->osobyHry(h);
            int místo = 0;
            while (místo < h.početHráčů && kdo[size_t(místo)] != s.osoba) ++místo;
            nejlepší = textÚspěšnosti(h.hráči[size_t(místo)]) + QStringLiteral(" (") +
                       početně(h.početHráčů, "hráč", "hráči", "hráčů") + QStringLiteral(", ") +
                       textData(h) + QLatin1Char(')');
            hra = s.nejlepší;
        }
        naplň(souhrn, r,
              {osoby->jméno(s.osoba), QString::number(s.her), QString::number(s.výher),
               QString::number(s.remíz), QString::number(s.body), QString::number(s.pokusy),
               procent(s.podílVýher), procent(s.průměr), textZměny(s), nejlepší,
               QString::number(s.nejdelšíSérie)},
              1);
        souhrn->item(r, 9)->setData(Qt::UserRole, hra);
        souhrn->item(r, 9)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        souhrn->item(r, 8)->setData(Qt::AccessibleTextRole, textZměnyProČtečku(s));
        souhrn->item(r, 8)->setToolTip(textZměnyProČtečku(s));
    }
    výškaSouhrnu = celáVýška(souhrn);
}

void OknoVýsledků::vyplňRekordy() {
    const std::vector<ZáznamHry>& hry = souhrnVýběru->historie->hry;
    const std::vector<Rekord>& rekordy = souhrnVýběru->rekordy;
    přehledRekordů->setRowCount(static_cast<int>(rekordy.size()));
    for (int r = 0; r < static_cast<int>(rekordy.size()); ++r) {
        const Rekord& k = rekordy[size_t(r)];
        const ZáznamHry& nejméně = hry[size_t(k.nejméněPokusů)];
        QStringList kdoVyhrál;
        const Vítězové v = vítězové(nejméně);
        const std::array<int, 10> kdo = osoby->osobyHry(nejméně);
        for (int m = 0; m < nejméně.početHráčů; ++m)
            if (nejméně.početHráčů == 1 || v.je(m)) kdoVyhrál << osoby->jméno(kdo[size_t(m)]);
        QString textPodílu = QStringLiteral("–"), kdoPodílu = QStringLiteral("–");
        if (k.nejvyššíPodíl >= 0) {
            const ZáznamHry& h = hry[size_t(k.nejvyššíPodíl)];
            const std::array<int, 10> kdoH = osoby->osobyHry(h);
            for (int m = 0; m < h.početHráčů; ++m)
                if (kdoH[size_t(m)] == k.osobaPodílu && h.hráči[size_t(m)].pokusy >= 36)
                    textPodílu = textÚspěšnosti(h.hráči[size_t(m)]);
            kdoPodílu = osoby->jméno(k.osobaPodílu) + QStringLiteral(", ") + textData(h);
        }
        naplň(přehledRekordů, r,
              {QString::number(k.hráčů), QString::number(nejméně.celkem.pokusy),
               kdoVyhrál.join(QStringLiteral(", ")) + QStringLiteral(", ") + textData(nejméně),
               textPodílu, kdoPodílu},
              5);
    }
    výškaSouhrnu = std::max(výškaSouhrnu, celáVýška(přehledRekordů));
}

// The people to compare: those of the games chosen.
void OknoVýsledků::nabídniVzájemně(const std::vector<SouhrnOsoby>& řádky) {
    const QString a = vzájemněA->currentText(), b = vzájemněB->currentText();
    QStringList lidéVýběru;
    for (const SouhrnOsoby& r : řádky) lidéVýběru << osoby->jméno(r.osoba);
    for (QComboBox* volba : {vzájemněA, vzájemněB}) {
        const QSignalBlocker ticho(volba);
        volba->clear();
        for (const SouhrnOsoby& r : řádky) volba->addItem(osoby->jméno(r.osoba), r.osoba);
    }
    vzájemněA->setCurrentIndex(lidéVýběru.contains(a) ? int(lidéVýběru.indexOf(a)) : 0);
    vzájemněB->setCurrentIndex(lidéVýběru.contains(b) ? int(lidéVýběru.indexOf(b))
                                                      : std::min(1, int(lidéVýběru.size()) - 1));
    obnovVzájemně();
}

void OknoVýsledků::nabídniLidi(const std::vector<SouhrnOsoby>& řádky) {
    nabídkaLidí->clear();
    // The button tells the choice at once: when the menu closes, the focus
    // goes back to it and a screen reader speaks its name, so its name is the
    // announcement. The menu is rebuilt after it is done with the action chosen.
    const auto změněno = [this] {
        pojmenujLidi();
        QTimer::singleShot(0, this, &OknoVýsledků::obnovSouhrn);
    };
    nabídkaLidí->addAction(QStringLiteral("Ukázat &všechny"), this, [this, změněno] {
        skrytí.clear();
        for (QAction* a : nabídkaLidí->actions()) {
            const QSignalBlocker ticho(a);
            if (a->isCheckable()) a->setChecked(true);
        }
        změněno();
    });
    nabídkaLidí->addSeparator();
    for (const SouhrnOsoby& r : řádky) {
        const QString jméno = osoby->jméno(r.osoba);
        QString text = jméno;
        QAction* a = nabídkaLidí->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setData(jméno);
        a->setCheckable(true);
        a->setChecked(!skrytí.contains(jméno));
        connect(a, &QAction::toggled, this, [this, jméno, změněno](bool ukázat) {
            if (ukázat)
                skrytí.removeAll(jméno);
            else if (!skrytí.contains(jméno))
                skrytí << jméno;
            změněno();
        });
    }
    pojmenujLidi();
}

void OknoVýsledků::pojmenujLidi() {
    QStringList ukázaní;
    qsizetype všech = 0;
    for (const QAction* a : nabídkaLidí->actions()) {
        if (!a->isCheckable()) continue;
        ++všech;
        if (a->isChecked()) ukázaní << a->data().toString();
    }
    QString krátce, celé;
    if (ukázaní.size() == všech) {
        krátce = celé = QStringLiteral("všechny");
    } else if (ukázaní.isEmpty()) {
        krátce = celé = QStringLiteral("žádné");
    } else {
        celé = ukázaní.join(QStringLiteral(", "));
        krátce =
            ukázaní.size() <= 2 ? celé : QStringLiteral("%1 z %2").arg(ukázaní.size()).arg(všech);
    }
    lidéVolba->setText(QStringLiteral("&Ukázat hráče: ") +
                       krátce.replace(QLatin1Char('&'), QStringLiteral("&&")));
    lidéVolba->setAccessibleName(QStringLiteral("Ukázat hráče: ") + celé);
}

void OknoVýsledků::rozvrhni() {
    // Every row of the summary in sight, unless the chart would get less than
    // a third of the window: then the summary scrolls.
    const int třetina = height() / 3;
    grafÚspěšnosti->setMinimumHeight(std::max(grafÚspěšnosti->minimumSizeHint().height(), třetina));
    // No more than what the rest leaves once laid out: the menu and the status
    // bar, the games' least, the filters and the tabs, the chart's least; a
    // window made to grow past the screen (at 2× on 1280 × 1024) would hide
    // its status bar. Before that, the least, so that showing the window
    // does not make it grow.
    const int em = fontMetrics().height();
    int nejméně = std::min(výškaSouhrnu, em * 4);
    if (isVisible() && souhrn->isVisible()) {
        const int zbytek = height() - dělič->height() + tabulka->minimumHeight() +
                           2 * dělič->handleWidth() + levá->minimumSizeHint().height() -
                           souhrn->minimumHeight() + grafÚspěšnosti->minimumHeight();
        nejméně = std::min(výškaSouhrnu, std::max({třetina, em * 6}));
        nejméně = std::min(nejméně, std::max(em * 4, height() - zbytek));
    }
    for (QTableWidget* t : {souhrn, přehledRekordů}) {
        t->setMinimumHeight(nejméně);
        t->setMaximumHeight(výškaSouhrnu);
    }
}

void OknoVýsledků::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    rozvrhni();
}

void OknoVýsledků::obnovVzájemně() {
    const int a = vzájemněA->currentData().isValid() ? vzájemněA->currentData().toInt() : -1;
    const int b = vzájemněB->currentData().isValid() ? vzájemněB->currentData().toInt() : -1;
    if (a < 0 || b < 0 || a == b) {
        výsledekVzájemně->setText(QStringLiteral("Zvolte dva různé hráče."));
    } else {
        const Vzájemně v =
            vzájemně(souhrnVýběru->historie->hry, souhrnVýběru->výběr, *souhrnVýběru->lidé, a, b);
        výsledekVzájemně->setText(
            QStringLiteral("Spolu: %1. Výhry: %2 %3, %4 %5; jinak (remíza nebo jiný hráč) %6.")
                .arg(početně(v.her, "hra", "hry", "her"), souhrnVýběru->lidé->jméno(a))
                .arg(v.výherA)
                .arg(souhrnVýběru->lidé->jméno(b))
                .arg(v.výherB)
                .arg(početně(v.her - v.výherA - v.výherB, "hra", "hry", "her")));
    }
    výsledekVzájemně->setAccessibleName(výsledekVzájemně->text());
}

void OknoVýsledků::ukažNápovědu() {
    const QString text =
        QStringLiteral(
            "<p><b>Hry</b>: jedna hra na řádek, nejnovější nahoře; kliknutím na záhlaví se "
            "řadí podle sloupce.</p>"
            "<p><b>Ukázat hráče</b> (Alt+U): koho ukázat v souhrnu, v grafu a ve Vzájemně; "
            "hry a celkový součet zůstanou.</p>"
            "<p><b>Souhrn</b>: za zvolené hry (počet hráčů, období) hry, výhry, remízy, podíl "
            "výher, průměrná úspěšnost a její změna za posledních 30 dní (▲ lepší, ▼ horší, = "
            "stejná), nejlepší hra mezi hrami stejné velikosti a nejdelší série výher. "
            "<b>Rekordy</b> podle počtu hráčů, <b>Vzájemně</b> hry dvou hráčů spolu.</p>"
            "<p><b>Graf</b>: úspěšnost v čase, po hrách nebo denní, týdenní či měsíční průměr, "
            "s klouzavým průměrem. Šipky vlevo a vpravo, Home, End, Page Up a Page Down "
            "vybírají bod, šipky nahoru a dolů čáru, mezerník čáru skryje nebo ukáže; "
            "kliknutí na položku legendy také.</p>"
            "<p>Historie: %1<br>Jména u stolu: %2<br>Řádek souboru jmen „2026-03-01 2 Petr“ "
            "znamená, že od 1. 3. 2026 sedí na 2. místě Petr; # začíná poznámku.</p>")
            .arg(QDir::toNativeSeparators(cestaHistorie).toHtmlEscaped(),
                 QDir::toNativeSeparators(cestaJmen).toHtmlEscaped());
    QMessageBox okno(QMessageBox::NoIcon, QStringLiteral("Nápověda"), text, QMessageBox::Close,
                     this);
    okno.setAccessibleName(QStringLiteral("Nápověda"));
    okno.setTextFormat(Qt::RichText);
    okno.exec();
}

void OknoVýsledků::ukažOProgramu() {
    QMessageBox okno(QMessageBox::NoIcon, QStringLiteral("O programu"),
                     QStringLiteral("Dvojkar – výsledky %1\nVýsledky her Dvojkaru v čase: kdo se "
                                    "zlepšuje a kdo vyhrává.")
                         .arg(QApplication::applicationVersion()),
                     QMessageBox::Close, this);
    okno.setAccessibleName(QStringLiteral("O programu"));
    okno.exec();
}

void OknoVýsledků::zvolHru(int hra) {
    const int řádek = model->řádekHry(hra);
    if (řádek < 0) return;
    const QModelIndex index = model->index(řádek, 0);
    tabulka->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    tabulka->scrollTo(index);
}

void OknoVýsledků::otevřiDialogem() {
    const QString vybraný = QFileDialog::getOpenFileName(
        this, QStringLiteral("Otevřít historii"), QFileInfo(cestaHistorie).absolutePath(),
        QStringLiteral("Historie her (*.txt);;Všechny soubory (*)"));
    if (!vybraný.isEmpty()) otevři(vybraný);
}

QString OknoVýsledků::exportuj(const QString& cíl) const {
    // The history itself is never written to, under whatever name: the same
    // path, a link to it, it through a link, or another hard link of it.
    if (QFileInfo(cíl).absoluteFilePath() == cestaHistorie ||
        soubor::stavSouboru(cíl).stejnýSoubor(soubor::stavSouboru(cestaHistorie)))
        return QStringLiteral("Do souboru historie se export nezapisuje, zvolte jiný soubor.");
    // Written beside the target and put in its place whole, so that a failure
    // leaves an older export as it was.
    QSaveFile soubor(cíl);
    soubor.setDirectWriteFallback(false);
    const QByteArray csv = csvHer(historie->hry, *osoby);
    if (!soubor.open(QIODevice::WriteOnly) || soubor.write(csv) != csv.size() || !soubor.commit())
        return QStringLiteral("Soubor „") +
               QDir::toNativeSeparators(QFileInfo(cíl).absoluteFilePath()) +
               QStringLiteral("“ nelze zapsat: ") + soubor.errorString() + QLatin1Char('.');
    return {};
}

void OknoVýsledků::exportujDialogem() {
    const QString návrh = QFileInfo(cestaHistorie).absolutePath() + QStringLiteral("/") +
                          QFileInfo(cestaHistorie).completeBaseName() + QStringLiteral(".csv");
    const QString cíl = QFileDialog::getSaveFileName(this, QStringLiteral("Exportovat CSV"), návrh,
                                                     QStringLiteral("CSV (*.csv)"));
    if (cíl.isEmpty()) return;
    const QString chyba = exportuj(cíl);
    if (!chyba.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Export CSV"), chyba);
    else
        stav->setText(QStringLiteral("Export uložen do „") + QDir::toNativeSeparators(cíl) +
                      QStringLiteral("“."));
}

void OknoVýsledků::dragEnterEvent(QDragEnterEvent* e) {
    const QList<QUrl> adresy = e->mimeData()->urls();
    if (!adresy.isEmpty() && adresy.front().isLocalFile()) e->acceptProposedAction();
}

void OknoVýsledků::dropEvent(QDropEvent* e) {
    const QList<QUrl> adresy = e->mimeData()->urls();
    if (adresy.isEmpty() || !adresy.front().isLocalFile()) return;
    e->acceptProposedAction();
    otevři(adresy.front().toLocalFile());
}

} // namespace dvojkar
