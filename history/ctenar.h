// The reader of the history file: every whole block the game has appended, in
// any locale it wrote in, and the line numbers of everything else.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "soubor.h"

namespace dvojkar {

// Points and attempts of one player, or the sums of a game. Packed into one
// word, as a long history holds eleven of them per game: the points within
// −128 … 127, the attempts within ±2^55, room enough for what the reader
// accepts (a player's 0 … 36 points and at most 2^31 − 1 attempts, the sums
// of ten such players).
struct VýsledekHráče {
    int64_t body : 8 = 0;
    int64_t pokusy : 56 = 0;
};
static_assert(sizeof(VýsledekHráče) == 8);
// The most attempts one VýsledekHráče holds.
constexpr int64_t NEJVÍC_POKUSŮ_ZÁZNAMU = (int64_t(1) << 55) - 1;

// One block of the file: one finished game.
struct ZáznamHry {
    QDateTime kdy; // local time; invalid when the date line could not be read
    QString datum; // the date line as written, kept only when it could not be read
    // The number of the date line in the file, from 1 (below 2^55: no file
    // has that many lines), and how many played; one word.
    int64_t řádek : 56 = 0;
    int64_t početHráčů : 8 = 0;
    std::array<VýsledekHráče, 10> hráči{};
    VýsledekHráče celkem;

    bool čitelnéDatum() const { return kdy.isValid(); }
};
static_assert(sizeof(ZáznamHry) <= 128);

// Consecutive line numbers od … do that were passed over.
struct ÚsekŘádků {
    int64_t od = 0;
    int64_t po = 0;
};

// Where reading can go on from: after the last line ended by a line end that
// left no block half read. A reader made from it, given the file from bajt
// on, finds what one reader going on from there would have found.
struct Pokračování {
    int64_t bajt = 0;       // the offset in the file
    int64_t řádek = 0;      // lines before it
    size_t her = 0;         // games before it
    size_t úseků = 0;       // ranges of passed-over lines before it
    int64_t konecÚseku = 0; // where the last of them ended then
    int64_t přeskočených = 0;
    QDateTime předchozí;    // the last date read before it
    size_t vzor = SIZE_MAX; // and the format that read it
};

// What the reader found.
struct Historie {
    std::vector<ZáznamHry> hry;        // in the order of the file
    std::vector<ÚsekŘádků> přeskočené; // lines that hold no part of a whole block, ascending
    int64_t přeskočenýchŘádků = 0;     // how many lines přeskočené covers
    int64_t řádků = 0;                 // lines in the file
    QString chyba;             // why the file could not be read, for the user; empty when it was
    int64_t přečtenoBajtů = 0; // how much of the file the read took in
    bool zrušeno = false;      // the read was called off before the end
    Pokračování pokračování;   // where a read of what is appended later starts
};

// Puts what a reader made from základ.pokračování found in place of what
// základ holds from that point on.
void připoj(Historie& základ, Historie&& další);

// Reads the history in one pass from pieces of the file as they come, cut
// anywhere. Lines are ended by LF (CR LF as the game writes them); each line is
// Windows-1250 or, in a copy converted by an editor, UTF-8. A block is a line
// that is not a result line (the date), the result lines of players 1 … n
// (n from 1 to 10) and the total line whose points and attempts are their
// sums; a rate must be the one the points and attempts give. Only what the
// game can write is a block: each player has 0 to 36 points and at least as
// many attempts (at most 2^31 − 1), and the total has all 36 points; any
// other number, or one too long for 64 bits, makes a damaged line. Blank lines are
// passed over silently, anywhere, also inside a block; any other line that is
// not part of a whole block is counted as passed over. A block glued onto the
// line before it (the end of a torn line, or a result line without its line
// end) is found in that line: of the ends of the line that read as a date, the
// one not before the previous block's date, in its format, nearest to it.
//
// The date line is read with the short date and time formats of the system's
// locale, then of the locales a file in Windows-1250 is usually written in
// (cs_CZ, sk_SK, en_US, en_GB, de_DE, pl_PL, hu_HU and others), then of C, and
// in the numeric form "2026-12-18 13:05"; a date alone is midnight. The format
// that read the block before is tried first, so a file written in one locale
// reads each of its dates the same way. A two-digit year is 2000–2099. A time
// the clocks skip that day (a file written in another zone) is the moment it
// names by the offset before the change. A date line none of them reads is
// kept as its text.
class ČtenářHistorie {
public:
    ČtenářHistorie();
    explicit ČtenářHistorie(const Pokračování& od);
    ~ČtenářHistorie();
    ČtenářHistorie(const ČtenářHistorie&) = delete;
    ČtenářHistorie& operator=(const ČtenářHistorie&) = delete;

    void přidej(QByteArrayView kus);
    // The whole input will be about this many bytes: room for its games is
    // then made once, from what the first megabyte holds, not by doubling
    // (which for a moment holds the games twice over).
    void očekávej(int64_t bajtů);
    Historie dokonči(); // the reader is spent afterwards

private:
    struct Stav;
    Stav* stav;
};

// The whole history from bytes already in memory.
Historie čtiHistorii(QByteArrayView bajty);

// Opens the file read-only without waiting (a FIFO, a device: refused with a
// message, never opened for good) and reads it. The file is never changed.
// Reading stops early once *zrušit turns true (from another thread); what
// comes back then is to be thrown away.
Historie čtiSouborHistorie(const QString& soubor, const std::atomic<bool>* zrušit = nullptr);

// The same from where an earlier read of the file left off; what comes back is
// for připoj(). otevřený, when given, tells which file was read.
Historie čtiSouborHistorieOd(const QString& soubor, const Pokračování& od,
                             const std::atomic<bool>* zrušit = nullptr,
                             soubor::StavSouboru* otevřený = nullptr);

// Makes local time cheap for the rest of the process: with TZ unset, the C
// library looks at /etc/localtime again (a system call) for every date turned
// into local time, once per game; TZ set to that same file reads it once. To
// be called at the start of main(), before any thread; does nothing where TZ
// is set already or on a system without that file.
void ustalČasovéPásmo();

// The short date and time in the given locale's formats (or the numeric form),
// as the reader understands them; exposed for the tests.
QDateTime čtiDatum(const QString& text);

} // namespace dvojkar
