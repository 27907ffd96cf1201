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
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pisma.h"
#include "pocty.h"
#include "radky.h"
#include "vitezove.h"
#include "zapis_na_pozadi.h"

namespace dvojkar {

namespace {

// How long the warning that a write did not finish stays up at the end.
constexpr int UKÁZAT_NA_KONCI = 10000;
// With a screen reader listening: how long after the window's activation
// the warning comes, and how long it waits for the activation at most.
constexpr qint64 ČEKÁNÍ_NA_AKTIVACI = 1000;
constexpr qint64 ODKLAD_PRO_ČTEČKU = 1000;

QString textUpozornění(bool zapsáno) {
    return zapsáno ? QStringLiteral("Výsledky hry se zapsaly do historie, ale s potížemi.")
                   : QStringLiteral("Výsledky hry se nepodařilo uložit do historie.");
}

// The game ends while a history write still stands after the wait: the block
// is most likely lost with the process. Said on standard error, and in a
// window where one can still be shown (for a limited time: the end of the
// game must not hang on it).
void ohlašNedokončenýZápis(const QString& soubor) {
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
    zapišNaPozadí(
        QDateTime::currentDateTime(), místní,
        oddělovačSouboru == oddělovač ? řádky : řádkyVýsledků(m, oddělovačSouboru),
        QFileInfo(soubor).absoluteFilePath(),
        [sem, rodič](const ZápisHistorie& zápis) {
            if (sem)
                sem->zápisDoběhl(zápis);
            else if (rodič && !zápis.chyba.isEmpty())
                // The evaluation has been closed: the main window gets the warning.
                otevřiUpozornění(rodič, zápis)->setAttribute(Qt::WA_DeleteOnClose);
        },
        ohlašNedokončenýZápis);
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
