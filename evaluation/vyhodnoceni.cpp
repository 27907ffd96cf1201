#include "vyhodnoceni.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pisma.h"
#include "pocty.h"
#include "radky.h"
#include "vitezove.h"
#ifdef Q_OS_WASM
#include "zapis_prohlizec.h"
#endif

namespace dvojkar {

namespace {

// How long the application waits at its end for history writes still running.
constexpr int ČEKÁNÍ_NA_KONCI = 5000;
// How long the warning that a write did not finish stays up at the end.
constexpr int UKÁZAT_NA_KONCI = 10000;
// With a screen reader listening: how long after the window's activation
// the warning comes, and how long it waits for the activation at most.
constexpr qint64 ČEKÁNÍ_NA_AKTIVACI = 1000;
constexpr qint64 ODKLAD_PRO_ČTEČKU = 1000;

// The history writes running in the background, shared with their threads.
// Blocks go to the file one at a time, in the order the games ended. Never
// destroyed: a thread stuck on a dead disk may outlive everything else.
struct Zápisy {
    std::mutex zámek;
    std::condition_variable změna;
    int běží = 0;
    std::uint64_t další = 0;  // the number the next write gets
    std::uint64_t naŘadě = 0; // the number of the write that may go to the file
    QObject* příjemce = nullptr;
    QString soubor; // the file of the latest write
};

Zápisy& zápisy() {
    static Zápisy* const z = new Zápisy;
    return *z;
}

// Lives on the window's thread as a child of the application; the outcomes
// are delivered through it, and none once the application is gone.
class Příjemce : public QObject {
public:
    using QObject::QObject;
    ~Příjemce() override {
        const std::lock_guard hlídač(zápisy().zámek);
        zápisy().příjemce = nullptr;
    }
};

void ohlašNedokončenýZápis();

// Appends the block on a thread of its own and hands the outcome to `hotovo`
// on the window's thread.
void zapišNaPozadí(QDateTime kdy, QLocale místní, std::vector<std::string> řádky, QString soubor,
                   std::function<void(const ZápisHistorie&)> hotovo) {
#ifdef Q_OS_WASM
    // No threads in the browser.
    web::zapišHistorii(std::move(kdy), std::move(místní), std::move(řádky), std::move(soubor),
                       std::move(hotovo));
    return;
#endif
    Zápisy& z = zápisy();
    std::uint64_t pořadí;
    {
        const std::lock_guard hlídač(z.zámek);
        if (!z.příjemce && QCoreApplication::instance()) {
            z.příjemce = new Příjemce(QCoreApplication::instance());
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             z.příjemce, [] {
                                 if (!Vyhodnocení::počkejNaZápisy(ČEKÁNÍ_NA_KONCI))
                                     ohlašNedokončenýZápis();
                             });
        }
        ++z.běží;
        pořadí = z.další++;
        z.soubor = soubor;
    }
    std::thread([=, hotovo = std::move(hotovo), řádky = std::move(řádky)]() mutable {
        Zápisy& z = zápisy();
        {
            std::unique_lock hlídač(z.zámek);
            z.změna.wait(hlídač, [&] { return z.naŘadě == pořadí; });
        }
        const ZápisHistorie zápis = zapišHistorii(kdy, místní, řádky, soubor);
        const std::lock_guard hlídač(z.zámek);
        ++z.naŘadě;
        if (z.příjemce)
            QMetaObject::invokeMethod(
                z.příjemce, [hotovo = std::move(hotovo), zápis] { hotovo(zápis); },
                Qt::QueuedConnection);
        else
            hotovo = nullptr;
        --z.běží;
        z.změna.notify_all();
    }).detach();
}

QString textUpozornění(bool zapsáno) {
    return zapsáno ? QStringLiteral("Výsledky hry se zapsaly do historie, ale s potížemi.")
                   : QStringLiteral("Výsledky hry se nepodařilo uložit do historie.");
}

// The game ends while a history write still stands after the wait: the block
// is most likely lost with the process. Said on standard error, and in a
// window where one can still be shown (for a limited time: the end of the
// game must not hang on it).
void ohlašNedokončenýZápis() {
    QString soubor;
    {
        const std::lock_guard hlídač(zápisy().zámek);
        soubor = zápisy().soubor;
    }
    const QString text = textUpozornění(false);
    const QString důvod = QStringLiteral("Zápis do souboru historie „%1“ neskončil do %2 s od "
                                         "konce hry; hra končí bez něj.")
                              .arg(soubor)
                              .arg(ČEKÁNÍ_NA_KONCI / 1000);
    const QByteArray zpráva = (text + QLatin1Char('\n') + důvod + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(zpráva.constData(), 1, static_cast<size_t>(zpráva.size()), stderr);
    std::fflush(stderr);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return;
    QMessageBox okno(QMessageBox::Warning, QStringLiteral("Vyhodnocení"), text, QMessageBox::Ok);
    okno.setInformativeText(důvod);
    okno.setTextFormat(Qt::PlainText);
    for (QLabel* popisek : okno.findChildren<QLabel*>()) popisek->setTextFormat(Qt::PlainText);
    okno.button(QMessageBox::Ok)->setText(QStringLiteral("Zavřít"));
    QTimer::singleShot(UKÁZAT_NA_KONCI, &okno, &QMessageBox::accept);
    okno.exec();
}

// The warning placed by the window system over the window it belongs to, as
// its transient, the way the evaluation itself is placed: QDialog would move
// it over that window's position, which is still the corner of the screen
// while the evaluation is being mapped.
class Upozornění : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        const bool posunuto = testAttribute(Qt::WA_Moved);
        setAttribute(Qt::WA_Moved, true);
        QMessageBox::showEvent(event);
        setAttribute(Qt::WA_Moved, posunuto);
    }
};

