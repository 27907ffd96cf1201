#!/usr/bin/env python3
"""The real dvojkar binary natively on Wayland, under Debian's weston.

Each compositor gets a runtime directory of its own (mode 0700) and the game
runs with QT_QPA_PLATFORM=wayland and no DISPLAY.

  1. weston's headless backend, at output scale 1 and then 2: the game tells
     the compositor its desktop file id (the icon comes from there) and a size
     pinned to 422 x 217; it draws at the output's scale; the compositor's own
     screenshot (weston-screenshooter, allowed by --debug) shows the board
     dealt face down with the highlight on (0, 0), 177 x 129 pixels times the
     scale, sharp, with the message area where the layout puts it.
  2. The headless backend takes no input, so for keys and clicks weston runs
     on its X11 backend inside a private Xvfb, which forwards Xvfb's keyboard
     and pointer to its clients as Wayland input: a key reaches the board at
     start, Enter on a card already up asks the sound library for the "bell"
     event (the stand-in library of tests/support records it), and a click on
     the window's close box ends the game with exit status 0.

Usage: weston.py PATH/TO/dvojkar DIRECTORY/OF/STAND-IN/libcanberra.so.0
"""

import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora import procesy  # noqa: E402
from podpora.deska import (AZUROVÁ, MODRÁ, OKNO_Š, OKNO_V, PLOCHA_Š, PLOCHA_V,  # noqa: E402
                           PLOCHA_X, PLOCHA_Y, PURPUROVÁ, SLOUPCŮ, ŠÍŘKA, VÝŠKA, ŽLUTÁ,
                           buňky_desky)
from podpora.hra import zvonění  # noqa: E402
from podpora.procesy import Selhání, argumenty, ohlášeně, zastav, zemři_s_rodičem  # noqa: E402
from podpora.x11 import Obrazovka, spusť_xvfb, čti_ppm  # noqa: E402

ČEKÁNÍ = 20.0  # seconds for anything to appear; generous for a sanitizer build


def počkej(co, podmínka, čas=ČEKÁNÍ):
    """Until podmínka() holds; a failure in it counts as not yet."""
    return procesy.počkej(co, podmínka, čas, trpělivě=True)


class Weston:
    def __init__(self, adresář, volby, displej=None):
        self.běh = os.path.join(adresář, "run")
        os.mkdir(self.běh, 0o700)
        self.adresář = adresář
        self.socket = "dvojkar-test"
        self.prostředí = {k: v for k, v in os.environ.items()
                          if not k.startswith(("QT_", "WAYLAND_", "DISPLAY"))}
        self.prostředí["XDG_RUNTIME_DIR"] = self.běh
        if displej:
            self.prostředí["DISPLAY"] = displej
        self.log = open(os.path.join(adresář, "weston.log"), "wb")
        self.proces = subprocess.Popen(
            ["weston", f"--socket={self.socket}", "--idle-time=0", "--use-pixman", *volby],
            cwd=adresář, env=self.prostředí, stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=subprocess.STDOUT, preexec_fn=zemři_s_rodičem)
        try:
            počkej("weston's socket", lambda: self.živý() and os.path.exists(
                os.path.join(self.běh, self.socket)))
        except BaseException:
            self.zastav()
            raise

    def živý(self):
        if self.proces.poll() is not None:
            raise Selhání(f"weston exited with {self.proces.returncode}:\n" + self.výpis())
        return True

    def výpis(self):
        with open(os.path.join(self.adresář, "weston.log"), errors="replace") as f:
            return f.read()[-3000:]

    def klient(self):
        return dict(self.prostředí, WAYLAND_DISPLAY=self.socket)

    def zastav(self):
        zastav(self.proces)
        self.log.close()


