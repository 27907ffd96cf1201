/*
 * Lets the user set who sits in each seat from a chosen day and appends the changes to the names
 * file. The fields are filled from kdoSedí, which replays the rows read earlier up to that day,
 * and are refilled when the date changes. On saving, ulož compares the fields with that same
 * answer, novéŘádkyJmen turns the differences into checked lines, and připišJména writes them. An
 * error text passed back through these steps keeps the dialog open; an empty one means success.
 */
#include "dialog_jmen.h"

#include <QCompleter>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace dvojkar {

// Spaces are trimmed and collapsed before comparing, so a name retyped with extra blanks makes no
// line. Seat index 0 with "  Eva " from 18 December 2026 gives "2026-12-18 1 Eva".
QByteArray novéŘádkyJmen(const QDate& od, const std::vector<QString>& předtím,
                         const std::vector<QString>& nová, QString& chyba) {
    QByteArray řádky;
    chyba.clear();
    for (size_t m = 0; m < nová.size() && m < 10; ++m) {
        const QString jméno = nová[m].simplified();
        // A seat beyond the end of předtím has no earlier name, so whatever is typed there counts
        // as new.
        if (jméno.isEmpty() || (m < předtím.size() && předtím[m] == jméno)) continue;
        const QByteArray řádek = od.toString(Qt::ISODate).toUtf8() + ' ' +
                                 QByteArray::number(qulonglong(m + 1)) + ' ' + jméno.toUtf8();
        // Only what the file reads back as the same line.
        const SouborJmen zpět = čtiJména(řádek);
        // The parser itself is the judge: a line it rejects, splits or reads back with another
        // name is refused here, before it can reach the file.
        if (zpět.řádky.size() != 1 || zpět.řádky[0].jméno != jméno) {
            chyba = QStringLiteral("Jméno na %1. místě nejde zapsat: nejvýš %2 znaků, bez znaku #.")
                        .arg(m + 1)
                        .arg(NEJDELŠÍ_JMÉNO);
            // Lines already built for earlier seats are dropped too, so one bad name means nothing
            // is written.
            return {};
        }
        řádky += řádek + '\n';
    }
    return řádky;
}

// The whole old content is read and written back with the new lines at its end, because QSaveFile
// replaces the file instead of extending it.
QString připišJména(const QString& soubor, const QByteArray& řádky) {
    QByteArray obsah;
    QFile starý(soubor);
    if (starý.exists()) {
        if (!starý.open(QIODevice::ReadOnly))
            return QStringLiteral("Soubor jmen „%1“ nelze přečíst: %2.")
                .arg(QDir::toNativeSeparators(soubor), starý.errorString());
        obsah = starý.readAll();
        starý.close();
        // Without this, a last line left without its newline would run together with the first new
        // one.
        if (!obsah.isEmpty() && !obsah.endsWith('\n')) obsah += '\n';
    }
    obsah += řádky;
    QSaveFile nový(soubor);
    // The order matters: commit comes last and is skipped after a failed open or short write,
    // which leaves the old file as it was.
    if (!nový.open(QIODevice::WriteOnly) || nový.write(obsah) != obsah.size() || !nový.commit())
        return QStringLiteral("Soubor jmen „%1“ nelze zapsat: %2.")
            .arg(QDir::toNativeSeparators(soubor), nový.errorString());
    return {};
}

DialogJmen::DialogJmen(const QString& soubor, const SouborJmen& jména, int míst, QWidget* rodič)
    : QDialog(rodič), cestaJmen(soubor), přečtenáJména(jména) {
    setWindowTitle(QStringLiteral("Jména u stolu"));
    setAccessibleName(QStringLiteral("Jména u stolu"));
    auto* sloupec = new QVBoxLayout(this);
    auto* popis = new QLabel(QStringLiteral("Kdo sedí na kterém místě od zvoleného dne. Zapíše se "
                                            "do souboru „%1“.")
                                 .arg(QDir::toNativeSeparators(soubor)),
                             this);
    popis->setWordWrap(true);
    sloupec->addWidget(popis);
    auto* formulář = new QFormLayout;
    odDne = new QDateEdit(QDate::currentDate(), this);
    odDne->setCalendarPopup(true);
    odDne->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    odDne->setAccessibleName(QStringLiteral("Od dne"));
    formulář->addRow(QStringLiteral("&Od dne:"), odDne);
    const Lidé lidé(jména);
    auto* návrhy = new QCompleter(lidé.známáJména(), this);
    návrhy->setCaseSensitivity(Qt::CaseInsensitive);
    // At least one field and at most ten, the same limit as in novéŘádkyJmen.
    for (int m = 0; m < std::clamp(míst, 1, 10); ++m) {
        auto* políčko = new QLineEdit(this);
        políčko->setCompleter(návrhy);
        políčko->setMaxLength(NEJDELŠÍ_JMÉNO);
        políčko->setAccessibleName(QStringLiteral("%1. místo").arg(m + 1));
        formulář->addRow(QStringLiteral("&%1. místo:").arg(m + 1), políčko);
        pole.push_back(políčko);
    }
    sloupec->addLayout(formulář);
    textChyby = new QLabel(this);
    textChyby->setWordWrap(true);
    textChyby->hide();
    sloupec->addWidget(textChyby);
    auto* tlačítka = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    tlačítka->button(QDialogButtonBox::Save)->setText(QStringLiteral("&Uložit"));
    tlačítka->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Zrušit"));
    sloupec->addWidget(tlačítka);
    // The dialog closes only once saving succeeded; otherwise it stays with the typed names and
    // the reason.
    connect(tlačítka, &QDialogButtonBox::accepted, this, [this] {
        if (ulož()) accept();
    });
    connect(tlačítka, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(odDne, &QDateEdit::dateChanged, this, &DialogJmen::vyplň);
    vyplň();
}

// For each seat the row with the latest date not after den wins, and of rows with the same date
// the later one in the file. Rows from 1 and 10 May give the first on 9 May and the second from 10
// May on.
std::vector<QString> DialogJmen::kdoSedí(const QDate& den) const {
    std::vector<QString> kdo(pole.size());
    std::vector<QDate> odKdy(pole.size());
    for (const Usazení& u : přečtenáJména.řádky) {
        // A seat number of 0 wraps round to a huge index and is skipped by the range check below.
        const size_t m = size_t(u.místo - 1);
        if (m >= kdo.size() || u.od > den || (odKdy[m].isValid() && u.od < odKdy[m])) continue;
        odKdy[m] = u.od;
        kdo[m] = u.jméno;
    }
    return kdo;
}

void DialogJmen::vyplň() {
    const std::vector<QString> kdo = kdoSedí(odDne->date());
    for (size_t m = 0; m < pole.size(); ++m) pole[m]->setText(kdo[m]);
}

bool DialogJmen::ulož() {
    std::vector<QString> nová;
    for (QLineEdit* p : pole) nová.push_back(p->text());
    QString chyba;
    const QByteArray řádky = novéŘádkyJmen(odDne->date(), kdoSedí(odDne->date()), nová, chyba);
    // With nothing changed the file is not touched, and that still counts as success.
    if (chyba.isEmpty() && !řádky.isEmpty()) chyba = připišJména(cestaJmen, řádky);
    textChyby->setText(chyba);
    textChyby->setAccessibleName(chyba);
    textChyby->setVisible(!chyba.isEmpty());
    return chyba.isEmpty();
}

} // namespace dvojkar
