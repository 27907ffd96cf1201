#!/usr/bin/env python3
"""End-to-end smoke test of the real dvojkar binary in a real X server.

Starts a private Xvfb, runs the program in a fresh working directory, waits for
its window and reads the screen back pixel by pixel:

  * the board surface at (96, 8) in the window is blue, its 72 cells each carry
    cyan glyph pixels and the top-left cell is filled with the highlight colour;
  * Right moves the highlight to (0, 1);
  * Enter turns that card up (yellow glyph under the highlight);
  * a click on (3, 5) turns that card up as the second of the turn, and the
    message area shows the outcome;
  * Esc ends the process with exit status 0.

Every wait is bounded; every process started here is stopped again. On a
failure the last screenshot is left in the current directory as
smoke-failure.ppm.

Usage: smoke.py PATH/TO/dvojkar
"""

import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

MODRÁ = (0, 0, 255)
AZUROVÁ = (0, 255, 255)
PURPUROVÁ = (255, 0, 255)
ŽLUTÁ = (255, 255, 0)
ČERVENÁ = (255, 0, 0)

PLOCHA_X, PLOCHA_Y = 96, 8  # the board surface inside the window's client area
PLOCHA_Š, PLOCHA_V = 177, 129
ŠÍŘKA, VÝŠKA = 14, 20  # one cell
ŘÁDKŮ, SLOUPCŮ = 6, 12
OKNO_Š, OKNO_V = 422, 217

ČEKÁNÍ_NA_OKNO = 30.0  # seconds; generous for a sanitizer build on a slow machine
ČEKÁNÍ_NA_OBRAZ = 10.0
ČEKÁNÍ_NA_KONEC = 15.0


class Selhání(Exception):
    pass


def _zemři_s_rodičem():
    # Children get SIGTERM if this script is killed (a CTest timeout, say), so
    # no Xvfb or game is left behind.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def spusť_xvfb():
    čtení, zápis = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(zápis), "-screen", "0", "640x480x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(zápis,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, preexec_fn=_zemři_s_rodičem)
    os.close(zápis)
    číslo = b""
    konec = time.monotonic() + 15
    try:
        while not číslo.endswith(b"\n"):
            zbývá = konec - time.monotonic()
            if zbývá <= 0 or not select.select([čtení], [], [], zbývá)[0]:
                raise Selhání("Xvfb did not report its display number")
            kus = os.read(čtení, 16)
            if not kus:
                raise Selhání("Xvfb exited: " + xvfb.stderr.read().decode(errors="replace"))
            číslo += kus
    except BaseException:
        zastav(xvfb)
        raise
    finally:
        os.close(čtení)
    return xvfb, ":" + číslo.decode().strip()


def zastav(proces, signál=signal.SIGTERM):
    if proces is None or proces.poll() is not None:
        return
    proces.send_signal(signál)
    try:
        proces.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proces.kill()
        proces.wait()


class Obrazovka:
    """The X server of the test and the tools that talk to it."""

    def __init__(self, displej):
        self.displej = displej
        self.prostředí = dict(os.environ, DISPLAY=displej)
        self.poslední = None

    def spusť(self, *příkaz, timeout=10):
        výsledek = subprocess.run(příkaz, env=self.prostředí, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=timeout)
        if výsledek.returncode != 0:
            raise Selhání(f"{' '.join(příkaz)} failed ({výsledek.returncode}): "
                          + výsledek.stderr.decode(errors="replace"))
        return výsledek.stdout.decode(errors="replace")

    def snímek(self):
        """The whole screen as (width, height, RGB bytes)."""
        data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.prostředí, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=10, check=True).stdout
        self.poslední = data
        return čti_ppm(data)


