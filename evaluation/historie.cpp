#include "historie.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dvojkar {

namespace {

QString důvod(int číslo) {
    return QString::fromLocal8Bit(std::strerror(číslo));
}

QString jménoSouboru(const QString& soubor) {
    return QStringLiteral("„%1“").arg(QFileInfo(soubor).absoluteFilePath());
}

ZápisHistorie selhání(QString zpráva) {
    return ZápisHistorie{false, std::move(zpráva)};
}

} // namespace

QString řádekData(const QDateTime& kdy, const QLocale& místní) {
    QString text = místní.toString(kdy.date(), QLocale::ShortFormat);
    const QTime čas = kdy.time();
    if (čas.hour() != 0 || čas.minute() != 0 || čas.second() != 0) {
        text += QLatin1Char(' ');
        text += místní.toString(čas, QLocale::ShortFormat);
    }
    return text;
}

BlokHistorie blokHistorie(const QString& datum, const std::vector<std::string>& řádky) {
    const QLatin1String konecŘádku("\r\n");
    QString text = datum + konecŘádku;
    for (const std::string& řádek : řádky) {
        text += QString::fromUtf8(řádek.data(), static_cast<qsizetype>(řádek.size()));
        text += konecŘádku;
    }
    QStringEncoder kodér("windows-1250");
    if (!kodér.isValid()) return {{}, QStringLiteral("Kódování Windows-1250 není k dispozici.")};
    QByteArray bajty = kodér.encode(text);
    if (kodér.hasError())
        return {{}, QStringLiteral("Text výsledků nelze zapsat v kódování Windows-1250.")};
    return {std::move(bajty), {}};
}

ZápisHistorie připišDoHistorie(const QByteArray& blok, const QString& soubor) {
    const QByteArray cesta = QFile::encodeName(soubor);
    int fd;
    do {
        fd = ::open(cesta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return selhání(QStringLiteral("Soubor historie %1 nelze otevřít: %2.")
                           .arg(jménoSouboru(soubor), důvod(errno)));
    }

    // One call for the whole block: with O_APPEND the kernel puts it at the end
    // in one piece. A second call for a remainder could land after another
    // game's block, so a short write is a failure, not something to finish.
    ssize_t zapsáno;
    do {
        zapsáno = ::write(fd, blok.constData(), static_cast<size_t>(blok.size()));
    } while (zapsáno < 0 && errno == EINTR);
    if (zapsáno < 0) {
        const int číslo = errno;
        ::close(fd);
        return selhání(QStringLiteral("Do souboru historie %1 nelze zapsat: %2.")
                           .arg(jménoSouboru(soubor), důvod(číslo)));
    }
    if (zapsáno != blok.size()) {
        ::close(fd);
        return selhání(QStringLiteral("Do souboru historie %1 se zapsala jen část výsledků "
                                      "(%2 z %3 bajtů), nejspíš je plný disk.")
                           .arg(jménoSouboru(soubor))
                           .arg(zapsáno)
                           .arg(blok.size()));
    }
    if (::fsync(fd) != 0) {
        const int číslo = errno;
        ::close(fd);
        return selhání(QStringLiteral("Soubor historie %1 nelze uložit na disk: %2.")
                           .arg(jménoSouboru(soubor), důvod(číslo)));
    }
    if (::close(fd) != 0 && errno != EINTR) {
        return selhání(QStringLiteral("Soubor historie %1 nelze zavřít: %2.")
                           .arg(jménoSouboru(soubor), důvod(errno)));
    }
    return {true, {}};
}

ZápisHistorie zapišHistorii(const QDateTime& kdy, const QLocale& místní,
                            const std::vector<std::string>& řádky, const QString& soubor) {
    const BlokHistorie blok = blokHistorie(řádekData(kdy, místní), řádky);
    if (!blok.chyba.isEmpty()) {
        return selhání(QStringLiteral("Do souboru historie %1 nelze zapsat: %2")
                           .arg(jménoSouboru(soubor), blok.chyba));
    }
    return připišDoHistorie(blok.bajty, soubor);
}

} // namespace dvojkar
