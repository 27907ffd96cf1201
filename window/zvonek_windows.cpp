// The board's beep on Windows: the system's default sound, which the player
// sets in the sound settings. MessageBeep queues the sound and returns at
// once, so no thread and no sound library are needed.
#include "zvonek_signal.h"

#include <windows.h>

namespace dvojkar {

bool zvukZvonku() {
    return MessageBeep(MB_OK);
}

void náhradaZvonku() {
    // No default sound could be queued: the plain beep of the loudspeaker.
    MessageBeep(0xFFFFFFFF);
}

} // namespace dvojkar
