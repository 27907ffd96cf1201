// A stand-in for the sound library, built as libcanberra.so.0 in a directory
// of its own: put that directory on LD_LIBRARY_PATH and the game loads this in
// place of the system's. What it does is chosen by FALESNA_CANBERRA, read
// when the game opens it:
//   hraje       plays every event (the default)
//   nedostupna  no sound system: opening fails
//   bez_zvuku   opens, but has no sound for any event
//   odpojeno    opens, but every event fails as if the sound server had just
//               gone away
//   vazne       opening waits until falesna_canberra_uvolni() is called, like
//               a sound server that stopped answering
// Every event played is appended, as its event.id and application.id, to the
// file FALESNA_CANBERRA_ZAPIS names, if set. Tests in the same process read
// the state with the falesna_canberra_* functions, which count the events
// played and every call of ca_context_play.
#include <canberra.h>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

struct ca_context {
    std::map<std::string, std::string> vlastnosti;
};

namespace {

std::mutex zámek;
std::condition_variable změna;
int přehráno = 0;
int pokusů = 0;
bool otevírá = false;
bool uvolněno = false;
std::string poslední;

std::string režim() {
    const char* r = std::getenv("FALESNA_CANBERRA");
    return r ? r : "hraje";
}

void přečti(std::map<std::string, std::string>& do_, va_list seznam) {
    while (const char* klíč = va_arg(seznam, const char*)) {
        const char* hodnota = va_arg(seznam, const char*);
        do_[klíč] = hodnota ? hodnota : "";
    }
}

} // namespace

extern "C" {

int ca_context_create(ca_context** c) {
    *c = new ca_context;
    return CA_SUCCESS;
}

int ca_context_destroy(ca_context* c) {
    delete c;
    return CA_SUCCESS;
}

int ca_context_change_props(ca_context* c, ...) {
    va_list seznam;
    va_start(seznam, c);
    přečti(c->vlastnosti, seznam);
    va_end(seznam);
    return CA_SUCCESS;
}

int ca_context_open(ca_context*) {
    const std::string r = režim();
    if (r == "nedostupna") return CA_ERROR_NOTAVAILABLE;
    if (r == "vazne") {
        std::unique_lock z(zámek);
        otevírá = true;
        změna.notify_all();
        změna.wait(z, [] { return uvolněno; });
        otevírá = false;
    }
    return CA_SUCCESS;
}

int ca_context_play(ca_context* c, uint32_t id, ...) {
    std::map<std::string, std::string> událost = c->vlastnosti;
    va_list seznam;
    va_start(seznam, id);
    přečti(událost, seznam);
    va_end(seznam);
    {
        std::lock_guard z(zámek);
        ++pokusů;
    }
    if (režim() == "bez_zvuku") return CA_ERROR_NOTFOUND;
    if (režim() == "odpojeno") return CA_ERROR_DISCONNECTED;
    const std::string záznam = událost[CA_PROP_EVENT_ID] + " " + událost[CA_PROP_APPLICATION_ID];
    if (const char* soubor = std::getenv("FALESNA_CANBERRA_ZAPIS")) {
        if (FILE* f = std::fopen(soubor, "a")) {
            std::fprintf(f, "%s\n", záznam.c_str());
            std::fclose(f);
        }
    }
    std::lock_guard z(zámek);
    ++přehráno;
    poslední = záznam;
    return CA_SUCCESS;
}

const char* ca_strerror(int) {
    return "falesna chyba";
}

// How many events were played; the last one into `text` ("event.id application.id").
int falesna_canberra_prehrano(char* text, int velikost) {
    std::lock_guard z(zámek);
    std::snprintf(text, static_cast<std::size_t>(velikost), "%s", poslední.c_str());
    return přehráno;
}

// How many times ca_context_play was called, played or not.
int falesna_canberra_pokusu() {
    std::lock_guard z(zámek);
    return pokusů;
}

// Whether a caller is waiting inside ca_context_open ("vazne").
int falesna_canberra_otevira() {
    std::lock_guard z(zámek);
    return otevírá;
}

void falesna_canberra_uvolni() {
    std::lock_guard z(zámek);
    uvolněno = true;
    změna.notify_all();
}
}
