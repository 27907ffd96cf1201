#!/usr/bin/env python3
"""Starts the game as unpacked from its package, on a private Xvfb.

The binary comes from the package's tree (usr/games/dvojkar), its libraries
from the system: the environment carries no LD_LIBRARY_PATH or LD_PRELOAD,
and the Qt libraries the running process has mapped must be the system's. The
window must come up at its size with the board dealt face down and the
highlight on the top-left cell, and Esc must end it with status 0.

Usage: spusteni.py UNPACKED_ROOT
"""

import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import smoke  # noqa: E402


def knihovny_qt(pid):
    """Paths of the Qt libraries mapped into the process."""
    cesty = set()
    with open(f"/proc/{pid}/maps") as f:
        for řádek in f:
            pole = řádek.split(maxsplit=5)
            if len(pole) == 6 and os.path.basename(pole[5].strip()).startswith("libQt6"):
                cesty.add(pole[5].strip())
    return cesty


def hraj(obrazovka, program, adresář):
    hra = smoke.Hra(obrazovka, program, adresář)
    try:
        hra.počkej_na_okno()
        print(f"ok: the window of {program} is up")
        hra.počkej_na_obraz(
            "the board is dealt face down with the highlight on (0, 0)",
            lambda o: smoke.zkontroluj_desku(o, {(0, 0): (smoke.PURPUROVÁ, smoke.AZUROVÁ)}))
        qt = knihovny_qt(hra.proces.pid)
        if not any(os.path.basename(c).startswith("libQt6Widgets.so") for c in qt):
            raise smoke.Selhání(f"the process has no Qt Widgets library mapped: {sorted(qt)}")
        cizí = sorted(c for c in qt if not c.startswith(("/usr/lib/", "/lib/")))
        if cizí:
            raise smoke.Selhání(f"Qt libraries from outside the system: {cizí}")
        print("ok: Qt comes from the system")
        hra.klávesa("Escape")
        hra.počkej_na_konec()
        print("ok: Esc ends the program with exit status 0")
    finally:
        smoke.zastav(hra.proces, signal.SIGKILL)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.join(os.path.abspath(sys.argv[1]), "usr", "games", "dvojkar")
    for proměnná in ("LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH"):
        os.environ.pop(proměnná, None)
    xvfb = None
    try:
        xvfb, displej = smoke.spusť_xvfb()
        obrazovka = smoke.Obrazovka(displej)
        with tempfile.TemporaryDirectory(prefix="dvojkar-deb-") as adresář:
            hraj(obrazovka, program, adresář)
    except smoke.SELHÁNÍ_BĚHU as e:
        return smoke.ohlaš_selhání(e)
    finally:
        smoke.zastav(xvfb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
