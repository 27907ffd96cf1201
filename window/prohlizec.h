// What the window needs of the web page it runs in.
#pragma once

class QWidget;

namespace prohlížeč {

// The game is over: the page shows its ending in place of the window.
void hraSkončila();

// Places a window of its own (the evaluation) over the middle of `nad`, as a
// desktop's window system places a dialog over its main window.
void doprostřed(QWidget& okno, const QWidget& nad);

} // namespace prohlížeč
