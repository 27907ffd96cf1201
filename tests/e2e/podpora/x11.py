"""A private Xvfb and the X tools that talk to it."""

import os
import select
import subprocess
import tempfile
import time

from .procesy import SELHÁNÍ_BĚHU, Selhání, ohlaš_selhání, zastav, zemři_s_rodičem


def spusť_xvfb():
    """A private Xvfb of 640 x 480 at 24 bits; returns it and its display."""
    čtení, zápis = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(zápis), "-screen", "0", "640x480x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(zápis,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, preexec_fn=zemři_s_rodičem)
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


def na_xvfb(název, případ, adresář=None):
    """Runs případ(obrazovka) on a private Xvfb, which is stopped again; a
    failure is reported with the last screenshot as NAME-failure.ppm (with
    název None, with no screenshot). With `adresář`, a prefix, případ gets a
    fresh directory too: případ(obrazovka, directory). Returns the exit
    status: what případ returns, 0 for None."""
    xvfb = obrazovka = None
    try:
        xvfb, displej = spusť_xvfb()
        obrazovka = Obrazovka(displej)
        if adresář is None:
            return případ(obrazovka) or 0
        with tempfile.TemporaryDirectory(prefix=adresář) as cesta:
            return případ(obrazovka, cesta) or 0
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e, obrazovka, název)
    finally:
        zastav(xvfb)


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

    def okna(self, vzor):
        """The ids of the visible windows whose name matches `vzor`."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", vzor],
                              env=self.prostředí, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=10).stdout.decode().split()

    def geometrie(self, okno, může_zmizet=False):
        """(x, y, width, height) of a window's client area on the screen; with
        může_zmizet, None for a window closed since its id was found."""
        výsledek = subprocess.run(["xwininfo", "-id", okno], env=self.prostředí,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        if výsledek.returncode != 0 and může_zmizet and b"No such window" in výsledek.stderr:
            return None
        if výsledek.returncode != 0:
            raise Selhání(f"xwininfo -id {okno} failed ({výsledek.returncode}): "
                          + výsledek.stderr.decode(errors="replace"))
        hodnoty = {}
        for řádek in výsledek.stdout.decode(errors="replace").splitlines():
            klíč, _, hodnota = řádek.strip().partition(":")
            hodnoty[klíč] = hodnota.strip()
        return tuple(int(hodnoty[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                 "Width", "Height"))

    def zaostři(self, okno):
        """The keyboard focus to a window, as no window manager gives it here."""
        self.spusť("xdotool", "windowfocus", "--sync", okno)

    def klávesa(self, název):
        self.spusť("xdotool", "key", "--clearmodifiers", název)


def čti_ppm(data):
    """A binary PPM (P6, 8 bits) as (width, height, RGB bytes)."""
    # "P6", width, height, maxval, separated by whitespace (with optional
    # comments), then one whitespace byte and the pixels.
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
