// What the program does around the making of its application object.
#pragma once

#include <QIcon>

namespace dvojkar {

// Before QApplication: a file-size limit must not kill the game, and Qt's
// messages are held back, so that a missing display ends the program with one
// line on standard error and status 1 instead of Qt's abort. The line starts
// with the program's name.
void připravStart(const char* program = "dvojkar");
// Once QApplication stands: the held messages go out as usual, and Qt's own
// texts (standard buttons, file dialogs, --help) are Czech from now on.
void dokončiStart();

// Installs Qt's Czech translation, qtbase_cs.qm, from the folder translations/
// beside the program, else from Qt's translations folder. False when there is
// no application yet or the file is in neither place (Qt stays English).
bool načtiPřekladQt();

// The program's end, once the main loop has returned with the exit status.
// On Wayland the process ends here, without Qt's teardown of its connection:
// Qt 6.4 can wait there for good on its event-reading thread, which leaves a
// game that closed its window running. Nothing is left to save by then: a
// history write still running was waited for as the main loop ended.
int konec(int stav);

// The icon of the main window and of the evaluation.
QIcon ikonaHry();

} // namespace dvojkar
