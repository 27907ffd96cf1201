// The window icon's images as their pixels, made at build time from the PNGs
// in data/icons by pixely_ikony.
#pragma once

#include <QImage>

namespace dvojkar {

struct ObrazIkony {
    int šířka, výška;
    QImage::Format formát;
    const quint32* body;
};

extern const ObrazIkony obrazyIkony[];
extern const int početObrazůIkony;

} // namespace dvojkar
