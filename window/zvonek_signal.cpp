#include "zvonek_signal.h"
#include "zvonek.h"

namespace dvojkar {

struct Zvonek::Stav {};

Zvonek::Zvonek() = default;

Zvonek::~Zvonek() = default;

void Zvonek::zazvoň() {
    if (!signál::zvuk()) zvoňSystémem();
}

void Zvonek::zvoňSystémem() {
    ++zvonkůSystému;
    signál::náhrada();
}

} // namespace dvojkar
