#!/usr/bin/env python3
"""The real dvojkar binary under a reparenting window manager (Openbox).

Starts a private Xvfb and an Openbox of its own on it, then runs the game
twice, and once more after Openbox has gone:

  1. The window keeps its 422 x 217 client area, its size hints pin it there
     and a resize request leaves it so; the board has the keyboard focus at
     start without the test giving it any. A whole game is played with keys:
     the test learns each card by turning it up and reading its glyph from the
     screen (two cells with the same pixels carry the same symbol), so it knows
     when a pair must match and checks the message says so. Turning up a card
     that is already up asks the sound library for the "bell" event (the
     stand-in library of tests/support records it). The evaluation opens as a
     transient of the main window with no position of its own, placed by the
     window manager and holding the focus; while it is open the main window
     takes no keys or clicks and its close box does nothing, and Esc does
     nothing in it. Enter closes it, the next deal follows and the board has
     the keyboard focus again. A second whole
     game is played with clicks; its evaluation is closed by its close box,
     the next deal follows, and the main window's close box ends the program
     with exit status 0. The history file holds the two games.
  2. Esc ends the program with exit status 0.
  3. A directory where the history file goes, and the accessibility bus on as
     a screen reader has it (a D-Bus session, at-spi-bus-launcher,
     QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1): a whole game with clicks, and
     the warning that the history could not be written opens as a transient
     of the evaluation, stacked above it (_NET_CLIENT_LIST_STACKING) and
     holding the keyboard focus; Esc closes it and the focus is back in the
     evaluation, whose Enter starts the next deal, with no warning left.
  4. With no window manager, a whole game with keys: the evaluation is again
     a transient with no position of its own, takes the focus and is modal;
     Enter closes it and the board has the keyboard focus again.

Close boxes are pressed the way a taskbar does it: a _NET_CLOSE_WINDOW
request to the window manager, which then asks the window to close (needs
Debian's python3-xlib under /usr/bin/python3).

Usage: openbox.py PATH/TO/dvojkar DIRECTORY/OF/STAND-IN/libcanberra.so.0
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora import hra as podpora_hra  # noqa: E402
from podpora.deska import (ČERVENÁ, MODRÁ, OKNO_Š, OKNO_V, PURPUROVÁ, ŘÁDKŮ, SLOUPCŮ,  # noqa: E402
                           ŠÍŘKA, VÝŠKA, ŽLUTÁ, rozdáno, zkontroluj_zprávu)
from podpora.procesy import Selhání, argumenty, počkej, zastav, zemři_s_rodičem  # noqa: E402
from podpora.sbernice import Sběrnice  # noqa: E402
from podpora.x11 import na_xvfb  # noqa: E402

ČEKÁNÍ = 20.0  # seconds for anything to appear; generous for a sanitizer build
KLID = 0.7  # seconds given to something that must not happen
BARVA_OKNA = None  # the message area's colour when empty, read at start

ZAVŘI = r"""
import sys
from Xlib import X, display, protocol
d = display.Display()
okno = d.create_resource_object("window", int(sys.argv[1], 0))
žádost = protocol.event.ClientMessage(
    window=okno, client_type=d.intern_atom("_NET_CLOSE_WINDOW"),
    data=(32, [X.CurrentTime, 2, 0, 0, 0]))
