/*
 * Turns the text of a names file into dated seatings and answers who sat in each seat of a game.
 * The contents are split into lines and each line is checked by itself: a bad one leaves only its
 * number, and a file that cannot be read leaves a message. From the good lines the constructor of
 * Lidé numbers the people and builds a list per seat, ascending by date. osobyHry() searches those
 * lists by halving, so they must stay sorted.
 */
#include "jmena.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringList>

#include <algorithm>

namespace dvojkar {

namespace {

// Only a space or a tab ends the date or the seat; another Unicode space in that place makes the
// line bad.
bool mezera(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// One line without its end; false for a bad one. A blank or comment line is
// good and leaves u.místo at 0.
bool řádekJmen(QByteArrayView bajty, Usazení& u) {
    // Stateless makes a UTF-8 sequence cut off at the end of the line an error too, instead of one
    // waiting for more bytes.
    QStringDecoder dekodér(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = dekodér.decode(bajty);
    if (dekodér.hasError()) return false;
    // Cut before anything is checked, so a name cannot contain "#": "2026-03-01 2 Petr # host"
    // gives "Petr".
    if (const qsizetype mříž = text.indexOf(QLatin1Char('#')); mříž >= 0) text.truncate(mříž);
    text = text.trimmed();
    if (text.isEmpty()) return true;
    // The date: exactly yyyy-MM-dd.
    if (text.size() < 10) return false;
    const QDate od = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // The length is tested before text[10] is read, since a line may end right after its date.
    if (!od.isValid() || text.size() == 10 || !mezera(text[10])) return false;
    qsizetype i = 10;
    while (i < text.size() && mezera(text[i])) ++i;
    // The seat: 1 to 10.
    const qsizetype začátek = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    // At most two digits, so toInt() cannot overflow: "02" is seat 2, "002" is a bad line.
    if (i == začátek || i - začátek > 2 || i == text.size() || !mezera(text[i])) return false;
    const int místo = text.mid(začátek, i - začátek).toInt();
    if (místo < 1 || místo > 10) return false;
    // The name: the rest, with its inner spaces.
    const QString jméno = text.mid(i).trimmed();
    if (jméno.isEmpty() || jméno.size() > NEJDELŠÍ_JMÉNO) return false;
    for (QChar c : jméno)
        if (c.category() == QChar::Other_Control) return false;
    // u is written only here, once the whole line has passed, so a blank or bad line leaves it as
    // the caller made it.
    u = {od, místo, jméno};
    return true;
}

} // namespace

SouborJmen čtiJména(QByteArrayView obsah) {
    SouborJmen s;
    if (obsah.startsWith("\xEF\xBB\xBF")) obsah = obsah.sliced(3);
    int64_t číslo = 0;
    while (!obsah.isEmpty()) {
        ++číslo;
        // A last line without a line break is read like the others, and a break at the very end
        // starts no further line. Blank lines and comments count in the numbering.
        const qsizetype konec = obsah.indexOf('\n');
        QByteArrayView řádek = konec < 0 ? obsah : obsah.first(konec);
        obsah = konec < 0 ? QByteArrayView() : obsah.sliced(konec + 1);
        if (řádek.endsWith('\r')) řádek.chop(1);
        Usazení u;
        if (!řádekJmen(řádek, u))
            s.chybné.push_back(číslo);
        else if (u.místo > 0)
            s.řádky.push_back(std::move(u));
    }
    return s;
}

SouborJmen čtiSouborJmen(const QString& cesta) {
    QFile f(cesta);
    if (!f.exists()) return {};
    // A names file is a few lines; anything past this is no names file.
    constexpr qint64 NEJVÍC = qint64(1) << 20;
    SouborJmen s;
    if (!f.open(QIODevice::ReadOnly)) {
        s.chyba = QStringLiteral("Soubor jmen „%1“ nelze přečíst: %2.")
                      .arg(QDir::toNativeSeparators(cesta), f.errorString());
        return s;
    }
    // One byte more than the limit is asked for, which tells a file of exactly 1 MiB from a larger
    // one without reading the rest.
    const QByteArray obsah = f.read(NEJVÍC + 1);
    if (obsah.size() > NEJVÍC) {
        s.chyba = QStringLiteral("Soubor jmen „%1“ je větší než 1 MiB, nečte se.")
                      .arg(QDir::toNativeSeparators(cesta));
        return s;
    }
    return čtiJména(obsah);
}

QString souborJmenU(const QString& historie) {
    return QFileInfo(historie).absoluteDir().absoluteFilePath(QString::fromLatin1(SOUBOR_JMEN));
}

Lidé::Lidé(const SouborJmen& soubor) {
    QHash<QString, int> čísla;
    for (const Usazení& u : soubor.řádky) {
        if (čísla.contains(u.jméno)) continue;
        čísla.insert(u.jméno, static_cast<int>(jména.size()));
        jména.push_back(u.jméno);
    }
    // Taken before the seats are appended, because this count divides names from seats: with 3
    // names, persons 0 to 2 are names and 3 to 12 the seats.
    početJmen = static_cast<int>(jména.size());
    for (int m = 1; m <= 10; ++m) jména.push_back(QStringLiteral("%1. hráč").arg(m));
    for (const Usazení& u : soubor.řádky) {
        // Seats count from 1 in the file and from 0 here; a number outside 1 to 10 would index
        // past the array, and řádekJmen() lets none through.
        std::vector<Od>& m = místa[size_t(u.místo - 1)];
        // A later line for the same seat and date wins.
        const auto it = std::find_if(m.begin(), m.end(), [&](const Od& o) { return o.od == u.od; });
        if (it != m.end())
            it->osoba = čísla.value(u.jméno);
        else
            m.push_back({u.od, čísla.value(u.jméno)});
    }
    // No date occurs twice in one seat's list, so the order is definite although std::sort is not
    // stable.
    for (auto& m : místa)
        std::sort(m.begin(), m.end(), [](const Od& a, const Od& b) { return a.od < b.od; });
}

std::array<int, 10> Lidé::osobyHry(const ZáznamHry& hra) const {
    std::array<int, 10> kdo{};
    const QDate den = hra.čitelnéDatum() ? hra.kdy.date() : QDate();
    for (int m = 0; m < 10; ++m) {
        kdo[size_t(m)] = osobaMísta(m);
        // The seat itself stays the answer for an unreadable date and for seats beyond the game's
        // players.
        if (!den.isValid() || m >= hra.početHráčů) continue;
        const std::vector<Od>& řada = místa[size_t(m)];
        // The last line on or before the game's day.
        const auto it = std::upper_bound(řada.begin(), řada.end(), den,
                                         [](const QDate& d, const Od& o) { return d < o.od; });
        // With lines from 1 March and 1 June, a game of 1 March or 15 April finds June and steps
        // back to March; a game of February finds the beginning and keeps the seat.
        if (it == řada.begin()) continue;
        const int osoba = std::prev(it)->osoba;
        bool už = false;
        for (int d = 0; d < m; ++d) už = už || kdo[size_t(d)] == osoba;
        if (!už) kdo[size_t(m)] = osoba;
    }
    return kdo;
}

QStringList Lidé::známáJména() const {
    QStringList s;
    for (int i = 0; i < početJmen; ++i) s << jména[size_t(i)];
    return s;
}

} // namespace dvojkar
