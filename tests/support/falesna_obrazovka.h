// A screen for the rules without Qt: it keeps what a player would see of the
// board, cell by cell (cell colour, character and its colour), plus the labels,
// the message, the selector, the beeps and the evaluations shown, and what the
// rules report happened, in order.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hra.h"

struct ViděnáBuňka {
    dvojkar::Barva pozadí = -1; // -1: nothing filled since the surface was cleared
    char znak = 0;              // 0: no glyph printed
    dvojkar::Barva barvaZnaku = -1;
    int tisků = 0; // glyphs printed over each other since the last fill
};

class FalešnáObrazovka : public dvojkar::Obrazovka {
public:
    std::array<std::array<ViděnáBuňka, dvojkar::SLOUPCŮ>, dvojkar::ŘÁDKŮ> buňky{};
    std::array<std::string, dvojkar::MAX_HRÁČŮ> body{};
    std::array<bool, dvojkar::MAX_HRÁČŮ> tučné{};
    std::array<bool, dvojkar::MAX_HRÁČŮ> viditelné{true};
    std::string zpráva;
    dvojkar::Barva pozadíZprávyBarva = -1;
    bool volič = false;
    int pípnutí = 0;
    int vyhodnocení = 0;
    int smazání = 0;
    int kreslení = 0;       // fills and prints since construction
    bool mimoBuňky = false; // something was drawn that is not exactly one cell
    std::function<void()> přiVyhodnocení;
    // "shoda 0 K", "neshoda K 7", "obráceny 1", "rozdáno", "konec": player
    // numbers from 0.
    std::vector<std::string> události;

    void smažPlochu() override {
        ++smazání;
        for (auto& řádek : buňky) řádek.fill(ViděnáBuňka{});
    }
    void vyplň(int x, int y, int šířka, int výška, dvojkar::Barva barva) override {
        ++kreslení;
        ViděnáBuňka* b = buňka(x, y);
        if (!b || šířka != 14 || výška != 20) {
            mimoBuňky = true;
            return;
        }
        *b = ViděnáBuňka{barva, 0, -1, 0};
    }
    void tiskni(int x, int y, char znak, dvojkar::Barva barva) override {
        ++kreslení;
        ViděnáBuňka* b = buňka(x, y);
        if (!b) {
            mimoBuňky = true;
            return;
        }
        b->znak = znak;
        b->barvaZnaku = barva;
        ++b->tisků;
    }
    void textBodů(int i, std::string_view text) override { body.at(i) = std::string(text); }
    void tučnéBody(int i, bool t) override { tučné.at(i) = t; }
    void viditelnéBody(int i, bool v) override { viditelné.at(i) = v; }
    void textZprávy(std::string_view text) override { zpráva = std::string(text); }
    void pozadíZprávy(dvojkar::Barva barva) override { pozadíZprávyBarva = barva; }
    void povolVolič(bool p) override { volič = p; }
    void pípni() override { ++pípnutí; }
    void ukažVyhodnocení(std::function<void()> zavřeno) override {
        ++vyhodnocení;
        if (přiVyhodnocení) přiVyhodnocení();
        zavřeno();
    }
    void dvojiceNalezena(int16_t hráč, char znak) override {
        události.push_back("shoda " + std::to_string(hráč) + ' ' + znak);
    }
    void dvojiceMinula(char první, char druhý) override {
        události.push_back(std::string("neshoda ") + první + ' ' + druhý);
    }
    void kartyObráceny(int16_t hráč) override {
        události.push_back("obráceny " + std::to_string(hráč));
    }
    void rozdáno() override { události.push_back("rozdáno"); }
    void hraSkončila() override { události.push_back("konec"); }

private:
    ViděnáBuňka* buňka(int x, int y) {
        if (x < 0 || y < 0 || x % 14 != 0 || y % 20 != 0) return nullptr;
        const int a = y / 20, b = x / 14;
        if (a >= dvojkar::ŘÁDKŮ || b >= dvojkar::SLOUPCŮ) return nullptr;
        return &buňky[a][b];
    }
};
