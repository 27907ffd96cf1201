// Appending to the history file with Windows calls.
#include "soubor.h"

#include <QDir>

#include <string>

#include <windows.h>

#include "soubor_spolecne.h"

namespace dvojkar::soubor {

namespace {

// Not in mingw's headers.
constexpr int CHYBA_KVÓTY = 1295; // ERROR_DISK_QUOTA_EXCEEDED

// Closes the handle when the block is done with, whichever way.
class Handle {
public:
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle() {
        if (platný()) ::CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE popisovač() const { return h; }
    void nahraď(HANDLE jiný) {
        if (platný()) ::CloseHandle(h);
        h = jiný;
    }
    bool platný() const { return h != INVALID_HANDLE_VALUE; }
    // Closes now and tells whether that went well.
    bool zavři() {
        const BOOL ok = ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h;
};

// The writers' lock. Windows' locks keep other handles from reading and
// writing the bytes they cover, so the lock is on one byte far past any end
// the file can reach: a program that does not know it is never stopped by it.
OVERLAPPED místoZámku() {
    OVERLAPPED kde{};
    kde.Offset = 0xFFFFFFFE;
    kde.OffsetHigh = 0x7FFFFFFF;
    return kde;
}

PokusOZámek zkusZámek(HANDLE h) {
    OVERLAPPED kde = místoZámku();
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &kde))
        return PokusOZámek::Zamčeno;
    return ::GetLastError() == ERROR_LOCK_VIOLATION ? PokusOZámek::Obsazeno : PokusOZámek::Selhalo;
}

void odemkni(HANDLE h) {
    OVERLAPPED kde = místoZámku();
    ::UnlockFileEx(h, 0, 1, 0, &kde);
}

qint64 velikost(HANDLE h) {
    LARGE_INTEGER velikost{};
    return ::GetFileSizeEx(h, &velikost) ? static_cast<qint64>(velikost.QuadPart) : -1;
}

// Reads at an offset, leaving the file pointer alone.
qint64 čtiNa(HANDLE h, char* kam, qint64 od, qint64 n) {
    OVERLAPPED kde{};
    kde.Offset = static_cast<DWORD>(od & 0xFFFFFFFF);
    kde.OffsetHigh = static_cast<DWORD>(od >> 32);
    DWORD přečteno = 0;
    if (!::ReadFile(h, kam, static_cast<DWORD>(n), &přečteno, &kde)) return -1;
    return static_cast<qint64>(přečteno);
}

// Cuts off the last `zapsáno` bytes if the file still ends where the write
// that put them there left the file pointer.
bool odeber(HANDLE h, DWORD zapsáno) {
    LARGE_INTEGER konec{}, velikost{};
    if (!::SetFilePointerEx(h, LARGE_INTEGER{}, &konec, FILE_CURRENT)) return false;
    if (konec.QuadPart < static_cast<LONGLONG>(zapsáno)) return false;
    if (!::GetFileSizeEx(h, &velikost) || velikost.QuadPart != konec.QuadPart) return false;
    LARGE_INTEGER začátek{};
    začátek.QuadPart = konec.QuadPart - static_cast<LONGLONG>(zapsáno);
    return ::SetFilePointerEx(h, začátek, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
}

HANDLE otevři(const std::wstring& cesta, DWORD přístup) {
    // Shared for reading and writing, so that several copies of the game can
    // append at once and the player can keep the file open in an editor.
    return ::CreateFileW(cesta.c_str(), přístup, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int poslední() {
    return static_cast<int>(::GetLastError());
}

// Under the writers' lock: the file's end looked at, then the block in one
// call, put at the end in one piece.
Připsání zapišPodZámkem(HANDLE h, bool čitelný, const QByteArray& blok) {
    const ZámekZapisovatelů zámek([h] { return zkusZámek(h); }, [h] { odemkni(h); });
    bool neověřen = false;
    const QByteArray bajty =
        předBlokem(velikost(h), čitelný, neověřen,
                   [h](char* kam, qint64 od, qint64 n) { return čtiNa(h, kam, od, n); }) +
        blok;
    OVERLAPPED naKonec{};
    naKonec.Offset = 0xFFFFFFFF;
    naKonec.OffsetHigh = 0xFFFFFFFF;
    DWORD zapsáno = 0;
    const BOOL ok =
        ::WriteFile(h, bajty.constData(), static_cast<DWORD>(bajty.size()), &zapsáno, &naKonec);
    const int chyba = ok ? 0 : poslední();
    // The file pointer stands just after what this call wrote.
    Připsání výsledek = poZápisu(!ok && zapsáno == 0 ? -1 : static_cast<qint64>(zapsáno),
                                 bajty.size(), chyba, [h, zapsáno] { return odeber(h, zapsáno); });
    výsledek.konecNeověřen = neověřen;
    return výsledek;
}

} // namespace

Příčina příčina(int číslo) {
    switch (číslo) {
    case NENÍ_SOUBOR:
        return Příčina::NeníSoubor;
    case JE_ADRESÁŘ:
    case ERROR_DIRECTORY:
        return Příčina::JeAdresář;
    case ERROR_ACCESS_DENIED:
        return Příčina::PřístupOdepřen;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return Příčina::Obsazený;
    case ERROR_WRITE_PROTECT:
        return Příčina::ChráněnProtiZápisu;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return Příčina::Neexistuje;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Příčina::PlnýDisk;
    case CHYBA_KVÓTY:
        return Příčina::Kvóta;
    case ERROR_FILE_TOO_LARGE:
        return Příčina::PřílišVelký;
    case ERROR_NOT_READY:
        return Příčina::ZařízeníNepřipraveno;
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
        return Příčina::ChybaZařízení;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return Příčina::DlouhéJméno;
    case ERROR_INVALID_NAME:
        return Příčina::NeplatnéJméno;
    case ERROR_CANT_RESOLVE_FILENAME:
        return Příčina::SmyčkaOdkazů;
    case ERROR_TOO_MANY_OPEN_FILES:
        return Příčina::MnohoSouborů;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return Příčina::MáloPaměti;
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_SEM_TIMEOUT:
        return Příčina::NedostupnýSíťovýSoubor;
    case ERROR_NOT_SAME_DEVICE:
        return Příčina::JinýSystémSouborů;
    case ERROR_OPERATION_ABORTED:
        return Příčina::Přerušeno;
    default:
        return Příčina::Neznámá;
    }
}

QString textSystému(int číslo) {
    // As the system words it, in the player's language.
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(číslo), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString důvod = n ? QString::fromWCharArray(text, static_cast<qsizetype>(n)).trimmed()
                      : QStringLiteral("chyba systému %1").arg(číslo);
    if (text) ::LocalFree(text);
    // The sentence around it brings its own full stop.
    while (důvod.endsWith(QLatin1Char('.'))) důvod.chop(1);
    return důvod;
}

Připsání připiš(const QString& soubor, const QByteArray& blok) {
    const std::wstring cesta = QDir::toNativeSeparators(soubor).toStdWString();

    // A directory cannot be opened as a file; told apart here, since
    // CreateFileW only says "access denied" for it.
    const DWORD vlastnosti = ::GetFileAttributesW(cesta.c_str());
    if (vlastnosti != INVALID_FILE_ATTRIBUTES && (vlastnosti & FILE_ATTRIBUTE_DIRECTORY))
        return neotevřen(JE_ADRESÁŘ);

    // Writing with the offset "end of file" appends, as FILE_APPEND_DATA
    // alone would; the write access is there to take a short write back.
    // Read access only serves to look at the file's last bytes; a file the
    // player may only write to is still appended to.
    bool čitelný = true;
    Handle h(otevři(cesta, GENERIC_READ | GENERIC_WRITE));
    if (!h.platný() && ::GetLastError() == ERROR_ACCESS_DENIED) {
        čitelný = false;
        h.nahraď(otevři(cesta, GENERIC_WRITE | FILE_READ_ATTRIBUTES));
    }
    if (!h.platný()) return neotevřen(poslední());
    // Only a file on a disk: not a console, a printer port, a pipe or NUL,
    // which "Dvojkar.historie.txt" can name too.
    if (::GetFileType(h.popisovač()) != FILE_TYPE_DISK) return neotevřen(NENÍ_SOUBOR);

    Připsání výsledek = zapišPodZámkem(h.popisovač(), čitelný, blok);
    if (výsledek.stav != Připsání::Stav::Zapsáno) return výsledek;
    if (!::FlushFileBuffers(h.popisovač())) {
        výsledek.stav = Připsání::Stav::Neuložen;
        výsledek.chyba = poslední();
        return výsledek;
    }
    if (!h.zavři()) {
        výsledek.stav = Připsání::Stav::Nezavřen;
        výsledek.chyba = poslední();
    }
    return výsledek;
}

namespace {

StavSouboru zInformací(const BY_HANDLE_FILE_INFORMATION& i) {
    const auto číslo = [](DWORD horní, DWORD dolní) {
        return (quint64(horní) << 32) | quint64(dolní);
    };
    StavSouboru s;
    s.existuje = true;
    s.zařízení = i.dwVolumeSerialNumber;
    s.číslo = číslo(i.nFileIndexHigh, i.nFileIndexLow);
    s.velikost = static_cast<qint64>(číslo(i.nFileSizeHigh, i.nFileSizeLow));
    s.změna = static_cast<qint64>(
        číslo(i.ftLastWriteTime.dwHighDateTime, i.ftLastWriteTime.dwLowDateTime));
    s.změnaUzlu =
        static_cast<qint64>(číslo(i.ftCreationTime.dwHighDateTime, i.ftCreationTime.dwLowDateTime));
    s.druh = i.dwFileAttributes;
    return s;
}

} // namespace

StavSouboru stavSouboru(const QString& soubor) {
    // Opened for no access at all, so no one else's sharing is disturbed; a
    // link is followed to its file.
    const Handle h(::CreateFileW(QDir::toNativeSeparators(soubor).toStdWString().c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.platný()) return {};
    BY_HANDLE_FILE_INFORMATION i{};
    if (!::GetFileInformationByHandle(h.popisovač(), &i)) return {};
    return zInformací(i);
}

int čti(const QString& soubor, const std::function<bool(QByteArrayView)>& kus, qint64 od,
        StavSouboru* otevřený) {
    const std::wstring cesta = QDir::toNativeSeparators(soubor).toStdWString();
    const DWORD vlastnosti = ::GetFileAttributesW(cesta.c_str());
    if (vlastnosti == INVALID_FILE_ATTRIBUTES) return poslední();
    if (vlastnosti & FILE_ATTRIBUTE_DIRECTORY) return JE_ADRESÁŘ;
    // Shared with the game appending to it meanwhile.
    Handle h(::CreateFileW(cesta.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.platný()) return poslední();
    // Only a file on a disk: not a console, a port, a pipe or NUL.
    if (::GetFileType(h.popisovač()) != FILE_TYPE_DISK) return NENÍ_SOUBOR;
    if (otevřený) {
        BY_HANDLE_FILE_INFORMATION i{};
        if (::GetFileInformationByHandle(h.popisovač(), &i)) *otevřený = zInformací(i);
    }
    LARGE_INTEGER začátek{};
    začátek.QuadPart = od;
    if (od > 0 && !::SetFilePointerEx(h.popisovač(), začátek, nullptr, FILE_BEGIN))
        return poslední();
    return čtiPoKusech(
        [&h](char* kam, qint64 n, int& chyba) -> qint64 {
            DWORD přečteno = 0;
            if (::ReadFile(h.popisovač(), kam, static_cast<DWORD>(n), &přečteno, nullptr))
                return static_cast<qint64>(přečteno);
            chyba = poslední();
            return -1;
        },
        kus);
}

} // namespace dvojkar::soubor