def čti_ppm(data):
    # Binary PPM: "P6", width, height, maxval, separated by whitespace (with
    # optional comments), then one whitespace byte and the pixels.
    pole = []
    i = 0
    while len(pole) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        začátek = i
        while not data[i:i + 1].isspace():
            i += 1
        pole.append(data[začátek:i])
    if pole[0] != b"P6" or pole[3] != b"255":
        raise Selhání(f"unexpected screenshot format {pole[0]!r}, maxval {pole[3]!r}")
    š, v = int(pole[1]), int(pole[2])
    pixely = data[i + 1:i + 1 + 3 * š * v]
    if len(pixely) != 3 * š * v:
        raise Selhání("truncated screenshot")
    return š, v, pixely


class Okno:
    """The game window as it appears in one screenshot."""

    def __init__(self, snímek, x, y):
        self.š, self.v, self.pixely = snímek
        self.x, self.y = x, y

    def bod(self, x, y):
        """RGB of the pixel at (x, y) of the window's client area."""
        sx, sy = self.x + x, self.y + y
        if not (0 <= sx < self.š and 0 <= sy < self.v):
            raise Selhání(f"window pixel ({x}, {y}) is off the screen")
        o = 3 * (sy * self.š + sx)
        return tuple(self.pixely[o:o + 3])

    def bod_plochy(self, x, y):
        return self.bod(PLOCHA_X + x, PLOCHA_Y + y)

    def buňka(self, a, b):
        """The 14 x 20 pixels of the cell in row a, column b."""
        return [self.bod_plochy(b * ŠÍŘKA + dx, a * VÝŠKA + dy)
                for dy in range(VÝŠKA) for dx in range(ŠÍŘKA)]


def popis_buňky(body):
    počty = {}
    for p in body:
        počty[p] = počty.get(p, 0) + 1
    nejčastější = sorted(počty.items(), key=lambda kv: -kv[1])[:4]
    return ", ".join(f"{barva}x{n}" for barva, n in nejčastější)


def zkontroluj_buňku(okno, a, b, pozadí, znak):
    """The cell is filled with `pozadí` and carries glyph pixels in `znak`.

    Glyph edges are anti-aliased, so only pixels of exactly one of the two
    colours are counted; the cell must be mostly its fill, hold some pixels of
    the glyph colour, and nothing of any other pure board colour.
    """
    body = okno.buňka(a, b)
    cizí = {MODRÁ, AZUROVÁ, PURPUROVÁ, ŽLUTÁ} - {pozadí, znak}
    výplň = sum(p == pozadí for p in body)
    písmo = sum(p == znak for p in body)
    chyby = []
    if výplň < len(body) // 2:
        chyby.append(f"only {výplň} of {len(body)} pixels are {pozadí}")
    if písmo < 5:
        chyby.append(f"only {písmo} glyph pixels are {znak}")
    for barva in cizí:
        n = sum(p == barva for p in body)
        if n:
            chyby.append(f"{n} pixels are {barva}")
    # The fill covers the whole cell: its four corners are never glyph pixels.
    for dx, dy in ((0, 0), (ŠÍŘKA - 1, 0), (0, VÝŠKA - 1), (ŠÍŘKA - 1, VÝŠKA - 1)):
        p = okno.bod_plochy(b * ŠÍŘKA + dx, a * VÝŠKA + dy)
        if p != pozadí:
            chyby.append(f"corner ({dx}, {dy}) is {p}")
    if chyby:
        return [f"cell ({a}, {b}): " + "; ".join(chyby) + f" [{popis_buňky(body)}]"]
    return []


