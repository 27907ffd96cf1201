// Shared helpers of the window tests: a window with a fixed generator, showing
// it, and reading the board's picture cell by cell.
#pragma once

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "hra.h"
#include "okno.h"
#include "plocha.h"

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A window whose deals follow the value in `u` (0 gives the rotated layout
// Z 0 0 1 1 2 2 ... in reading order).
struct PevnéOkno {
    double u = 0.0;
    dvojkar::Okno okno{[this] { return u; }};

    dvojkar::Modul& m() { return okno.hra.m; }
    dvojkar::Plocha& plocha() { return *okno.plocha; }

    // Shows the window and makes it the active one, as a player would find it.
    [[nodiscard]] bool ukaž() {
        okno.show();
        okno.activateWindow();
        return QTest::qWaitForWindowActive(&okno);
    }
};

// A window dealt by a generator that always gives 0, on screen before each
// test.
struct OknoNaObrazovce : ::testing::Test {
    dvojkar::Okno okno{[] { return 0.0; }};

    void SetUp() override {
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    }
};

constexpr int ŠÍŘKA = 14;
constexpr int VÝŠKA = 20;

// The 14 x 20 logical pixels of one cell, row by row.
using ObrazBuňky = std::array<dvojkar::Barva, ŠÍŘKA * VÝŠKA>;

inline ObrazBuňky obrazBuňky(const dvojkar::Plocha& p, int a, int b) {
    ObrazBuňky o{};
    for (int y = 0; y < VÝŠKA; ++y)
        for (int x = 0; x < ŠÍŘKA; ++x)
            o[y * ŠÍŘKA + x] = p.barvaBodu(b * ŠÍŘKA + x, a * VÝŠKA + y);
    return o;
}

// Every symbol a cell can show.
inline constexpr char ZNAKY[] = "?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
