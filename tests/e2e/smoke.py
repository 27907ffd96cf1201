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

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora.hra import Hra, bez_historie, první_tahy  # noqa: E402
from podpora.procesy import argumenty  # noqa: E402
from podpora.x11 import na_xvfb  # noqa: E402


def hraj(obrazovka, program, adresář):
    with Hra(obrazovka, program, adresář) as hra:
        hra.počkej_na_okno()
        první_tahy(hra)
        bez_historie(hra, adresář)


def main():
    program = os.path.abspath(argumenty(1, __doc__)[0])
    return na_xvfb("smoke", lambda obrazovka, adresář: hraj(obrazovka, program, adresář),
                   "dvojkar-e2e-")


if __name__ == "__main__":
    sys.exit(main())
