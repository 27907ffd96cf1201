// The date-format engine of the reader: the short date and time formats of
// QLocale turned into pieces and matched by hand, fast and independent of the
// year Qt would guess for a two-digit one.
#include "datum.h"

#include <QLocale>

#include <algorithm>
#include <optional>
#include <vector>

namespace dvojkar {

namespace {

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
    std::vector<std::pair<QString, int>> půlDne; // the texts of am (0) and pm (1)
};

struct Hodnoty {
    int rok = -1, měsíc = -1, den = -1, hodina = 0, minuta = 0, sekunda = 0;
    int půlDne = -1; // 0 am, 1 pm
};

bool jeMezera(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0) ||
           c == QChar(0x202F) || c == QChar(0x2009);
}

// Reads a quoted literal of a format from its opening quote at i: 'text',
// '' inside or alone being a quote. Adds it to text; returns where the format
// goes on.
qsizetype čtiUvozené(const QString& formát, qsizetype i, QString& text) {
    const qsizetype n = formát.size();
    const QChar uvozovka = QLatin1Char('\'');
    if (i + 1 < n && formát[i + 1] == uvozovka) {
        text += uvozovka;
        return i + 2;
    }
    ++i;
    while (i < n) {
        if (formát[i] == uvozovka) {
            if (i + 1 < n && formát[i + 1] == uvozovka) {
                text += uvozovka;
                i += 2;
                continue;
            }
            return i + 1;
        }
        text += formát[i++];
    }
    return i;
}

// The piece a run of one letter stands for (d, dd, ddd, M, MMM, yy, yyyy, …);
// none for a letter that is text. AM/PM is the caller's.
std::optional<Druh> druhPísmene(char16_t z, qsizetype délka) {
    switch (z) {
    case u'd':
        return délka <= 2 ? Druh::Den : Druh::JménoDne;
    case u'M':
        return délka <= 2 ? Druh::Měsíc : Druh::JménoMěsíce;
    case u'y':
        return délka <= 2 ? Druh::Rok2 : Druh::Rok4;
    case u'h':
    case u'H':
        return Druh::Hodina;
    case u'm':
        return Druh::Minuta;
    case u's':
        return Druh::Sekunda;
    case u'z':
        return Druh::Milisekundy;
    case u't':
        return Druh::Pásmo;
    default:
        return std::nullopt;
    }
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
            i = čtiUvozené(formát, i, text);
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
        std::optional<Druh> druh = druhPísmene(c.unicode(), délka);
        if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            druh = Druh::AmPm;
            vzor.dvanáctHodin = true;
            // "AP", "ap": one piece
            const bool sP = i + 1 < n && (formát[i + 1] == QLatin1Char('P') ||
                                          formát[i + 1] == QLatin1Char('p'));
            délka = sP ? 2 : 1;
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
    vzor.půlDne = {{místní.amText(), 0}, {místní.pmText(), 1}};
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

// One of the given words at poz (case aside), the field set to its number,
// then the rest of the pattern.
bool shodaSlova(const Vzor& vzor, size_t i, QStringView text, qsizetype poz, const Hodnoty& h,
                Hodnoty& výsledek, const std::vector<std::pair<QString, int>>& slova,
                int Hodnoty::*pole) {
    for (const auto& [slovo, číslo] : slova) {
        if (!začínáNa(text, poz, slovo)) continue;
        Hodnoty další = h;
        další.*pole = číslo;
        if (shoda(vzor, i + 1, text, poz + slovo.size(), další, výsledek)) return true;
    }
    return false;
}

// A run of at least one character that patří() takes, then the rest.
template <typename Podmínka>
bool shodaBěhu(const Vzor& vzor, size_t i, QStringView text, qsizetype poz, const Hodnoty& h,
               Hodnoty& výsledek, Podmínka patří) {
    qsizetype p = poz;
    while (p < text.size() && patří(text[p])) ++p;
    return p > poz && shoda(vzor, i + 1, text, p, h, výsledek);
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
        return shodaSlova(vzor, i, text, poz, h, výsledek, vzor.měsíce, &Hodnoty::měsíc);
    case Druh::JménoDne:
        return shodaBěhu(vzor, i, text, poz, h, výsledek,
                         [](QChar c) { return c.isLetter() || c == QLatin1Char('.'); });
    case Druh::AmPm:
        return shodaSlova(vzor, i, text, poz, h, výsledek, vzor.půlDne, &Hodnoty::půlDne);
    case Druh::Pásmo:
        return shodaBěhu(vzor, i, text, poz, h, výsledek, [](QChar c) { return !jeMezera(c); });
    case Druh::Text:
        return text.size() - poz >= prvek.text.size() &&
               text.mid(poz, prvek.text.size()) == prvek.text &&
               shoda(vzor, i + 1, text, poz + prvek.text.size(), h, výsledek);
    case Druh::Mezera:
        return shodaBěhu(vzor, i, text, poz, h, výsledek, jeMezera);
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
    const QDateTime kdy(den, čas);
    if (kdy.isValid()) return kdy;
    // A time the clocks skip that day (written in another zone): the moment
    // it names by the offset before the change, as the clock shows it after.
    const QDateTime předtím(den.addDays(-1), čas);
    if (!předtím.isValid()) return {};
    return QDateTime(den, čas, Qt::UTC).addSecs(-předtím.offsetFromUtc()).toLocalTime();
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

} // namespace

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

} // namespace dvojkar
