// What must hold after every complete event, checked against both the record
// and the picture the fake screen kept, plus the positions of the pairs in the
// deal a generator stuck at 0 gives.
#pragma once

#include <gtest/gtest.h>

#include <compare>
#include <sstream>
#include <string>

#include "falesna_obrazovka.h"
#include "hra.h"

struct Pole {
    int a = 0, b = 0; // row, column
    auto operator<=>(const Pole&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Pole& p) {
    return os << '(' << p.a << ", " << p.b << ')';
}

// With the generator at 0 every symbol sits one cell on from its place in
// reading order: pair j (symbols 0-9, then A-Z) takes cells 2j + 1 and 2j + 2,
// the last one (Z) wrapping round to the top-left cell.
inline Pole poleČíslo(int i) {
    i %= dvojkar::ŘÁDKŮ * dvojkar::SLOUPCŮ;
    return {i / dvojkar::SLOUPCŮ, i % dvojkar::SLOUPCŮ};
}
inline Pole prvníKartaPáru(int j) {
    return poleČíslo(2 * j + 1);
}
inline Pole druháKartaPáru(int j) {
    return poleČíslo(2 * j + 2);
}
inline char symbolPáru(int j) {
    return static_cast<char>(j < 10 ? '0' + j : 'A' + j - 10);
}

// The board as a player sees it on the fake: one line per row, the glyph of
// each cell and a mark for its colour ('*' highlight, '.' blue, ' ' unfilled).
inline std::string obrazDesky(const FalešnáObrazovka& o, const dvojkar::Modul& m) {
    std::ostringstream s;
    for (int a = 0; a < dvojkar::ŘÁDKŮ; ++a) {
        for (int b = 0; b < dvojkar::SLOUPCŮ; ++b) {
            const ViděnáBuňka& c = o.buňky[a][b];
            s << (c.pozadí == m.purpurová ? '*'
                  : c.pozadí == m.modrá   ? '.'
                                          : ' ')
              << (c.znak ? c.znak : '_');
        }
        s << "   ";
        for (int b = 0; b < dvojkar::SLOUPCŮ; ++b) s << m.karty[a][b];
        s << '\n';
    }
    return s.str();
}

// The invariants of the game state after any complete operation; `volič` is
// whether the selector should be enabled (no move made yet in this game).
inline ::testing::AssertionResult stavSedí(const dvojkar::Hra& hra, const FalešnáObrazovka& o,
                                           bool volič) {
    using namespace dvojkar;
    const Modul& m = hra.m;
    std::ostringstream chyby;

    // Flags and phase.
    if (m.otočena != 0 && m.otočena != 1) chyby << "otočena = " << m.otočena << '\n';
    if (m.čeká_obrácení != 0 && m.čeká_obrácení != -1)
        chyby << "čeká_obrácení = " << m.čeká_obrácení << '\n';
    if (m.čeká_smazání != 0 && m.čeká_smazání != -1)
        chyby << "čeká_smazání = " << m.čeká_smazání << '\n';
    if (m.čeká_obrácení && m.čeká_smazání) chyby << "both pending flags set\n";
    if (m.čeká_obrácení && !m.otočena) chyby << "mismatch shown with no first card up\n";
    if (m.čeká_smazání && m.otočena) chyby << "OK! shown with a first card up\n";

    // The cursor and the highlight.
    const bool naDesce = m.řádek >= 0 && m.řádek < ŘÁDKŮ && m.sloupec >= 0 && m.sloupec < SLOUPCŮ;
    if (!naDesce) {
        chyby << "cursor off the board at " << Pole{m.řádek, m.sloupec} << '\n';
        return ::testing::AssertionFailure() << chyby.str();
    }
    if (m.starý_řádek != m.řádek || m.starý_sloupec != m.sloupec)
        chyby << "highlight at " << Pole{m.starý_řádek, m.starý_sloupec} << ", cursor at "
              << Pole{m.řádek, m.sloupec} << '\n';
    if (m.první_řádek < 0 || m.první_řádek >= ŘÁDKŮ || m.první_sloupec < 0 ||
        m.první_sloupec >= SLOUPCŮ) {
        chyby << "first card off the board\n";
        return ::testing::AssertionFailure() << chyby.str();
    }

    // The cards of the current phase.
    bool fáze[dvojkar::ŘÁDKŮ][dvojkar::SLOUPCŮ] = {};
    const Pole první{m.první_řádek, m.první_sloupec}, kurzor{m.řádek, m.sloupec};
    if (m.otočena) fáze[první.a][první.b] = true;
    if (m.čeká_obrácení) {
        if (kurzor == první)
            chyby << "mismatch shown on one card\n";
        else if (m.karty[první.a][první.b] == m.karty[kurzor.a][kurzor.b])
            chyby << "mismatch shown on a pair\n";
        fáze[kurzor.a][kurzor.b] = true;
    }

    // Every cell shows '?' or its own symbol; apart from the phase's cards the
    // face-up cells are whole pairs, 2 × nalezeno of them.
    int lícemSymbolu[256] = {};
    for (int a = 0; a < ŘÁDKŮ; ++a)
        for (int b = 0; b < SLOUPCŮ; ++b)
            if (m.odkryté[a][b] != RUB && !fáze[a][b])
                ++lícemSymbolu[static_cast<unsigned char>(m.odkryté[a][b])];
    int lícem = 0;
    for (int a = 0; a < ŘÁDKŮ; ++a) {
        for (int b = 0; b < SLOUPCŮ; ++b) {
            const char c = m.odkryté[a][b];
            const bool vFázi = fáze[a][b];
            if (c != RUB && c != m.karty[a][b]) {
                chyby << Pole{a, b} << " shows " << c << " over " << m.karty[a][b] << '\n';
                continue;
            }
            if (vFázi && c == RUB) chyby << "card of the turn " << Pole{a, b} << " face down\n";
            if (vFázi || c == RUB) continue;
            ++lícem;
            if (lícemSymbolu[static_cast<unsigned char>(c)] != 2)
                chyby << Pole{a, b} << " face up without its pair\n";
        }
    }
    if (lícem != 2 * m.nalezeno)
        chyby << lícem << " cards of found pairs face up, nalezeno = " << m.nalezeno << '\n';

    // Players, scores and attempts.
    if (m.počet_hráčů < 1 || m.počet_hráčů > MAX_HRÁČŮ)
        chyby << "počet_hráčů = " << m.počet_hráčů << '\n';
    if (m.hráč < 0 || m.hráč >= m.počet_hráčů) chyby << "hráč = " << m.hráč << '\n';
    int součet = 0;
    for (int i = 0; i < MAX_HRÁČŮ; ++i) {
        součet += m.body[i];
        if (m.body[i] < 0 || m.pokusy[i] < m.body[i])
            chyby << "player " << i << ": " << m.body[i] << " points in " << m.pokusy[i]
                  << " attempts\n";
        if (i >= m.počet_hráčů && (m.body[i] || m.pokusy[i]))
            chyby << "player " << i << " of " << m.počet_hráčů << " has played\n";
        if (o.body[i] != std::to_string(m.body[i]))
            chyby << "label " << i << " shows \"" << o.body[i] << "\" for " << m.body[i] << '\n';
        if (o.tučné[i] != (i == m.hráč)) chyby << "label " << i << " bold: " << o.tučné[i] << '\n';
        if (o.viditelné[i] != (i < m.počet_hráčů))
            chyby << "label " << i << " visible: " << o.viditelné[i] << '\n';
    }
    if (součet != m.nalezeno)
        chyby << "scores sum to " << součet << ", nalezeno " << m.nalezeno << '\n';

    // The message.
    std::string zpráva;
    Barva pozadí = m.barva_okna;
    if (m.čeká_obrácení) {
        zpráva = {m.karty[první.a][první.b], '<', '>', m.karty[kurzor.a][kurzor.b]};
        pozadí = m.červená;
    } else if (m.čeká_smazání) {
        zpráva = "OK!";
        pozadí = m.modrá;
    }
    if (o.zpráva != zpráva || o.pozadíZprávyBarva != pozadí)
        chyby << "message \"" << o.zpráva << "\" on " << std::hex << o.pozadíZprávyBarva << std::dec
              << ", expected \"" << zpráva << "\"\n";

    if (o.volič != volič || m.volič_povolen != volič)
        chyby << "selector " << (o.volič ? "enabled" : "disabled") << ", expected "
              << (volič ? "enabled" : "disabled") << '\n';

    // The picture: each cell shows what odkryté holds in its colours, once,
    // and only the cell under the cursor carries the highlight.
    if (o.mimoBuňky) chyby << "something was drawn outside a cell\n";
    for (int a = 0; a < ŘÁDKŮ; ++a) {
        for (int b = 0; b < SLOUPCŮ; ++b) {
            const ViděnáBuňka& c = o.buňky[a][b];
            const char znak = m.odkryté[a][b];
            const Barva barvaZnaku = znak == RUB ? m.azurová : m.žlutá;
            if (c.znak != znak || c.barvaZnaku != barvaZnaku || c.tisků != 1)
                chyby << Pole{a, b} << " shows '" << (c.znak ? c.znak : '_') << "' in " << std::hex
                      << c.barvaZnaku << std::dec << " printed " << c.tisků << " times, expected '"
                      << znak << "'\n";
            const bool zvýrazněná = Pole{a, b} == kurzor;
            // Unfilled since the deal is fine for a card that was never up.
            const bool pozadíSedí = zvýrazněná
                                        ? c.pozadí == m.purpurová
                                        : c.pozadí == m.modrá || (c.pozadí == -1 && znak == RUB);
            if (!pozadíSedí)
                chyby << Pole{a, b} << " cell colour " << std::hex << c.pozadí << std::dec
                      << (zvýrazněná ? ", expected the highlight\n" : ", expected blue\n");
        }
    }

    if (chyby.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << chyby.str() << obrazDesky(o, m);
}
