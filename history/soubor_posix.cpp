// Appending to the history file with POSIX calls.
#include "soubor_posix.h"
#include "soubor.h"
#include "soubor_spolecne.h"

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

// The writers' lock: flock(), which another copy of the game takes too.
PokusOZámek zkusZámek(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return PokusOZámek::Zamčeno;
    if (errno != EWOULDBLOCK && errno != EINTR) return PokusOZámek::Selhalo;
    zastav(Zastávka::ZámekObsazen);
    return PokusOZámek::Obsazeno;
}

qint64 velikost(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

int otevři(const QByteArray& cesta, int režim) {
    int fd;
    do {
        fd = ::open(cesta.constData(),
                    režim | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What stands at an open descriptor that is not a regular file: a directory
// or anything else; 0 for a regular file.
int neníSoubor(int fd, struct stat& st) {
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? JE_ADRESÁŘ : NENÍ_SOUBOR;
}

// Opening may not wait (O_NONBLOCK); once it is known to be a regular file,
// the descriptor's reads and writes may.
void čekejDál(int fd) {
    const int příznaky = ::fcntl(fd, F_GETFL);
    if (příznaky >= 0) ::fcntl(fd, F_SETFL, příznaky & ~O_NONBLOCK);
}

// Opens the name for appending: the descriptor of a regular file, or -1 with
// the reason in chyba. Opening never waits: O_NONBLOCK keeps a FIFO with no
// reader (or a device) from holding the open, and whatever the name turns out
// to be is looked at through the descriptor before anything is written to it.
// (A symlink to a regular file is fine.) Read access only serves to look at
// the file's last bytes; a file the player may only write to is still
// appended to, with čitelný false.
int otevřiKPřipsání(const QByteArray& cesta, bool& čitelný, int& chyba) {
    čitelný = true;
    int fd = otevři(cesta, O_RDWR);
    if (fd < 0 && errno == EACCES) {
        čitelný = false;
        fd = otevři(cesta, O_WRONLY);
    }
    if (fd < 0) {
        chyba = errno;
        return -1;
    }
    struct stat st {};
    chyba = neníSoubor(fd, st);
    if (chyba != 0) {
        ::close(fd);
        return -1;
    }
    čekejDál(fd);
    return fd;
}

// The offset stands just after what the short write put in. If that is still
// the end of the file, the torn block is cut off again; anything appended
// after it (by a program that does not take the lock) is left alone, and the
// torn part with it.
bool odeber(int fd, ssize_t zapsáno) {
    const off_t konec = ::lseek(fd, 0, SEEK_CUR);
    zastav(Zastávka::PoKrátkémZápisu);
    struct stat teď {};
    const bool naKonci = konec >= zapsáno && ::fstat(fd, &teď) == 0 && teď.st_size == konec;
    if (naKonci) zastav(Zastávka::PředOdebráním);
    return naKonci && ::ftruncate(fd, konec - zapsáno) == 0;
}

// Under the writers' lock: the file's end looked at, then the block in one
// call; with O_APPEND the kernel puts it at the end in one piece.
Připsání zapišPodZámkem(int fd, bool čitelný, const QByteArray& blok) {
    const ZámekZapisovatelů zámek([fd] { return zkusZámek(fd); }, [fd] { ::flock(fd, LOCK_UN); });
    const auto čtiNa = [fd](char* kam, qint64 od, qint64 n) {
        return static_cast<qint64>(::pread(fd, kam, static_cast<size_t>(n), od));
    };
    bool neověřen = false;
    const QByteArray bajty = předBlokem(velikost(fd), čitelný, neověřen, čtiNa) + blok;
    ssize_t zapsáno;
    do {
        zapsáno = ::write(fd, bajty.constData(), static_cast<size_t>(bajty.size()));
    } while (zapsáno < 0 && errno == EINTR);
    Připsání výsledek = poZápisu(zapsáno, bajty.size(), zapsáno < 0 ? errno : 0,
                                 [fd, zapsáno] { return odeber(fd, zapsáno); });
    výsledek.konecNeověřen = neověřen;
    return výsledek;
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
    const BezSignáluVelikosti bezSignálu;
    bool čitelný = true;
    int chyba = 0;
    const int fd = otevřiKPřipsání(QFile::encodeName(soubor), čitelný, chyba);
    if (fd < 0) return neotevřen(chyba);
    Připsání výsledek = zapišPodZámkem(fd, čitelný, blok);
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
    if (const int číslo = neníSoubor(fd, st); číslo != 0) {
        ::close(fd);
        return číslo;
    }
    if (otevřený) *otevřený = zeStat(st);
    čekejDál(fd);
    off_t kde = static_cast<off_t>(od);
    const int výsledek = čtiPoKusech(
        [fd, &kde](char* kam, qint64 n, int& chyba) -> qint64 {
            ssize_t přečteno;
            do {
                přečteno = ::pread(fd, kam, static_cast<size_t>(n), kde);
            } while (přečteno < 0 && errno == EINTR);
            if (přečteno < 0) chyba = errno;
            if (přečteno > 0) kde += přečteno;
            return přečteno;
        },
        kus);
    ::close(fd);
    return výsledek;
}

} // namespace dvojkar::soubor
