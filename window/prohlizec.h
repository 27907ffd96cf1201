// What the window needs of the web page it runs in.
#pragma once

namespace dvojkar {

namespace web {

// The game is over: the page shows its ending in place of the window.
void hraSkončila();

} // namespace web

} // namespace dvojkar
