#include "okno_vysledku.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "csv.h"
#include "graf.h"
#include "historie.h"
#include "hry.h"
#include "model_her.h"
#include "soubor.h"

namespace dvojkar {

namespace {

QString početně(qint64 n, const char* jedna, const char* dvěAžČtyři, const char* pět) {
    const char* tvar = n == 1 ? jedna : (n >= 2 && n <= 4) ? dvěAžČtyři : pět;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(tvar);
}

} // namespace

QString souborKZobrazení(const QString& zadaný) {
    if (!zadaný.isEmpty()) return QFileInfo(zadaný).absoluteFilePath();
    const QString jméno = QString::fromLatin1(SOUBOR_HISTORIE);
    if (QFileInfo::exists(jméno)) return QDir::current().absoluteFilePath(jméno);
    return QDir::home().absoluteFilePath(jméno);
}

OknoVýsledků::OknoVýsledků(QWidget* rodič)
    : QMainWindow(rodič), historie(std::make_shared<Historie>()) {
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Dvojkar – výsledky"));

    QMenu* nabídka = menuBar()->addMenu(QStringLiteral("&Soubor"));
    QAction* otevřít =
        nabídka->addAction(QStringLiteral("&Otevřít…"), this, &OknoVýsledků::otevřiDialogem);
    otevřít->setShortcut(QKeySequence::Open);
    QAction* export_ = nabídka->addAction(QStringLiteral("&Exportovat CSV…"), this,
                                          &OknoVýsledků::exportujDialogem);
    export_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* znovu =
        nabídka->addAction(QStringLiteral("&Znovu načíst"), this, &OknoVýsledků::načti);
    znovu->setShortcut(QKeySequence::Refresh);
    nabídka->addSeparator();
    QAction* konec = nabídka->addAction(QStringLiteral("&Konec"), this, &QWidget::close);
    konec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    auto* střed = new QWidget(this);
    auto* sloupec = new QVBoxLayout(střed);
    chyba_ = new QLabel(střed);
    chyba_->setWordWrap(true);
    chyba_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A screen reader reads the text itself as the label's name.
    chyba_->setAccessibleDescription(QStringLiteral("Chyba"));
    chyba_->setFocusPolicy(Qt::StrongFocus);
    chyba_->hide();
    sloupec->addWidget(chyba_);

    auto* dělič = new QSplitter(Qt::Vertical, střed);
    model = new ModelHer(this);
    tabulka = new QTableView(dělič);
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

    // The table, the summary with its period, the chart: one above the other,
    // each as wide as the window.
    auto* levá = new QWidget(dělič);
    auto* levýSloupec = new QVBoxLayout(levá);
    levýSloupec->setContentsMargins(0, 0, 0, 0);
    auto* řádekObdobí = new QHBoxLayout;
    auto* popisObdobí = new QLabel(QStringLiteral("&Období:"), levá);
    období = new QComboBox(levá);
    období->addItem(QStringLiteral("Celá historie"));
    období->addItem(QStringLiteral("Posledních 30 dní"));
    období->addItem(QStringLiteral("Posledních 7 dní"));
    období->setAccessibleName(QStringLiteral("Období souhrnu a grafu"));
    popisObdobí->setBuddy(období);
    řádekObdobí->addWidget(popisObdobí);
    řádekObdobí->addWidget(období);
    řádekObdobí->addStretch(1);
    levýSloupec->addLayout(řádekObdobí);
    souhrn_ = new QTableWidget(0, 8, levá);
    souhrn_->setHorizontalHeaderLabels(
        {QStringLiteral("Hráč"), QStringLiteral("Her"), QStringLiteral("Výher"),
         QStringLiteral("Remíz"), QStringLiteral("Body"), QStringLiteral("Pokusy"),
         QStringLiteral("Průměrná úspěšnost"), QStringLiteral("Nejlepší hra")});
    souhrn_->setAccessibleName(QStringLiteral("Souhrn podle hráčů"));
    souhrn_->setAccessibleDescription(
        QStringLiteral("Za zvolené období: hry, výhry, remízy, body, pokusy, průměrná úspěšnost "
                       "a nejlepší hra každého hráče; Enter vybere nejlepší hru."));
    souhrn_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    souhrn_->setSelectionBehavior(QAbstractItemView::SelectRows);
    souhrn_->setSelectionMode(QAbstractItemView::SingleSelection);
    souhrn_->setTabKeyNavigation(false);
    souhrn_->verticalHeader()->hide();
    souhrn_->verticalHeader()->setDefaultSectionSize(souhrn_->fontMetrics().height() + 6);
    levýSloupec->addWidget(souhrn_, 1);
    graf_ = new Graf(dělič);
    dělič->addWidget(tabulka);
    dělič->addWidget(levá);
    dělič->addWidget(graf_);
    dělič->setStretchFactor(0, 3);
    dělič->setStretchFactor(1, 1);
    dělič->setStretchFactor(2, 3);
    dělič->setChildrenCollapsible(false);
    sloupec->addWidget(dělič, 1);
    setCentralWidget(střed);

    stav = new QLabel(this);
    stav->setAccessibleDescription(QStringLiteral("Stav"));
    statusBar()->addWidget(stav, 1);
    přeskočené = new QPushButton(QStringLiteral("&Přeskočené řádky…"), this);
    přeskočené->hide();
    statusBar()->addPermanentWidget(přeskočené);
    connect(přeskočené, &QPushButton::clicked, this, &OknoVýsledků::ukažPřeskočené);

    // Room for the table's first columns, the summary and the chart, within the screen.
    const int em = fontMetrics().height();
    QSize velikost(em * 72, em * 46);
    if (const QScreen* obrazovka = screen())
        velikost = velikost.boundedTo(obrazovka->availableGeometry().size() * 0.9);
    resize(velikost);

    setTabOrder(tabulka, období);
    setTabOrder(období, souhrn_);
    setTabOrder(souhrn_, graf_);
    setTabOrder(graf_, přeskočené);

    connect(tabulka->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& nový) {
                graf_->zvolHru(nový.isValid() ? model->hraNaŘádku(nový.row()) : -1);
            });
    graf_->hraZvolena = [this](int hra) { zvolHru(hra); };
    connect(období, &QComboBox::currentIndexChanged, this, &OknoVýsledků::obnovSouhrn);
    connect(souhrn_, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* položka) {
        const QVariant hra = souhrn_->item(položka->row(), 7)->data(Qt::UserRole);
        if (hra.isValid()) zvolHru(hra.toInt());
    });

    sledování.přečteno = [this](bool celá) { použij(sledování.historie(), celá); };
}