class Hra:
    def __init__(self, weston, program, adresář, **prostředí):
        self.výstup = os.path.join(adresář, "dvojkar.log")
        env = weston.klient()
        env.pop("DISPLAY", None)  # Wayland only, no way back to X11
        env.update(QT_QPA_PLATFORM="wayland", **prostředí)
        with open(self.výstup, "wb") as výstup:
            self.proces = subprocess.Popen([program], cwd=adresář, env=env,
                                           stdin=subprocess.DEVNULL, stdout=výstup,
                                           stderr=subprocess.STDOUT,
                                           preexec_fn=zemři_s_rodičem)

    def text(self):
        with open(self.výstup, errors="replace") as f:
            return f.read()

    def živá(self):
        if self.proces.poll() is not None:
            raise Selhání(f"dvojkar exited with {self.proces.returncode}:\n{self.text()[-3000:]}")
        return True


class Snímek:
    def __init__(self, data):
        self.data = data
        self.š, self.v, self.pixely = čti_ppm(data)

    def bod(self, x, y):
        o = 3 * (y * self.š + x)
        return tuple(self.pixely[o:o + 3])


def snímek_westonu(weston, adresář):
    """The compositor's own screenshot of its output."""
    for starý in glob.glob(os.path.join(adresář, "wayland-screenshot-*.png")):
        os.remove(starý)
    subprocess.run(["weston-screenshooter"], cwd=adresář, env=weston.klient(),
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=10, check=True)
    png = glob.glob(os.path.join(adresář, "wayland-screenshot-*.png"))
    if len(png) != 1:
        raise Selhání(f"weston-screenshooter left {png}")
    return Snímek(subprocess.run(["convert", png[0], "-depth", "8", "ppm:-"],
                                 capture_output=True, timeout=10, check=True).stdout)


def najdi_desku(snímek, s):
    """The client area's origin, from the board: the rows below the cells are
    blue across the whole surface, 177 pixels times the scale."""
    š = PLOCHA_Š * s
    for y in range(snímek.v):
        x = 0
        while x < snímek.š:
            if snímek.bod(x, y) != MODRÁ:
                x += 1
                continue
            začátek = x
            while x < snímek.š and snímek.bod(x, y) == MODRÁ:
                x += 1
            if x - začátek == š:
                # Up along the blue strip right of the cells to the board's top.
                sloupec = začátek + (SLOUPCŮ * ŠÍŘKA + 2) * s
                horní = y
                while horní > 0 and snímek.bod(sloupec, horní - 1) == MODRÁ:
                    horní -= 1
                dolní = y
                while snímek.bod(sloupec, dolní + 1) == MODRÁ:
                    dolní += 1
                if dolní - horní + 1 != PLOCHA_V * s:
                    raise Selhání(f"the board is {dolní - horní + 1} pixels high, "
                                  f"expected {PLOCHA_V * s}")
                return začátek - PLOCHA_X * s, horní - PLOCHA_Y * s
    raise Selhání(f"no board {š} pixels wide on the screen")


def zkontroluj_desku(snímek, s, počátek, stav):
    """Each cell filled sharp in its colour, with glyph pixels of its glyph
    colour; `stav` maps cells to (fill, glyph), the rest are face down."""
    ox, oy = počátek
    chyby = []
    for a, b, pozadí, znak in buňky_desky(stav):
        x0, y0 = ox + (PLOCHA_X + b * ŠÍŘKA) * s, oy + (PLOCHA_Y + a * VÝŠKA) * s
        body = [snímek.bod(x0 + dx, y0 + dy)
                for dy in range(VÝŠKA * s) for dx in range(ŠÍŘKA * s)]
        rohy = [snímek.bod(x0 + dx, y0 + dy)
                for dx in (0, ŠÍŘKA * s - 1) for dy in (0, VÝŠKA * s - 1)]
        cizí = {MODRÁ, AZUROVÁ, PURPUROVÁ, ŽLUTÁ} - {pozadí, znak}
        if (sum(p == pozadí for p in body) < len(body) // 2
                or sum(p == znak for p in body) < 5 * s * s
                or any(p in cizí for p in body) or set(rohy) != {pozadí}):
            chyby.append(f"cell ({a}, {b}) is not {pozadí} with a {znak} glyph")
    return chyby


