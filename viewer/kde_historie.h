// Where the viewer finds the history when it is given none.
#pragma once

#include <QString>
#include <QStringList>

namespace dvojkar {

// The folders to look in, in order, and the one whose history is shown when
// none of them holds it yet.
struct MístaHistorie {
    QStringList složky;
    QString náhradní;
};

// This platform's places. Everywhere first the working directory (the game
// writes its history there). On Windows then this account's
// Documents\Dvojkar, where the installed game's Start-menu entry starts it,
// then the program's own folder, where a game unzipped and started by a double
// click writes it; with none there yet, Documents\Dvojkar for an installed
// copy (the start step spoustec.exe beside the program), else the program's
// folder. Elsewhere then the home folder, also when none is there yet.
MístaHistorie místaHistorie();

// The history file (Dvojkar.historie.txt) in the first of `místa.složky` that
// holds it as a file, else the one in `místa.náhradní`; an absolute path.
QString najdiHistorii(const MístaHistorie& místa);

} // namespace dvojkar
