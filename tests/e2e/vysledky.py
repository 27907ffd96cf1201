#!/usr/bin/env python3
"""End-to-end test of the results viewer with the real binaries.

In a private Xvfb, in a working directory whose history holds one old game:

  * dvojkar-vysledky, started there without arguments, opens that history
    (its window title names the file) and shows the old game;
  * the real game, started in the same directory, is played to the end (the
    cards read off the screen, as in historie.py) and appends its block;
  * the viewer, left open all the while, shows the new game by itself: its
    chart is drawn anew, and Soubor -> Exportovat CSV... (Ctrl+E, the file
    dialog driven by keys) writes both games, the new one with its 36 points
    and today's date in ISO 8601;
  * the history's bytes are the game's alone: the viewer changed nothing.

Usage: vysledky.py PATH/TO/dvojkar PATH/TO/dvojkar-vysledky
"""

import contextlib
import csv
import datetime
import io
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora.hra import (BEZ_MÍSTNÍHO, SOUBOR, STARÉ, Hra, bloky, dohraj, obsah,  # noqa: E402
                         počkej_na_vyhodnocení, zavři_a_hraj_dál)
from podpora.procesy import Selhání, argumenty, počkej, počkej_na_konec  # noqa: E402
from podpora.x11 import na_xvfb  # noqa: E402

ČEKÁNÍ = 20.0
NÁZEV = r"^Dvojkar\.historie\.txt .*Dvojkar .*v.*sledky$"
ČEŠTINA = {"LANG": "cs_CZ.UTF-8"}


def výřez(obrazovka, okno):
    """The lower right quarter of the viewer's window, where the chart is."""
    x, y, š, v = obrazovka.geometrie(okno)
    šířka, výška, data = obrazovka.snímek()
    body = []
    for řádek in range(y + v * 55 // 100, y + v * 90 // 100):
        začátek = (řádek * šířka + x + š * 55 // 100) * 3
        body.append(data[začátek:začátek + (š * 40 // 100) * 3])
    return b"".join(body)


def oba(obrazovka, adresář, hra_program, prohlížeč_program):
    with contextlib.ExitStack() as na_konci:
        cesta = os.path.join(adresář, SOUBOR)
        with open(cesta, "wb") as f:
            f.write(STARÉ.encode("cp1250"))
        prohlížeč = na_konci.enter_context(Hra(
            obrazovka, prohlížeč_program, adresář, dict(ČEŠTINA, HOME=adresář),
            vyřaď=BEZ_MÍSTNÍHO))
        okno = prohlížeč.najdi(NÁZEV, ČEKÁNÍ)
        print("ok: the viewer opens the working directory's history, its title names it")
        time.sleep(1.0)
        graf_předtím = výřez(obrazovka, okno)

        # The game, mapped after the viewer, lies on top of it.
        hra = na_konci.enter_context(
            Hra(obrazovka, hra_program, adresář, ČEŠTINA, vyřaď=BEZ_MÍSTNÍHO))
        hra.počkej_na_okno()
        dohraj(hra)
        vyhodnocení, _ = počkej_na_vyhodnocení(hra, s_upozorněním=False)
        zavři_a_hraj_dál(hra, vyhodnocení, None)
        b = bloky(obsah(cesta))
        if len(b) != 2:
            raise Selhání(f"{len(b)} blocks in the history, expected 2")
        zapsané = obsah(cesta)

        # The chart is drawn anew without anything done to the viewer.
        počkej("the viewer's chart changed after the game",
               lambda: prohlížeč.živá() and výřez(obrazovka, okno) != graf_předtím, ČEKÁNÍ)
        print("ok: the viewer's chart shows the new game")

        # The export, through the menu's shortcut and the file dialog.
        export = os.path.join(adresář, "export.csv")
        obrazovka.zaostři(okno)
        obrazovka.klávesa("ctrl+e")
        dialog = prohlížeč.najdi("^Exportovat CSV$", ČEKÁNÍ)
        obrazovka.zaostři(dialog)
        time.sleep(0.5)
        obrazovka.klávesa("ctrl+a")
        obrazovka.spusť("xdotool", "type", "--delay", "20", export)
        obrazovka.klávesa("Return")
        počkej("the export written", lambda: os.path.exists(export), ČEKÁNÍ)
        time.sleep(0.5)
        with open(export, "rb") as f:
            bajty = f.read()
        řádky = list(csv.reader(io.StringIO(bajty.decode("utf-8"), newline="")))
        if řádky[0] != ["datum", "hra", "hráčů", "hráč", "jméno", "body", "pokusy",
                        "úspěšnost", "vítěz"]:
            raise Selhání(f"the CSV header is {řádky[0]}")
        if len(řádky) != 3 or not bajty.endswith(b"\r\n"):
            raise Selhání(f"the CSV is not two rows ended by CR LF: {bajty!r}")
        # No names file: the seat has no name.
        if řádky[1][:7] != ["2026-12-12T10:00:00", "1", "1", "1", "", "36", "50"]:
            raise Selhání(f"the old game's row is {řádky[1]}")
        dnes = datetime.date.today().isoformat()
        nový = řádky[2]
        if not nový[0].startswith(dnes + "T") or nový[1:6] != ["2", "1", "1", "", "36"]:
            raise Selhání(f"the new game's row is {nový}")
        pokusy = int(nový[6])
        if nový[7] != f"{36 * 1000 // pokusy / 10:.1f}" and \
                abs(float(nový[7]) - 3600 / pokusy) > 0.051:
            raise Selhání(f"the new game's rate {nový[7]} does not fit {pokusy} attempts")
        print(f"ok: the export holds both games, the new one at {nový[0]}")

        if obsah(cesta) != zapsané:
            raise Selhání("the history changed after the game")
        obrazovka.zaostři(okno)
        obrazovka.klávesa("ctrl+q")
        počkej_na_konec(prohlížeč.proces, "Ctrl+Q", 15, prohlížeč.výstup, "the viewer")
        print("ok: Ctrl+Q ends the viewer with exit status 0")


def main():
    hra_program, prohlížeč_program = map(os.path.abspath, argumenty(2, __doc__))
    return na_xvfb("vysledky", lambda obrazovka, adresář: oba(
        obrazovka, adresář, hra_program, prohlížeč_program), "dvojkar-vysledky-")


if __name__ == "__main__":
    sys.exit(main())
