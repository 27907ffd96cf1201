// Appending to the history file with POSIX calls.
#include "soubor_posix.h"
#include "soubor.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dvojkar::soubor {

namespace {

// A write past the file-size limit would kill the process with SIGXFSZ; while
// this lives the signal is held back for this thread alone, so the write
// fails with EFBIG, as it does for a full quota, and one the write raised is
// taken off again. Other threads and the program's own handling of the signal
// are left as they are, so any program may append from any thread.
class BezSignáluVelikosti {
public:
    BezSignáluVelikosti() {
        sigemptyset(&jen);
        sigaddset(&jen, SIGXFSZ);
        nastaveno = ::pthread_sigmask(SIG_BLOCK, &jen, &původní) == 0;
    }
    ~BezSignáluVelikosti() {
        if (!nastaveno) return;
        sigset_t čeká;
        if (::sigpending(&čeká) == 0 && sigismember(&čeká, SIGXFSZ) == 1) {
            const timespec hned{0, 0};
            while (::sigtimedwait(&jen, nullptr, &hned) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &původní, nullptr);
    }
    BezSignáluVelikosti(const BezSignáluVelikosti&) = delete;
    BezSignáluVelikosti& operator=(const BezSignáluVelikosti&) = delete;

private:
    sigset_t jen{};
    sigset_t původní{};
    bool nastaveno = false;
};

void zastav(Zastávka kde) {
    if (zastávka) zastávka(kde);
}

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
            zastav(Zastávka::ZámekObsazen);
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

// What must go before the block. A file the player may write but not read
// has an end no one can look at: nothing goes before the block then, since a
// line end added blindly would leave an empty line after every whole block,
// and the caller is told the end went unchecked.
QByteArray předBlokem(int fd, bool čitelný, bool& neověřen) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return {};
    neověřen = !čitelný;
    if (!čitelný) return {};
    char konec[2] = {};
    const off_t od = st.st_size >= 2 ? st.st_size - 2 : 0;
    const ssize_t n = ::pread(fd, konec, static_cast<size_t>(st.st_size - od), od);
    if (n <= 0) {
        neověřen = true;
        return {};
    }
    return doplněníŘádku(konec, n);
}

int otevři(const QByteArray& cesta, int režim) {
    int fd;
    do {
        fd = ::open(cesta.constData(),
                    režim | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Připsání neotevřen(int chyba) {
    Připsání p;
    p.stav = Připsání::Stav::Neotevřen;
    p.chyba = chyba;
    return p;
}

} // namespace

void (*zastávka)(Zastávka) = nullptr;

Příčina příčina(int číslo) {
    switch (číslo) {
    case NENÍ_SOUBOR:
    case ENXIO:
    case ENODEV:
        return Příčina::NeníSoubor;
    case JE_ADRESÁŘ:
    case EISDIR:
        return Příčina::JeAdresář;
    case EACCES:
        return Příčina::PřístupOdepřen;
    case EPERM:
        return Příčina::OperaceZakázána;
    case EROFS:
        return Příčina::JenProČtení;
    case ENOENT:
        return Příčina::Neexistuje;
    case ENOTDIR:
        return Příčina::NeníAdresář;
    case ENOSPC:
        return Příčina::PlnýDisk;
    case EDQUOT:
        return Příčina::Kvóta;
    case EFBIG:
    case EOVERFLOW:
        return Příčina::PřílišVelký;
    case EIO:
        return Příčina::ChybaZařízení;
    case ENAMETOOLONG:
        return Příčina::DlouhéJméno;
    case EILSEQ:
        return Příčina::NeplatnéJméno;
    case ELOOP:
        return Příčina::SmyčkaOdkazů;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return Příčina::Obsazený;
    case EMFILE:
    case ENFILE:
        return Příčina::MnohoSouborů;
    case ENOMEM:
        return Příčina::MáloPaměti;
    case ESTALE:
    case ETIMEDOUT:
    case ENOTCONN:
    case EHOSTDOWN:
        return Příčina::NedostupnýSíťovýSoubor;
    case EXDEV:
        return Příčina::JinýSystémSouborů;
    case EINTR:
        return Příčina::Přerušeno;
    default:
        return Příčina::Neznámá;
    }
}

QString textSystému(int číslo) {
    return QString::fromLocal8Bit(std::strerror(číslo));
}

Připsání připiš(const QString& soubor, const QByteArray& blok) {
    const QByteArray cesta = QFile::encodeName(soubor);
    const BezSignáluVelikosti bezSignálu;

    // Opening never waits: O_NONBLOCK keeps a FIFO with no reader (or a
    // device) from holding the open, and whatever the name turns out to be
    // is looked at through the descriptor before anything is written to it.
    // (A symlink to a regular file is fine.) Read access only serves to look
    // at the file's last bytes; a file the player may only write to is still
    // appended to.
    bool čitelný = true;
    int fd = otevři(cesta, O_RDWR);
    if (fd < 0 && errno == EACCES) {
        čitelný = false;
        fd = otevři(cesta, O_WRONLY);
    }
    if (fd < 0) return neotevřen(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int číslo = S_ISDIR(st.st_mode) ? JE_ADRESÁŘ : NENÍ_SOUBOR;
        ::close(fd);
        return neotevřen(číslo);
    }
    const int příznaky = ::fcntl(fd, F_GETFL);
    if (příznaky >= 0) ::fcntl(fd, F_SETFL, příznaky & ~O_NONBLOCK);

    Připsání výsledek;
    {
        const ZámekSouboru zámek(fd);
        const QByteArray bajty = předBlokem(fd, čitelný, výsledek.konecNeověřen) + blok;

        // One call for the whole block: with O_APPEND the kernel puts it at the
        // end in one piece. A second call for a remainder could land after
        // another game's block, so a short write is a failure, not something
        // to finish.
        ssize_t zapsáno;
        do {
            zapsáno = ::write(fd, bajty.constData(), static_cast<size_t>(bajty.size()));
        } while (zapsáno < 0 && errno == EINTR);
        if (zapsáno < 0) {
            výsledek.stav = Připsání::Stav::Nezapsán;
            výsledek.chyba = errno;
        } else if (zapsáno != bajty.size()) {
            // The offset stands just after what this call wrote. If that is
            // still the end of the file, the torn block is cut off again;
            // anything appended after it (by a program that does not take
            // the lock) is left alone, and the torn part with it.
            const off_t konec = ::lseek(fd, 0, SEEK_CUR);
            zastav(Zastávka::PoKrátkémZápisu);
            struct stat teď {};
            výsledek.stav = Připsání::Stav::Částečně;
            výsledek.zapsáno = zapsáno;
            výsledek.celkem = bajty.size();
            const bool naKonci = konec >= zapsáno && ::fstat(fd, &teď) == 0 && teď.st_size == konec;
            if (naKonci) zastav(Zastávka::PředOdebráním);
            výsledek.odebráno = naKonci && ::ftruncate(fd, konec - zapsáno) == 0;
        }
    }
    if (výsledek.stav != Připsání::Stav::Zapsáno) {
        ::close(fd);
        return výsledek;
    }
    if (::fsync(fd) != 0) {
        výsledek.stav = Připsání::Stav::Neuložen;
        výsledek.chyba = errno;
        ::close(fd);
        return výsledek;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        výsledek.stav = Připsání::Stav::Nezavřen;
        výsledek.chyba = errno;
    }
    return výsledek;
}

namespace {

StavSouboru zeStat(const struct stat& st) {
    StavSouboru s;
    s.existuje = true;
    s.zařízení = static_cast<quint64>(st.st_dev);
    s.číslo = static_cast<quint64>(st.st_ino);
    s.velikost = static_cast<qint64>(st.st_size);
    s.změna = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.změnaUzlu = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    s.druh = static_cast<quint32>(st.st_mode);
    return s;
}

} // namespace

StavSouboru stavSouboru(const QString& soubor) {
    struct stat st {};
    if (::stat(QFile::encodeName(soubor).constData(), &st) != 0) return {};
    return zeStat(st);
}

int čti(const QString& soubor, const std::function<bool(QByteArrayView)>& kus, qint64 od,
        StavSouboru* otevřený) {
    const QByteArray cesta = QFile::encodeName(soubor);
    struct stat st {};
    if (::stat(cesta.constData(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? JE_ADRESÁŘ : NENÍ_SOUBOR;
    zastav(Zastávka::PředOtevřenímKČtení);
    int fd;
    do {
        fd = ::open(cesta.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    // The name may have changed hands between the two looks.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int číslo = S_ISDIR(st.st_mode) ? JE_ADRESÁŘ : NENÍ_SOUBOR;
        ::close(fd);
        return číslo;
    }
    if (otevřený) *otevřený = zeStat(st);
    const int příznaky = ::fcntl(fd, F_GETFL);
    if (příznaky >= 0) ::fcntl(fd, F_SETFL, příznaky & ~O_NONBLOCK);
    std::vector<char> kousek(size_t{1} << 20);
    off_t kde = static_cast<off_t>(od);
    for (;;) {
        const ssize_t n = ::pread(fd, kousek.data(), kousek.size(), kde);
        if (n > 0) kde += n;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int číslo = errno;
            ::close(fd);
            return číslo;
        }
        if (n == 0 || !kus(QByteArrayView(kousek.data(), n))) break;
    }
    ::close(fd);
    return 0;
}

} // namespace dvojkar::soubor
