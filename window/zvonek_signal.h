// The beep where the platform queues a sound itself and returns at once
// (Windows, a web browser): no thread and no sound library. Each platform's
// file gives the two signals; zvonek_signal.cpp makes the bell of them.
#pragma once

namespace dvojkar {

// Queues the platform's beep; false when it could not.
bool zvukZvonku();
// What stands in for it: the plainest sound the platform has, if any.
void náhradaZvonku();

} // namespace dvojkar
