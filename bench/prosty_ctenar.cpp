// The floor for the history reader: a plain program without Qt that reads the
// same file, decodes every line from Windows-1250 (or UTF-8) through a table,
// reads the date in the numeric short forms the game writes (d.M.yy H:mm and
// the like), parses the numbers and checks every block's sums and rates.
//   prosty_ctenar FILE   prints the games found and the lines passed over, then
//                        "čtení_ns N": the read alone, from opening the file to
//                        the last block checked, in nanoseconds (monotonic)
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Windows-1250 bytes 0x80-0xFF as Unicode code points.
const uint16_t CP1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// A line as UTF-16, as any reader that shows it needs it.
void dekóduj(const char* p, const char* e, std::u16string& ven) {
    ven.clear();
    for (; p < e; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        ven.push_back(c < 0x80 ? char16_t(c) : char16_t(CP1250[c - 0x80]));
    }
}

bool číslo(const char16_t*& p, const char16_t* e, int64_t& v) {
    while (p < e && *p == u' ') ++p;
    const bool záporné = p < e && *p == u'-';
    if (záporné) ++p;
    const char16_t* z = p;
    v = 0;
    while (p < e && *p >= u'0' && *p <= u'9' && p - z < 18) v = v * 10 + (*p++ - u'0');
    if (záporné) v = -v;
    return p > z;
}

bool text(const char16_t*& p, const char16_t* e, const char16_t* t) {
    while (p < e && *p == u' ') ++p;
    const size_t n = std::char_traits<char16_t>::length(t);
    if (size_t(e - p) < n || std::char_traits<char16_t>::compare(p, t, n) != 0) return false;
    p += n;
    return true;
}

// The rate text of points × 100 / attempts with one decimal, halves away from zero.
bool míra(const char16_t*& p, const char16_t* e, int64_t b, int64_t k) {
    while (p < e && *p == u' ') ++p;
    if (k <= 0) return text(p, e, u"\u2013");
    const int64_t desetiny = (b * 2000 / k + (b >= 0 ? 1 : -1)) / 2;
    int64_t celá = 0, zlomek = 0;
    if (!číslo(p, e, celá) || p >= e || (*p != u',' && *p != u'.')) return false;
    ++p;
    const char16_t* z = p;
    if (!číslo(p, e, zlomek) || p - z != 1) return false;
    return celá * 10 + zlomek == desetiny;
}

// "2. hráč:  body:  7 / pokusy:  19 = úspěšnost: 36,8 %" or the total line.
bool výsledek(const std::u16string& ř, int& hráč, int64_t& b, int64_t& k) {
    const char16_t* p = ř.data();
    const char16_t* e = p + ř.size();
    if (text(p, e, u"Celkem")) {
        hráč = 0;
    } else {
        int64_t n = 0;
        if (!číslo(p, e, n) || n < 1 || n > 10 || !text(p, e, u".") || !text(p, e, u"hráč"))
            return false;
        hráč = int(n);
    }
    return text(p, e, u":") && text(p, e, u"body:") && číslo(p, e, b) && text(p, e, u"/") &&
           text(p, e, u"pokusy:") && číslo(p, e, k) && text(p, e, u"=") &&
           text(p, e, u"úspěšnost:") && míra(p, e, b, k) && text(p, e, u"%");
}

// d.M.yy H:mm, d.M.yyyy H:mm or the date alone: the seconds since 2000 as a
// plain count (no time zone), or -1.
int64_t datum(const std::u16string& ř) {
    const char16_t* p = ř.data();
    const char16_t* e = p + ř.size();
    int64_t d = 0, m = 0, r = 0, h = 0, min = 0;
    if (!číslo(p, e, d) || !text(p, e, u".") || !číslo(p, e, m) || !text(p, e, u".") ||
        !číslo(p, e, r))
        return -1;
    if (p < e && !(číslo(p, e, h) && text(p, e, u":") && číslo(p, e, min))) return -1;
    if (r < 100) r += 2000;
    if (d < 1 || d > 31 || m < 1 || m > 12 || h > 23 || min > 59) return -1;
    return (((r - 2000) * 372 + (m - 1) * 31 + (d - 1)) * 24 + h) * 60 + min;
}

struct Stav {
    std::u16string řádek;
    bool máDatum = false;
    int hráčů = 0;
    int64_t body = 0, pokusy = 0;
    int64_t her = 0, přeskočených = 0, čekajících = 0;
    std::vector<int64_t> data;

    void konecBloku() {
        přeskočených += čekajících;
        čekajících = 0;
        máDatum = false;
        hráčů = 0;
    }

    void přidej(const char* p, const char* e) {
        while (e > p && (e[-1] == '\r' || e[-1] == ' ')) --e;
        if (p == e) return;
        dekóduj(p, e, řádek);
        int hráč = 0;
        int64_t b = 0, k = 0;
        if (výsledek(řádek, hráč, b, k)) {
            if (hráč > 0 && máDatum && hráč == hráčů + 1 && b >= 0 && b <= 36 && k >= b) {
                ++hráčů;
                body += b;
                pokusy += k;
                ++čekajících;
                return;
            }
            if (hráč == 0 && máDatum && hráčů > 0 && b == body && k == pokusy && b == 36) {
                ++her;
                čekajících = 0;
                máDatum = false;
                hráčů = 0;
                return;
            }
            konecBloku();
            ++přeskočených;
            return;
        }
        konecBloku();
        data.push_back(datum(řádek));
        máDatum = true;
        čekajících = 1;
        body = pokusy = 0;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prosty_ctenar FILE\n");
        return 2;
    }
    const auto začátek = std::chrono::steady_clock::now();
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "prosty_ctenar: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    Stav s;
    std::vector<char> kus(1 << 20);
    std::string zbytek;
    for (;;) {
        const ssize_t n = ::read(fd, kus.data(), kus.size());
        if (n <= 0) break;
        const char* p = kus.data();
        const char* e = p + n;
        while (p < e) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(e - p)));
            if (!nl) {
                zbytek.append(p, e);
                break;
            }
            if (zbytek.empty()) {
                s.přidej(p, nl);
            } else {
                zbytek.append(p, nl);
                s.přidej(zbytek.data(), zbytek.data() + zbytek.size());
                zbytek.clear();
            }
            p = nl + 1;
        }
    }
    ::close(fd);
    if (!zbytek.empty()) s.přidej(zbytek.data(), zbytek.data() + zbytek.size());
    s.konecBloku();
    const auto konec = std::chrono::steady_clock::now();
    std::printf("%lld games, %lld lines passed over\n", static_cast<long long>(s.her),
                static_cast<long long>(s.přeskočených));
    std::printf("čtení_ns %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(konec - začátek).count()));
    return 0;
}
