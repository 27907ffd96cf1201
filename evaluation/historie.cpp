#include "historie.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dvojkar {

namespace {

// Not an errno: the name is taken by something that is not a regular file.
constexpr int NENÍ_SOUBOR = -1;

// The reasons this file usually fails with, in Czech; any other one as the
// system words it.
QString důvod(int číslo) {
    switch (číslo) {
    case NENÍ_SOUBOR:
    case ENXIO:
        return QStringLiteral("není to obyčejný soubor");
    case EACCES:
        return QStringLiteral("přístup odepřen");
    case EROFS:
        return QStringLiteral("systém souborů je jen pro čtení");
    case EISDIR:
        return QStringLiteral("je to adresář");
    case ENOENT:
        return QStringLiteral("soubor nebo adresář neexistuje");
    case ENOSPC:
        return QStringLiteral("na disku není volné místo");
    case EDQUOT:
        return QStringLiteral("byla překročena disková kvóta");
    case EFBIG:
        return QStringLiteral("soubor by překročil největší povolenou velikost");
    case EIO:
        return QStringLiteral("chyba vstupu a výstupu");
    default:
        return QString::fromLocal8Bit(std::strerror(číslo));
    }
}

QString jménoSouboru(const QString& soubor) {
    // Put together, not through arg(): the path may hold %1 or %2 of its own.
    return QStringLiteral("„") + QFileInfo(soubor).absoluteFilePath() + QStringLiteral("“");
}

ZápisHistorie selhání(QString zpráva) {
    return ZápisHistorie{false, std::move(zpráva)};
}

// One arg() call for all pieces, so no piece is scanned for markers again.
ZápisHistorie selhání(const QString& vzor, const QString& soubor, int číslo) {
    return selhání(vzor.arg(jménoSouboru(soubor), důvod(číslo)));
}

bool vWindows1250(const QString& text) {
    QStringEncoder kodér("windows-1250");
    if (!kodér.isValid()) return false;
    // encode() converts only when its result becomes a QByteArray.
    const QByteArray bajty = kodér.encode(text);
    return !kodér.hasError();
}

// A write past the file-size limit would kill the process with SIGXFSZ; while
// this lives it fails with EFBIG instead, as it does for a full quota.
class BezSignáluVelikosti {
public:
    BezSignáluVelikosti() {
        struct sigaction nová {};
        nová.sa_handler = SIG_IGN;
        sigemptyset(&nová.sa_mask);
        nastaveno = ::sigaction(SIGXFSZ, &nová, &původní) == 0;
    }
    ~BezSignáluVelikosti() {
        if (nastaveno) ::sigaction(SIGXFSZ, &původní, nullptr);
    }
    BezSignáluVelikosti(const BezSignáluVelikosti&) = delete;
    BezSignáluVelikosti& operator=(const BezSignáluVelikosti&) = delete;

private:
    struct sigaction původní {};
    bool nastaveno = false;
};

// Another copy of the game appending at the same moment takes the same lock,
// so looking at the file's end, writing and taking a short write back are one
// step for both. Nothing else has to honour it; the wait is short and bounded,
// and without the lock the block is still written in one call.
class ZámekSouboru {
public:
    explicit ZámekSouboru(int fd) : fd(fd) {
        for (int pokus = 0; pokus < 250; ++pokus) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                zamčeno = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            const timespec chvíle{0, 2'000'000};
            ::nanosleep(&chvíle, nullptr);
        }
    }
    ~ZámekSouboru() {
        if (zamčeno) ::flock(fd, LOCK_UN);
    }
    ZámekSouboru(const ZámekSouboru&) = delete;
    ZámekSouboru& operator=(const ZámekSouboru&) = delete;

private:
    int fd;
    bool zamčeno = false;
};

