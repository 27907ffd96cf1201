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

#ifdef _WIN32
#include <QDir>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "csv.h"
#include "graf.h"
#include "historie.h"
#include "hry.h"
#include "kde_historie.h"
#include "model_her.h"

namespace dvojkar {

namespace {

#ifdef _WIN32
// Size, times of change and identity of the file: a new otisk means a new
// read. Opened for no access at all, so no one else's sharing is disturbed.
QByteArray otiskSouboru(const QString& soubor) {
    const HANDLE h = ::CreateFileW(QDir::toNativeSeparators(soubor).toStdWString().c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return QByteArrayLiteral("-");
    BY_HANDLE_FILE_INFORMATION i{};
    const BOOL ok = ::GetFileInformationByHandle(h, &i);
    ::CloseHandle(h);
    if (!ok) return QByteArrayLiteral("-");
    const auto číslo = [](DWORD horní, DWORD dolní) {
        return QByteArray::number((qulonglong(horní) << 32) | dolní);
    };
    return číslo(i.nFileSizeHigh, i.nFileSizeLow) + ' ' + číslo(i.nFileIndexHigh, i.nFileIndexLow) +
           ' ' + QByteArray::number(uint(i.dwVolumeSerialNumber)) + ' ' +
           číslo(i.ftLastWriteTime.dwHighDateTime, i.ftLastWriteTime.dwLowDateTime) + ' ' +
           číslo(i.ftCreationTime.dwHighDateTime, i.ftCreationTime.dwLowDateTime) + ' ' +
           QByteArray::number(uint(i.dwFileAttributes));
}
#else
// Size, time of change and identity of the file: a new otisk means a new read.
QByteArray otiskSouboru(const QString& soubor) {
    struct stat st {};
    if (::stat(QFile::encodeName(soubor).constData(), &st) != 0) return QByteArrayLiteral("-");
    return QByteArray::number(qlonglong(st.st_size)) + ' ' +
           QByteArray::number(qlonglong(st.st_ino)) + ' ' +
           QByteArray::number(qlonglong(st.st_dev)) + ' ' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' ' +
           QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_ctim.tv_nsec)) + ' ' +
           QByteArray::number(uint(st.st_mode));
}
#endif

QString početně(qint64 n, const char* jedna, const char* dvěAžČtyři, const char* pět) {
    const char* tvar = n == 1 ? jedna : (n >= 2 && n <= 4) ? dvěAžČtyři : pět;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(tvar);
}

} // namespace

QString souborKZobrazení(const QString& zadaný) {
    if (!zadaný.isEmpty()) return QFileInfo(zadaný).absoluteFilePath();
    return najdiHistorii(místaHistorie());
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
    chyba_->setAccessibleName(QStringLiteral("Chyba"));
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
    stav->setAccessibleName(QStringLiteral("Stav"));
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

    // A change seen by the watch is read a moment later, when the writer is done.
    odklad.setSingleShot(true);
    odklad.setInterval(100);
    connect(&odklad, &QTimer::timeout, this, &OknoVýsledků::zkontroluj);
    connect(&hlídač, &QFileSystemWatcher::fileChanged, this, [this] { odklad.start(); });
    connect(&hlídač, &QFileSystemWatcher::directoryChanged, this, [this] { odklad.start(); });
    kontrola.setInterval(KONTROLA_MS);
    connect(&kontrola, &QTimer::timeout, this, &OknoVýsledků::zkontroluj);
}

OknoVýsledků::~OknoVýsledků() {
    zastavČtení();
}

void OknoVýsledků::zastavČtení() {
    if (zrušit) zrušit->store(true);
    if (čtení.joinable()) čtení.join();
    zrušit.reset();
}

void OknoVýsledků::otevři(const QString& soubor) {
    soubor_ = QFileInfo(soubor).absoluteFilePath();
    setWindowTitle(QFileInfo(soubor_).fileName() + QStringLiteral(" – Dvojkar – výsledky"));
    setWindowFilePath(soubor_);
    if (!hlídač.files().isEmpty()) hlídač.removePaths(hlídač.files());
    if (!hlídač.directories().isEmpty()) hlídač.removePaths(hlídač.directories());
    const QString adresář = QFileInfo(soubor_).absolutePath();
    if (QFileInfo(adresář).isDir()) hlídač.addPath(adresář);
    poprvé = true;
    načti();
    kontrola.start();
}

