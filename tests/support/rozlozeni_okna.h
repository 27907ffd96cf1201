// Where every control of the main window belongs, in logical pixels.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

#include "okno.h"

struct MístoPrvku {
    QString jméno; // its object name
    QWidget* prvek;
    QRect místo;
};

inline std::vector<MístoPrvku> rozloženíOkna(dvojkar::Okno& okno) {
    std::vector<MístoPrvku> prvky = {
        {"Plocha", okno.plocha, {96, 8, 177, 129}},
        {"Message", okno.Message, {280, 8, 129, 41}},
        {"NováHra", okno.NováHra, {8, 144, 89, 25}},
        {"Konec", okno.Konec, {96, 144, 97, 25}},
        {"Label1", okno.Label1, {200, 144, 201, 17}},
        {"Label2", okno.Label2, {8, 176, 81, 17}},
        {"PočetHráčůScroll", okno.PočetHráčůScroll, {96, 176, 89, 17}},
        {"PočetHráčů", okno.PočetHráčů, {184, 176, 25, 17}},
        {"Label3", okno.Label3, {8, 192, 81, 17}},
    };
    for (int i = 0; i < dvojkar::MAX_HRÁČŮ; ++i)
        prvky.push_back({QStringLiteral("PočetBodů(%1)").arg(i), okno.PočetBodů[i],
                         QRect(96 + 24 * i, 192, 18, 17)});
    return prvky;
}
