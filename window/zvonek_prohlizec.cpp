// The board's beep in a web browser: a short tone through the Web Audio API.
// It queues the sound and returns at once, so no thread is needed.
#include "zvonek_signal.h"

#include <emscripten.h>

namespace dvojkar {

namespace {

// 1 when the tone was queued. A browser lets a page make sound only after
// the player's first key or click on it; every beep comes from one. (The
// JavaScript keeps to ASCII names and to what clang-format leaves as it is.)
EM_JS(int, dvojkar_ton, (), {
    try {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return 0;
        if (!Module.dvojkarZvuk) Module.dvojkarZvuk = new Ctx();
        var c = Module.dvojkarZvuk;
        if (c.state == 'suspended') c.resume();
        var osc = c.createOscillator();
        var gain = c.createGain();
        osc.type = 'square';
        osc.frequency.value = 800;
        gain.gain.setValueAtTime(0.08, c.currentTime);
        gain.gain.exponentialRampToValueAtTime(0.0001, c.currentTime + 0.12);
        osc.connect(gain);
        gain.connect(c.destination);
        osc.start();
        osc.stop(c.currentTime + 0.12);
        Module.dvojkarTonu = (Module.dvojkarTonu || 0) + 1;
        return 1;
    } catch (e) {
        return 0;
    }
});

} // namespace

bool zvukZvonku() {
    return dvojkar_ton() != 0;
}

void náhradaZvonku() {
    // No sound in this browser: the beep is only counted.
}

} // namespace dvojkar
