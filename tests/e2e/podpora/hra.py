"""The game on an X server: started, its window found, keys and clicks; whole
games played by reading the cards off the screen; the evaluation's windows
and the history file the end of a game leaves."""

import os
import re
import signal
import subprocess
import time

from .deska import (ČERVENÁ, MODRÁ, OKNO_Š, OKNO_V, PURPUROVÁ, ŘÁDKŮ, SLOUPCŮ, ŽLUTÁ, Okno,
                    rozdáno, střed_buňky, zkontroluj_desku, zkontroluj_zprávu)
from .procesy import Selhání, počkej, počkej_na_konec, výstup_konce, zastav, zemři_s_rodičem

ČEKÁNÍ_NA_OKNO = 30.0  # seconds; generous for a sanitizer build on a slow machine
ČEKÁNÍ_NA_OBRAZ = 10.0
ČEKÁNÍ_NA_KONEC = 15.0
ČEKÁNÍ_NA_KARTY = 10.0
ČEKÁNÍ_NA_OKNA = 20.0

SOUBOR = "Dvojkar.historie.txt"
STARÉ = ("12.12.26 10:00\r\n1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n"
         "Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n")
VYHODNOCENÍ = (315, 201)  # the evaluation's client area
# What Hra leaves out of the environment for a program given a locale of its own.
BEZ_MÍSTNÍHO = ("QT_", "LC_", "LANGUAGE")


class Hra:
    """The game started on the test's X server in a working directory, with
    its own runtime directory there. The variables of the test's environment
    whose names start with one of `vyřaď` are not passed on; `prostředí` is
    added. As a context manager: killed at the end of the block."""

    čekání_na_obraz = ČEKÁNÍ_NA_OBRAZ
    hlásit_obraz = True  # each awaited screen told with "ok:"

    def __init__(self, obrazovka, program, adresář, prostředí=None, vyřaď=("QT_",),
                 před_startem=zemři_s_rodičem):
        env = {k: v for k, v in obrazovka.prostředí.items() if not k.startswith(vyřaď)}
        env.update(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=adresář)
        env.update(prostředí or {})
        self.připoj(obrazovka, subprocess.Popen(
            [program], cwd=adresář, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, preexec_fn=před_startem))

    def připoj(self, obrazovka, proces):
        """The game as the process `proces`, started by whoever made it."""
        self.obrazovka = obrazovka
        self.proces = proces
        self.okno_id = None
        self.x = self.y = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        zastav(self.proces, signal.SIGKILL)

    def výstup(self):
        return výstup_konce(self.proces)

    def živá(self, kdy=""):
        """Fails if the game has ended (`kdy` says while doing what)."""
        if self.proces.poll() is not None:
            raise Selhání(f"dvojkar exited with {self.proces.returncode}{kdy}:\n{self.výstup()}")
        return True

    def najdi(self, vzor, čas=ČEKÁNÍ_NA_OKNO):
        """The id of the one visible window whose name matches `vzor`."""
        nalezená = počkej(f"a window named {vzor}",
                          lambda: self.živá(f" before a window {vzor} appeared")
                          and self.obrazovka.okna(vzor), čas)
        if len(nalezená) != 1:
            raise Selhání(f"{len(nalezená)} windows named {vzor}")
        return nalezená[0]

    def počkej_na_okno(self, velikost=(OKNO_Š, OKNO_V)):
        """Its main window at the size given; given the focus, as no window
        manager runs here."""
        self.okno_id = self.najdi("^Dvojkar$")
        self.x, self.y, š, v = self.obrazovka.geometrie(self.okno_id)
        if (š, v) != velikost:
            raise Selhání(f"client area is {š} x {v}, expected {velikost[0]} x {velikost[1]}")
        self.obrazovka.zaostři(self.okno_id)

    def pohled(self):
        """The window in a screenshot taken now."""
        return Okno(self.obrazovka.snímek(), self.x, self.y)

    def počkej_na_obraz(self, co, kontrola):
        """Screenshots until `kontrola` finds nothing wrong, or fail after a while."""
        konec = time.monotonic() + self.čekání_na_obraz
        while True:
            chyby = kontrola(self.pohled())
            if not chyby:
                if self.hlásit_obraz:
                    print(f"ok: {co}")
                return
            self.živá(f" while waiting for: {co}")
            if time.monotonic() > konec:
                raise Selhání(f"{co}: not on screen within {self.čekání_na_obraz} s:\n  "
                              + "\n  ".join(chyby[:20]))
            time.sleep(0.05)

    def klávesa(self, název):
        self.obrazovka.klávesa(název)

    def klik(self, a, b):
        x, y = střed_buňky(a, b)
        self.obrazovka.spusť("xdotool", "mousemove", "--sync", str(self.x + x), str(self.y + y),
                             "click", "1")

    def počkej_na_konec(self, jak="Esc", čas=ČEKÁNÍ_NA_KONEC):
        """The game ends within `čas` seconds after `jak`, with exit status 0."""
        počkej_na_konec(self.proces, jak, čas, self.výstup)
        výstup = self.výstup()
        if výstup.strip():
            print("dvojkar said:\n" + výstup)
        print(f"ok: {jak} ends the program with exit status 0")