OknoVýsledků::~OknoVýsledků() = default;

void OknoVýsledků::otevři(const QString& soubor) {
    soubor_ = QFileInfo(soubor).absoluteFilePath();
    setWindowTitle(QFileInfo(soubor_).fileName() + QStringLiteral(" – Dvojkar – výsledky"));
    setWindowFilePath(soubor_);
    poprvé = true;
    // Nothing of the file shown before stays under the new title.
    historie = std::make_shared<Historie>();
    model->nastav(historie);
    chyba_->hide();
    přeskočené->hide();
    obnovSouhrn();
    sledování.otevři(soubor_);
    ukažČtení();
}

void OknoVýsledků::načti() {
    sledování.načti();
    ukažČtení();
}

void OknoVýsledků::ukažČtení() {
    if (!sledování.čte()) return;
    stav->setText(QStringLiteral("Načítá se soubor historie (%1)…")
                      .arg(QLocale().formattedDataSize(QFileInfo(soubor_).size())));
}

void OknoVýsledků::použij(std::shared_ptr<const Historie> nová, bool celá) {
    // The chosen game is known by its line, which appending does not move.
    const QModelIndex aktuální = tabulka->selectionModel()->currentIndex();
    const int hraPředtím = aktuální.isValid() ? model->hraNaŘádku(aktuální.row()) : -1;
    const int64_t řádekPředtím =
        hraPředtím >= 0 ? historie->hry[size_t(hraPředtím)].řádek : int64_t{-1};

    historie = std::move(nová);
    if (celá)
        model->nastav(historie);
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

    if (historie->chyba.isEmpty()) {
        chyba_->hide();
    } else {
        chyba_->setText(historie->chyba);
        chyba_->show();
    }
    stav->setText(textStavu());
    přeskočené->setVisible(historie->přeskočenýchŘádků > 0);
    obnovSouhrn();
}