def zkontroluj_zprávu(snímek, s, počátek):
    """The message area's frame line starts at x = 280 of the layout."""
    ox, oy = počátek
    y = oy + 30 * s
    vně, čára = snímek.bod(ox + 280 * s - 1, y), snímek.bod(ox + 280 * s, y)
    if vně == čára:
        return [f"no frame line of the message area at x = 280 (both {čára})"]
    return []


def headless(program, adresář, s):
    weston = Weston(adresář, ["--backend=headless-backend.so", "--debug", f"--scale={s}",
                              f"--width={640 * s}", f"--height={480 * s}"])
    hra = None
    try:
        hra = Hra(weston, program, adresář, WAYLAND_DEBUG="client")
        stav = {}

        def obraz():
            hra.živá()
            snímek = snímek_westonu(weston, adresář)
            stav["snímek"] = snímek
            počátek = najdi_desku(snímek, s)
            chyby = (zkontroluj_desku(snímek, s, počátek, {(0, 0): (PURPUROVÁ, AZUROVÁ)})
                     + zkontroluj_zprávu(snímek, s, počátek))
            if chyby:
                raise Selhání("; ".join(chyby[:5]))
            return True

        try:
            počkej(f"the board drawn at scale {s}", obraz)
        except Selhání:
            if "snímek" in stav:
                with open(f"weston-failure-{s}.ppm", "wb") as f:
                    f.write(stav["snímek"].data)
            raise
        print(f"ok: at output scale {s} the board is drawn {PLOCHA_Š * s} x {PLOCHA_V * s}, "
              "face down, sharp, highlight on (0, 0)")

        protokol = hra.text()
        for požadavek in ('set_app_id("cz.dvojkar.Dvojkar")',
                          f"set_min_size({OKNO_Š}, {OKNO_V})",
                          f"set_max_size({OKNO_Š}, {OKNO_V})"):
            if požadavek not in protokol:
                raise Selhání(f"the game never sent xdg_toplevel.{požadavek}")
        měřítka = re.findall(r"set_buffer_scale\((\d+)\)", protokol)
        if not měřítka or int(měřítka[-1]) != s:
            raise Selhání(f"buffer scales sent: {měřítka}, expected {s} last")
        print(f"ok: at scale {s} the window is pinned to {OKNO_Š} x {OKNO_V}, carries the "
              "desktop file id and draws buffers of scale " + měřítka[-1])
    finally:
        if hra:
            zastav(hra.proces, signal.SIGKILL)
        weston.zastav()