// "1 bod", "3 body", "12 bodů".
QString bodů(int n) {
    return početně(n, "bod", "body", "bodů");
}

// "1 pokus", "3 pokusy", "50 pokusů".
QString pokusů(int n) {
    return početně(n, "pokus", "pokusy", "pokusů");
}

// The warning over `nad`, shown as soon as it is made: its transient,
// modal to it, raised and holding the focus, so that it is seen in front of
// it whatever window manager there is, and a screen reader reads it as the
// window that became active.
QMessageBox* otevřiUpozornění(QWidget* nad, const ZápisHistorie& zápis) {
    auto* okno = new Upozornění(QMessageBox::Warning, QStringLiteral("Vyhodnocení"),
                                textUpozornění(zápis.zapsáno), QMessageBox::Ok, nad);
    okno->setInformativeText(zápis.chyba);
    // The reason holds paths and system texts: shown as they are, never as markup.
    okno->setTextFormat(Qt::PlainText);
    for (QLabel* popisek : okno->findChildren<QLabel*>()) popisek->setTextFormat(Qt::PlainText);
    okno->button(QMessageBox::Ok)->setText(QStringLiteral("Zavřít"));
    okno->setWindowModality(Qt::WindowModal);
    okno->show();
    okno->raise();
    okno->activateWindow();
    return okno;
}

} // namespace

QString větaNávodu() {
    return QStringLiteral("Řádky výsledků projdou šipky nahoru a dolů, Enter začne novou hru.");
}

QString větaVítěze(const Modul& m) {
    const int hráčů = std::clamp<int>(m.počet_hráčů, 1, MAX_HRÁČŮ);
    if (hráčů == 1)
        return QStringLiteral("Konec hry: %1, %2.").arg(bodů(m.body[0]), pokusů(m.pokusy[0]));
    const Vítězové v = dvojkar::vítězové(m);
    QStringList vítězové;
    int nejvíc = 0;
    for (int i = 0; i < hráčů; ++i) {
        if (!v.je(i)) continue;
        vítězové << QString::number(i + 1);
        nejvíc = m.body[i];
    }
    if (vítězové.size() == 1)
        return QStringLiteral("Vítěz: hráč %1, %2.").arg(vítězové[0], bodů(nejvíc));
    const QString poslední = vítězové.takeLast();
    return QStringLiteral("Nerozhodně: hráči %1 a %2, každý %3.")
        .arg(vítězové.join(QStringLiteral(", ")), poslední, bodů(nejvíc));
}

