// The board's beep: the desktop's "bell" sound event where the desktop plays
// event sounds (the freedesktop sound theme through libcanberra), otherwise
// the window system's bell.
#pragma once

#include <QObject>
#include <memory>

namespace dvojkar {

class Zvonek {
public:
    Zvonek();
    ~Zvonek();
    Zvonek(const Zvonek&) = delete;
    Zvonek& operator=(const Zvonek&) = delete;

    // Rings once and returns at once, whatever the sound system does. The
    // sound library is loaded at the first ring, so start-up never pays for it.
    void zazvoň();

    // How many rings went to the window system's bell, because no sound
    // event could be played or the sound system was still busy with the last.
    int zvonkůSystému = 0;

private:
    struct Stav;
    std::shared_ptr<Stav> stav;
    // Receives the window system's bell from the sound library's side.
    QObject příjemce;

    void zvoňSystémem();
    // The sound thread: opens the sound system and plays what it is handed.
    static void hraj(const std::shared_ptr<Stav>& stav);
};

} // namespace dvojkar