def vnořený(program, adresář, knihovna):
    xvfb, displej = spusť_xvfb()
    obrazovka = Obrazovka(displej)
    weston = hra = None
    try:
        # weston's X11 backend takes the pointer's position from X only when
        # the pointer enters its window, and after that adds up the motions.
        # An entry before weston's first repaint gives it no position at all
        # (it maps the point through its output's transformation, which is not
        # set up yet, and gets NaN), and its pointer then stays off by wherever
        # the first motion went: a click lands somewhere else. So its window
        # leaves a strip of the screen free at the bottom, the pointer waits
        # there while weston starts and comes in only once weston has drawn.
        obrazovka.spusť("xdotool", "mousemove", "--sync", "5", "470")
        weston = Weston(adresář, ["--backend=x11-backend.so", "--width=640", "--height=460"],
                        displej)
        zvuky = os.path.join(adresář, "zvuky.txt")
        hra = Hra(weston, program, adresář, LD_LIBRARY_PATH=knihovna,
                  FALESNA_CANBERRA_ZAPIS=zvuky)
        stav = {}

        def obraz(deska):
            """The board drawn as `deska` maps cells to (fill, glyph)."""
            def zkus():
                hra.živá()
                weston.živý()
                obrazovka.snímek()
                snímek = Snímek(obrazovka.poslední)
                stav["snímek"] = snímek
                stav["počátek"] = najdi_desku(snímek, 1)
                chyby = zkontroluj_desku(snímek, 1, stav["počátek"], deska)
                if chyby:
                    raise Selhání("; ".join(chyby[:5]))
                return True
            return zkus

        try:
            počkej("the board drawn", obraz({(0, 0): (PURPUROVÁ, AZUROVÁ)}))
            # Into weston's window, over its background. Xvfb's keyboard
            # follows its pointer: weston gives the keys to whichever of its
            # clients has the focus.
            obrazovka.spusť("xdotool", "mousemove", "--sync", "5", "450")
            obrazovka.spusť("xdotool", "key", "Right")
            počkej("Right moves the highlight", obraz({(0, 1): (PURPUROVÁ, AZUROVÁ)}))
            print("ok: a key reaches the board at start")
            obrazovka.spusť("xdotool", "key", "--delay", "20", "Return", "Return")
            počkej("the card turned up", obraz({(0, 1): (PURPUROVÁ, ŽLUTÁ)}))

            počkej("the bell asked of the sound library", lambda: zvonění(zvuky))
            if zvonění(zvuky) != ["bell cz.dvojkar.Dvojkar"]:
                raise Selhání(f"the sound library was asked for {zvonění(zvuky)}")
            print("ok: a card already up rings the bell")
        except Selhání:
            if "snímek" in stav:
                with open("weston-failure-x11.ppm", "wb") as f:
                    f.write(stav["snímek"].data)
            raise

        # The close box: the darkest pixels at the right end of the title bar.
        snímek, (ox, oy) = stav["snímek"], stav["počátek"]
        tmavé = [(x, y) for x in range(ox + OKNO_Š - 60, min(ox + OKNO_Š + 20, snímek.š))
                 for y in range(max(oy - 30, 0), oy) if sum(snímek.bod(x, y)) < 150]
        if not tmavé:
            raise Selhání("no close box in the title bar")
        pravý = max(x for x, _ in tmavé)
        křížek = [(x, y) for x, y in tmavé if x > pravý - 12]
        x = sum(x for x, _ in křížek) // len(křížek)
        y = sum(y for _, y in křížek) // len(křížek)
        # The pointer first enters the window and hovers over the box, as a
        # hand would bring it there, then clicks once: the game must end on
        # that one click. (The clicks that used to go astray here were
        # weston's pointer left off by an entry before its first repaint, see
        # above, and the teardown of Qt's Wayland connection that could hang a
        # game whose window had closed.) With the game still running, the
        # failure says whether its window is still there.
        obrazovka.spusť("xdotool", "mousemove", "--sync", str(x - 6), str(y + 4))
        time.sleep(0.2)
        obrazovka.spusť("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.3)
        obrazovka.spusť("xdotool", "click", "1")
        try:
            kód = hra.proces.wait(timeout=ČEKÁNÍ)
        except subprocess.TimeoutExpired:
            obrazovka.snímek()
            with open("weston-failure-x11.ppm", "wb") as f:
                f.write(obrazovka.poslední)
            try:
                najdi_desku(Snímek(obrazovka.poslední), 1)
                co = "its window is still there"
            except Selhání:
                co = "its window is gone"
            raise Selhání(f"dvojkar still running {ČEKÁNÍ} s after a click on its close box at "
                          f"{x}, {y}; {co}:\n" + hra.text()[-3000:])
        if kód != 0:
            raise Selhání(f"dvojkar exited with {kód} after its close box:\n{hra.text()}")
        print("ok: the window's close box ends the program with exit status 0")
    finally:
        if hra:
            zastav(hra.proces, signal.SIGKILL)
        if weston:
            weston.zastav()
        zastav(xvfb)


def main():
    program, knihovna = map(os.path.abspath, argumenty(2, __doc__))

    def běhy():
        for s in (1, 2):
            with tempfile.TemporaryDirectory(prefix="dvojkar-weston-") as adresář:
                headless(program, adresář, s)
        with tempfile.TemporaryDirectory(prefix="dvojkar-weston-") as adresář:
            vnořený(program, adresář, knihovna)

    return ohlášeně(běhy)


if __name__ == "__main__":
    sys.exit(main())
