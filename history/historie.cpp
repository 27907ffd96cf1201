/*
 * Turns the result lines of a game into one Windows-1250 block, appends it to the history file and
 * words the outcome in Czech for the player. zapišHistorii chooses the date line, has the block
 * built and passes it to připišDoHistorie; text that cannot be encoded ends the call before the
 * file is touched. The writing itself is done by soubor::připiš, whose state is then translated
 * into ZápisHistorie. There zapsáno and chyba are separate answers: a block that is in the file
 * may still come with a warning.
 */
#include "historie.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "kodovani.h"
#include "soubor.h"

namespace dvojkar {

namespace {

// A relative name, such as the default SOUBOR_HISTORIE, is resolved against the working directory,
// so the player sees the full path.
QString jménoSouboru(const QString& soubor) {
    // Put together, not through arg(): the path may hold %1 or %2 of its own.
    // With the platform's separators: backslashes on Windows.
    return QStringLiteral("„") + QDir::toNativeSeparators(QFileInfo(soubor).absoluteFilePath()) +
           QStringLiteral("“");
}

ZápisHistorie selhání(QString zpráva) {
    return ZápisHistorie{false, std::move(zpráva)};
}

// One arg() call for all pieces, so no piece is scanned for markers again.
ZápisHistorie selhání(const QString& vzor, const QString& soubor, int číslo) {
    return selhání(vzor.arg(jménoSouboru(soubor), soubor::důvod(číslo)));
}

// At exactly midnight the date line holds the date alone.
bool oPůlnoci(const QTime& čas) {
    // Milliseconds do not count: 00:00:00.500 is midnight, 00:00:30 is not, even where the short
    // format shows no seconds.
    return čas.hour() == 0 && čas.minute() == 0 && čas.second() == 0;
}

} // namespace

QString řádekData(const QDateTime& kdy, const QLocale& místní) {
    QString text = místní.toString(kdy.date(), QLocale::ShortFormat);
    const QTime čas = kdy.time();
    if (!oPůlnoci(čas)) {
        text += QLatin1Char(' ');
        text += místní.toString(čas, QLocale::ShortFormat);
    }
    return text;
}

QString datumHistorie(const QDateTime& kdy, const QLocale& místní) {
    // The choice is the locale's, not the moment's: a Greek midnight, with no
    // "μ.μ." in it, is numeric like the rest of the day.
    const QString text = řádekData(kdy, místní);
    // 01:00 and 13:00 bring out both the morning and the afternoon mark of a 12-hour format. If
    // either cannot be encoded, the whole day goes numeric, so a locale does not switch formats
    // between games.
    if (vWindows1250(text) && vWindows1250(místní.toString(QTime(1, 0), QLocale::ShortFormat)) &&
        vWindows1250(místní.toString(QTime(13, 0), QLocale::ShortFormat)))
        return text;
    // The C locale writes ASCII digits, which Windows-1250 can hold whatever místní is.
    const QLocale c = QLocale::c();
    QString číselně = c.toString(kdy.date(), QStringLiteral("yyyy-MM-dd"));
    // The format brings its own leading space and drops the seconds: 13:05:40 adds " 13:05", and
    // 00:00:30 still adds " 00:00".
    if (!oPůlnoci(kdy.time())) číselně += c.toString(kdy.time(), QStringLiteral(" HH:mm"));
    return číselně;
}

std::string oddělovačHistorie(const QLocale& místní) {
    const QString oddělovač = místní.decimalPoint();
    // Tested against Windows-1250 but returned as UTF-8, which blokHistorie expects of its lines.
    // The Arabic "٫" has no byte there and gives way to the point.
    if (!oddělovač.isEmpty() && vWindows1250(oddělovač)) return oddělovač.toStdString();
    return ".";
}

// The lines must come without ends of their own. Two of them give three CR LF in all, the date's
// included; with none the block is the date line alone.
BlokHistorie blokHistorie(const QString& datum, const std::vector<std::string>& řádky) {
    const QLatin1String konecŘádku("\r\n");
    QString text = datum + konecŘádku;
    for (const std::string& řádek : řádky) {
        text += QString::fromUtf8(řádek.data(), static_cast<qsizetype>(řádek.size()));
        text += konecŘádku;
    }
    // The text is converted as a whole, so one character without a byte rejects the entire block
    // rather than leaving a gap in it.
    std::optional<QByteArray> bajty = doWindows1250(text);
    if (!bajty) return {{}, QStringLiteral("Text výsledků nelze zapsat v kódování Windows-1250.")};
    return {std::move(*bajty), {}};
}

// Neuložen and Nezavřen still give zapsáno true: the whole block is in the file, and a caller that
// tried again on their account would put it there twice.
ZápisHistorie připišDoHistorie(const QByteArray& blok, const QString& soubor) {
    using Stav = soubor::Připsání::Stav;
    const soubor::Připsání p = soubor::připiš(soubor, blok);
    // The block is in the file: what is wrong beside that, if anything.
    const auto zapsán = [&](QString výhrada) {
        // Two reservations can meet, as when syncing fails on a file that cannot be read; they are
        // joined by "; a ", so each is a fragment without a full stop.
        QStringList výhrady;
        if (!výhrada.isEmpty()) výhrady << výhrada;
        if (p.konecNeověřen)
            výhrady << QStringLiteral("soubor nelze číst, a tak nešlo ověřit, že jeho poslední "
                                      "řádek byl ukončený: nebyl-li, záznam této hry na něj "
                                      "navazuje");
        if (výhrady.isEmpty()) return ZápisHistorie{true, {}};
        return ZápisHistorie{true, QStringLiteral("Výsledky jsou v souboru historie ") +
                                       jménoSouboru(soubor) + QStringLiteral(", ale ") +
                                       výhrady.join(QStringLiteral("; a ")) + QLatin1Char('.')};
    };
    switch (p.stav) {
    case Stav::Zapsáno:
        // chyba may still be filled here, by konecNeověřen.
        return zapsán({});
    case Stav::Neotevřen:
        return selhání(QStringLiteral("Soubor historie %1 nelze otevřít: %2."), soubor, p.chyba);
    case Stav::Nezapsán:
        return selhání(QStringLiteral("Do souboru historie %1 nelze zapsat: %2."), soubor, p.chyba);
    // A short write carries no error code on POSIX (p.chyba is 0), so the message names the likely
    // causes instead of calling důvod().
    case Stav::Částečně:
        return selhání(QStringLiteral("Do souboru historie %1 se zapsala jen část výsledků (%2 z "
                                      "%3 bajtů), nejspíš je plný disk nebo soubor dosáhl "
                                      "největší povolené velikosti. %4")
                           .arg(jménoSouboru(soubor), QString::number(p.zapsáno),
                                QString::number(p.celkem),
                                p.odebráno ? QStringLiteral("Zapsaná část se odebrala, z této hry "
                                                            "se neuložilo nic.")
                                           : QStringLiteral("Zapsanou část nešlo odebrat, v "
                                                            "souboru zůstal neúplný záznam.")));
    case Stav::Neuložen:
        return zapsán(QStringLiteral("nemusí být uložené na disku: ") + soubor::důvod(p.chyba));
    case Stav::Nezavřen:
        return zapsán(QStringLiteral("soubor nelze zavřít: ") + soubor::důvod(p.chyba));
    }
    return selhání(QStringLiteral("Soubor historie ") + jménoSouboru(soubor) +
                   QStringLiteral(" nelze zapsat."));
}

ZápisHistorie zapišHistorii(const QDateTime& kdy, const QLocale& místní,
                            const std::vector<std::string>& řádky, const QString& soubor) {
    const BlokHistorie blok = blokHistorie(datumHistorie(kdy, místní), řádky);
    if (!blok.chyba.isEmpty()) {
        // No full stop follows %2, because blok.chyba is already a whole sentence.
        return selhání(QStringLiteral("Do souboru historie %1 nelze zapsat: %2")
                           .arg(jménoSouboru(soubor), blok.chyba));
    }
    return připišDoHistorie(blok.bajty, soubor);
}

} // namespace dvojkar
