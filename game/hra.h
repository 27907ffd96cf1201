// The game record and the rules of play. Plain C++: the screen is reached only
// through Obrazovka and the random generator is injected.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "rozmery.h"

namespace dvojkar {

inline constexpr int16_t PÁRŮ = 36;
inline constexpr int16_t MAX_HRÁČŮ = 10;
inline constexpr char RUB = '?'; // what a face-down card shows

// A colour as 0x00BBGGRR: red in the low byte, green next, blue in the third.
// A negative value means "no colour" where an operation allows it.
using Barva = int32_t;
constexpr Barva rgb(int r, int g, int b) {
    return r | g << 8 | b << 16;
}
constexpr int červenáSložka(Barva c) {
    return c & 0xFF;
}
constexpr int zelenáSložka(Barva c) {
    return (c >> 8) & 0xFF;
}
constexpr int modráSložka(Barva c) {
    return (c >> 16) & 0xFF;
}

// The classic 16-colour text-mode palette; other indices give black.
Barva paleta(int index);

// Key codes the board acts on (virtual-key numbers); every other code only settles.
enum Klávesa : int {
    KlávesaEnter = 13,
    KlávesaPageUp = 33,
    KlávesaPageDown = 34,
    KlávesaEnd = 35,
    KlávesaHome = 36,
    KlávesaVlevo = 37,
    KlávesaNahoru = 38,
    KlávesaVpravo = 39,
    KlávesaDolů = 40,
    KlávesaN = 78,
};

// The record of shared game variables.
struct Modul {
    char karty[ŘÁDKŮ][SLOUPCŮ]{};               // the hidden symbol of every card
    char odkryté[ŘÁDKŮ][SLOUPCŮ]{};             // what each cell shows: '?' or the symbol
    int32_t pokusy[MAX_HRÁČŮ]{};                // attempts per player (saturate, never wrap)
    int16_t hráč = 0;                           // current player
    int16_t řádek = 0, sloupec = 0;             // the cursor
    int16_t starý_řádek = 0, starý_sloupec = 0; // where the highlight is drawn
    int16_t první_řádek = 0, první_sloupec = 0; // first card of the turn
    int16_t otočena = 0;                        // 1 while the first card is up
    int16_t nalezeno = 0;                       // pairs found in this game
    int16_t čeká_obrácení = 0;                  // -1 while a mismatch is shown
    int16_t čeká_smazání = 0;                   // -1 while "OK!" is shown
    Barva modrá = 0, azurová = 0, červená = 0, purpurová = 0, žlutá = 0;
    Barva barva_okna = 0;         // message background when it shows nothing
    int16_t šířka = 0, výška = 0; // cell size in pixels

    // What the window's labels and selector show, kept as numbers.
    int16_t body[MAX_HRÁČŮ]{};  // score of each player
    int16_t počet_hráčů = 1;    // number of players, 1-10
    bool volič_povolen = false; // the players selector is enabled until the first move
};

// What the rules need of the screen, and nothing more.
class Obrazovka {
public:
    virtual ~Obrazovka() = default;
    // The board surface, in its pixel coordinates.
    virtual void smažPlochu() = 0;
    virtual void vyplň(int x, int y, int šířka, int výška, Barva barva) = 0;
    virtual void tiskni(int x, int y, char znak, Barva barva) = 0;
    // Score label of player i.
    virtual void textBodů(int i, std::string_view text) = 0;
    virtual void tučnéBody(int i, bool tučně) = 0;
    virtual void viditelnéBody(int i, bool viditelné) = 0;
    // The message area.
    virtual void textZprávy(std::string_view text) = 0;
    virtual void pozadíZprávy(Barva barva) = 0;
    virtual void povolVolič(bool povolen) = 0;
    virtual void pípni() = 0;
    // Card (a, b) was turned face up by a move.
    virtual void kartaOtočena(int16_t a, int16_t b) {
        (void)a;
        (void)b;
    }
    // Shows the evaluation of the finished game and calls `zavřeno` once it is
    // closed: before returning where the window waits for it (the desktop),
    // from the event loop later where it cannot (the browser).
    virtual void ukažVyhodnocení(std::function<void()> zavřeno) = 0;

    // What happened, for whoever tells it in other ways than the picture (a
    // screen reader). Each comes once the record and the screen show it.
    // The second card of the current player's turn matched the first: the
    // player now has m.body[hráč] points.
    virtual void dvojiceNalezena(int16_t hráč, char znak) {
        (void)hráč;
        (void)znak;
    }
    // The second card did not match the first; both stay face up until the
    // next input.
    virtual void dvojiceMinula(char první, char druhý) {
        (void)první;
        (void)druhý;
    }
    // The two cards of a mismatch went face down and the turn passed to hráč.
    virtual void kartyObráceny(int16_t hráč) { (void)hráč; }
    // A new deal: every card face down, player 0 to move.
    virtual void rozdáno() {}
    // The last pair was found; the evaluation comes next.
    virtual void hraSkončila() {}
};

// SplitMix64: plenty for shuffling 72 cards, and cheap. A deal takes each
// 64-bit output as two 32-bit values, one for the row and one for the column.
struct SplitMix {
    uint64_t stav;
    uint64_t další64() {
        uint64_t z = (stav += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 53 random bits: exactly representable, always below 1.
    double operator()() { return static_cast<double>(další64() >> 11) * 0x1.0p-53; }
    static SplitMix zHodin(); // seeded from the clock
};

class Hra {
public:
    // Uniform values in [0, 1).
    using Náhoda = std::function<double()>;

    // Without a generator of its own the game uses SplitMix seeded from the
    // clock; a test passes one that returns what it needs.
    explicit Hra(Obrazovka& obrazovka, Náhoda náhoda = {});

    // The clock-seeded generator as a function, for whoever wants one.
    static Náhoda náhodaZHodin();

    // Start-up: palette, window colour, cell size, then the first deal.
    void spusť(Barva barva_okna);

    void nová_hra();
    void pišZnak(char znak, int16_t a, int16_t b, Barva popředí, Barva pozadí);
    void posuň_kurzor(int16_t& starý_a, int16_t& starý_b, int16_t& a, int16_t& b);
    void smaž_zprávu();
    void tah();
    void dobře();
    void špatně();
    void obrať_karty_zpět();
    // The evaluation of the finished game; the next deal follows once it
    // has been closed.
    void summary();
    // Every cell drawn again as it stands, the highlight included (for a
    // surface that had to be made anew).
    void překresli();

    // Input on the board.
    void klávesa(int kód);
    void klik(float x, float y);
    // The players selector moved to n.
    void nastav_počet_hráčů(int n);

    Modul m;

private:
    void usaď();
    void zapišBody(int i);
    Barva barvaZnaku(char znak) const { return znak == RUB ? m.azurová : m.žlutá; }

    Obrazovka& obrazovka;
    Náhoda náhoda;
    SplitMix vlastní;
};

} // namespace dvojkar