void OknoVýsledků::zkontroluj() {
    if (soubor_.isEmpty()) return;
    if (otiskSouboru(soubor_) != otisk) načti();
}

void OknoVýsledků::načti() {
    if (soubor_.isEmpty()) return;
    otisk = otiskSouboru(soubor_);
    // The watch on the file itself is lost when the file is replaced or first made.
    if (QFileInfo(soubor_).isFile() && !hlídač.files().contains(soubor_)) hlídač.addPath(soubor_);

    zastavČtení();
    const qint64 velikost = QFileInfo(soubor_).size();
    if (velikost < VELKÝ_SOUBOR) {
        použij(std::make_shared<Historie>(čtiSouborHistorie(soubor_)));
        return;
    }
    // The window stays alive meanwhile; the result comes back as an event,
    // unless another read has started since.
    if (poprvé) {
        // Nothing of the file shown before stays under the new title.
        historie = std::make_shared<Historie>();
        model->nastav(historie);
        chyba_->hide();
        přeskočené->hide();
        obnovSouhrn();
    }
    zrušit = std::make_shared<std::atomic<bool>>(false);
    const quint64 tato = ++generace;
    přečteno = false;
    stav->setText(QStringLiteral("Načítá se soubor historie (%1)…")
                      .arg(QLocale().formattedDataSize(velikost)));
    čtení = std::thread([this, cesta = soubor_, z = zrušit, tato] {
        auto nová = std::make_shared<Historie>(čtiSouborHistorie(cesta, z.get()));
        if (z->load()) return;
        QMetaObject::invokeMethod(
            this,
            [this, nová, tato] {
                if (tato != generace) return;
                přečteno = true;
                použij(nová);
            },
            Qt::QueuedConnection);
    });
}

void OknoVýsledků::použij(std::shared_ptr<const Historie> nová) {
    // The chosen game is known by its line, which appending does not move.
    const QModelIndex aktuální = tabulka->selectionModel()->currentIndex();
    const int hraPředtím = aktuální.isValid() ? model->hraNaŘádku(aktuální.row()) : -1;
    const int64_t řádekPředtím =
        hraPředtím >= 0 ? historie->hry[size_t(hraPředtím)].řádek : int64_t{-1};

    historie = std::move(nová);
    model->nastav(historie);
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
    QSaveFile soubor(cíl);
    const QByteArray csv = csvHer(historie->hry);
    if (!soubor.open(QIODevice::WriteOnly) || soubor.write(csv) != csv.size() || !soubor.commit())
        return QStringLiteral("Soubor „") +
               QDir::toNativeSeparators(QFileInfo(cíl).absoluteFilePath()) +
               QStringLiteral("“ nelze zapsat: ") + soubor.errorString() + QLatin1Char('.');
    return {};
}

void OknoVýsledků::exportujDialogem() {
    const QString návrh = QFileInfo(soubor_).absolutePath() + QStringLiteral("/") +
                          QFileInfo(soubor_).completeBaseName() + QStringLiteral(".csv");
    const QString cíl = QFileDialog::getSaveFileName(this, QStringLiteral("Exportovat CSV"), návrh,
                                                     QStringLiteral("CSV (*.csv)"));
    if (cíl.isEmpty()) return;
    // The history itself is never written to.
    if (QFileInfo(cíl).absoluteFilePath() == soubor_) {
        QMessageBox::warning(this, QStringLiteral("Export CSV"),
                             QStringLiteral("Do souboru historie se export nezapisuje, zvolte "
                                            "jiný soubor."));
        return;
    }
    const QString chyba = exportuj(cíl);
    if (!chyba.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Export CSV"), chyba);
    else
        statusBar()->showMessage(
            QStringLiteral("Export uložen do „%1“.").arg(QDir::toNativeSeparators(cíl)), 5000);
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