def zkontroluj_desku(okno, stav):
    """`stav` maps (row, column) to (fill, glyph colour); other cells are face down."""
    chyby = []
    for a in range(ŘÁDKŮ):
        for b in range(SLOUPCŮ):
            pozadí, znak = stav.get((a, b), (MODRÁ, AZUROVÁ))
            chyby += zkontroluj_buňku(okno, a, b, pozadí, znak)
    # The rest of the surface belongs to no cell and stays blue.
    for y in range(PLOCHA_V):
        for x in range(PLOCHA_Š):
            if (x >= SLOUPCŮ * ŠÍŘKA or y >= ŘÁDKŮ * VÝŠKA) and okno.bod_plochy(x, y) != MODRÁ:
                chyby.append(f"surface pixel ({x}, {y}) outside the cells is "
                             f"{okno.bod_plochy(x, y)}")
                break
    # The surface ends where it should: the window around it is not blue.
    for x, y in ((PLOCHA_X - 1, PLOCHA_Y + 60), (PLOCHA_X + PLOCHA_Š, PLOCHA_Y + 60),
                 (PLOCHA_X + 80, PLOCHA_Y + PLOCHA_V)):
        if okno.bod(x, y) == MODRÁ:
            chyby.append(f"window pixel ({x}, {y}) next to the surface is blue")
    return chyby


def zkontroluj_zprávu(okno, barvy):
    """The message area (280, 8, 129 x 41) has one of `barvy` as its background."""
    p = okno.bod(280 + 4, 8 + 4)
    if p not in barvy:
        return [f"message background is {p}, expected one of {sorted(barvy)}"]
    return []


