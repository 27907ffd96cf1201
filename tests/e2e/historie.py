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

import os
import re
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402
from smoke import (AZUROVÁ, ČERVENÁ, MODRÁ, PURPUROVÁ, ŘÁDKŮ, SLOUPCŮ, Hra, Obrazovka, Okno,
                   SELHÁNÍ_BĚHU, Selhání, ohlaš_selhání, spusť_xvfb, zastav,
                   zkontroluj_desku)  # noqa: E402

SOUBOR = "Dvojkar.historie.txt"
ČEKÁNÍ_NA_KARTY = 10.0
ČEKÁNÍ_NA_OKNA = 20.0
ČEKÁNÍ_NA_KONEC = 15.0
STARÉ = ("12.12.26 10:00\r\n1. hráč:  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n"
         "Celkem :  body: 36 / pokusy:  50 = úspěšnost: 72,0 %\r\n")


class HraV(Hra):
    """The game with extra environment and, if asked, a file-size limit."""

    def __init__(self, obrazovka, program, adresář, prostředí=None, limit=None):
        self.obrazovka = obrazovka
        env = {k: v for k, v in obrazovka.prostředí.items()
               if not k.startswith("QT_") and not k.startswith("LC_") and k != "LANGUAGE"}
        env["QT_QPA_PLATFORM"] = "xcb"
        env["XDG_RUNTIME_DIR"] = adresář
        env.update(prostředí or {})

        def před_startem():
            smoke._zemři_s_rodičem()
            if limit is not None:
                _, nejvýš = resource.getrlimit(resource.RLIMIT_FSIZE)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, nejvýš))

        self.proces = subprocess.Popen([program], cwd=adresář, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, preexec_fn=před_startem)
        self.okno_id = None
        self.x = self.y = None


def podpis(okno, a, b):
    """The green channel of a cell: the glyph's coverage, the same on the blue
    fill and on the purple highlight (neither has any green); None while the
    card is face down (its cyan "?" has no red)."""
    body = okno.buňka(a, b)
    if not any(r > 128 and g > 128 and modrá < 128 for r, g, modrá in body):
        return None
    return tuple(g for _, g, _ in body)


