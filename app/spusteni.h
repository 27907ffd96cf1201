// What the program does around the making of its application object.
#pragma once

#include <QIcon>

// Before QApplication: a file-size limit must not kill the game, and Qt's
// messages are held back, so that a missing display ends the program with one
// line on standard error and status 1 instead of Qt's abort.
void připravStart();
// Once QApplication stands: the held messages go out as usual.
void dokončiStart();

// The icon of the main window and of the evaluation.
QIcon ikonaHry();