// What must go before a block so that it starts on a line of its own: nothing
// after a line end, otherwise the missing part of CR LF.
QByteArray předBlokem(int fd, bool čitelný) {
    struct stat st {};
    if (!čitelný || ::fstat(fd, &st) != 0 || st.st_size == 0) return {};
    char konec[2] = {};
    const off_t od = st.st_size >= 2 ? st.st_size - 2 : 0;
    const ssize_t n = ::pread(fd, konec, static_cast<size_t>(st.st_size - od), od);
    if (n <= 0) return {};
    const char poslední = konec[n - 1];
    if (poslední == '\n') return {};
    if (poslední == '\r') return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

int otevři(const QByteArray& cesta, int režim) {
    int fd;
    do {
        fd = ::open(cesta.constData(),
                    režim | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// At exactly midnight the date line holds the date alone.
bool oPůlnoci(const QTime& čas) {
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
    if (vWindows1250(text) && vWindows1250(místní.toString(QTime(1, 0), QLocale::ShortFormat)) &&
        vWindows1250(místní.toString(QTime(13, 0), QLocale::ShortFormat)))
        return text;
    const QLocale c = QLocale::c();
    QString číselně = c.toString(kdy.date(), QStringLiteral("yyyy-MM-dd"));
    if (!oPůlnoci(kdy.time())) číselně += c.toString(kdy.time(), QStringLiteral(" HH:mm"));
    return číselně;
}

std::string oddělovačHistorie(const QLocale& místní) {
    const QString oddělovač = místní.decimalPoint();
    if (!oddělovač.isEmpty() && vWindows1250(oddělovač)) return oddělovač.toStdString();
    return ".";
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
    const QString neotevřen = QStringLiteral("Soubor historie %1 nelze otevřít: %2.");
    const QByteArray cesta = QFile::encodeName(soubor);
    const BezSignáluVelikosti bezSignálu;

    // A name taken by a FIFO, a device or a socket is not even opened: that
    // could wait for a reader or do something to the device. (A symlink to a
    // regular file is fine.) The check after opening settles it.
    struct stat st {};
    if (::stat(cesta.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return selhání(neotevřen, soubor, S_ISDIR(st.st_mode) ? EISDIR : NENÍ_SOUBOR);

    // Read access only serves to look at the file's last bytes; a file the
    // player may only write to is still appended to.
    bool čitelný = true;
    int fd = otevři(cesta, O_RDWR);
    if (fd < 0 && errno == EACCES) {
        čitelný = false;
        fd = otevři(cesta, O_WRONLY);
    }
    if (fd < 0) return selhání(neotevřen, soubor, errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int číslo = S_ISDIR(st.st_mode) ? EISDIR : NENÍ_SOUBOR;
        ::close(fd);
        return selhání(neotevřen, soubor, číslo);
    }
    const int příznaky = ::fcntl(fd, F_GETFL);
    if (příznaky >= 0) ::fcntl(fd, F_SETFL, příznaky & ~O_NONBLOCK);

    QString chyba;
    {
        const ZámekSouboru zámek(fd);
        const QByteArray bajty = předBlokem(fd, čitelný) + blok;

        // One call for the whole block: with O_APPEND the kernel puts it at the
        // end in one piece. A second call for a remainder could land after
        // another game's block, so a short write is a failure, not something
        // to finish.
        ssize_t zapsáno;
        do {
            zapsáno = ::write(fd, bajty.constData(), static_cast<size_t>(bajty.size()));
        } while (zapsáno < 0 && errno == EINTR);
        if (zapsáno < 0) {
            chyba = QStringLiteral("Do souboru historie %1 nelze zapsat: %2.")
                        .arg(jménoSouboru(soubor), důvod(errno));
        } else if (zapsáno != bajty.size()) {
            // The offset stands just after what this call wrote. If that is
            // still the end of the file, the torn block is cut off again.
            const off_t konec = ::lseek(fd, 0, SEEK_CUR);
            struct stat teď {};
            const bool odebráno = konec >= zapsáno && ::fstat(fd, &teď) == 0 &&
                                  teď.st_size == konec && ::ftruncate(fd, konec - zapsáno) == 0;
            chyba = QStringLiteral("Do souboru historie %1 se zapsala jen část výsledků (%2 z %3 "
                                   "bajtů), nejspíš je plný disk nebo soubor dosáhl největší "
                                   "povolené velikosti. %4")
                        .arg(jménoSouboru(soubor), QString::number(zapsáno),
                             QString::number(bajty.size()),
                             odebráno ? QStringLiteral("Zapsaná část se odebrala, z této hry se "
                                                       "neuložilo nic.")
                                      : QStringLiteral("Zapsanou část nešlo odebrat, v souboru "
                                                       "zůstal neúplný záznam."));
        }
    }
    if (!chyba.isEmpty()) {
        ::close(fd);
        return selhání(chyba);
    }
    if (::fsync(fd) != 0) {
        const int číslo = errno;
        ::close(fd);
        return selhání(QStringLiteral("Soubor historie %1 nelze uložit na disk: %2."), soubor,
                       číslo);
    }
    if (::close(fd) != 0 && errno != EINTR)
        return selhání(QStringLiteral("Soubor historie %1 nelze zavřít: %2."), soubor, errno);
    return {true, {}};
}

ZápisHistorie zapišHistorii(const QDateTime& kdy, const QLocale& místní,
                            const std::vector<std::string>& řádky, const QString& soubor) {
    const BlokHistorie blok = blokHistorie(datumHistorie(kdy, místní), řádky);
    if (!blok.chyba.isEmpty()) {
        return selhání(QStringLiteral("Do souboru historie %1 nelze zapsat: %2")
                           .arg(jménoSouboru(soubor), blok.chyba));
    }
    return připišDoHistorie(blok.bajty, soubor);
}

} // namespace dvojkar
