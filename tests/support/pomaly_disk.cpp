// A slow or failing disk under one file, loaded with LD_PRELOAD into a child
// process. It acts only on a file whose last path component is the one
// POMALY_DISK_JMENO names (for fsync, the file the descriptor is open on);
// every other call goes straight through. What it does is chosen by:
//   POMALY_DISK_BRANA=PATH  the first call named by POMALY_DISK_KDE ("open"
//                           or "fsync") creates PATH.ceka, then waits until
//                           PATH exists (for at most 120 s), like a network
//                           file system that stopped answering; later calls
//                           go through
//   POMALY_DISK_FSYNC=N     fsync fails with errno N, like a disk that lost the
//                           data on its way
//   POMALY_DISK_CLOSE=N     close closes the descriptor, then fails with errno
//                           N, as a network file system reports a write it
//                           could not make
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* proměnná(const char* jméno) {
    const char* v = std::getenv(jméno);
    return v && *v ? v : nullptr;
}

bool týká(const char* cesta) {
    const char* jméno = proměnná("POMALY_DISK_JMENO");
    if (!jméno || !cesta) return false;
    const char* lomítko = std::strrchr(cesta, '/');
    return std::strcmp(lomítko ? lomítko + 1 : cesta, jméno) == 0;
}

bool týkáDeskriptoru(int fd) {
    char odkaz[64];
    char cesta[4096];
    std::snprintf(odkaz, sizeof odkaz, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(odkaz, cesta, sizeof cesta - 1);
    if (n <= 0) return false;
    cesta[n] = '\0';
    return týká(cesta);
}

void počkejUBrány(const char* kde) {
    const char* brána = proměnná("POMALY_DISK_BRANA");
    const char* místo = proměnná("POMALY_DISK_KDE");
    if (!brána || !místo || std::strcmp(místo, kde) != 0) return;
    static std::atomic<bool> bylo{false};
    if (bylo.exchange(true)) return;
    const std::string čeká = std::string(brána) + ".ceka";
    const int značka = ::open(čeká.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (značka >= 0) ::close(značka);
    struct stat st {};
    for (int i = 0; i < 120 * 200 && ::stat(brána, &st) != 0; ++i) {
        const timespec chvíle{0, 5'000'000};
        ::nanosleep(&chvíle, nullptr);
    }
}

template <typename F> F další(const char* jméno) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, jméno));
}

using Open = int (*)(const char*, int, ...);

int otevři(Open skutečné, const char* cesta, int příznaky, va_list& dál) {
    mode_t režim = 0;
    if (příznaky & (O_CREAT | O_TMPFILE)) režim = static_cast<mode_t>(va_arg(dál, int));
    if (týká(cesta)) počkejUBrány("open");
    return skutečné(cesta, příznaky, režim);
}

} // namespace

extern "C" {

int open(const char* cesta, int příznaky, ...) {
    va_list dál;
    va_start(dál, příznaky);
    static const Open skutečné = další<Open>("open");
    const int fd = otevři(skutečné, cesta, příznaky, dál);
    va_end(dál);
    return fd;
}

int open64(const char* cesta, int příznaky, ...) {
    va_list dál;
    va_start(dál, příznaky);
    static const Open skutečné = další<Open>("open64");
    const int fd = otevři(skutečné, cesta, příznaky, dál);
    va_end(dál);
    return fd;
}

int fsync(int fd) {
    using Fsync = int (*)(int);
    static Fsync skutečné = další<Fsync>("fsync");
    if (týkáDeskriptoru(fd)) {
        počkejUBrány("fsync");
        if (const char* chyba = proměnná("POMALY_DISK_FSYNC")) {
            errno = std::atoi(chyba);
            return -1;
        }
    }
    return skutečné(fd);
}

int close(int fd) {
    using Close = int (*)(int);
    static Close skutečné = další<Close>("close");
    const bool týkáSe = proměnná("POMALY_DISK_CLOSE") && týkáDeskriptoru(fd);
    const int výsledek = skutečné(fd);
    if (týkáSe && výsledek == 0) {
        errno = std::atoi(proměnná("POMALY_DISK_CLOSE"));
        return -1;
    }
    return výsledek;
}
}
