// The code page table of the history file against the system's own
// Windows-1250 converter, where there is one (Qt built with ICU): every
// character both ways, every byte back.
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include "kodovani.h"

using namespace dvojkar;

namespace {

bool systémMáWindows1250() {
    return QStringEncoder("windows-1250").isValid() && QStringDecoder("windows-1250").isValid();
}

} // namespace

TEST(Windows1250, KaždýZnakJakoSystémovýPřevodník) {
    if (!systémMáWindows1250()) GTEST_SKIP() << "this Qt has no Windows-1250 converter (no ICU)";
    int vKódování = 0;
    for (char32_t u = 0; u <= 0x10FFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        // Not fromUcs4(): it drops a byte order mark.
        const QChar dvojice[] = {QChar(QChar::highSurrogate(u)), QChar(QChar::lowSurrogate(u))};
        const QString znak =
            QChar::requiresSurrogates(u) ? QString(dvojice, 2) : QString(QChar(char16_t(u)));
        QStringEncoder systém("windows-1250");
        const QByteArray čekané = systém.encode(znak);
        const std::optional<QByteArray> naše = doWindows1250(znak);
        if (systém.hasError()) {
            EXPECT_FALSE(naše.has_value()) << "U+" << std::hex << static_cast<unsigned>(u);
            EXPECT_FALSE(vWindows1250(znak)) << "U+" << std::hex << static_cast<unsigned>(u);
        } else {
            ++vKódování;
            ASSERT_TRUE(naše.has_value()) << "U+" << std::hex << static_cast<unsigned>(u);
            EXPECT_EQ(*naše, čekané) << "U+" << std::hex << static_cast<unsigned>(u);
            EXPECT_TRUE(vWindows1250(znak));
        }
    }
    // ASCII and the whole upper half, each character to a byte of its own.
    EXPECT_EQ(vKódování, 256);
}

TEST(Windows1250, KaždýBajtJakoSystémovýPřevodníkATamZpět) {
    if (!systémMáWindows1250()) GTEST_SKIP() << "this Qt has no Windows-1250 converter (no ICU)";
    QByteArray všechny;
    for (int b = 0; b < 256; ++b) všechny += static_cast<char>(b);
    QStringDecoder systém("windows-1250");
    const QString čekaný = systém.decode(všechny);
    ASSERT_FALSE(systém.hasError());
    const QString náš = zWindows1250(všechny);
    EXPECT_EQ(náš, čekaný);
    EXPECT_EQ(doWindows1250(náš), všechny);
}

TEST(Windows1250, ČeštinaAZnakyMimo) {
    struct Případ {
        const char* text; // UTF-8
        std::optional<QByteArray> bajty;
    };
    const Případ případy[] = {
        {"úspěšnost", QByteArray("\xFAsp\xEC\x9Anost")},
        {"Příliš žluťoučký kůň", QByteArray("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2")},
        {"€ „“ – ‰", QByteArray("\x80 \x84\x93 \x96 \x89")},
        {"", QByteArray("")},
        {"μ.μ.", std::nullopt}, // Greek
        {"١٢", std::nullopt},   // Arabic digits
        {"a😀", std::nullopt},   // beyond the basic plane
        {"ø", std::nullopt},    // Latin, but not Central European
    };
    for (const Případ& p : případy) {
        const QString text = QString::fromUtf8(p.text);
        EXPECT_EQ(doWindows1250(text), p.bajty) << p.text;
        EXPECT_EQ(vWindows1250(text), p.bajty.has_value()) << p.text;
        if (p.bajty) {
            EXPECT_EQ(zWindows1250(*p.bajty), text) << p.text;
        }
    }
}

TEST(Windows1250, OsamocenáPolovinaDvojiceNeníZnak) {
    const QChar horní(char16_t(0xD83D));
    EXPECT_FALSE(doWindows1250(QStringView(&horní, 1)).has_value());
}
