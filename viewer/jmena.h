// Who sat where: the names file beside the history, Dvojkar.hraci.txt, UTF-8,
// kept by hand or by the viewer. Each line "2026-03-01 2 Petr" means that from
// 1 March 2026 on seat 2 is Petr, until a later line for seat 2; "#" starts a
// comment, blank lines are passed over. Any other line is bad: it is counted
// by its number and passed over, never fatal. The history is never written.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "ctenar.h"

namespace dvojkar {

inline constexpr char SOUBOR_JMEN[] = "Dvojkar.hraci.txt";

// The longest name kept, in characters.
inline constexpr int NEJDELŠÍ_JMÉNO = 60;

struct Usazení {
    QDate od;
    int místo = 0; // seat from 1 to 10
    QString jméno;
};

struct SouborJmen {
    std::vector<Usazení> řádky;  // in the order of the file
    std::vector<int64_t> chybné; // the numbers (from 1) of bad lines
    QString chyba;               // why an existing file could not be read; empty otherwise
};

// The lines of the file's contents.
SouborJmen čtiJména(QByteArrayView obsah);
// The file; a file that is not there is an empty one, with no error.
SouborJmen čtiSouborJmen(const QString& cesta);
// The names file beside the given history.
QString souborJmenU(const QString& historie);

// People: a person is a name from the file, or for a seat with no name at
// the game's date the seat itself ("1. hráč"). Person numbers: the names in
// the order they first appear in the file, then the ten seats.
class Lidé {
public:
    Lidé() : Lidé(SouborJmen{}) {}
    explicit Lidé(const SouborJmen& soubor);

    int počet() const { return static_cast<int>(jména.size()); }
    const QString& jméno(int osoba) const { return jména[size_t(osoba)]; }
    // The person of an unnamed seat (from 0).
    int osobaMísta(int místo) const { return početJmen + místo; }
    bool jeMísto(int osoba) const { return osoba >= početJmen; }

    // Who sat in each seat of the game (from 0). A game whose date could not
    // be read has its seats. When the file names one person for two seats of
    // a game, the later seat stays a seat.
    std::array<int, 10> osobyHry(const ZáznamHry& hra) const;
    int osoba(const ZáznamHry& hra, int místo) const { return osobyHry(hra)[size_t(místo)]; }

    // All names of the file, for suggestions.
    QStringList známáJména() const;

private:
    struct Od {
        QDate od;
        int osoba;
    };
    std::array<std::vector<Od>, 10> místa; // per seat, ascending by date
    std::vector<QString> jména;
    int početJmen = 0;
};

} // namespace dvojkar