d.screen().root.send_event(
    žádost, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.flush()
"""

# The window manager's stacking order, bottom to top, one id a line.
POŘADÍ = r"""
from Xlib import display
d = display.Display()
p = d.screen().root.get_full_property(d.intern_atom("_NET_CLIENT_LIST_STACKING"), 0)
print("\n".join(hex(w) for w in (p.value if p else [])))
"""


def spusť_openbox(obrazovka, adresář):
    prostředí = dict(obrazovka.prostředí, HOME=adresář, XDG_CONFIG_HOME=adresář)
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env=prostředí,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, preexec_fn=zemři_s_rodičem)

    def vládne():
        if openbox.poll() is not None:
            raise Selhání(f"openbox exited with {openbox.returncode}")
        return "window id" in obrazovka.spusť("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

    try:
        počkej("openbox taking over the screen", vládne, ČEKÁNÍ)
    except BaseException:
        zastav(openbox)
        raise
    return openbox


class Hra(podpora_hra.Hra):
    """The game under the window manager, with the stand-in sound library;
    the window manager, not the test, gives it the focus."""

    čekání_na_obraz = ČEKÁNÍ
    hlásit_obraz = False

    def __init__(self, obrazovka, program, adresář, knihovna, prostředí_navíc=None):
        self.adresář = adresář
        self.zvuky = os.path.join(adresář, "zvuky.txt")
        super().__init__(obrazovka, program, adresář,
                         dict(prostředí_navíc or {}, LD_LIBRARY_PATH=knihovna,
                              FALESNA_CANBERRA_ZAPIS=self.zvuky))
        self.kurzor = (0, 0)
        try:
            self.okno = self.najdi("^Dvojkar$", ČEKÁNÍ)
            self.x, self.y, š, v = self.geometrie(self.okno)
            if (š, v) != (OKNO_Š, OKNO_V):
                raise Selhání(f"client area is {š} x {v}, expected {OKNO_Š} x {OKNO_V}")
        except BaseException:
            self.__exit__()
            raise

    def okna(self, název):
        self.živá()
        return self.obrazovka.okna(název)

    def geometrie(self, okno):
        return self.obrazovka.geometrie(okno)

    def vlastnost(self, okno, název):
        return self.obrazovka.spusť("xprop", "-id", okno, název)

    def pohled(self):
        self.živá()
        return super().pohled()

    def klávesy(self, *názvy):
        self.živá()
        self.obrazovka.spusť("xdotool", "key", "--delay", "10", *názvy)

    def zavři(self, okno):
        """The window's close box, as a taskbar presses it."""
        self.obrazovka.spusť("/usr/bin/python3", "-c", ZAVŘI, okno)

    def zvonění(self):
        return podpora_hra.zvonění(self.zvuky)

    def konec(self, jak):
        self.počkej_na_konec(jak, ČEKÁNÍ)


def podpis(pohled, a, b):
    """What a face-up card shows: the green channel of its cell. The cards are
    always read under the highlight, whose magenta has no green, like the
    blue; the yellow of the glyph has it all."""
    return bytes(p[1] for p in pohled.buňka(a, b))


def cesta(odkud, kam):
    """Keys that move the cursor from `odkud` to `kam`, using every kind of move."""
    (r, s), (a, b) = odkud, kam
    klávesy = []
    if a != r:
        if a == 0:
            klávesy.append("Prior")
        elif a == ŘÁDKŮ - 1:
            klávesy.append("Next")
        else:
            dolů = (a - r) % ŘÁDKŮ
            klávesy += ["Down"] * dolů if dolů <= ŘÁDKŮ - dolů else ["Up"] * (ŘÁDKŮ - dolů)
    if b != s:
        if b == 0:
            klávesy.append("Home")
        elif b == SLOUPCŮ - 1:
            klávesy.append("End")
        else:
            vpravo = (b - s) % SLOUPCŮ
            klávesy += (["Right"] * vpravo if vpravo <= SLOUPCŮ - vpravo
                        else ["Left"] * (SLOUPCŮ - vpravo))
    return klávesy


class Hráč:
    """Plays one whole game, learning the cards as it turns them."""

    def __init__(self, hra, myší):
        self.hra = hra
        self.myší = myší
        self.známé = {}  # cell -> what it showed, for cards back face down
        self.nalezené = set()
        self.tahů = 0

    def otoč(self, buňka, druhá):
        """Turns `buňka` up and returns what it shows once it is on screen."""
        hra = self.hra
        if self.myší:
            hra.klik(*buňka)
        else:
            hra.klávesy(*cesta(hra.kurzor, buňka), "Return")
        hra.kurzor = buňka
        a, b = buňka

        def kontrola(o):
            chyby = []
            body = o.buňka(a, b)
            if sum(p == ŽLUTÁ for p in body) < 5 or o.bod_plochy(b * ŠÍŘKA, a * VÝŠKA) != PURPUROVÁ:
                chyby.append(f"cell {buňka} is not up under the highlight")
            # The first card of a turn leaves the message empty, the second
            # shows the outcome: neither is what the screen showed before.
            zpráva = o.bod(284, 12)
            if druhá and zpráva not in (ČERVENÁ, MODRÁ):
                chyby.append(f"message background {zpráva} shows no outcome")
            if not druhá and zpráva != BARVA_OKNA:
                chyby.append(f"message background {zpráva} is not empty")
            return chyby

        hra.počkej_na_obraz(f"card {buňka} turned up", kontrola)
        return hra.pohled()

    def tah(self, první, druhá, znovu=False):
        """One turn; `znovu` presses Enter on the first card once more."""
        self.tahů += 1
        if self.tahů > 200:
            raise Selhání("no end of the game after 200 turns")
        pohled = self.otoč(první, False)
        p1 = podpis(pohled, *první)
        if znovu:
            self.hra.klávesy("Return")
        if druhá is None:  # the second card is the one that shows p1, if known
            druhá = next((c for c, p in self.známé.items() if p == p1 and c != první), None)
        if druhá is None:
            druhá = next(c for c in self.neznámé() if c != první)
        pohled = self.otoč(druhá, True)
        p2 = podpis(pohled, *druhá)
        shoda = p1 == p2
        barva = pohled.bod(284, 12)
        if shoda != (barva == MODRÁ):
            raise Selhání(f"cards {první} and {druhá} look {'alike' if shoda else 'different'}"
                          f" but the message background is {barva}")
        self.známé.pop(první, None)
        self.známé.pop(druhá, None)
        if shoda:
            self.nalezené |= {první, druhá}
        else:
            self.známé[první], self.známé[druhá] = p1, p2
        return shoda

    def neznámé(self):
        return [(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)
                if (a, b) not in self.nalezené and (a, b) not in self.známé]

    def jeden_tah(self):
        """A known pair if there is one, else the first card not yet seen."""
        dvojice = {}
        for c, p in self.známé.items():
            if p in dvojice:
                return self.tah(dvojice[p], c)
            dvojice[p] = c
        return self.tah(self.neznámé()[0], None)

    def hraj(self):
        """Plays until one pair is left."""
        while len(self.nalezené) < ŘÁDKŮ * SLOUPCŮ - 2:
            self.jeden_tah()

    def dohraj(self):
        """Plays to the end: the last pair's first card by the keys, the
        second the player's way; the evaluation opens."""
        self.hraj()
        a, b = self.poslední_pár()
        self.otoč(a, False)
        if self.myší:
            self.hra.klik(*b)
        else:
            self.hra.klávesy(*cesta(self.hra.kurzor, b), "Return")

    def poslední_pár(self):
        zbývá = [(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)
                 if (a, b) not in self.nalezené]
        if len(zbývá) != 2:
            raise Selhání(f"{len(zbývá)} cards left, not one pair")
        return zbývá


def počkej_na_rozdání(hra, co):
    hra.kurzor = (0, 0)
    hra.počkej_na_obraz(co, lambda o: rozdáno(o) + zkontroluj_zprávu(o, {BARVA_OKNA}))


def vpravo(hra, kdy):
    """Right moves the highlight: the board has the keyboard focus."""
    hra.klávesy("Right")
    hra.kurzor = (0, 1)
    hra.počkej_na_obraz(f"Right {kdy} moves the highlight", lambda o: rozdáno(o, (0, 1)))


def zkontroluj_vyhodnocení(hra, správce=True):
    """The open evaluation: placed by the window manager (or, with none, the
    X server), modal, Esc-proof. Returns its window."""
    dialog = hra.najdi("^Vyhodnocen")
    tranzient = hra.vlastnost(dialog, "WM_TRANSIENT_FOR")
    if int(tranzient.split()[-1], 16) != int(hra.okno):
        raise Selhání(f"the evaluation is no transient of the main window: {tranzient}")
    rady = hra.vlastnost(dialog, "WM_NORMAL_HINTS")
    if "specified location" in rady:
        raise Selhání(f"the evaluation asks for a position of its own:\n{rady}")
    x, y, š, v = hra.geometrie(dialog)
    print(f"ok: the evaluation ({š} x {v}) is a transient with no position of its own, "
          f"placed at {x}, {y}")
    počkej("the evaluation has the keyboard focus",
           lambda: hra.obrazovka.spusť("xdotool", "getwindowfocus").strip() == dialog)

    # Side by side, so that the board shows while the evaluation is open.
    hra.obrazovka.spusť("xdotool", "windowmove", "--sync", dialog, "0", "0")
    hra.obrazovka.spusť("xdotool", "windowmove", "--sync", hra.okno, str(640 - OKNO_Š - 2),
                        str(480 - OKNO_V - 2))
    x, y, š, v = hra.geometrie(dialog)
    hra.x, hra.y = hra.geometrie(hra.okno)[:2]
    if x + š + 2 > hra.x and y + v + 2 > hra.y:
        raise Selhání(f"the evaluation at {x}, {y} still covers the main window at "
                      f"{hra.x}, {hra.y}")
    time.sleep(KLID)
    před = hra.pohled()
    deska = [před.buňka(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)]
    zvonění = hra.zvonění()
    # Esc in the evaluation; clicks on the main window's board (a card that is
    # up would beep) and on its Nová hra button; keys after them; the main
    # window's close box: none of it may reach the game or close the evaluation.
    hra.klávesy("Escape")
    hra.klik(0, 0)
    hra.obrazovka.spusť("xdotool", "mousemove", "--sync", str(hra.x + 50), str(hra.y + 156),
                        "click", "1")
    hra.klávesy("Prior", "Home", "Right")
    if správce:
        hra.zavři(hra.okno)
    time.sleep(KLID)
    if hra.okna("^Vyhodnocen") != [dialog]:
        raise Selhání("the evaluation closed on Esc, a click or keys on the main window, "
                      "or the main window's close box")
    po = hra.pohled()
    if [po.buňka(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)] != deska:
        raise Selhání("the board changed while the evaluation was open")
    if hra.zvonění() != zvonění:
        raise Selhání("a click on the board beeped while the evaluation was open")
    # The focus may have gone to the main window with the click; give it back.
    hra.obrazovka.spusť("xdotool", "windowactivate" if správce else "windowfocus", "--sync",
                        dialog)
    print("ok: the evaluation is modal; Esc, the main window "
          + ("and its close box" if správce else "(there is no close box)") + " do nothing")
    return dialog


def dohraj_klávesami(hra, hráč, správce):
    """Plays the game on with keys to its end, checks the evaluation, closes it
    with Enter and checks the next deal has the keyboard focus on its board."""
    hráč.dohraj()
    zkontroluj_vyhodnocení(hra, správce)
    print(f"ok: a whole game with keys in {hráč.tahů + 1} turns")
    hra.klávesy("Return")
    počkej("the evaluation closes on Enter", lambda: not hra.okna("^Vyhodnocen"))
    počkej_na_rozdání(hra, "the next deal follows the evaluation closed by Enter")
    vpravo(hra, "after the evaluation")
    print("ok: the board has the keyboard focus again")


def první_běh(obrazovka, program, adresář, knihovna):
    global BARVA_OKNA
    with Hra(obrazovka, program, adresář, knihovna) as hra:
        rady = hra.vlastnost(hra.okno, "WM_NORMAL_HINTS")
        for druh in ("minimum", "maximum"):
            if f"program specified {druh} size: {OKNO_Š} by {OKNO_V}" not in rady:
                raise Selhání(f"size hints do not pin the {druh} size:\n{rady}")
        akce = hra.vlastnost(hra.okno, "_NET_WM_ALLOWED_ACTIONS")
        if "_NET_WM_ACTION_RESIZE" in akce or "_NET_WM_ACTION_MAXIMIZE" in akce:
            raise Selhání(f"the window manager lets the window be resized: {akce}")
        obrazovka.spusť("xdotool", "windowsize", hra.okno, "600", "400")
        time.sleep(KLID)
        if hra.geometrie(hra.okno)[2:] != (OKNO_Š, OKNO_V):
            raise Selhání(f"a resize request made the window {hra.geometrie(hra.okno)[2:]}")
        hra.x, hra.y = hra.geometrie(hra.okno)[:2]
        print(f"ok: the client area stays {OKNO_Š} x {OKNO_V}; the window cannot be resized")

        BARVA_OKNA = hra.pohled().bod(284, 12)
        počkej_na_rozdání(hra, "the board is dealt")
        # No focus given by the test: the board has it from the start.
        vpravo(hra, "at start")
        print("ok: the board has the keyboard focus at start")

        # Game 1, with keys; on the way, Enter on a card already up, as the
        # first card again and as a card of a found pair.
        hráč = Hráč(hra, myší=False)
        hráč.tah(hráč.neznámé()[0], None, znovu=True)
        while not hráč.nalezené:
            hráč.jeden_tah()
        hra.klávesy("Return")  # the cursor is on a found pair
        počkej("two bells asked of the sound library", lambda: len(hra.zvonění()) >= 2)
        time.sleep(KLID)
        if hra.zvonění() != ["bell cz.dvojkar.Dvojkar"] * 2:
            raise Selhání(f"the sound library was asked for {hra.zvonění()}")
        print("ok: a card already up rings the bell, once each time")

        dohraj_klávesami(hra, hráč, správce=True)

        # Game 2, with clicks; its evaluation closed by its close box.
        hráč = Hráč(hra, myší=True)
        hráč.dohraj()
        dialog = zkontroluj_vyhodnocení(hra)
        print(f"ok: a whole game with clicks in {hráč.tahů + 1} turns")
        hra.zavři(dialog)
        počkej("the evaluation closes by its close box", lambda: not hra.okna("^Vyhodnocen"))
        počkej_na_rozdání(hra, "the next deal follows the evaluation closed by its close box")

        with open(os.path.join(adresář, "Dvojkar.historie.txt"), "rb") as f:
            řádky = f.read().split(b"\r\n")
        if len(řádky) != 7 or řádky[-1] != b"" or not řádky[1].startswith(b"1. hr"):
            raise Selhání(f"history file after two games: {řádky}")
        print("ok: the history file holds the two games")

        hra.zavři(hra.okno)
        hra.konec("the main window's close box")


def druhý_běh(obrazovka, program, adresář, knihovna):
    with Hra(obrazovka, program, adresář, knihovna) as hra:
        počkej_na_rozdání(hra, "the board is dealt")
        hra.klávesy("Escape")
        hra.konec("Esc")


def sběrnice_přístupnosti(obrazovka, adresář):
    """A D-Bus session and the AT-SPI bus on it, as a desktop with a screen
    reader has them; returns them and the game's environment."""
    sběrnice = Sběrnice(dict(obrazovka.prostředí, HOME=adresář, XDG_RUNTIME_DIR=adresář))
    try:
        počkej("the AT-SPI bus on the root window",
               lambda: "AT_SPI_BUS(" in obrazovka.spusť("xprop", "-root", "AT_SPI_BUS"))
    except BaseException:
        sběrnice.zastav()
        raise
    return sběrnice, {"DBUS_SESSION_BUS_ADDRESS": sběrnice.prostředí["DBUS_SESSION_BUS_ADDRESS"],
                      "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def s_upozorněním(obrazovka, program, adresář, knihovna):
    """The history cannot be written: the warning comes in front of the
    evaluation, with the focus, and goes with Esc."""
    os.mkdir(os.path.join(adresář, "Dvojkar.historie.txt"))
    sběrnice, navíc = sběrnice_přístupnosti(obrazovka, adresář)
    try:
        with Hra(obrazovka, program, adresář, knihovna, navíc) as hra:
            počkej_na_rozdání(hra, "the board is dealt")
            hráč = Hráč(hra, myší=True)
            hráč.dohraj()
            okna = počkej("the evaluation and the warning",
                          lambda: (lambda o: o if len(o) == 2 else None)(
                              hra.okna("^Vyhodnocen")))
            velikosti = {o: hra.geometrie(o)[2:] for o in okna}
            dialog = next((o for o in okna if velikosti[o] == (315, 201)), None)
            upozornění = next((o for o in okna if o != dialog), None)
            if dialog is None or upozornění is None:
                raise Selhání(f"windows named Vyhodnocení: {velikosti}")
            tranzient = hra.vlastnost(upozornění, "WM_TRANSIENT_FOR")
            if int(tranzient.split()[-1], 16) != int(dialog):
                raise Selhání(f"the warning is no transient of the evaluation: {tranzient}")

            def pořadí():
                ids = [int(w, 16) for w in obrazovka.spusť("/usr/bin/python3", "-c",
                                                            POŘADÍ).split()]
                if int(dialog) in ids and int(upozornění) in ids:
                    return ids
                return None

            ids = počkej("both windows in the stacking order", pořadí)
            if ids.index(int(upozornění)) < ids.index(int(dialog)):
                raise Selhání("the warning is stacked below the evaluation: "
                              f"{[hex(w) for w in ids]}")
            počkej("the warning has the keyboard focus",
                   lambda: obrazovka.spusť("xdotool", "getwindowfocus").strip() == upozornění)
            # Nothing restacks it a moment later either.
            time.sleep(KLID)
            ids = pořadí()
            if ids.index(int(upozornění)) < ids.index(int(dialog)):
                raise Selhání("the warning went below the evaluation: "
                              f"{[hex(w) for w in ids]}")
            if obrazovka.spusť("xdotool", "getwindowfocus").strip() != upozornění:
                raise Selhání("the warning lost the keyboard focus")
            print("ok: the warning is a transient of the evaluation, above it, with the focus")
            hra.klávesy("Escape")
            počkej("the warning closes on Esc", lambda: hra.okna("^Vyhodnocen") == [dialog])
            počkej("the evaluation has the keyboard focus back",
                   lambda: obrazovka.spusť("xdotool", "getwindowfocus").strip() == dialog)
            hra.klávesy("Return")
            počkej("the evaluation closes on Enter", lambda: not hra.okna("^Vyhodnocen"))
            počkej_na_rozdání(hra, "the next deal follows the evaluation")
            time.sleep(KLID)
            if hra.okna("^Vyhodnocen"):
                raise Selhání("a window named Vyhodnocení is back after the evaluation")
            print("ok: Esc closed the warning, Enter the evaluation; the next deal, no warning")
            hra.klávesy("Escape")
            hra.konec("Esc after the warning")
    finally:
        sběrnice.zastav()


def bez_správce(obrazovka, program, adresář, knihovna):
    """No window manager at all: the evaluation keeps its modality and focus."""
    with Hra(obrazovka, program, adresář, knihovna) as hra:
        # Nobody else gives the window the focus here.
        obrazovka.zaostři(hra.okno)
        počkej_na_rozdání(hra, "the board is dealt")
        dohraj_klávesami(hra, Hráč(hra, myší=False), správce=False)
        hra.klávesy("Escape")
        hra.konec("Esc with no window manager")


def main():
    program, knihovna = map(os.path.abspath, argumenty(2, __doc__))

    def běhy(obrazovka, adresář):
        openbox = spusť_openbox(obrazovka, adresář)
        try:
            for běh in (první_běh, druhý_běh, s_upozorněním):
                with tempfile.TemporaryDirectory(dir=adresář) as pracovní:
                    běh(obrazovka, program, pracovní, knihovna)
        finally:
            zastav(openbox)
        print("-- with no window manager")
        with tempfile.TemporaryDirectory(dir=adresář) as pracovní:
            bez_správce(obrazovka, program, pracovní, knihovna)

    return na_xvfb("openbox", běhy, "dvojkar-openbox-")


if __name__ == "__main__":
    sys.exit(main())
