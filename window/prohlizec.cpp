#include "prohlizec.h"

#include <emscripten.h>

namespace dvojkar {

namespace {

// The page's own function, if it has one; a page without it just stays as
// it is.
EM_JS(void, dvojkar_konec, (), {
    if (typeof window.dvojkarKonec == 'function') window.dvojkarKonec();
});

} // namespace

namespace web {

void hraSkončila() {
    dvojkar_konec();
}

} // namespace web

} // namespace dvojkar
