#include "ctenar.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "datum.h"
#include "kodovani.h"
#include "radky.h"
#include "soubor.h"

namespace dvojkar {

namespace {

// ---------------------------------------------------------------- text

bool platnéUtf8(const char* p, const char* e) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const auto* konec = reinterpret_cast<const unsigned char*>(e);
    while (u < konec) {
        const unsigned c = *u;
        int další;
        unsigned nejméně;
        if (c < 0x80) {
            ++u;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            další = 1;
            nejméně = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            další = 2;
            nejméně = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            další = 3;
            nejméně = 0x10000;
        } else {
            return false;
        }
        if (konec - u <= další) return false;
        unsigned kód = c & (0x3F >> další);
        for (int k = 1; k <= další; ++k) {
            if ((u[k] & 0xC0) != 0x80) return false;
            kód = (kód << 6) | (u[k] & 0x3F);
        }
        if (kód < nejméně || kód > 0x10FFFF || (kód >= 0xD800 && kód <= 0xDFFF)) return false;
        u += další + 1;
    }
    return true;
}

// A line of the file as text: UTF-8 when it is valid UTF-8 (a copy an editor
// has converted), otherwise Windows-1250.
QString dekóduj(const char* p, const char* e) {
    const auto n = static_cast<qsizetype>(e - p);
    if (std::all_of(p, e, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(p, n);
    if (platnéUtf8(p, e)) return QString::fromUtf8(p, n);
    return zWindows1250(QByteArrayView(p, n));
}

// ---------------------------------------------------------------- result lines

constexpr std::string_view HRÁČ_1250 = "hr\xE1\xE8";
constexpr std::string_view HRÁČ_UTF8 = "hr\xC3\xA1\xC4\x8D";
constexpr std::string_view ÚSPĚŠNOST_1250 = "\xFAsp\xEC\x9Anost";
constexpr std::string_view ÚSPĚŠNOST_UTF8 = "\xC3\xBAsp\xC4\x9B\xC5\xA1nost";
constexpr std::string_view POMLČKA_1250 = "\x96";

// The longest line worth looking at; anything longer is passed over whole.
constexpr size_t NEJDELŠÍ_ŘÁDEK = 4096;
// The longest line that may be a date line.
constexpr size_t NEJDELŠÍ_DATUM = 256;

struct Kurzor {
    const char* p;
    const char* e;

    void mezery() {
        while (p < e && (*p == ' ' || *p == '\t')) ++p;
    }
    bool je(std::string_view s) {
        if (static_cast<size_t>(e - p) < s.size() || std::memcmp(p, s.data(), s.size()) != 0)
            return false;
        p += s.size();
        return true;
    }
    bool číslice() const { return p < e && *p >= '0' && *p <= '9'; }
    bool celé(int64_t& hodnota) {
        const bool záporné = p < e && *p == '-';
        const char* z = p + (záporné ? 1 : 0);
        const char* q = z;
        uint64_t v = 0;
        while (q < e && *q >= '0' && *q <= '9') {
            if (q - z >= 19) return false;
            v = v * 10 + static_cast<uint64_t>(*q - '0');
            ++q;
        }
        if (q == z) return false;
        if (!záporné && v > static_cast<uint64_t>(INT64_MAX)) return false;
        if (záporné && v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
        hodnota = záporné ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
        p = q;
        return true;
    }
};

struct Výsledek {
    int hráč = 0; // 0 for the total line
    int64_t body = 0, pokusy = 0;
};

// What the game can write for a player: a point per pair found, of the 36,
// an attempt per pair of cards turned (counted in 32 bits, saturating), so
// never more points than attempts. A block whose total is not all 36 pairs
// is no finished game either; checked with the sums.
bool věrohodný(const Výsledek& v) {
    return v.body >= 0 && v.body <= PÁRŮ && v.pokusy >= v.body && v.pokusy <= INT32_MAX;
}

// Whether the rate text z … konec (its separator from oddělovač, one digit
// after it) is the one úspěšnost() gives for these numbers. Points and
// attempts the game can write are counted here without building the text.
bool stejnáÚspěšnost(int64_t body, int64_t pokusy, const char* z, const char* oddělovač,
                     const char* konec) {
    constexpr int64_t MEZ = INT64_MAX / 1000;
    if (body >= 0 && body <= MEZ && pokusy > 0 && *z != '-') {
        // Tenths, halves away from zero.
        const int64_t tisíce = body * 1000;
        int64_t desetiny = tisíce / pokusy;
        const int64_t zbytek = tisíce % pokusy;
        if (zbytek >= pokusy - zbytek) ++desetiny;
        // The whole part as úspěšnost() writes it: no leading zero but a lone one.
        if (oddělovač - z > 1 && *z == '0') return false;
        int64_t celá = 0;
        for (const char* c = z; c < oddělovač; ++c) {
            if (celá > INT64_MAX / 10) return false;
            celá = celá * 10 + (*c - '0');
        }
        return celá == desetiny / 10 && konec[-1] - '0' == desetiny % 10;
    }
    const std::string_view sOddělovačem(z, static_cast<size_t>(konec - z));
    const std::string_view jaký(oddělovač, static_cast<size_t>(konec - 1 - oddělovač));
    return úspěšnost(body, pokusy, jaký) == sOddělovačem;
}

// Reads "2. hráč:  body:  7 / pokusy:  19 = úspěšnost: 36.8 %" or the total
// line; returns where the line ends (after the %), or nullptr.
const char* čtiVýsledek(const char* začátek, const char* konec, Výsledek& v) {
    Kurzor k{začátek, konec};
    k.mezery();
    if (k.je("Celkem")) {
        v.hráč = 0;
    } else {
        int64_t n = 0;
        // At most 10 players: a block has room for no more.
        if (!k.číslice() || !k.celé(n) || n < 1 || n > MAX_HRÁČŮ) return nullptr;
        v.hráč = static_cast<int>(n);
        if (!k.je(".")) return nullptr;
        k.mezery();
        if (!k.je(HRÁČ_1250) && !k.je(HRÁČ_UTF8)) return nullptr;
    }
    k.mezery();
    if (!k.je(":")) return nullptr;
    k.mezery();
    if (!k.je("body")) return nullptr;
    k.mezery();
    if (!k.je(":")) return nullptr;
    k.mezery();
    if (!k.celé(v.body)) return nullptr;
    k.mezery();
    if (!k.je("/")) return nullptr;
    k.mezery();
    if (!k.je("pokusy")) return nullptr;
    k.mezery();
    if (!k.je(":")) return nullptr;
    k.mezery();
    if (!k.celé(v.pokusy)) return nullptr;
    k.mezery();
    if (!k.je("=")) return nullptr;
    k.mezery();
    if (!k.je(ÚSPĚŠNOST_1250) && !k.je(ÚSPĚŠNOST_UTF8)) return nullptr;
    k.mezery();
    if (!k.je(":")) return nullptr;
    k.mezery();
    // The rate must be the one the numbers give, with whatever separator.
    if (k.je(POMLČKA_1250) || k.je(BEZ_ÚSPĚŠNOSTI)) {
        if (úspěšnost(v.body, v.pokusy, ".") != BEZ_ÚSPĚŠNOSTI) return nullptr;
    } else {
        const char* z = k.p;
        if (k.p < k.e && *k.p == '-') ++k.p;
        const char* celáČást = k.p;
        while (k.číslice()) ++k.p;
        if (k.p == celáČást) return nullptr;
        const char* oddělovač = k.p;
        while (k.p < k.e && !k.číslice() && *k.p != ' ' && *k.p != '%' && k.p - oddělovač < 4)
            ++k.p;
        if (k.p == oddělovač || !k.číslice()) return nullptr;
        ++k.p;
        if (k.číslice()) return nullptr;
        if (!stejnáÚspěšnost(v.body, v.pokusy, z, oddělovač, k.p)) return nullptr;
    }
    k.mezery();
    if (!k.je("%")) return nullptr;
    return k.p;
}

bool jenMezery(const char* p, const char* e) {
    return std::all_of(p, e, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

void ustalČasovéPásmo() {
#ifndef _WIN32
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
#endif
}

QDateTime čtiDatum(const QString& text) {
    size_t naposled = SIZE_MAX;
    return čtiDatumOd(text, naposled);
}

// ---------------------------------------------------------------- the reader

struct ČtenářHistorie::Stav {
    Historie h;
    QByteArray zbytek;      // the line read so far
    bool přetéká = false;   // and it is longer than NEJDELŠÍ_ŘÁDEK
    int64_t číslo = 0;      // the number of the line being looked at
    size_t vzor = SIZE_MAX; // the date format that read the block before
    QDateTime předchozí;    // the last date read
    int64_t bajt = 0;       // the offset of the piece being read
    int64_t očekáváno = 0;  // bytes the input is expected to have in all
    int64_t začátek = 0;    // where this reader started

    // The block being put together.
    bool máDatum = false;
    QByteArray datum;
    int64_t řádekData = 0;
    ZáznamHry hra;
    int64_t řádkyHráčů[10]{};

    void přeskoč(int64_t n) {
        if (!h.přeskočené.empty()) {
            ÚsekŘádků& poslední = h.přeskočené.back();
            if (poslední.po >= n) return;
            if (poslední.po + 1 == n) {
                poslední.po = n;
                ++h.přeskočenýchŘádků;
                return;
            }
        }
        h.přeskočené.push_back({n, n});
        ++h.přeskočenýchŘádků;
    }

    void zahoďBlok() {
        if (máDatum) přeskoč(řádekData);
        for (int i = 0; i < hra.početHráčů; ++i) přeskoč(řádkyHráčů[i]);
        máDatum = false;
        hra.početHráčů = 0;
    }

    void dokončiBlok(const Výsledek& celkem) {
        ZáznamHry z;
        z.řádek = řádekData;
        z.početHráčů = hra.početHráčů;
        z.hráči = hra.hráči;
        z.celkem = {celkem.body, celkem.pokusy};
        const char* p = datum.constData();
        const char* e = p + datum.size();
        const QString text = dekóduj(p, e);
        z.kdy = čtiDatumOd(text, vzor);
        if (!z.kdy.isValid()) {
            z.kdy = datumNaKonci(text);
            if (z.kdy.isValid())
                přeskoč(řádekData);
            else
                z.datum = text;
        }
        if (z.kdy.isValid()) předchozí = z.kdy;
        h.hry.push_back(std::move(z));
        máDatum = false;
        hra.početHráčů = 0;
    }

    // The date of a block glued onto the end of another line. Any end of the
    // line may read as a date ("…pokusy:  3" before "1.1.26 8:00" also gives
    // "31.1.26 8:00"), so of the ends that do, the one chosen is the first of:
    // a date not before the previous block's, read in the previous block's
    // format, the nearest after the previous date (games follow one another),
    // and the longest.
    QDateTime datumNaKonci(const QString& text) {
        struct Kandidát {
            bool zpět;
            bool jinýVzor;
            qint64 odstup;
            qsizetype od;
            QDateTime kdy;
            size_t vzor;
        };
        std::optional<Kandidát> nejlepší;
        const auto klíč = [](const Kandidát& k) {
            return std::tuple(k.zpět, k.jinýVzor, k.odstup, k.od);
        };
        for (qsizetype od = 1; od < text.size(); ++od) {
            if (!text[od].isLetterOrNumber()) continue;
            size_t jaký = vzor;
            const QDateTime kdy = čtiDatumOd(QStringView(text).mid(od), jaký);
            if (!kdy.isValid()) continue;
            Kandidát k{false, jaký != vzor, 0, od, kdy, jaký};
            if (předchozí.isValid()) {
                const qint64 s = předchozí.secsTo(kdy);
                k.zpět = s < 0;
                k.odstup = s < 0 ? -s : s;
            }
            if (!nejlepší || klíč(k) < klíč(*nejlepší)) nejlepší = k;
        }
        if (!nejlepší) return {};
        vzor = nejlepší->vzor;
        return nejlepší->kdy;
    }

    void výsledek(const Výsledek& v) {
        if (v.hráč > 0) {
            if (máDatum && v.hráč == hra.početHráčů + 1 && věrohodný(v)) {
                hra.hráči[static_cast<size_t>(hra.početHráčů)] = {v.body, v.pokusy};
                řádkyHráčů[hra.početHráčů] = číslo;
                ++hra.početHráčů;
                return;
            }
        } else if (máDatum && hra.početHráčů > 0) {
            int64_t body = 0, pokusy = 0;
            bool sedí = true;
            for (int i = 0; i < hra.početHráčů; ++i) {
                const VýsledekHráče& r = hra.hráči[static_cast<size_t>(i)];
                sedí = sedí && !__builtin_add_overflow(body, r.body, &body) &&
                       !__builtin_add_overflow(pokusy, r.pokusy, &pokusy);
            }
            if (sedí && body == v.body && pokusy == v.pokusy && body == PÁRŮ) {
                dokončiBlok(v);
                return;
            }
        }
        zahoďBlok();
        přeskoč(číslo);
    }

    void řádek(const char* p, const char* e) {
        while (e > p && (e[-1] == '\r' || e[-1] == ' ' || e[-1] == '\t')) --e;
        if (jenMezery(p, e)) return;
        Výsledek v;
        if (const char* konec = čtiVýsledek(p, e, v)) {
            výsledek(v);
            // Another block glued on after the line's end.
            if (!jenMezery(konec, e)) řádek(konec, e);
            return;
        }
        zahoďBlok();
        if (static_cast<size_t>(e - p) > NEJDELŠÍ_DATUM) {
            přeskoč(číslo);
            return;
        }
        máDatum = true;
        datum = QByteArray(p, e - p);
        řádekData = číslo;
    }

    void celýŘádek(const char* p, const char* e, bool příliš) {
        ++číslo;
        if (příliš) {
            zahoďBlok();
            přeskoč(číslo);
            return;
        }
        řádek(p, e);
    }

    // After a line and its line end, which ends at konec in the file.
    void poŘádku(int64_t konec) {
        if (máDatum) return;
        Pokračování& p = h.pokračování;
        p.bajt = konec;
        p.řádek = číslo;
        p.her = h.hry.size();
        p.úseků = h.přeskočené.size();
        p.konecÚseku = h.přeskočené.empty() ? 0 : h.přeskočené.back().po;
        p.přeskočených = h.přeskočenýchŘádků;
        p.předchozí = předchozí;
        p.vzor = vzor;
    }
};

ČtenářHistorie::ČtenářHistorie() : stav(new Stav) {}

ČtenářHistorie::ČtenářHistorie(const Pokračování& od) : stav(new Stav) {
    stav->bajt = od.bajt;
    stav->začátek = od.bajt;
    stav->číslo = od.řádek;
    stav->předchozí = od.předchozí;
    stav->vzor = od.vzor;
    // Until a line is read, going on starts where this reader starts.
    stav->h.pokračování = od;
    stav->h.pokračování.her = 0;
    stav->h.pokračování.úseků = 0;
    stav->h.pokračování.konecÚseku = 0;
    stav->h.pokračování.přeskočených = 0;
}

ČtenářHistorie::~ČtenářHistorie() {
    delete stav;
}

void ČtenářHistorie::přidej(QByteArrayView kus) {
    const char* p = kus.data();
    const char* const e = p + kus.size();
    while (p < e) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p)));
        const char* konec = nl ? nl : e;
        const auto délka = static_cast<size_t>(konec - p);
        if (stav->zbytek.isEmpty() && !stav->přetéká && nl) {
            stav->celýŘádek(p, konec, délka > NEJDELŠÍ_ŘÁDEK);
            stav->poŘádku(stav->bajt + (nl + 1 - kus.data()));
        } else {
            if (!stav->přetéká) {
                if (static_cast<size_t>(stav->zbytek.size()) + délka > NEJDELŠÍ_ŘÁDEK) {
                    stav->přetéká = true;
                    stav->zbytek.clear();
                } else {
                    stav->zbytek.append(p, static_cast<qsizetype>(délka));
                }
            }
            if (nl) {
                stav->celýŘádek(stav->zbytek.constData(),
                                stav->zbytek.constData() + stav->zbytek.size(), stav->přetéká);
                stav->zbytek.clear();
                stav->přetéká = false;
                stav->poŘádku(stav->bajt + (nl + 1 - kus.data()));
            }
        }
        p = nl ? nl + 1 : e;
    }
    stav->bajt += kus.size();
    // Room for the rest once the first megabyte tells how long a game is.
    const int64_t přečteno = stav->bajt - stav->začátek;
    std::vector<ZáznamHry>& hry = stav->h.hry;
    if (stav->očekáváno > přečteno && přečteno >= (int64_t(1) << 20) && hry.size() >= 64) {
        const double naHru = double(přečteno) / double(hry.size());
        const auto odhad = static_cast<size_t>(double(stav->očekáváno) / naHru * 1.02) + 64;
        if (odhad > hry.capacity()) hry.reserve(odhad);
        stav->očekáváno = 0;
    }
}

void ČtenářHistorie::očekávej(int64_t bajtů) {
    stav->očekáváno = bajtů;
}

Historie ČtenářHistorie::dokonči() {
    if (!stav->zbytek.isEmpty() || stav->přetéká) {
        stav->celýŘádek(stav->zbytek.constData(), stav->zbytek.constData() + stav->zbytek.size(),
                        stav->přetéká);
        stav->zbytek.clear();
        stav->přetéká = false;
    }
    // A torn last block.
    stav->zahoďBlok();
    stav->h.řádků = stav->číslo;
    return std::move(stav->h);
}

void připoj(Historie& základ, Historie&& další) {
    const Pokračování& od = základ.pokračování;
    základ.hry.resize(std::min(od.her, základ.hry.size()));
    základ.přeskočené.resize(std::min(od.úseků, základ.přeskočené.size()));
    if (!základ.přeskočené.empty()) základ.přeskočené.back().po = od.konecÚseku;
    základ.přeskočenýchŘádků = od.přeskočených;
    const size_t her = základ.hry.size();
    const size_t úseků = základ.přeskočené.size();
    const int64_t přeskočených = základ.přeskočenýchŘádků;
    const int64_t konecZákladu = úseků ? základ.přeskočené.back().po : 0;
    základ.hry.insert(základ.hry.end(), std::make_move_iterator(další.hry.begin()),
                      std::make_move_iterator(další.hry.end()));
    for (const ÚsekŘádků& ú : další.přeskočené) {
        if (!základ.přeskočené.empty() && základ.přeskočené.back().po + 1 == ú.od)
            základ.přeskočené.back().po = ú.po;
        else
            základ.přeskočené.push_back(ú);
    }
    základ.přeskočenýchŘádků += další.přeskočenýchŘádků;
    základ.řádků = další.řádků;
    základ.chyba = std::move(další.chyba);
    základ.přečtenoBajtů = další.přečtenoBajtů;
    základ.zrušeno = další.zrušeno;
    // The new point counts what lies before it in the whole history.
    Pokračování p = další.pokračování;
    p.her += her;
    if (další.pokračování.úseků == 0) {
        p.úseků = úseků;
        p.konecÚseku = konecZákladu;
    } else {
        // The reader's ranges up to the point, merged as above.
        size_t n = úseků;
        int64_t konec = konecZákladu;
        for (size_t i = 0; i < další.pokračování.úseků; ++i) {
            const ÚsekŘádků& ú = další.přeskočené[i];
            const int64_t po =
                i + 1 == další.pokračování.úseků ? další.pokračování.konecÚseku : ú.po;
            if (!(n > 0 && konec + 1 == ú.od)) ++n;
            konec = po;
        }
        p.úseků = n;
        p.konecÚseku = konec;
    }
    p.přeskočených += přeskočených;
    základ.pokračování = p;
}

Historie čtiHistorii(QByteArrayView bajty) {
    ČtenářHistorie čtenář;
    čtenář.přidej(bajty);
    return čtenář.dokonči();
}

namespace {

Historie čtiSoubor(ČtenářHistorie& čtenář, const QString& soubor, int64_t od,
                   const std::atomic<bool>* zrušit, soubor::StavSouboru* otevřený) {
    int64_t bajtů = 0;
    bool zrušeno = false;
    soubor::StavSouboru st;
    const int chyba = soubor::čti(
        soubor,
        [&](QByteArrayView kus) {
            if (bajtů == 0) čtenář.očekávej(st.velikost - od);
            bajtů += kus.size();
            čtenář.přidej(kus);
            zrušeno = zrušit && zrušit->load(std::memory_order_relaxed);
            return !zrušeno;
        },
        od, &st);
    if (otevřený) *otevřený = st;
    if (chyba == 0) {
        Historie h = čtenář.dokonči();
        h.přečtenoBajtů = bajtů;
        h.zrušeno = zrušeno;
        return h;
    }
    Historie h;
    // Put together, not through arg(): the path may hold %1 of its own.
    h.chyba = QStringLiteral("Soubor historie „") +
              QDir::toNativeSeparators(QFileInfo(soubor).absoluteFilePath()) +
              QStringLiteral("“ nelze přečíst: ") + soubor::důvod(chyba) + QStringLiteral(".");
    return h;
}

} // namespace

Historie čtiSouborHistorie(const QString& soubor, const std::atomic<bool>* zrušit) {
    ČtenářHistorie čtenář;
    return čtiSoubor(čtenář, soubor, 0, zrušit, nullptr);
}

Historie čtiSouborHistorieOd(const QString& soubor, const Pokračování& od,
                             const std::atomic<bool>* zrušit, soubor::StavSouboru* otevřený) {
    ČtenářHistorie čtenář(od);
    return čtiSoubor(čtenář, soubor, od.bajt, zrušit, otevřený);
}

} // namespace dvojkar
