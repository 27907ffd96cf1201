// What the two platform halves of soubor.h (soubor_posix.cpp,
// soubor_windows.cpp) share: the steps of appending and reading that do not
// depend on the system's calls, each handed those calls as functions. Only
// those two files include this.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

#include "soubor.h"

namespace dvojkar::soubor {

// The file could not be opened, for the platform's reason chyba.
Připsání neotevřen(int chyba);

// How one try of the writers' lock went.
enum class PokusOZámek {
    Zamčeno,  // taken
    Obsazeno, // another writer holds it: try again shortly
    Selhalo,  // it cannot be taken at all: go on without it
};

// Another copy of the game appending at the same moment takes the same lock,
// so looking at the file's end, writing and taking a short write back are one
// step for both. Nothing else has to honour it; the wait is short and bounded
// (250 tries, 2 ms apart), and without the lock the block is still written in
// one call. zkus makes one try; odemkni gives the lock back when this ends,
// if it was taken.
class ZámekZapisovatelů {
public:
    ZámekZapisovatelů(const std::function<PokusOZámek()>& zkus, std::function<void()> odemkni);
    ~ZámekZapisovatelů();
    ZámekZapisovatelů(const ZámekZapisovatelů&) = delete;
    ZámekZapisovatelů& operator=(const ZámekZapisovatelů&) = delete;

private:
    std::function<void()> odemkni;
    bool zamčeno = false;
};

// Reads up to n bytes at offset od into kam; how many it read, 0 or less for
// none.
using ČteníNa = std::function<qint64(char* kam, qint64 od, qint64 n)>;

// What must go before the block, given the file's size (negative where it
// could not be learnt) and a way to read its last bytes. A file the player may
// write but not read (čitelný false) has an end no one can look at: nothing
// goes before the block then, since a line end added blindly would leave an
// empty line after every whole block, and neověřen tells the caller the end
// went unchecked; so it does where the end could not be read.
QByteArray předBlokem(qint64 velikost, bool čitelný, bool& neověřen, const ČteníNa& čtiNa);

// How the one write of the whole block went: zapsáno bytes of celkem, or
// negative when the write failed outright with the platform's error chyba.
// A short write is a failure, not something to finish: a second call for the
// remainder could land after another game's block. odeber then cuts the torn
// part off again if it can, and says whether it did.
Připsání poZápisu(qint64 zapsáno, qint64 celkem, int chyba, const std::function<bool()>& odeber);

// Reads a piece into kam, at most n bytes: how many (0 at the end of the
// file), or negative with the platform's error code in chyba.
using ČteníKusu = std::function<qint64(char* kam, qint64 n, int& chyba)>;

// Reads an open file on from where čtiKus stands, a piece of up to 1 MiB at a
// time, giving each to kus until kus returns false or the file ends. 0, or the
// error code čtiKus gave.
int čtiPoKusech(const ČteníKusu& čtiKus, const std::function<bool(QByteArrayView)>& kus);

} // namespace dvojkar::soubor
