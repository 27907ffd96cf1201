#include "ctenar.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "kodovani.h"
#include "radky.h"
#include "soubor.h"

namespace dvojkar {

namespace {

// ---------------------------------------------------------------- dates

// One piece of a date format: a number, a name, a literal text or a run of
// white space.
enum class Druh : uint8_t {
    Den,
    Měsíc,
    JménoMěsíce,
    JménoDne,
    Rok2,
    Rok4,
    Hodina,
    Minuta,
    Sekunda,
    Milisekundy,
    AmPm,
    Pásmo,
    Text,
    Mezera
};

struct Prvek {
    Druh druh;
    QString text; // Text only
};

// A whole date line: the short date, or the short date, a space and the short time.
struct Vzor {
    std::vector<Prvek> prvky;
    bool dvanáctHodin = false;
    std::vector<std::pair<QString, int>> měsíce; // names, longest first, and their numbers
    QString am, pm;
};

struct Hodnoty {
    int rok = -1, měsíc = -1, den = -1, hodina = 0, minuta = 0, sekunda = 0;
    int půlDne = -1; // 0 am, 1 pm
};

bool jeMezera(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0) ||
           c == QChar(0x202F) || c == QChar(0x2009);
}

// Turns a format of QLocale (d, dd, MMM, yy, H, mm, AP, 'text' …) into pieces.
void přeložFormát(const QString& formát, Vzor& vzor) {
    const qsizetype n = formát.size();
    QString text;
    auto doplňText = [&] {
        if (!text.isEmpty()) vzor.prvky.push_back({Druh::Text, text});
        text.clear();
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = formát[i];
        if (c == QLatin1Char('\'')) {
            // 'literal', '' is a quote
            if (i + 1 < n && formát[i + 1] == QLatin1Char('\'')) {
                text += c;
                i += 2;
                continue;
            }
            ++i;
            while (i < n) {
                if (formát[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && formát[i + 1] == QLatin1Char('\'')) {
                        text += formát[i];
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += formát[i++];
            }
            continue;
        }
        if (jeMezera(c)) {
            doplňText();
            while (i < n && jeMezera(formát[i])) ++i;
            vzor.prvky.push_back({Druh::Mezera, {}});
            continue;
        }
        qsizetype délka = 1;
        while (i + délka < n && formát[i + délka] == c) ++délka;
        const char16_t z = c.unicode();
        std::optional<Druh> druh;
        switch (z) {
        case u'd':
            druh = délka <= 2 ? Druh::Den : Druh::JménoDne;
            break;
        case u'M':
            druh = délka <= 2 ? Druh::Měsíc : Druh::JménoMěsíce;
            break;
        case u'y':
            druh = délka <= 2 ? Druh::Rok2 : Druh::Rok4;
            break;
        case u'h':
        case u'H':
            druh = Druh::Hodina;
            break;
        case u'm':
            druh = Druh::Minuta;
            break;
        case u's':
            druh = Druh::Sekunda;
            break;
        case u'z':
            druh = Druh::Milisekundy;
            break;
        case u't':
            druh = Druh::Pásmo;
            break;
        case u'A':
        case u'a':
            druh = Druh::AmPm;
            vzor.dvanáctHodin = true;
            // "AP", "ap": one piece
            if (i + 1 < n &&
                (formát[i + 1] == QLatin1Char('P') || formát[i + 1] == QLatin1Char('p')))
                délka = 2;
            else
                délka = 1;
            break;
        default:
            break;
        }
        if (!druh) {
            text += c;
            ++i;
            continue;
        }
        doplňText();
        vzor.prvky.push_back({*druh, {}});
        i += délka;
    }
    doplňText();
}

Vzor vzorMístní(const QLocale& místní, bool sČasem) {
    Vzor vzor;
    QString formát = místní.dateFormat(QLocale::ShortFormat);
    if (sČasem) formát += QLatin1Char(' ') + místní.timeFormat(QLocale::ShortFormat);
    přeložFormát(formát, vzor);
    for (int m = 1; m <= 12; ++m) {
        for (const QString& jméno :
             {místní.monthName(m, QLocale::ShortFormat), místní.monthName(m, QLocale::LongFormat),
              místní.standaloneMonthName(m, QLocale::ShortFormat),
              místní.standaloneMonthName(m, QLocale::LongFormat)}) {
            if (!jméno.isEmpty()) vzor.měsíce.emplace_back(jméno, m);
        }
    }
    std::stable_sort(vzor.měsíce.begin(), vzor.měsíce.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    vzor.am = místní.amText();
    vzor.pm = místní.pmText();
    // With no AM/PM piece, h is the hour of the day as H is.
    return vzor;
}

Vzor vzorČíselný(bool sČasem) {
    Vzor vzor;
    přeložFormát(sČasem ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"), vzor);
    return vzor;
}

bool čísloZ(QStringView text, qsizetype& poz, int nejméně, int nejvýš, int& hodnota,
            int& přečteno) {
    int v = 0, k = 0;
    while (k < nejvýš && poz + k < text.size() && text[poz + k] >= QLatin1Char('0') &&
           text[poz + k] <= QLatin1Char('9')) {
        v = v * 10 + (text[poz + k].unicode() - u'0');
        ++k;
    }
    if (k < nejméně) return false;
    hodnota = v;
    přečteno = k;
    return true;
}

bool shoda(const Vzor& vzor, size_t i, QStringView text, qsizetype poz, Hodnoty h,
           Hodnoty& výsledek);

// A number of one or two digits: two first, then one.
bool shodaČísla(const Vzor& vzor, size_t i, QStringView text, qsizetype poz, Hodnoty h,
                Hodnoty& výsledek, int nejméně, int nejvýš, int Hodnoty::*pole) {
    for (int k = nejvýš; k >= nejméně; --k) {
        int v = 0, přečteno = 0;
        qsizetype p = poz;
        if (!čísloZ(text, p, k, k, v, přečteno)) continue;
        Hodnoty další = h;
        další.*pole = v;
        if (shoda(vzor, i + 1, text, poz + přečteno, další, výsledek)) return true;
    }
    return false;
}

bool začínáNa(QStringView text, qsizetype poz, const QString& co) {
    return !co.isEmpty() && text.size() - poz >= co.size() &&
           text.mid(poz, co.size()).compare(co, Qt::CaseInsensitive) == 0;
}

bool shoda(const Vzor& vzor, size_t i, QStringView text, qsizetype poz, Hodnoty h,
           Hodnoty& výsledek) {
    if (i == vzor.prvky.size()) {
        if (poz != text.size()) return false;
        výsledek = h;
        return true;
    }
    const Prvek& prvek = vzor.prvky[i];
    switch (prvek.druh) {
    case Druh::Den:
        return shodaČísla(vzor, i, text, poz, h, výsledek, 1, 2, &Hodnoty::den);
    case Druh::Měsíc:
        return shodaČísla(vzor, i, text, poz, h, výsledek, 1, 2, &Hodnoty::měsíc);
    case Druh::Rok2: {
        if (!shodaČísla(vzor, i, text, poz, h, výsledek, 2, 2, &Hodnoty::rok)) return false;
        výsledek.rok += 2000;
        return true;
    }
    case Druh::Rok4:
        return shodaČísla(vzor, i, text, poz, h, výsledek, 4, 4, &Hodnoty::rok);
    case Druh::Hodina:
        return shodaČísla(vzor, i, text, poz, h, výsledek, 1, 2, &Hodnoty::hodina);
    case Druh::Minuta:
        return shodaČísla(vzor, i, text, poz, h, výsledek, 1, 2, &Hodnoty::minuta);
    case Druh::Sekunda:
        return shodaČísla(vzor, i, text, poz, h, výsledek, 1, 2, &Hodnoty::sekunda);
    case Druh::Milisekundy: {
        int v = 0, přečteno = 0;
        qsizetype p = poz;
        if (!čísloZ(text, p, 1, 3, v, přečteno)) return false;
        return shoda(vzor, i + 1, text, poz + přečteno, h, výsledek);
    }
    case Druh::JménoMěsíce:
        for (const auto& [jméno, číslo] : vzor.měsíce) {
            if (!začínáNa(text, poz, jméno)) continue;
            Hodnoty další = h;
            další.měsíc = číslo;
            if (shoda(vzor, i + 1, text, poz + jméno.size(), další, výsledek)) return true;
        }
        return false;
    case Druh::JménoDne: {
        qsizetype p = poz;
        while (p < text.size() && (text[p].isLetter() || text[p] == QLatin1Char('.'))) ++p;
        return p > poz && shoda(vzor, i + 1, text, p, h, výsledek);
    }
    case Druh::AmPm:
        for (int půl = 0; půl < 2; ++půl) {
            const QString& co = půl == 0 ? vzor.am : vzor.pm;
            if (!začínáNa(text, poz, co)) continue;
            Hodnoty další = h;
            další.půlDne = půl;
            if (shoda(vzor, i + 1, text, poz + co.size(), další, výsledek)) return true;
        }
        return false;
    case Druh::Pásmo: {
        qsizetype p = poz;
        while (p < text.size() && !jeMezera(text[p])) ++p;
        return p > poz && shoda(vzor, i + 1, text, p, h, výsledek);
    }
    case Druh::Text:
        return text.size() - poz >= prvek.text.size() &&
               text.mid(poz, prvek.text.size()) == prvek.text &&
               shoda(vzor, i + 1, text, poz + prvek.text.size(), h, výsledek);
    case Druh::Mezera: {
        qsizetype p = poz;
        while (p < text.size() && jeMezera(text[p])) ++p;
        return p > poz && shoda(vzor, i + 1, text, p, h, výsledek);
    }
    }
    return false;
}

QDateTime podleVzoru(const Vzor& vzor, QStringView text) {
    Hodnoty h;
    if (!shoda(vzor, 0, text, 0, Hodnoty{}, h)) return {};
    if (vzor.dvanáctHodin) {
        if (h.půlDne < 0 || h.hodina < 1 || h.hodina > 12) return {};
        h.hodina = h.hodina % 12 + (h.půlDne == 1 ? 12 : 0);
    }
    const QDate den(h.rok, h.měsíc, h.den);
    const QTime čas(h.hodina, h.minuta, h.sekunda);
    if (!den.isValid() || !čas.isValid()) return {};
    return QDateTime(den, čas);
}

// The formats in the order they are tried.
const std::vector<Vzor>& vzory() {
    static const std::vector<Vzor> všechny = [] {
        std::vector<Vzor> v;
        std::vector<QString> známé;
        auto přidej = [&](const QLocale& místní) {
            const QString klíč = místní.dateFormat(QLocale::ShortFormat) + QChar(0) +
                                 místní.timeFormat(QLocale::ShortFormat) + QChar(0) +
                                 místní.monthName(1, QLocale::ShortFormat) + místní.amText() +
                                 QChar(0) + místní.pmText();
            if (std::find(známé.begin(), známé.end(), klíč) != známé.end()) return;
            známé.push_back(klíč);
            v.push_back(vzorMístní(místní, true));
            v.push_back(vzorMístní(místní, false));
        };
        přidej(QLocale::system());
        for (const char* jméno : {"cs_CZ", "sk_SK", "en_US", "en_GB", "de_DE", "pl_PL", "hu_HU",
                                  "sl_SI", "hr_HR", "ro_RO", "fr_FR", "it_IT", "es_ES", "nl_NL",
                                  "sv_SE", "da_DK", "fi_FI", "tr_TR", "sq_AL", "sr_RS", "bs_BA"})
            přidej(QLocale(QString::fromLatin1(jméno)));
        přidej(QLocale::c());
        v.push_back(vzorČíselný(true));
        v.push_back(vzorČíselný(false));
        return v;
    }();
    return všechny;
}

QDateTime čtiDatumOd(QStringView text, size_t& naposled) {
    const std::vector<Vzor>& v = vzory();
    if (naposled < v.size()) {
        if (QDateTime kdy = podleVzoru(v[naposled], text); kdy.isValid()) return kdy;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (i == naposled) continue;
        if (QDateTime kdy = podleVzoru(v[i], text); kdy.isValid()) {
            naposled = i;
            return kdy;
        }
    }
    return {};
}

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

// Reads "2. hráč:  body:  7 / pokusy:  19 = úspěšnost: 36.8 %" or the total
// line; returns where the line ends (after the %), or nullptr.
const char* čtiVýsledek(const char* začátek, const char* konec, Výsledek& v) {
    Kurzor k{začátek, konec};
    k.mezery();
    if (k.je("Celkem")) {
        v.hráč = 0;
    } else {
        int64_t n = 0;
        if (!k.číslice() || !k.celé(n) || n < 1 || n > 10) return nullptr;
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
        const std::string_view sOddělovačem(z, static_cast<size_t>(k.p - z));
        const std::string_view jaký(oddělovač, static_cast<size_t>(k.p - 1 - oddělovač));
        if (úspěšnost(v.body, v.pokusy, jaký) != sOddělovačem) return nullptr;
    }
    k.mezery();
    if (!k.je("%")) return nullptr;
    return k.p;
}

bool jenMezery(const char* p, const char* e) {
    return std::all_of(p, e, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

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
            // Glued onto the end of another line: the longest end that is a date.
            for (qsizetype od = 1; od < text.size() && !z.kdy.isValid(); ++od) {
                if (!text[od].isLetterOrNumber()) continue;
                z.kdy = čtiDatumOd(QStringView(text).mid(od), vzor);
            }
            if (z.kdy.isValid())
                přeskoč(řádekData);
            else
                z.datum = text;
        }
        h.hry.push_back(std::move(z));
        máDatum = false;
        hra.početHráčů = 0;
    }

    void výsledek(const Výsledek& v) {
        if (v.hráč > 0) {
            if (máDatum && v.hráč == hra.početHráčů + 1) {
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
            if (sedí && body == v.body && pokusy == v.pokusy) {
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
};

ČtenářHistorie::ČtenářHistorie() : stav(new Stav) {}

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
            }
        }
        p = nl ? nl + 1 : e;
    }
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
    stav->h.hry.shrink_to_fit();
    return std::move(stav->h);
}

Historie čtiHistorii(QByteArrayView bajty) {
    ČtenářHistorie čtenář;
    čtenář.přidej(bajty);
    return čtenář.dokonči();
}

Historie čtiSouborHistorie(const QString& soubor, const std::atomic<bool>* zrušit) {
    ČtenářHistorie čtenář;
    const int chyba = soubor::čti(soubor, [&](QByteArrayView kus) {
        čtenář.přidej(kus);
        return !zrušit || !zrušit->load(std::memory_order_relaxed);
    });
    if (chyba == 0) return čtenář.dokonči();
    Historie h;
    // Put together, not through arg(): the path may hold %1 of its own.
    h.chyba = QStringLiteral("Soubor historie „") +
              QDir::toNativeSeparators(QFileInfo(soubor).absoluteFilePath()) +
              QStringLiteral("“ nelze přečíst: ") + soubor::důvod(chyba) + QStringLiteral(".");
    return h;
}

} // namespace dvojkar
