// Hráči → Jména u stolu…: who sits in each seat from a date on, written to
// the names file as its lines; the history is never touched.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

#include "jmena.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace dvojkar {

// The lines to append for the names typed: one per seat whose name differs
// from who sat there on that date; an empty name adds nothing. The error for
// the user in chyba, and no lines, when a name cannot be written as a line.
QByteArray novéŘádkyJmen(const QDate& od, const std::vector<QString>& předtím,
                         const std::vector<QString>& nová, QString& chyba);

// Appends lines to the names file (made if it is not there), whole or not at
// all; the error for the user, empty when written.
QString připišJména(const QString& soubor, const QByteArray& řádky);

class DialogJmen : public QDialog {
public:
    // míst: the seats to offer (the most players any game had, at least 1).
    DialogJmen(const QString& soubor, const SouborJmen& jména, int míst, QWidget* rodič = nullptr);

    QDateEdit* datum() const { return odDne; }
    QLineEdit* jméno(int místo) const { return pole[size_t(místo)]; }
    QLabel* chyba() const { return textChyby; }
    // Writes the lines; false (and the reason shown) when it could not.
    bool ulož();

private:
    void vyplň();
    std::vector<QString> kdoSedí(const QDate& den) const;

    QString cestaJmen;
    SouborJmen přečtenáJména;
    QDateEdit* odDne;
    std::vector<QLineEdit*> pole;
    QLabel* textChyby;
};

} // namespace dvojkar