QString OknoVýsledků::textStavu() const {
    if (!historie->chyba.isEmpty()) return QStringLiteral("Soubor historie nelze přečíst.");
    QString text = QStringLiteral("Her v souboru: ") + QString::number(historie->hry.size()) +
                   QLatin1Char('.');
    const qint64 n = historie->přeskočenýchŘádků;
    if (n > 0)
        text += QStringLiteral(" Přeskočeno: ") +
                početně(n, "řádek, který není", "řádky, které nejsou", "řádků, které nejsou") +
                QStringLiteral(" součástí celého záznamu hry.");
    return text;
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

void OknoVýsledků::obnovSouhrn() {
    static const Období období_[] = {Období::Vše, Období::Dní30, Období::Dní7};
    const Období o = období_[std::clamp(období->currentIndex(), 0, 2)];
    std::vector<int> výběr = hryObdobí(historie->hry, o, QDateTime::currentDateTime());
    const std::vector<SouhrnHráče> řádky = souhrn(historie->hry, výběr);
    souhrn_->setRowCount(static_cast<int>(řádky.size()));
    for (int r = 0; r < static_cast<int>(řádky.size()); ++r) {
        const SouhrnHráče& s = řádky[size_t(r)];
        QString nejlepší = QStringLiteral("–");
        QVariant hra;
        if (s.nejlepší >= 0) {
            const ZáznamHry& h = historie->hry[size_t(s.nejlepší)];
            nejlepší = textÚspěšnosti(h.hráči[size_t(s.hráč - 1)]) + QStringLiteral(" (") +
                       textData(h) + QLatin1Char(')');
            hra = s.nejlepší;
        }
        const QString průměr = s.průměr < 0
                                   ? QStringLiteral("–")
                                   : QLocale().toString(s.průměr, 'f', 1) + QStringLiteral(" %");
        const QString buňky[] = {QStringLiteral("%1. hráč").arg(s.hráč),
                                 QString::number(s.her),
                                 QString::number(s.výher),
                                 QString::number(s.remíz),
                                 QString::number(s.body),
                                 QString::number(s.pokusy),
                                 průměr,
                                 nejlepší};
        for (int c = 0; c < 8; ++c) {
            auto* položka = new QTableWidgetItem(buňky[c]);
            if (c > 0 && c < 7) položka->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 7) položka->setData(Qt::UserRole, hra);
            souhrn_->setItem(r, c, položka);
        }
    }
    souhrn_->resizeColumnsToContents();
    // Every player's row in sight, none cut off.
    const int výška =
        souhrn_->horizontalHeader()->sizeHint().height() +
        std::max(1, souhrn_->rowCount()) * souhrn_->verticalHeader()->defaultSectionSize() +
        2 * souhrn_->frameWidth() + 2;
    souhrn_->setMinimumHeight(výška);
    souhrn_->setMaximumHeight(výška + souhrn_->horizontalScrollBar()->sizeHint().height());
    graf_->nastav(historie, std::move(výběr));
    const QModelIndex aktuální = tabulka->selectionModel()->currentIndex();
    graf_->zvolHru(aktuální.isValid() ? model->hraNaŘádku(aktuální.row()) : -1);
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
        this, QStringLiteral("Otevřít historii"), QFileInfo(soubor_).absolutePath(),
        QStringLiteral("Historie her (*.txt);;Všechny soubory (*)"));
    if (!vybraný.isEmpty()) otevři(vybraný);
}

QString OknoVýsledků::exportuj(const QString& cíl) const {
    // The history itself is never written to, under whatever name: the same
    // path, a link to it, it through a link, or another hard link of it.
    if (QFileInfo(cíl).absoluteFilePath() == soubor_ ||
        soubor::stavSouboru(cíl).stejnýSoubor(soubor::stavSouboru(soubor_)))
        return QStringLiteral("Do souboru historie se export nezapisuje, zvolte jiný soubor.");
    // Written beside the target and put in its place whole, so that a failure
    // leaves an older export as it was.
    QSaveFile soubor(cíl);
    soubor.setDirectWriteFallback(false);
    const QByteArray csv = csvHer(historie->hry);
    if (!soubor.open(QIODevice::WriteOnly) || soubor.write(csv) != csv.size() || !soubor.commit())
        return QStringLiteral("Soubor „") + QFileInfo(cíl).absoluteFilePath() +
               QStringLiteral("“ nelze zapsat: ") + soubor.errorString() + QLatin1Char('.');
    return {};
}

void OknoVýsledků::exportujDialogem() {
    const QString návrh = QFileInfo(soubor_).absolutePath() + QStringLiteral("/") +
                          QFileInfo(soubor_).completeBaseName() + QStringLiteral(".csv");
    const QString cíl = QFileDialog::getSaveFileName(this, QStringLiteral("Exportovat CSV"), návrh,
                                                     QStringLiteral("CSV (*.csv)"));
    if (cíl.isEmpty()) return;
    const QString chyba = exportuj(cíl);
    if (!chyba.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Export CSV"), chyba);
    else
        stav->setText(QStringLiteral("Export uložen do „") + cíl + QStringLiteral("“."));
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