def první_tahy(hra):
    """The dealt board and real input, each read back off the screen: Right
    moves the highlight, Enter turns a card up, a click turns a second."""
    hra.počkej_na_obraz("the board is dealt face down with the highlight on (0, 0)", rozdáno)
    hra.klávesa("Right")
    hra.počkej_na_obraz("Right moves the highlight to (0, 1)", lambda o: rozdáno(o, (0, 1)))
    hra.klávesa("Return")
    hra.počkej_na_obraz("Enter turns (0, 1) up",
                        lambda o: zkontroluj_desku(o, {(0, 1): (PURPUROVÁ, ŽLUTÁ)}))
    hra.klik(3, 5)
    # A mismatch shows on red, a match as "OK!" on blue; either way both
    # cards are up and the highlight followed the click.
    hra.počkej_na_obraz(
        "a click turns (3, 5) up as the second card",
        lambda o: zkontroluj_desku(o, {(0, 1): (MODRÁ, ŽLUTÁ), (3, 5): (PURPUROVÁ, ŽLUTÁ)})
        + zkontroluj_zprávu(o, {ČERVENÁ, MODRÁ}))


def zvonění(cesta):
    """What the stand-in sound library of tests/support was asked to play,
    one event a line in the file it was given (FALESNA_CANBERRA_ZAPIS)."""
    try:
        with open(cesta) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def bez_historie(hra, adresář):
    """Esc ends the game with exit status 0, and no history file was written:
    no game was finished."""
    hra.klávesa("Escape")
    hra.počkej_na_konec()
    if os.path.exists(os.path.join(adresář, SOUBOR)):
        raise Selhání("a history file was written although no game was finished")


# ---------------------------------------------------------------------------
# Whole games, read off the screen

def podpis(okno, a, b):
    """The green channel of a cell: the glyph's coverage, the same on the blue
    fill and on the purple highlight (neither has any green); None while the
    card is face down (its cyan "?" has no red)."""
    body = okno.buňka(a, b)
    if not any(r > 128 and g > 128 and modrá < 128 for r, g, modrá in body):
        return None
    return tuple(g for _, g, _ in body)


def dohraj(hra):
    """Finds every pair by clicks: two unknown cards at a time, read off the
    screen, and pairs already seen straight away. Returns when the 36th pair
    is found."""
    neznámé = [(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)]
    známé = {}  # signature -> cells seen face up, not yet paired
    párů = 0
    while párů < 36:
        klíč = next((k for k, p in známé.items() if len(p) == 2), None)
        if klíč:
            hra.klik(*známé[klíč][0])
            hra.klik(*známé[klíč][1])
            del známé[klíč]
            párů += 1
            continue
        if len(neznámé) < 2:
            raise Selhání(f"ran out of cards after {párů} pairs")
        první, druhá = neznámé.pop(0), neznámé.pop(0)
        hra.klik(*první)
        hra.klik(*druhá)
        if párů == 35:
            # The last two cards: the evaluation opens over the board now.
            párů += 1
            break
        konec = time.monotonic() + ČEKÁNÍ_NA_KARTY
        while True:
            hra.živá()
            okno = hra.pohled()
            p1, p2 = podpis(okno, *první), podpis(okno, *druhá)
            zpráva = okno.zpráva()
            if p1 and p2 and zpráva in (ČERVENÁ, MODRÁ):
                break
            if time.monotonic() > konec:
                raise Selhání(f"cards {první} and {druhá} not both up after {ČEKÁNÍ_NA_KARTY} s")
            time.sleep(0.03)
        if (zpráva == MODRÁ) != (p1 == p2):
            raise Selhání(f"cards {první} and {druhá} read as {'equal' if p1 == p2 else 'unequal'}"
                          f" but the game says {'OK!' if zpráva == MODRÁ else 'mismatch'}")
        if zpráva == MODRÁ:  # "OK!"
            párů += 1
            continue
        for buňka, p in ((první, p1), (druhá, p2)):
            známé.setdefault(p, []).append(buňka)
    print("ok: all 36 pairs found")