class Hra:
    def __init__(self, obrazovka, program, adresář):
        self.obrazovka = obrazovka
        prostředí = {k: v for k, v in obrazovka.prostředí.items() if not k.startswith("QT_")}
        prostředí["QT_QPA_PLATFORM"] = "xcb"
        prostředí["XDG_RUNTIME_DIR"] = adresář
        self.proces = subprocess.Popen([program], cwd=adresář, env=prostředí,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, preexec_fn=_zemři_s_rodičem)
        self.okno_id = None
        self.x = self.y = None

    def výstup(self):
        if self.proces.poll() is None:
            return ""
        return self.proces.stdout.read().decode(errors="replace")

    def počkej_na_okno(self, velikost=(OKNO_Š, OKNO_V)):
        konec = time.monotonic() + ČEKÁNÍ_NA_OKNO
        while time.monotonic() < konec:
            if self.proces.poll() is not None:
                raise Selhání(f"dvojkar exited with {self.proces.returncode} before its "
                              f"window appeared:\n{self.výstup()}")
            nalezená = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^Dvojkar$"],
                env=self.obrazovka.prostředí, stdin=subprocess.DEVNULL, capture_output=True,
                timeout=10).stdout.split()
            if nalezená:
                if len(nalezená) != 1:
                    raise Selhání(f"{len(nalezená)} windows named Dvojkar")
                self.okno_id = nalezená[0].decode()
                break
            time.sleep(0.05)
        else:
            raise Selhání(f"no window named Dvojkar within {ČEKÁNÍ_NA_OKNO} s")
        info = self.obrazovka.spusť("xwininfo", "-id", self.okno_id)
        hodnoty = {}
        for řádek in info.splitlines():
            klíč, _, hodnota = řádek.strip().partition(":")
            hodnoty[klíč] = hodnota.strip()
        self.x = int(hodnoty["Absolute upper-left X"])
        self.y = int(hodnoty["Absolute upper-left Y"])
        š, v = int(hodnoty["Width"]), int(hodnoty["Height"])
        if (š, v) != velikost:
            raise Selhání(f"client area is {š} x {v}, expected {velikost[0]} x {velikost[1]}")
        # No window manager runs here, so the window gets the focus explicitly.
        self.obrazovka.spusť("xdotool", "windowfocus", "--sync", self.okno_id)

    def počkej_na_obraz(self, co, kontrola):
        """Screenshots until `kontrola` finds nothing wrong, or fail after a while."""
        konec = time.monotonic() + ČEKÁNÍ_NA_OBRAZ
        while True:
            okno = Okno(self.obrazovka.snímek(), self.x, self.y)
            chyby = kontrola(okno)
            if not chyby:
                print(f"ok: {co}")
                return
            if self.proces.poll() is not None:
                raise Selhání(f"dvojkar exited with {self.proces.returncode} while waiting "
                              f"for: {co}\n{self.výstup()}")
            if time.monotonic() > konec:
                raise Selhání(f"{co}: not on screen within {ČEKÁNÍ_NA_OBRAZ} s:\n  "
                              + "\n  ".join(chyby[:20]))
            time.sleep(0.05)

    def klávesa(self, název):
        self.obrazovka.spusť("xdotool", "key", "--clearmodifiers", název)

    def klik(self, a, b):
        x = self.x + PLOCHA_X + b * ŠÍŘKA + ŠÍŘKA // 2
        y = self.y + PLOCHA_Y + a * VÝŠKA + VÝŠKA // 2
        self.obrazovka.spusť("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def počkej_na_konec(self):
        try:
            kód = self.proces.wait(timeout=ČEKÁNÍ_NA_KONEC)
        except subprocess.TimeoutExpired:
            raise Selhání(f"dvojkar still running {ČEKÁNÍ_NA_KONEC} s after Esc")
        výstup = self.výstup()
        if kód != 0:
            raise Selhání(f"dvojkar exited with {kód} after Esc:\n{výstup}")
        if výstup.strip():
            print("dvojkar said:\n" + výstup)


def hraj(obrazovka, program, adresář):
    hra = Hra(obrazovka, program, adresář)
    try:
        hra.počkej_na_okno()
        hra.počkej_na_obraz(
            "the board is dealt face down with the highlight on (0, 0)",
            lambda o: zkontroluj_desku(o, {(0, 0): (PURPUROVÁ, AZUROVÁ)}))

        hra.klávesa("Right")
        hra.počkej_na_obraz(
            "Right moves the highlight to (0, 1)",
            lambda o: zkontroluj_desku(o, {(0, 1): (PURPUROVÁ, AZUROVÁ)}))

        hra.klávesa("Return")
        hra.počkej_na_obraz(
            "Enter turns (0, 1) up",
            lambda o: zkontroluj_desku(o, {(0, 1): (PURPUROVÁ, ŽLUTÁ)}))

        hra.klik(3, 5)
        # A mismatch shows on red, a match as "OK!" on blue; either way both
        # cards are up and the highlight followed the click.
        hra.počkej_na_obraz(
            "a click turns (3, 5) up as the second card",
            lambda o: zkontroluj_desku(o, {(0, 1): (MODRÁ, ŽLUTÁ), (3, 5): (PURPUROVÁ, ŽLUTÁ)})
            + zkontroluj_zprávu(o, {ČERVENÁ, MODRÁ}))

        hra.klávesa("Escape")
        hra.počkej_na_konec()
        print("ok: Esc ends the program with exit status 0")
        if os.path.exists(os.path.join(adresář, "Dvojkar.historie.txt")):
            raise Selhání("a history file was written although no game was finished")
    finally:
        zastav(hra.proces, signal.SIGKILL)


# What ends a run as a failure rather than a crash of the script.
SELHÁNÍ_BĚHU = (Selhání, subprocess.SubprocessError, OSError)


def ohlaš_selhání(chyba, obrazovka=None, název=None):
    """Reports a failed run on standard error, leaving the screen's last
    screenshot, if there is one, as NAME-failure.ppm in the current directory.
    Returns the exit status of a failed run."""
    print(f"FAIL: {chyba}", file=sys.stderr)
    if název and obrazovka is not None and obrazovka.poslední:
        soubor = f"{název}-failure.ppm"
        with open(soubor, "wb") as f:
            f.write(obrazovka.poslední)
        print(f"last screenshot: {os.path.abspath(soubor)}", file=sys.stderr)
    return 1


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    xvfb = None
    obrazovka = None
    try:
        xvfb, displej = spusť_xvfb()
        obrazovka = Obrazovka(displej)
        with tempfile.TemporaryDirectory(prefix="dvojkar-e2e-") as adresář:
            hraj(obrazovka, program, adresář)
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e, obrazovka, "smoke")
    finally:
        zastav(xvfb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
