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
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from podpora.deska import rozdáno  # noqa: E402
from podpora.hra import Hra  # noqa: E402
from podpora.procesy import Selhání, argumenty  # noqa: E402
from podpora.x11 import na_xvfb  # noqa: E402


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
    with Hra(obrazovka, program, adresář) as hra:
        hra.počkej_na_okno()
        print(f"ok: the window of {program} is up")
        hra.počkej_na_obraz("the board is dealt face down with the highlight on (0, 0)", rozdáno)
        qt = knihovny_qt(hra.proces.pid)
        if not any(os.path.basename(c).startswith("libQt6Widgets.so") for c in qt):
            raise Selhání(f"the process has no Qt Widgets library mapped: {sorted(qt)}")
        cizí = sorted(c for c in qt if not c.startswith(("/usr/lib/", "/lib/")))
        if cizí:
            raise Selhání(f"Qt libraries from outside the system: {cizí}")
        print("ok: Qt comes from the system")
        hra.klávesa("Escape")
        hra.počkej_na_konec()


def main():
    program = os.path.join(os.path.abspath(argumenty(1, __doc__)[0]), "usr", "games", "dvojkar")
    for proměnná in ("LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH"):
        os.environ.pop(proměnná, None)
    return na_xvfb(None, lambda obrazovka, adresář: hraj(obrazovka, program, adresář),
                   "dvojkar-deb-")


if __name__ == "__main__":
    sys.exit(main())