Vyhodnocení::Vyhodnocení(const Modul& m, QWidget* parent, const QString& soubor) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vyhodnocení"));
    // A dialog shows its parent's icon only while it has none of its own; make
    // it the main window's even if someone sets one here later.
    if (parent) setWindowIcon(parent->window()->windowIcon());
    setFont(písmoOkna(11, false));
    resize(315, 201);

    Výpis = new QListWidget(this);
    Výpis->setObjectName(QStringLiteral("Výpis"));
    Výpis->setGeometry(8, 8, 297, 147);

    Ok = new QPushButton(QStringLiteral("Ok"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setGeometry(120, 168, 73, 25);
    Ok->setFont(písmoOkna(11, true)); // 8.25 pt at 96 dpi
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(Výpis, Ok);

    const QLocale místní = QLocale::system();
    const std::string oddělovač = místní.decimalPoint().toStdString();
    const std::vector<std::string> řádky = řádkyVýsledků(m, oddělovač);
    // A screen reader gets the winner and how to walk the lines when the
    // list takes the focus, then each line as the player moves to it.
    const QStringList popis{větaVítěze(m), větaNávodu()};
    for (const std::string& řádek : řádky)
        Výpis->addItem(QString::fromUtf8(řádek.data(), static_cast<qsizetype>(řádek.size())));
    Výpis->setAccessibleName(QStringLiteral("Výsledky hry"));
    Výpis->setAccessibleDescription(popis.join(QLatin1Char('\n')));

    // The file holds only what Windows-1250 can: its separator may be a point
    // where the list shows the locale's own. The name is made absolute here,
    // where the game's working directory is the one it means.
    const std::string oddělovačSouboru = oddělovačHistorie(místní);
    QPointer<Vyhodnocení> sem(this);
    QPointer<QWidget> rodič(parent);
    zapišNaPozadí(QDateTime::currentDateTime(), místní,
                  oddělovačSouboru == oddělovač ? řádky : řádkyVýsledků(m, oddělovačSouboru),
                  QFileInfo(soubor).absoluteFilePath(), [sem, rodič](const ZápisHistorie& zápis) {
                      if (sem)
                          sem->zápisDoběhl(zápis);
                      else if (rodič && !zápis.chyba.isEmpty())
                          // The evaluation has been closed: the main window gets the warning.
                          otevřiUpozornění(rodič, zápis)->setAttribute(Qt::WA_DeleteOnClose);
                  });
}

bool Vyhodnocení::počkejNaZápisy(int ms) {
    Zápisy& z = zápisy();
    std::unique_lock hlídač(z.zámek);
    return z.změna.wait_for(hlídač, std::chrono::milliseconds(ms), [&] { return z.běží == 0; });
}

void Vyhodnocení::zápisDoběhl(const ZápisHistorie& zápis) {
    zápisSkončil = true;
    historieZapsána = zápis.zapsáno;
    chybaHistorie = zápis.chyba;
    if (chybaHistorie.isEmpty()) return;
    if (isVisible()) {
        upozorni();
        return;
    }
    // Closed already: the main window gets the warning. Not on screen yet:
    // the warning follows once the window is.
    if (ukázáno && parentWidget())
        otevřiUpozornění(parentWidget(), zápis)->setAttribute(Qt::WA_DeleteOnClose);
}

void Vyhodnocení::reject() {
    accept();
}

void Vyhodnocení::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // no cancel button: Esc does nothing here
        return;
    }
    QDialog::keyPressEvent(event);
}

void Vyhodnocení::showEvent(QShowEvent* event) {
    // Not QDialog's: it would move the window over the main one, which the
    // window system takes for a position the user chose. As a transient of
    // the main window it is placed where the platform places dialogs.
    QWidget::showEvent(event);
    ukázáno = true;
    odUkázání.start();
    if (!chybaHistorie.isEmpty() && !upozornění)
        QTimer::singleShot(0, this, [this] { upozorni(); });
}

void Vyhodnocení::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || odAktivace.isValid())
        return;
    odAktivace.start();
    if (!chybaHistorie.isEmpty() && !upozornění)
        // Once the activation is done and the focus is in the window.
        QTimer::singleShot(0, this, [this] { upozorni(); });
}

// Whenever the failure becomes known and the window is up: at once. With a
// screen reader listening, no sooner than a second after the window became
// active (or, if nobody activates it, a moment more after it was shown):
// the reader has taken up the results by then, and reads the warning after
// them when it becomes the active window.
void Vyhodnocení::upozorni() {
    if (upozornění || chybaHistorie.isEmpty() || !isVisible()) return;
    const qint64 zbývá = !QAccessible::isActive() ? 0
                         : odAktivace.isValid()
                             ? ODKLAD_PRO_ČTEČKU - odAktivace.elapsed()
                             : ČEKÁNÍ_NA_AKTIVACI + ODKLAD_PRO_ČTEČKU - odUkázání.elapsed();
    if (zbývá > 0) {
        QTimer::singleShot(static_cast<int>(zbývá), this, [this] { upozorni(); });
        return;
    }
    upozornění = otevřiUpozornění(this, {historieZapsána, chybaHistorie});
    // Closed, by Zavřít, Enter or Esc: the keys are on the results' Ok
    // again once the window has the focus back, which the window manager
    // gives it as the warning's transient parent.
    connect(upozornění, &QDialog::finished, this, [this] { Ok->setFocus(Qt::OtherFocusReason); });
}

} // namespace dvojkar
