#!/usr/bin/env python3
"""End-to-end tests of the history file with the real dvojkar binary.

Plays whole games in a private Xvfb by clicking cards and reading them off the
screen, and checks what the end of each game leaves in the history file:

  * the name "Dvojkar.historie.txt" taken by a FIFO no one reads: the
    evaluation and a warning open at once, both close, the next game is dealt
    and Esc ends the program; the FIFO is left alone;
  * LANG=el_GR.UTF-8: one whole block with the numeric date and the Greek
    decimal comma, no warning, and the window goes on to the next game;
  * a file-size limit the old history already reaches: the program is not
    killed, warns, and the history is unchanged; SIGTERM with the evaluation
    and the warning open leaves it unchanged too;
  * a plain game, SIGTERM with the evaluation open once its block is
    written: the block stays whole;
  * the X server killed mid-game: the program ends and the history is as it was.

Usage: historie.py PATH/TO/dvojkar
"""

import contextlib
import os
import re
import resource
import signal
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora.hra import (BEZ_MÍSTNÍHO, ČEKÁNÍ_NA_KONEC, SOUBOR, STARÉ, Hra, bloky,  # noqa: E402
                         dohraj, obsah, počkej_na_bloky, počkej_na_vyhodnocení,
                         zavři_a_hraj_dál)
from podpora.procesy import Selhání, argumenty, zastav, zemři_s_rodičem  # noqa: E402
from podpora.x11 import Obrazovka, na_xvfb, spusť_xvfb  # noqa: E402

STARÉ_BAJTY = STARÉ.encode("cp1250")


@contextlib.contextmanager
def dohraná(obrazovka, program, adresář, prostředí=None, limit=None, dohrát=True):
    """The game, with the locale of `prostředí` alone and, if asked, a
    file-size limit, played to its end (unless not dohrát); killed when done
    with."""
    def před_startem():
        zemři_s_rodičem()
        if limit is not None:
            _, nejvýš = resource.getrlimit(resource.RLIMIT_FSIZE)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, nejvýš))

    with Hra(obrazovka, program, adresář, prostředí, vyřaď=BEZ_MÍSTNÍHO,
             před_startem=před_startem) as hra:
        hra.počkej_na_okno()
        if dohrát:
            dohraj(hra)
        yield hra


def konec(proces, po_čem):
    """The exit status of a process that must end after `po_čem`."""
    try:
        return proces.wait(timeout=ČEKÁNÍ_NA_KONEC)
    except subprocess.TimeoutExpired:
        raise Selhání(f"dvojkar still running {ČEKÁNÍ_NA_KONEC} s after {po_čem}") from None


def ukonči(proces, signál):
    proces.send_signal(signál)
    return konec(proces, f"signal {signál}")


def napiš(cesta, bajty=STARÉ_BAJTY):
    with open(cesta, "wb") as f:
        f.write(bajty)
    return bajty


def hra_s_fifo(obrazovka, program, adresář):
    cesta = os.path.join(adresář, SOUBOR)
    os.mkfifo(cesta)
    with dohraná(obrazovka, program, adresář) as hra:
        vyhodnocení, upozornění = počkej_na_vyhodnocení(hra, s_upozorněním=True)
        zavři_a_hraj_dál(hra, vyhodnocení, upozornění)
        if not os.path.exists(cesta) or not stat.S_ISFIFO(os.stat(cesta).st_mode):
            raise Selhání("the FIFO is gone")
        print("ok: a FIFO named like the history: warned, the game goes on")


def hra_řecky(obrazovka, program, adresář):
    prostředí = {"LANG": "el_GR.UTF-8"}
    if os.environ.get("DVOJKAR_LOCPATH"):
        prostředí["LOCPATH"] = os.environ["DVOJKAR_LOCPATH"]
    with dohraná(obrazovka, program, adresář, prostředí) as hra:
        vyhodnocení, _ = počkej_na_vyhodnocení(hra, s_upozorněním=False)
        b = počkej_na_bloky(hra, os.path.join(adresář, SOUBOR), 1)
        datum, hráč, celkem = b[0][0], b[0][1], b[0][-1]
        for co, řádek, vzor in (
                ("the date line", datum, r"\d{4}-\d\d-\d\d( \d\d:\d\d)?"),
                ("the player's line", hráč,
                 r"1\. hráč:  body: 36 / pokusy: +\d+ = úspěšnost: *\d+,\d %"),
                ("the total line", celkem,
                 r"Celkem :  body: 36 / pokusy: +\d+ = úspěšnost: *\d+,\d %")):
            if not re.fullmatch(vzor, řádek):
                raise Selhání(f"{co} is {řádek!r}, expected {vzor}")
        print(f"ok: LANG=el_GR.UTF-8 writes one block under {datum!r}")
        zavři_a_hraj_dál(hra, vyhodnocení, None)


def hra_s_limitem(obrazovka, program, adresář):
    cesta = os.path.join(adresář, SOUBOR)
    # Large enough that nothing else the program writes (font caches) hits it.
    staré = napiš(cesta, STARÉ_BAJTY * ((1 << 20) // len(STARÉ_BAJTY)))
    with dohraná(obrazovka, program, adresář, limit=len(staré)) as hra:
        počkej_na_vyhodnocení(hra, s_upozorněním=True)
        if obsah(cesta) != staré:
            raise Selhání("the history changed under the file-size limit")
        print("ok: a file-size limit: the program lives, warns, the history is unchanged")
        kód = ukonči(hra.proces, signal.SIGTERM)
        if obsah(cesta) != staré:
            raise Selhání("the history changed with SIGTERM")
        print(f"ok: SIGTERM with the warning open ({kód}): the history is unchanged")


def hra_ukončená(obrazovka, program, adresář):
    cesta = os.path.join(adresář, SOUBOR)
    staré = napiš(cesta)
    with dohraná(obrazovka, program, adresář) as hra:
        počkej_na_vyhodnocení(hra, s_upozorněním=False)
        počkej_na_bloky(hra, cesta, 2)
        kód = ukonči(hra.proces, signal.SIGTERM)
        b = bloky(obsah(cesta))
        if len(b) != 2 or not obsah(cesta).startswith(staré):
            raise Selhání(f"after SIGTERM the history holds {b}")
        print(f"ok: SIGTERM with the evaluation open ({kód}): the old block and one whole new one")


def bez_serveru(obrazovka, program, adresář):
    """Kills the game's own X server after a few cards (the server of the
    other cases is not used)."""
    cesta = os.path.join(adresář, SOUBOR)
    staré = napiš(cesta)
    xvfb, displej = spusť_xvfb()
    try:
        with dohraná(Obrazovka(displej), program, adresář, dohrát=False) as hra:
            for buňka in ((0, 0), (0, 1), (2, 3)):
                hra.klik(*buňka)
            xvfb.kill()
            xvfb.wait()
            kód = konec(hra.proces, "its X server died")
            if obsah(cesta) != staré:
                raise Selhání("the history changed when the X server died")
            print(f"ok: the X server killed mid-game: the program ended ({kód}), "
                  "history unchanged")
    finally:
        zastav(xvfb)


def main():
    program = os.path.abspath(argumenty(1, __doc__)[0])

    def případy(obrazovka):
        for případ in (hra_s_fifo, hra_řecky, hra_s_limitem, hra_ukončená, bez_serveru):
            with tempfile.TemporaryDirectory(prefix="dvojkar-historie-") as adresář:
                print(f"== {případ.__name__}")
                případ(obrazovka, program, adresář)

    return na_xvfb("historie", případy)


if __name__ == "__main__":
    sys.exit(main())