def okna_vyhodnocení(obrazovka):
    """The visible top-level windows titled Vyhodnocení: the evaluation and
    any warning over it, as (id, width, height)."""
    okna = []
    for o in obrazovka.okna("^Vyhodnocen"):
        # A window closed between the search and this look is no longer there.
        geometrie = obrazovka.geometrie(o, může_zmizet=True)
        if geometrie is not None:
            okna.append((o, *geometrie[2:]))
    return okna


def počkej_na_vyhodnocení(hra, s_upozorněním):
    """Waits for the evaluation (315 x 201) and, if told, the warning over it;
    returns (evaluation, warning) window ids."""
    konec = time.monotonic() + ČEKÁNÍ_NA_OKNA
    while True:
        hra.živá()
        okna = okna_vyhodnocení(hra.obrazovka)
        vyhodnocení = [o for o, š, v in okna if (š, v) == VYHODNOCENÍ]
        ostatní = [o for o, š, v in okna if (š, v) != VYHODNOCENÍ]
        if vyhodnocení and (bool(ostatní) == s_upozorněním):
            if len(vyhodnocení) != 1 or len(ostatní) > 1:
                raise Selhání(f"unexpected windows: {okna}")
            # Without a window manager a warning would show up at once; give
            # it a moment so that its absence means something.
            if not s_upozorněním:
                time.sleep(1.0)
                if any((š, v) != VYHODNOCENÍ for _, š, v in okna_vyhodnocení(hra.obrazovka)):
                    raise Selhání("a warning opened over the evaluation")
            print("ok: the evaluation is open" + (" with a warning" if s_upozorněním else ""))
            return vyhodnocení[0], (ostatní[0] if ostatní else None)
        if time.monotonic() > konec:
            raise Selhání(f"no evaluation{' and warning' if s_upozorněním else ''} within "
                          f"{ČEKÁNÍ_NA_OKNA} s: {okna}")
        time.sleep(0.1)


def zavři_a_hraj_dál(hra, vyhodnocení, upozornění):
    """Closes the warning and the evaluation with Enter; the next game is dealt
    face down and Esc ends the program with status 0."""
    for okno in (upozornění, vyhodnocení):
        if okno:
            hra.obrazovka.zaostři(okno)
            hra.klávesa("Return")
    konec = time.monotonic() + ČEKÁNÍ_NA_OKNA
    while okna_vyhodnocení(hra.obrazovka):
        if time.monotonic() > konec:
            raise Selhání("the evaluation did not close")
        time.sleep(0.1)
    hra.obrazovka.zaostři(hra.okno_id)
    hra.počkej_na_obraz("the next game is dealt face down", rozdáno)
    hra.klávesa("Escape")
    hra.počkej_na_konec()


# ---------------------------------------------------------------------------
# The history file

def bloky(bajty):
    """The file split into blocks: a date line, player lines, a total line;
    fails on anything torn or glued."""
    if not bajty.endswith(b"\r\n") or bajty.count(b"\n") != bajty.count(b"\r\n"):
        raise Selhání(f"the history does not consist of CR LF lines: {bajty!r}")
    řádky = bajty.decode("cp1250").split("\r\n")[:-1]
    výsledek, blok = [], []
    for řádek in řádky:
        blok.append(řádek)
        if řádek.startswith("Celkem :"):
            výsledek.append(blok)
            blok = []
    if blok:
        raise Selhání(f"the history ends inside a block: {blok}")
    for b in výsledek:
        if len(b) < 3 or not all(re.match(rf"{i}\. hráč:  body: ", r) for i, r in
                                 enumerate(b[1:-1], 1)):
            raise Selhání(f"a torn block: {b}")
    return výsledek


def obsah(cesta):
    with open(cesta, "rb") as f:
        return f.read()


def počkej_na_bloky(hra, cesta, počet):
    """The history is written in the background once the evaluation is up:
    waits until the file holds `počet` whole blocks and returns them."""
    konec = time.monotonic() + ČEKÁNÍ_NA_OKNA
    while True:
        hra.živá()
        try:
            b = bloky(obsah(cesta))
            if len(b) == počet:
                return b
        except (OSError, Selhání):
            b = None
        if time.monotonic() > konec:
            # Report what is there, torn or not.
            b = bloky(obsah(cesta))
            raise Selhání(f"{len(b)} blocks in the history after {ČEKÁNÍ_NA_OKNA} s, "
                          f"expected {počet}")
        time.sleep(0.05)

