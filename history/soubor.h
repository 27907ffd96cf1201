// The platform's part of appending a block to the history file: opening,
// locking, writing, taking a short write back and syncing. Each platform has
// one file with these calls (soubor_posix.cpp, soubor_windows.cpp), the steps
// they share are in soubor.cpp (soubor_spolecne.h), the Czech reasons in
// duvody.cpp; what the player is told is built from the outcome in
// historie.cpp.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace dvojkar::soubor {

// Not a platform error code: the name is taken by something that is not a
// regular disk file (a directory is told apart where the platform can).
inline constexpr int NENÍ_SOUBOR = -1;
inline constexpr int JE_ADRESÁŘ = -2;

struct Připsání {
    enum class Stav {
        Zapsáno,   // the whole block is in the file and on the disk
        Neotevřen, // the file could not be opened (nothing written)
        Nezapsán,  // the write failed outright (nothing written)
        Částečně,  // only part of the block got in
        Neuložen,  // the whole block is in the file, but syncing it to the disk failed
        Nezavřen,  // written, but closing the file failed
    };
    Stav stav = Stav::Zapsáno;
    int chyba = 0;         // the platform's error code, or one of the values above
    qint64 zapsáno = 0;    // Částečně: bytes that got in
    qint64 celkem = 0;     // Částečně: bytes of the whole write
    bool odebráno = false; // Částečně: the torn part was taken back
    // The file was not empty but could not be read (the player may only write
    // to it), so nothing was put before the block to end its last line.
    bool konecNeověřen = false;
};

// Appends the block in a single write, after what doplněníŘádku says the
// file's end needs; where the end cannot be read, after nothing. Safe to call
// from any thread.
Připsání připiš(const QString& soubor, const QByteArray& blok);

// What a name stands for now, links followed: which file (its device and
// number on POSIX, its volume and file ID on Windows), how large, when last
// changed. Two looks that differ in anything mean the file changed.
struct StavSouboru {
    bool existuje = false;
    quint64 zařízení = 0, číslo = 0;
    qint64 velikost = 0;
    qint64 změna = 0, změnaUzlu = 0; // nanoseconds (100 ns units on Windows)
    quint32 druh = 0;                // file type and permissions, or attributes
    bool operator==(const StavSouboru&) const = default;
    // The same file, whatever its size or times.
    bool stejnýSoubor(const StavSouboru& jiný) const {
        return existuje && jiný.existuje && zařízení == jiný.zařízení && číslo == jiný.číslo;
    }
};
StavSouboru stavSouboru(const QString& soubor);

// Reads a regular file from byte od to its end, giving each piece read to
// kus, until kus returns false; the file is opened read-only and never changed. A name taken by a
// FIFO, a device or a socket is refused before it is opened (opening could wait for a writer or do
// something to the device), and opening never waits. What was opened is told in *otevřený. Returns
// 0, or the platform's error code or one of the values above.
int čti(const QString& soubor, const std::function<bool(QByteArrayView)>& kus, qint64 od = 0,
        StavSouboru* otevřený = nullptr);

// What a platform's error code means for the player, the same on every
// platform; each platform's file maps its own codes onto it.
enum class Příčina {
    Neznámá, // none of the below: the system's own text is shown
    NeníSoubor,
    JeAdresář,
    PřístupOdepřen,
    OperaceZakázána, // the file is protected (immutable, append-only) or the call not allowed
    JenProČtení,
    ChráněnProtiZápisu, // the disk itself
    Neexistuje,
    NeníAdresář,
    PlnýDisk,
    Kvóta,
    PřílišVelký,
    ChybaZařízení,
    ZařízeníNepřipraveno,
    DlouhéJméno,
    NeplatnéJméno,
    SmyčkaOdkazů,
    Obsazený,
    MnohoSouborů,
    MáloPaměti,
    NedostupnýSíťovýSoubor,
    JinýSystémSouborů,
    Přerušeno,
};

// The platform's error code (or one of the values above) as a cause.
Příčina příčina(int chyba);

// The system's own text for an error code, the last resort for one
// příčina() does not know.
QString textSystému(int chyba);

// The platform's error code as the player reads it: in Czech for every cause
// above, the system's own text only for an unknown one.
QString důvod(int chyba);

// The Czech text of a cause; empty for Příčina::Neznámá.
QString textPříčiny(Příčina p);

// What must go before a block so that it starts on a line of its own, given
// the file's last one or two bytes (none for an empty file): nothing after a
// line end, otherwise the missing part of CR LF. Shared by the platforms.
QByteArray doplněníŘádku(const char* konec, qsizetype n);

} // namespace dvojkar::soubor
