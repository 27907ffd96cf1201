// Fuzzing the CSV export: random games of every shape the reader lets
// through, with dates kept as any text (commas, quotes, CR, LF, letters of
// any script), written by csvHer and read back by a strict RFC 4180 reader
// here; every field must come back as it went in.
//   fuzz_csv COUNT [SEED]
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "csv.h"
#include "radky.h"

using namespace dvojkar;

namespace {

// The text goes out as hex because CR, LF and quotes are what usually matters here and would be
// lost on a terminal. The dump stops at 4096 bytes, while the printed length is the full one.
[[noreturn]] void selhání(const char* co, const QByteArray& csv) {
    std::fprintf(stderr, "fuzz_csv: %s\nCSV (%lld bytes): %s\n", co,
                 static_cast<long long>(csv.size()), csv.left(4096).toHex().constData());
    std::abort();
}

// The records of a CSV text, strictly: a quoted field ends at a lone quote
// before a comma or the line end; an unquoted one holds no comma, quote, CR
// or LF; every record ends with CR LF.
bool přečti(const QByteArray& csv, std::vector<std::vector<QByteArray>>& záznamy) {
    qsizetype i = 0;
    const qsizetype n = csv.size();
    // An empty text passes with no records at all, so main has to check for that itself before it
    // looks at the header.
    while (i < n) {
        std::vector<QByteArray> pole;
        // One pass reads one field. A comma always leads to another pass, so a comma right before
        // CR LF yields a last, empty field rather than a shorter record.
        for (;;) {
            QByteArray p;
            if (i < n && csv[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n) return false;
                    if (csv[i] == '"') {
                        // Two quotes inside a quoted field stand for one: the bytes "a""b" give
                        // a"b. A quote followed by anything else closes the field, and the checks
                        // below decide whether what follows is allowed.
                        if (i + 1 < n && csv[i + 1] == '"') {
                            p += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    p += csv[i++];
                }
            } else {
                // Stops at CR without judging it; a CR with no LF after it is turned down at the
                // end of the pass.
                while (i < n && csv[i] != ',' && csv[i] != '\r') {
                    if (csv[i] == '"' || csv[i] == '\n') return false;
                    p += csv[i++];
                }
            }
            pole.push_back(p);
            if (i < n && csv[i] == ',') {
                ++i;
                continue;
            }
            if (i + 1 < n && csv[i] == '\r' && csv[i + 1] == '\n') {
                i += 2;
                break;
            }
            // Reached by a lone CR, by text after a closing quote such as "a"b, and by a last
            // record without its CR LF.
            return false;
        }
        záznamy.push_back(std::move(pole));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_csv COUNT [SEED]\n");
        return 2;
    }
    const long long počet = std::atoll(argv[1]);
    std::mt19937_64 náhoda(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1);
    // A number from 0 to do_ - 1. Zero is answered without a draw, which keeps the remainder from
    // dividing by zero.
    auto n = [&](uint64_t do_) { return do_ ? náhoda() % do_ : 0; };
    static const char16_t* const kousky[] = {u",",  u"\"",   u"\r", u"\n",   u"\r\n", u" ",
                                             u";",  u"a",    u"Č",  u"ř",    u"–",    u"日",
                                             u"\t", u"\"\"", u"😀",  u"=1+1", u"'",    u"\\"};
    for (long long kolo = 0; kolo < počet; ++kolo) {
        std::vector<ZáznamHry> hry(n(6));
        for (ZáznamHry& h : hry) {
            // Half of the games get a valid time; the others leave kdy unset and carry 0 to 11
            // random pieces as the date's text, the only field here that can need quoting.
            if (n(2)) {
                h.kdy = QDateTime(QDate(2000 + int(n(100)), 1 + int(n(12)), 1 + int(n(28))),
                                  QTime(int(n(24)), int(n(60)), int(n(60))));
            } else {
                for (uint64_t k = n(12); k > 0; --k)
                    h.datum += QString::fromUtf16(kousky[n(std::size(kousky))]);
            }
            h.početHráčů = static_cast<int8_t>(1 + n(10));
            // Each seat draws from the points still left and the last one takes the rest, so the
            // scores add up to 36 whatever the number of players.
            int zbývá = 36;
            for (int p = 0; p < h.početHráčů; ++p) {
                const int b = p + 1 == h.početHráčů ? zbývá : int(n(uint64_t(zbývá) + 1));
                zbývá -= b;
                // Attempts are never below the points. One draw in three goes far up, at most to
                // 36 + 2147483610 = 2147483646, which still fits 32 bits.
                const int64_t k = b + int64_t(n(3) ? n(60) : n(INT32_MAX - 36));
                h.hráči[size_t(p)] = {b, k};
                h.celkem.body += b;
                h.celkem.pokusy += k;
            }
        }
        const QByteArray csv = csvHer(hry);
        std::vector<std::vector<QByteArray>> záznamy;
        if (!přečti(csv, záznamy)) selhání("not RFC 4180", csv);
        if (záznamy.empty() ||
            záznamy[0] != std::vector<QByteArray>{"datum", "hra", "hráčů", "hráč", "jméno", "body",
                                                  "pokusy", "úspěšnost", "vítěz"})
            selhání("no header", csv);
        // Row 0 is the header; r then runs on through all games, one row per player, and is not
        // reset between them.
        size_t r = 1;
        for (size_t i = 0; i < hry.size(); ++i) {
            const ZáznamHry& h = hry[i];
            // Starts below any score, so a first seat with 0 points still counts as the best so
            // far.
            int64_t nejvíc = -1;
            int vítězů = 0;
            for (int p = 0; p < h.početHráčů; ++p) {
                const int64_t b = h.hráči[size_t(p)].body;
                if (b > nejvíc) {
                    nejvíc = b;
                    vítězů = 1;
                } else if (b == nejvíc) {
                    ++vítězů;
                }
            }
            const QByteArray datum =
                h.kdy.isValid() ? h.kdy.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8()
                                : h.datum.toUtf8();
            for (int p = 0; p < h.početHráčů; ++p, ++r) {
                if (r >= záznamy.size()) selhání("rows missing", csv);
                const VýsledekHráče& v = h.hráči[size_t(p)];
                const QByteArray vítěz = h.početHráčů == 1  ? QByteArray()
                                         : v.body != nejvíc ? QByteArray("ne")
                                         : vítězů > 1       ? QByteArray("remíza")
                                                            : QByteArray("ano");
                // The expected row in the order of the header, with games and players numbered
                // from 1. A player with no attempts has an empty rate, since there is nothing to
                // divide by.
                const std::vector<QByteArray> čekané = {
                    datum,
                    QByteArray::number(qulonglong(i + 1)),
                    QByteArray::number(h.početHráčů),
                    QByteArray::number(p + 1),
                    QByteArray(), // no names file: no name
                    QByteArray::number(qlonglong(v.body)),
                    QByteArray::number(qlonglong(v.pokusy)),
                    v.pokusy > 0 ? QByteArray::fromStdString(úspěšnost(v.body, v.pokusy, "."))
                                 : QByteArray(),
                    vítěz};
                // Whole records are compared, so a missing or extra field fails as well as a
                // changed one.
                if (záznamy[r] != čekané) selhání("a field came back changed", csv);
            }
        }
        if (r != záznamy.size()) selhání("rows too many", csv);
    }
    std::printf("fuzz_csv: %lld histories, every field back as written\n", počet);
    return 0;
}