def dohraj(hra):
    """Finds every pair: two unknown cards at a time, read off the screen, and
    pairs already seen straight away. Returns when the 36th pair is found."""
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
            if hra.proces.poll() is not None:
                raise Selhání(f"dvojkar exited with {hra.proces.returncode}:\n{hra.výstup()}")
            okno = Okno(hra.obrazovka.snímek(), hra.x, hra.y)
            p1, p2 = podpis(okno, *první), podpis(okno, *druhá)
            zpráva = okno.bod(284, 12)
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
    nalezená = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Vyhodnocen"],
        env=obrazovka.prostředí, stdin=subprocess.DEVNULL, capture_output=True,
        timeout=10).stdout.split()
    okna = []
    for o in nalezená:
        # A window closed between the search and this look is no longer there.
        výsledek = subprocess.run(["xwininfo", "-id", o.decode()], env=obrazovka.prostředí,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        if výsledek.returncode != 0 and b"No such window" in výsledek.stderr:
            continue
        if výsledek.returncode != 0:
            raise Selhání(f"xwininfo -id {o.decode()} failed ({výsledek.returncode}): "
                          + výsledek.stderr.decode(errors="replace"))
        info = výsledek.stdout.decode(errors="replace")
        š = int(re.search(r"Width: (\d+)", info).group(1))
        v = int(re.search(r"Height: (\d+)", info).group(1))
        okna.append((o.decode(), š, v))
    return okna


def počkej_na_vyhodnocení(hra, s_upozorněním):
    """Waits for the evaluation (315 x 201) and, if told, the warning over it;
    returns (evaluation, warning) window ids."""
    konec = time.monotonic() + ČEKÁNÍ_NA_OKNA
    while True:
        if hra.proces.poll() is not None:
            raise Selhání(f"dvojkar exited with {hra.proces.returncode}:\n{hra.výstup()}")
        okna = okna_vyhodnocení(hra.obrazovka)
        vyhodnocení = [o for o, š, v in okna if (š, v) == (315, 201)]
        ostatní = [o for o, š, v in okna if (š, v) != (315, 201)]
        if vyhodnocení and (bool(ostatní) == s_upozorněním):
            if len(vyhodnocení) != 1 or len(ostatní) > 1:
                raise Selhání(f"unexpected windows: {okna}")
            # Without a window manager a warning would show up at once; give
            # it a moment so that its absence means something.
            if not s_upozorněním:
                time.sleep(1.0)
                if any((š, v) != (315, 201) for _, š, v in okna_vyhodnocení(hra.obrazovka)):
                    raise Selhání("a warning opened over the evaluation")
            print("ok: the evaluation is open" + (" with a warning" if s_upozorněním else ""))
            return vyhodnocení[0], (ostatní[0] if ostatní else None)
        if time.monotonic() > konec:
            raise Selhání(f"no evaluation{' and warning' if s_upozorněním else ''} within "
                          f"{ČEKÁNÍ_NA_OKNA} s: {okna}")
        time.sleep(0.1)


def stiskni_v(hra, okno_id, klávesa):
    hra.obrazovka.spusť("xdotool", "windowfocus", "--sync", okno_id)
    hra.klávesa(klávesa)


def zavři_a_hraj_dál(hra, vyhodnocení, upozornění):
    """Closes the warning and the evaluation with Enter; the next game is dealt
    face down and Esc ends the program with status 0."""
    if upozornění:
        stiskni_v(hra, upozornění, "Return")
    stiskni_v(hra, vyhodnocení, "Return")
    konec = time.monotonic() + ČEKÁNÍ_NA_OKNA
    while okna_vyhodnocení(hra.obrazovka):
        if time.monotonic() > konec:
            raise Selhání("the evaluation did not close")
        time.sleep(0.1)
    hra.obrazovka.spusť("xdotool", "windowfocus", "--sync", hra.okno_id)
    hra.počkej_na_obraz("the next game is dealt face down",
                        lambda o: zkontroluj_desku(o, {(0, 0): (PURPUROVÁ, AZUROVÁ)}))
    hra.klávesa("Escape")
    hra.počkej_na_konec()
    print("ok: Esc ends the program with exit status 0")


def ukonči(proces, signál):
    proces.send_signal(signál)
    try:
        return proces.wait(timeout=ČEKÁNÍ_NA_KONEC)
    except subprocess.TimeoutExpired:
        raise Selhání(f"dvojkar still running {ČEKÁNÍ_NA_KONEC} s after signal {signál}")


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
        if hra.proces.poll() is not None:
            raise Selhání(f"dvojkar exited with {hra.proces.returncode}:\n{hra.výstup()}")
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


def hra_s_fifo(obrazovka, program, adresář):
    cesta = os.path.join(adresář, SOUBOR)
    os.mkfifo(cesta)
    hra = HraV(obrazovka, program, adresář)
    try:
        hra.počkej_na_okno()
        dohraj(hra)
        vyhodnocení, upozornění = počkej_na_vyhodnocení(hra, s_upozorněním=True)
        zavři_a_hraj_dál(hra, vyhodnocení, upozornění)
        if not os.path.exists(cesta) or not stat.S_ISFIFO(os.stat(cesta).st_mode):
            raise Selhání("the FIFO is gone")
        print("ok: a FIFO named like the history: warned, the game goes on")
    finally:
        zastav(hra.proces, signal.SIGKILL)


def hra_řecky(obrazovka, program, adresář):
    prostředí = {"LANG": "el_GR.UTF-8"}
    if os.environ.get("DVOJKAR_LOCPATH"):
        prostředí["LOCPATH"] = os.environ["DVOJKAR_LOCPATH"]
    hra = HraV(obrazovka, program, adresář, prostředí)
    try:
        hra.počkej_na_okno()
        dohraj(hra)
        vyhodnocení, _ = počkej_na_vyhodnocení(hra, s_upozorněním=False)
        b = počkej_na_bloky(hra, os.path.join(adresář, SOUBOR), 1)
        datum, hráč, celkem = b[0][0], b[0][1], b[0][-1]
        if not re.fullmatch(r"\d{4}-\d\d-\d\d( \d\d:\d\d)?", datum):
            raise Selhání(f"the date line is {datum!r}, expected the numeric date")
        if not re.fullmatch(r"1\. hráč:  body: 36 / pokusy: +\d+ = úspěšnost: *\d+,\d %", hráč):
            raise Selhání(f"the player's line is {hráč!r}")
        if not re.fullmatch(r"Celkem :  body: 36 / pokusy: +\d+ = úspěšnost: *\d+,\d %", celkem):
            raise Selhání(f"the total line is {celkem!r}")
        print(f"ok: LANG=el_GR.UTF-8 writes one block under {datum!r}")
        zavři_a_hraj_dál(hra, vyhodnocení, None)
    finally:
        zastav(hra.proces, signal.SIGKILL)


def hra_s_limitem(obrazovka, program, adresář):
    cesta = os.path.join(adresář, SOUBOR)
    # Large enough that nothing else the program writes (font caches) hits it.
    staré = (STARÉ * ((1 << 20) // len(STARÉ))).encode("cp1250")
    with open(cesta, "wb") as f:
        f.write(staré)
    hra = HraV(obrazovka, program, adresář, limit=len(staré))
    try:
        hra.počkej_na_okno()
        dohraj(hra)
        počkej_na_vyhodnocení(hra, s_upozorněním=True)
        if obsah(cesta) != staré:
            raise Selhání("the history changed under the file-size limit")
        print("ok: a file-size limit: the program lives, warns, the history is unchanged")
        kód = ukonči(hra.proces, signal.SIGTERM)
        if obsah(cesta) != staré:
            raise Selhání("the history changed with SIGTERM")
        print(f"ok: SIGTERM with the warning open ({kód}): the history is unchanged")
    finally:
        zastav(hra.proces, signal.SIGKILL)


def hra_ukončená(obrazovka, program, adresář):
    cesta = os.path.join(adresář, SOUBOR)
    with open(cesta, "wb") as f:
        f.write(STARÉ.encode("cp1250"))
    hra = HraV(obrazovka, program, adresář)
    try:
        hra.počkej_na_okno()
        dohraj(hra)
        počkej_na_vyhodnocení(hra, s_upozorněním=False)
        počkej_na_bloky(hra, cesta, 2)
        kód = ukonči(hra.proces, signal.SIGTERM)
        b = bloky(obsah(cesta))
        if len(b) != 2 or not obsah(cesta).startswith(STARÉ.encode("cp1250")):
            raise Selhání(f"after SIGTERM the history holds {b}")
        print(f"ok: SIGTERM with the evaluation open ({kód}): the old block and one whole new one")
    finally:
        zastav(hra.proces, signal.SIGKILL)


def bez_serveru(program, adresář):
    """Kills the game's own X server after a few cards."""
    cesta = os.path.join(adresář, SOUBOR)
    with open(cesta, "wb") as f:
        f.write(STARÉ.encode("cp1250"))
    xvfb, displej = spusť_xvfb()
    hra = None
    try:
        obrazovka = Obrazovka(displej)
        hra = HraV(obrazovka, program, adresář)
        hra.počkej_na_okno()
        for buňka in ((0, 0), (0, 1), (2, 3)):
            hra.klik(*buňka)
        xvfb.kill()
        xvfb.wait()
        try:
            kód = hra.proces.wait(timeout=ČEKÁNÍ_NA_KONEC)
        except subprocess.TimeoutExpired:
            raise Selhání(f"dvojkar still running {ČEKÁNÍ_NA_KONEC} s after its X server died")
        if obsah(cesta) != STARÉ.encode("cp1250"):
            raise Selhání("the history changed when the X server died")
        print(f"ok: the X server killed mid-game: the program ended ({kód}), history unchanged")
    finally:
        if hra:
            zastav(hra.proces, signal.SIGKILL)
        zastav(xvfb)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    xvfb = None
    obrazovka = None
    try:
        xvfb, displej = spusť_xvfb()
        obrazovka = Obrazovka(displej)
        for případ in (hra_s_fifo, hra_řecky, hra_s_limitem, hra_ukončená):
            with tempfile.TemporaryDirectory(prefix="dvojkar-historie-") as adresář:
                print(f"== {případ.__name__}")
                případ(obrazovka, program, adresář)
        with tempfile.TemporaryDirectory(prefix="dvojkar-historie-") as adresář:
            print("== bez_serveru")
            bez_serveru(program, adresář)
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e, obrazovka, "historie")
    finally:
        zastav(xvfb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
