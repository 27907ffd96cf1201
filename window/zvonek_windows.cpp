// The board's beep on Windows: the system's default sound, which the player
// sets in the sound settings. MessageBeep queues the sound and returns at
// once, so no thread and no sound library are needed.
#include "zvonek.h"

#include <windows.h>

namespace dvojkar {

struct Zvonek::Stav {};

Zvonek::Zvonek() = default;

Zvonek::~Zvonek() = default;

void Zvonek::zazvoň() {
    if (!MessageBeep(MB_OK)) zvoňSystémem();
}

void Zvonek::zvoňSystémem() {
    // No default sound could be queued: the plain beep of the loudspeaker.
    ++zvonkůSystému;
    MessageBeep(0xFFFFFFFF);
}

} // namespace dvojkar
