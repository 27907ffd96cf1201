#include "prohlizec.h"

#include <QWidget>

#include <emscripten.h>

namespace {

// The page's own function, if it has one; a page without it just stays as
// it is.
EM_JS(void, dvojkar_konec, (), {
    if (typeof window.dvojkarKonec == = 'function') window.dvojkarKonec();
});

} // namespace

namespace prohlížeč {

void hraSkončila() {
    dvojkar_konec();
}

void doprostřed(QWidget& okno, const QWidget& nad) {
    const QRect rámec = okno.frameGeometry();
    const QRect vnitřek = okno.geometry();
    // The frame's own size: the title bar the compositor draws above it.
    const QSize celé = okno.size() + (rámec.size() - vnitřek.size());
    const QPoint střed = nad.mapToGlobal(nad.rect().center());
    okno.move(střed.x() - celé.width() / 2, střed.y() - celé.height() / 2);
}

} // namespace prohlížeč
