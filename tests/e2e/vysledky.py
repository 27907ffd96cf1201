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

import csv
import datetime
import io
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402
from smoke import Selhání, SELHÁNÍ_BĚHU, ohlaš_selhání, spusť_xvfb, zastav, Obrazovka  # noqa: E402
from historie import HraV, STARÉ, SOUBOR, dohraj, počkej_na_vyhodnocení, \
    zavři_a_hraj_dál, bloky, obsah  # noqa: E402

ČEKÁNÍ = 20.0
NÁZEV = r"^Dvojkar\.historie\.txt .*Dvojkar .*v.*sledky$"


def najdi_okno(obrazovka, vzor, čekání=ČEKÁNÍ):
    konec = time.monotonic() + čekání
    while time.monotonic() < konec:
        nalezená = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", vzor],
                                  env=obrazovka.prostředí, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=10).stdout.split()
        if nalezená:
            return nalezená[0].decode()
        time.sleep(0.1)
    raise Selhání(f"no window named {vzor!r} within {čekání} s")


def geometrie(obrazovka, okno):
    info = obrazovka.spusť("xwininfo", "-id", okno)
    h = {}
    for řádek in info.splitlines():
        k, _, v = řádek.strip().partition(":")
        h[k] = v.strip()
    return (int(h["Absolute upper-left X"]), int(h["Absolute upper-left Y"]), int(h["Width"]),
            int(h["Height"]))


def výřez(obrazovka, okno):
    """The lower right quarter of the viewer's window, where the chart is."""
    x, y, š, v = geometrie(obrazovka, okno)
    šířka, výška, data = obrazovka.snímek()
    body = []
    for řádek in range(y + v * 55 // 100, y + v * 90 // 100):
        začátek = (řádek * šířka + x + š * 55 // 100) * 3
        body.append(data[začátek:začátek + (š * 40 // 100) * 3])
    return b"".join(body)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    hra_program, prohlížeč_program = map(os.path.abspath, sys.argv[1:])
    xvfb = obrazovka = prohlížeč = hra = None
    try:
        xvfb, displej = spusť_xvfb()
        obrazovka = Obrazovka(displej)
        with tempfile.TemporaryDirectory(prefix="dvojkar-vysledky-") as adresář:
            cesta = os.path.join(adresář, SOUBOR)
            with open(cesta, "wb") as f:
                f.write(STARÉ.encode("cp1250"))
            env = {k: v for k, v in obrazovka.prostředí.items()
                   if not k.startswith(("QT_", "LC_")) and k != "LANGUAGE"}
            env.update(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=adresář, LANG="cs_CZ.UTF-8",
                       HOME=adresář)
            prohlížeč = subprocess.Popen([prohlížeč_program], cwd=adresář, env=env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.STDOUT,
                                         preexec_fn=smoke._zemři_s_rodičem)
            okno = najdi_okno(obrazovka, NÁZEV)
            print("ok: the viewer opens the working directory's history, its title names it")
            time.sleep(1.0)
            graf_předtím = výřez(obrazovka, okno)

            # The game, mapped after the viewer, lies on top of it.
            hra = HraV(obrazovka, hra_program, adresář, {"LANG": "cs_CZ.UTF-8"})
            hra.počkej_na_okno()
            dohraj(hra)
            vyhodnocení, _ = počkej_na_vyhodnocení(hra, s_upozorněním=False)
            zavři_a_hraj_dál(hra, vyhodnocení, None)
            b = bloky(obsah(cesta))
            if len(b) != 2:
                raise Selhání(f"{len(b)} blocks in the history, expected 2")
            zapsané = obsah(cesta)

            # The chart is drawn anew without anything done to the viewer.
            konec = time.monotonic() + ČEKÁNÍ
            while výřez(obrazovka, okno) == graf_předtím:
                if prohlížeč.poll() is not None:
                    raise Selhání(f"the viewer exited with {prohlížeč.returncode}")
                if time.monotonic() > konec:
                    raise Selhání("the viewer's chart did not change after the game")
                time.sleep(0.2)
            print("ok: the viewer's chart shows the new game")

            # The export, through the menu's shortcut and the file dialog.
            export = os.path.join(adresář, "export.csv")
            obrazovka.spusť("xdotool", "windowfocus", "--sync", okno)
            obrazovka.spusť("xdotool", "key", "--clearmodifiers", "ctrl+e")
            dialog = najdi_okno(obrazovka, "^Exportovat CSV$")
            obrazovka.spusť("xdotool", "windowfocus", "--sync", dialog)
            time.sleep(0.5)
            obrazovka.spusť("xdotool", "key", "--clearmodifiers", "ctrl+a")
            obrazovka.spusť("xdotool", "type", "--delay", "20", export)
            obrazovka.spusť("xdotool", "key", "--clearmodifiers", "Return")
            konec = time.monotonic() + ČEKÁNÍ
            while not os.path.exists(export):
                if time.monotonic() > konec:
                    raise Selhání("the export was not written")
                time.sleep(0.1)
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
            obrazovka.spusť("xdotool", "windowfocus", "--sync", okno)
            obrazovka.spusť("xdotool", "key", "--clearmodifiers", "ctrl+q")
            try:
                kód = prohlížeč.wait(timeout=15)
            except subprocess.TimeoutExpired:
                raise Selhání("the viewer still runs 15 s after Ctrl+Q")
            if kód != 0:
                raise Selhání(f"the viewer exited with {kód}: "
                              + prohlížeč.stdout.read().decode(errors="replace"))
            print("ok: Ctrl+Q ends the viewer with exit status 0")
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e, obrazovka, "vysledky")
    finally:
        if hra is not None:
            zastav(hra.proces, signal.SIGKILL)
        zastav(prohlížeč, signal.SIGKILL)
        zastav(xvfb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
