/*
 * Tries the platform's own signal first, then its substitute.
 */
#include "zvonek_signal.h"
#include "zvonek.h"

namespace dvojkar {

struct Zvonek::Stav {};

Zvonek::Zvonek() = default;

Zvonek::~Zvonek() = default;

void Zvonek::zazvoň() {
    if (!zvukZvonku()) zvoňSystémem();
}

void Zvonek::zvoňSystémem() {
    // Counted even where the substitute makes no sound.
    ++zvonkůSystému;
    náhradaZvonku();
}

} // namespace dvojkar
