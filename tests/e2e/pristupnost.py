#!/usr/bin/python3
"""A whole game played over the accessibility bus, as a blind player plays it.

Starts a private Xvfb, a private D-Bus session with its own AT-SPI registry
(at-spi-bus-launcher) and the real dvojkar with accessibility switched on, then
plays one game of three players to the end through XTEST input, learning the
cards only from what the screen reader side is told. Every AT-SPI event is
recorded. It checks:

  * the accessible tree: application -> window -> board, buttons, labels,
    selector and the notification object; later the evaluation dialog with
    its list of results and the warning about the history file;
  * after every key or click, the board's name is the cursor cell, changed
    exactly once when the cell reads differently and not at all otherwise;
  * every key or click is announced exactly once, by the notification being
    shown: the cursor cell if it reads differently, then every outcome (the
    locked selector, a match, a mismatch, the turn passing, a beep, the new
    deal) with the right words and player; an input that changes nothing
    announces nothing;
  * the score label of the current player says so at every moment;
  * nothing it received (names, descriptions, event data, children) tells a
    face-down card: every text is one of the program's known forms, and every
    symbol in it is face up at that moment.

The history file is a directory here, so the evaluation cannot save it and
warns. Every wait is bounded; every process started here is stopped.

Needs Debian's Python (python3-pyatspi, gir1.2-atspi-2.0, python3-gi,
python3-xlib), at-spi2-core, dbus and Xvfb.

Usage: /usr/bin/python3 pristupnost.py PATH/TO/dvojkar
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora import texty  # noqa: E402
from podpora.deska import ŘÁDKŮ, SLOUPCŮ, střed_buňky  # noqa: E402
from podpora.procesy import (Selhání, argumenty, ohlášeně, výstup_konce, zastav,  # noqa: E402
                             zemři_s_rodičem)
from podpora.sbernice import Sběrnice, Vstup  # noqa: E402
from podpora.texty import (NÁVOD, SYMBOL, ÚVOD, ZÁMEK, ZPĚT, dojdi, počet_bodů,  # noqa: E402
                           text_buňky)
from podpora.x11 import spusť_xvfb  # noqa: E402

HRÁČŮ = 3
ČEKÁNÍ = 20.0  # seconds for any one expected thing; generous for a sanitizer build
ČEKÁNÍ_NA_ROZHRANÍ = 60.0

VÝCHOZÍ_POPIS = "6 řádků po 12 kartách"
ROZDÁNÍ = "Nové rozdání, všech 72 karet rubem nahoru. Na tahu hráč 1."


# ---------------------------------------------------------------------------
# What the player knows: only what was shown face up.

class Model(texty.Model):
    def __init__(self):
        super().__init__(HRÁČŮ)
        self.zaostřená = (0, 0)  # the cell whose focus was told last, or clicked since
        # Cells a screen reader may hold as focused: the one whose focus was
        # told last and those clicked since (a click moves the focus untold).
        self.možné = {(0, 0)}

    def text_kurzoru(self):
        return text_buňky(*self.kurzor, self.znak(self.kurzor))

    def viditelné_znaky(self):
        return {self.znám[c] for c in self.lícem}


# ---------------------------------------------------------------------------
# Processes

class Sezení:
    """Xvfb, a D-Bus session with the AT-SPI bus, and the game."""

    def __init__(self):
        self.xvfb = self.sběrnice = self.hra = None
        self.displej = self.prostředí = None

    def spusť_sběrnici(self):
        self.xvfb, self.displej = spusť_xvfb()
        self.sběrnice = Sběrnice(dict(os.environ, DISPLAY=self.displej))
        self.prostředí = self.sběrnice.prostředí
        # The client side (pyatspi) finds the bus through these.
        os.environ.update(DISPLAY=self.displej,
                          DBUS_SESSION_BUS_ADDRESS=self.prostředí["DBUS_SESSION_BUS_ADDRESS"])
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def spusť_hru(self, program, adresář):
        hra = {k: v for k, v in self.prostředí.items() if not k.startswith("QT_")}
        hra.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   XDG_RUNTIME_DIR=adresář, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.hra = subprocess.Popen([program], cwd=adresář, env=hra, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    preexec_fn=zemři_s_rodičem)

    def výstup(self):
        return výstup_konce(self.hra)

    def zastav(self):
        zastav(self.hra, signal.SIGKILL)
        if self.sběrnice is not None:
            self.sběrnice.zastav()
        zastav(self.xvfb)


# ---------------------------------------------------------------------------
# The accessibility client

class Čtečka:
    """Records every AT-SPI event and finds the program's objects."""

    def __init__(self, sezení):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi
        self.pyatspi = pyatspi
        self.kontext = GLib.MainContext.default()
        self.sezení = sezení
        self.události = []  # (type, role, name, detail1, text data), in order
        # Before the game starts, so it knows from its start what is listened to.
        pyatspi.Registry.registerEventListener(self._událost, "object:", "window:", "focus:")
        self.aplikace = None

    def najdi_aplikaci(self):
        self.aplikace = self.čekej(self._najdi_aplikaci, "the application on the AT-SPI bus",
                                   ČEKÁNÍ_NA_ROZHRANÍ)

    def _událost(self, e):
        try:
            zdroj = e.source
            role = zdroj.getRoleName() if zdroj else ""
            jméno = zdroj.name if zdroj else ""
            popis = zdroj.description if zdroj else ""
        except Exception:  # the object is gone already
            role = jméno = popis = ""
        data = e.any_data if isinstance(e.any_data, str) else None
        self.události.append((e.type, role, jméno or "", e.detail1, data, popis or ""))

    def pumpuj(self):
        while self.kontext.pending():
            self.kontext.iteration(False)

    def čekej(self, podmínka, co, limit=ČEKÁNÍ):
        konec = time.monotonic() + limit
        while True:
            self.pumpuj()
            výsledek = podmínka()
            if výsledek:
                return výsledek
            if self.sezení.hra is not None and self.sezení.hra.poll() is not None:
                raise Selhání(f"dvojkar exited with {self.sezení.hra.returncode} while waiting "
                              f"for {co}:\n{self.sezení.výstup()}")
            if time.monotonic() > konec:
                poslední = "\n  ".join(map(str, self.události[-8:]))
                raise Selhání(f"no {co} within {limit} s; the last events:\n  {poslední}")
            time.sleep(0.002)

    def _najdi_aplikaci(self):
        plocha = self.pyatspi.Registry.getDesktop(0)
        for i in range(plocha.childCount):
            a = plocha.getChildAtIndex(i)
            if a is not None and a.name == "dvojkar":
                return a
        return None

    def okna(self):
        self.aplikace.clear_cache()
        return [self.aplikace.getChildAtIndex(i) for i in range(self.aplikace.childCount)]

    def děti(self, o):
        return [o.getChildAtIndex(i) for i in range(o.childCount)]

    def popis_stromu(self, o, hloubka=0):
        """Every object below o as (depth, role, name, description, child count)."""
        řádky = [(hloubka, o.getRoleName(), o.name or "", o.description or "", o.childCount)]
        for d in self.děti(o):
            řádky += self.popis_stromu(d, hloubka + 1)
        return řádky


# ---------------------------------------------------------------------------
# Checking every text received

ZNÁMÉ_TEXTY = {
    "", "dvojkar", "Dvojkar", "Nová hra = N", "Konec = Esc", "Ovládání =  Šipky, Enter / myš",
    "Počet hráčů:", "Počet bodů:", "Počet hráčů", "Zpráva", "OK!", VÝCHOZÍ_POPIS, ZÁMEK,
    ROZDÁNÍ, ÚVOD, NÁVOD, ÚVOD + " " + text_buňky(0, 0, None) + ".", "Vyhodnocení", "Výsledky hry", "Ok", "Hrací plocha", ZPĚT, "Zavřít",
}
BEZ_ZNAKŮ = [
    r"\d+",
    r"Hráč \d+: \d+ bod(y|ů)?(, na tahu)?",
    r"Počet hráčů: \d+ hráč(i|ů)?",
    r"Počet hráčů: \d+ hráč(i|ů)?\.",
    r"Hráč \d+: \d+ bod(y|ů)?, hráč \d+: \d+ bod(y|ů)?(, hráč \d+: \d+ bod(y|ů)?)?\.",
    r"Zbývá(jí)? \d+ dvojic(e)?\.",
    r"Na tahu hráč \d\.",
    r"(Vítěz: hráč \d+,|Nerozhodně: hráči [\d, ]+ a \d+, každý) \d+ bod(y|ů)?\.",
    r"Výsledky hry se nepodařilo uložit do historie\.",
    r"Soubor historie .*",
    r"Na tahu hráč \d, má \d+ bod(y|ů)?\.",
    r"Hráč \d má \d+ bod(y|ů)?\.",
    r"Nové rozdání, všech 72 karet rubem nahoru\.",
    r"Na tahu hráč 1\.",
    r"Řádky výsledků projdou šipky nahoru a dolů, Enter začne novou hru\.",
    r"6 řádků po 12 kartách, na tahu hráč \d+; šipky a Enter otáčejí karty, S řekne stav hry, "
    r"N rozdá znovu, Esc hru ukončí\.( Řádek 1, sloupec 1: rubem nahoru\.)?",
    r"(\d+\. hráč:|Celkem :)  body: +\d+ / pokusy: +\d+ = úspěšnost: *(\d+\.\d|–) %",
    r"Řádek \d, sloupec \d+: rubem nahoru\.?",
]
SE_ZNAKY = [
    rf"Řádek \d, sloupec \d+: karta ({SYMBOL})\.?",
    rf"Shoda, ({SYMBOL}) a ({SYMBOL})\.",
    rf"Neshoda: ({SYMBOL}) a ({SYMBOL})\.",
    rf"Karta ({SYMBOL}) je už otočená\.",
    rf"({SYMBOL})<>({SYMBOL})",
]


def věty_textu(text):
    """An announcement can hold several sentences; each is checked by itself."""
    části = re.findall(r"[^.]*\.", text)
    return části if části and "".join(části) == text else [text]


def zkontroluj_text(text, model, kde):
    """A text received while the board was as `model` says; errors as a list."""
    if re.fullmatch(r"Výsledky hry se (nepodařilo uložit do historie|zapsaly do historie, ale s "
                    r"potížemi)\. Soubor historie .*", text, re.S):
        return []  # the warning about the history file, with its path
    if text in ZNÁMÉ_TEXTY or len(model.lícem) == ŘÁDKŮ * SLOUPCŮ:
        return []  # a known text, or no card face down to give away
    chyby = []
    # The reason the history could not be written holds a path: one piece.
    kusy = [k for řádek in text.split("\n")
            for k in (věty_textu(řádek) if řádek.endswith(".")
                      and not řádek.startswith("Soubor historie") else [řádek])]
    for kus in kusy:
        kus = kus.strip()
        if kus in ZNÁMÉ_TEXTY or any(re.fullmatch(v, kus) for v in BEZ_ZNAKŮ):
            if kus.startswith("Řádek"):
                a, b = map(int, re.findall(r"\d+", kus))
                if (a - 1, b - 1) in model.lícem:
                    chyby.append(f"{kde}: {kus!r} for a face-up card")
            continue
        for vzor in SE_ZNAKY:
            m = re.fullmatch(vzor, kus)
            if not m:
                continue
            if kus.startswith("Řádek"):
                a, b = map(int, re.findall(r"\d+", kus)[:2])
                buňka = (a - 1, b - 1)
                if buňka not in model.lícem or model.znám.get(buňka) != m.group(1):
                    chyby.append(f"{kde}: {kus!r} tells a card that is not face up")
            else:
                for z in m.groups():
                    if z not in model.viditelné_znaky():
                        chyby.append(f"{kde}: {kus!r} names {z}, which is face up nowhere")
            break
        else:
            chyby.append(f"{kde}: unexpected text {kus!r}")
    return chyby


# ---------------------------------------------------------------------------
# The game

class Hráč:
    def __init__(self, sezení, čtečka, vstup):
        self.sezení = sezení
        self.čtečka = čtečka
        self.vstup = vstup
        self.model = Model()
        self.chyby = []
        self.kroků = 0
        self.oznámení = 0
        self.okno = None
        self.x_okno = None
        self.tichý = None  # the last step that was to announce nothing

    # -- objects -------------------------------------------------------------

    def najdi_okno(self):
        okna = [o for o in self.čtečka.okna() if o.name == "Dvojkar"]
        return okna[0] if len(okna) == 1 else None

    def prvky(self):
        p = {}
        for d in self.čtečka.děti(self.okno):
            role, jméno, popis = d.getRoleName(), d.name or "", d.description or ""
            if role == "table":
                p["plocha"] = d
            elif role == "status bar":
                p["oznámení"] = d
            elif role == "label" and jméno.startswith("Hráč "):
                p[int(re.search(r"\d+", jméno).group()) - 1] = d
            elif role == "label" and popis == "Zpráva":
                p["zpráva"] = d
            elif role == "label" and popis == "Počet hráčů":
                p["počet"] = d
            elif role == "scroll bar":
                p["volič"] = d
            elif role == "push button":
                p[jméno] = d
        return p

    def zkontroluj_strom(self):
        strom = self.čtečka.popis_stromu(self.okno)
        if strom[0][1:3] != ("filler", "Dvojkar"):
            self.chyby.append(f"the window is {strom[0][1:3]}")
        děti = sorted((r, j, p, n) for h, r, j, p, n in strom if h == 1)
        čekané = sorted(
            [("table", "Hrací plocha", VÝCHOZÍ_POPIS, 72),
             ("label", "", "Zpráva", 0),
             ("push button", "Nová hra = N", "", 0),
             ("push button", "Konec = Esc", "", 0),
             ("label", "Ovládání =  Šipky, Enter / myš", "", 0),
             ("label", "Počet hráčů:", "", 0),
             ("scroll bar", "Počet hráčů: 1 hráč", "", 0),
             ("label", "1", "Počet hráčů", 0),
             ("label", "Počet bodů:", "", 0),
             ("status bar", "", "", 1)]
            + [("label", f"Hráč {i + 1}: 0 bodů" + (", na tahu" if i == 0 else ""), "", 0)
               for i in range(10)])
        if děti != čekané:
            self.chyby.append("the window's children differ:\n  got      "
                              + "\n           ".join(map(str, děti)) + "\n  expected "
                              + "\n           ".join(map(str, čekané)))
        # Below them only the 72 cells, and the status bar's notification
        # with the label it is spoken by.
        níž = sorted(s for s in strom if s[0] > 1)
        čekané_níž = sorted([(2, "table cell", text_buňky(a, b, None), "", 0)
                             for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)]
                            + [(2, "notification", "", "", 1), (3, "label", "", "", 0)])
        if níž != čekané_níž:
            self.chyby.append("objects below the window's children: "
                              + str([s for s in strom if s[0] > 1]))
        self.p = self.prvky()
        rozsah = self.p["plocha"].queryComponent().getExtents(self.čtečka.pyatspi.WINDOW_COORDS)
        if (rozsah.x, rozsah.y, rozsah.width, rozsah.height) != (96, 8, 177, 129):
            self.chyby.append(f"the board's extents are {rozsah}")
        print(f"ok: the tree, {len(strom)} objects")

    def zkontroluj_všechny_texty(self, kde):
        """Every name and description in the application right now."""
        for o in self.čtečka.okna():
            for h, role, jméno, popis, n in self.čtečka.popis_stromu(o):
                for t in (jméno, popis):
                    self.chyby += zkontroluj_text(t, self.model, f"{kde}, {role}")

    # -- one step --------------------------------------------------------------

    def krok(self, akce, popis, před, po, otočí=False, klikem=False):
        """Does akce, then waits for and checks exactly what it should bring,
        in order: an announcement of před (the settling sentences), the focus
        moving to the cursor cell if it is another cell than the last told,
        and an announcement of po (what the move brought); with the cursor
        cell kept, one announcement of před, the cell if a card was turned on
        it (otočí), and po. A click is one announcement, the cell in it when
        it moved or a card was turned, and moves no focus that is told; a key
        to a cell a reader may hold as focused tells that cell the same way.
        po may be a function of the symbol turned, learned from what was
        told, which is returned."""
        m = self.model
        self.kroků += 1
        start = len(self.čtečka.události)
        akce()
        přesun = m.kurzor != m.zaostřená
        celé = klikem or (přesun and m.kurzor in m.možné)
        buňka = text_buňky(*m.kurzor, "X")[:-1] if otočí else text_buňky(*m.kurzor, m.znak(m.kurzor))
        znak = None
        if otočí:
            vzor = re.escape(buňka) + f"({SYMBOL})"

            def uslyšen():
                for typ, text in věci(self.čtečka.události[start:]):
                    shoda = re.search(vzor, text)
                    if shoda:
                        return shoda.group(1)
                return None
            znak = self.čtečka.čekej(uslyšen, f"the card turned after {popis}")
            buňka += znak
        if callable(po):
            po = po(znak)
        if celé:
            vše = před + ([buňka + "."] if otočí or přesun else []) + po
            čekané = [("hlášení", " ".join(vše))] if vše else []
        elif přesun:
            čekané = ([("hlášení", " ".join(před))] if před else []) + [("fokus", buňka)] \
                + ([("hlášení", " ".join(po))] if po else [])
        else:
            vše = před + ([buňka + "."] if otočí else []) + po
            čekané = [("hlášení", " ".join(vše))] if vše else []
        if čekané:
            self.čtečka.čekej(lambda: len(věci(self.čtečka.události[start:])) >= len(čekané),
                              f"events of: {popis}")
        self.čtečka.pumpuj()
        u = self.čtečka.události[start:]
        if věci(u) != čekané:
            před_tím = f" (or the {self.tichý} before it)" if self.tichý else ""
            self.chyby.append(f"{popis}{před_tím}: told {věci(u)}, expected {čekané}")
        self.tichý = None if čekané else popis
        self.oznámení += sum(1 for t, _ in čekané if t == "hlášení")
        if přesun and any(t == "fokus" for t, _ in věci(u)):
            m.zaostřená = m.kurzor
            m.možné = {m.kurzor}
        elif celé:
            m.zaostřená = m.kurzor
            if klikem:
                m.možné.add(m.kurzor)
        return u, znak

    def po_kroku(self, u, popis):
        """Checks made once the model has caught up with the step."""
        for typ, role, jméno, d1, data, popis_zdroje in u:
            for t in (jméno, data or "", popis_zdroje):
                self.chyby += zkontroluj_text(t, self.model, f"{popis}: {typ} on {role}")

    def zkontroluj_hráče(self, popis):
        self.okno.clear_cache()
        na_tahu = [i for i in range(HRÁČŮ) if self.p[i].name.endswith(", na tahu")]
        if na_tahu != [self.model.hráč]:
            self.chyby.append(f"{popis}: the score labels say player(s) {na_tahu} are to "
                              f"move, not {self.model.hráč}")
        for i in range(HRÁČŮ):
            if self.p[i].name.split(",")[0] != f"Hráč {i + 1}: {počet_bodů(self.model.body[i])}":
                self.chyby.append(f"{popis}: score of player {i + 1} reads {self.p[i].name!r}")

    # -- moves -------------------------------------------------------------------

    def stav_kurzoru(self):
        return (self.model.kurzor, self.model.znak(self.model.kurzor))

    def klávesa(self, název, kurzor=None):
        """A key that moves the cursor (or, with kurzor None, changes nothing)."""
        před = self.model.usaď()
        if kurzor is not None:
            self.model.kurzor = kurzor
        u, _ = self.krok(lambda: self.vstup.klávesa(název), f"key {název}", před, [])
        self.po_kroku(u, f"key {název}")

    def jdi(self, cíl):
        dojdi(self.model, self.klávesa, cíl)

    def otoč(self, cíl, klikem):
        """Turns the card at cíl, by a click or by the keys and Enter."""
        if not klikem:
            self.jdi(cíl)
        m = self.model
        před = m.usaď()
        m.kurzor = cíl
        popis = f"{'click' if klikem else 'Enter'} on {cíl}"
        if klikem:
            x, y = střed_buňky(*cíl)
            akce = lambda: self.vstup.klik(self.x_okno, x, y)  # noqa: E731
        else:
            akce = lambda: self.vstup.klávesa("Return")  # noqa: E731
        if cíl in m.lícem:
            u, _ = self.krok(akce, popis + " (face up)", před,
                             [f"Karta {m.znám[cíl]} je už otočená."], klikem=klikem)
            self.po_kroku(u, popis)
            return None
        konec = m.nalezeno == 35 and m.první is not None
        if konec:
            # The evaluation takes the focus at once: the last cell is told
            # with the rest.
            m.zaostřená = m.kurzor

        u, znak = self.krok(akce, popis, před, m.po_kartě, otočí=True,
                            klikem=klikem and not konec)
        if konec:
            # The evaluation opens right after the announcement, its list
            # with the focus, so a screen reader reads the lines.
            start = len(self.čtečka.události) - len(u)
            self.čtečka.čekej(lambda: any(
                e[0] == "object:state-changed:focused" and e[3] == 1 and e[1] == "list"
                for e in self.čtečka.události[start:]), "the evaluation's list focused")
            u = self.čtečka.události[start:]
        m.otočena(m.kurzor, znak)
        self.po_kroku(u, popis)
        return znak


def věci(u):
    """What a screen reader is told, in order: ("fokus", cell) for a cell of
    the board focused, ("hlášení", text) for an announcement shown."""
    return [("fokus" if e[1] == "table cell" else "hlášení", e[2]) for e in u
            if (e[0] == "object:state-changed:focused" and e[3] == 1 and e[1] == "table cell")
            or (e[0] == "object:state-changed:showing" and e[3] == 1
                and e[1] == "notification" and not varování(e))]


def varování(e):
    """The evaluation's announcement that the history could not be written."""
    return (e[0] == "object:state-changed:showing" and e[3] == 1 and e[1] == "notification"
            and e[2].startswith("Výsledky hry se nepodařilo uložit do historie."))


def ukázání(e):
    return e[0] == "object:state-changed:showing" and e[3] == 1


def hraj(program, adresář):
    # The history cannot be written: a directory stands where the file goes.
    os.mkdir(os.path.join(adresář, "Dvojkar.historie.txt"))
    sezení = Sezení()
    try:
        sezení.spusť_sběrnici()
        vstup = Vstup(sezení.displej)
        vstup.čekej_na_sběrnici()
        čtečka = Čtečka(sezení)
        sezení.spusť_hru(program, adresář)
        čtečka.najdi_aplikaci()
        h = Hráč(sezení, čtečka, vstup)
        h.okno = h.čtečka.čekej(h.najdi_okno, "the window Dvojkar in the tree",
                                ČEKÁNÍ_NA_ROZHRANÍ)
        okna = h.čtečka.čekej(lambda: h.vstup.okna("Dvojkar"), "the X window Dvojkar")
        if len(okna) != 1:
            raise Selhání(f"{len(okna)} X windows named Dvojkar")
        h.x_okno = okna[0]
        h.zkontroluj_strom()
        start = len(h.čtečka.události)
        h.vstup.zaostři(h.x_okno)
        # The board is introduced with its cursor cell in one announcement;
        # no cell reads as focused until the first input (a screen reader
        # would speak it before the introduction), and the board itself never.
        úvod = ("hlášení", ÚVOD + " " + text_buňky(0, 0, None) + ".")
        h.čtečka.čekej(lambda: úvod in věci(h.čtečka.události[start:]), "the introduction")
        h.čtečka.pumpuj()
        if any(t == "fokus" for t, _ in věci(h.čtečka.události[start:])):
            h.chyby.append(f"a cell focused before the first input: "
                           f"{věci(h.čtečka.události[start:])}")
        h.model.možné = set()
        h.p["plocha"].clear_cache()
        if h.p["plocha"].getState().contains(h.čtečka.pyatspi.STATE_FOCUSED):
            h.chyby.append("the board itself reads as focused")

        # Three players: Tab to the selector, then Right, which gives the
        # board the focus back; twice.
        for hodnota in (2, 3):
            for název, role in (("Tab", "push button"), ("Tab", "push button"),
                                ("Tab", "scroll bar")):
                start = len(h.čtečka.události)
                h.vstup.klávesa(název)
                h.čtečka.čekej(lambda: any(
                    e[0] == "object:state-changed:focused" and e[3] == 1 and e[1] == role
                    for e in h.čtečka.události[start:]), f"{role} focused by Tab")
            start = len(h.čtečka.události)
            h.vstup.klávesa("Right")
            # The new number told, then the focus back on the cursor cell.
            čekané = [("hlášení", f"Počet hráčů: {hodnota} hráči."),
                      ("fokus", text_buňky(0, 0, None))]
            h.čtečka.čekej(lambda: len(věci(h.čtečka.události[start:])) >= 2,
                           "the board focused after the selector")
            h.čtečka.pumpuj()
            if věci(h.čtečka.události[start:]) != čekané:
                h.chyby.append(f"the selector's step told {věci(h.čtečka.události[start:])}")
            if any(e[0] == "object:value-changed" for e in h.čtečka.události[start:]):
                h.chyby.append("the selector's bare value was told")
            h.okno.clear_cache()
            if h.p["počet"].name != str(hodnota):
                h.chyby.append(f"the players count reads {h.p['počet'].name!r}")
            if h.p["volič"].name != f"Počet hráčů: {hodnota} hráči":
                h.chyby.append(f"the selector reads {h.p['volič'].name!r}")
        stavy = h.čtečka.pyatspi
        for i in range(10):
            ukázaný = h.p[i].getState().contains(stavy.STATE_SHOWING)
            if ukázaný != (i < HRÁČŮ):
                h.chyby.append(f"score label {i + 1} showing: {ukázaný}")
        h.zkontroluj_hráče("at the start")
        print("ok: three players chosen by the keyboard")

        # Keys that change nothing say nothing.
        for klávesa in ("Shift_L", "Page_Up", "Home", "a"):
            h.klávesa(klávesa)

        m = h.model
        tah = 0
        pípnuto = najitá_pípla = False
        while m.nalezeno < 36:
            tah += 1

            def po_první(první):
                nonlocal pípnuto
                h.zkontroluj_hráče(f"turn {tah}, first card")
                if not pípnuto:
                    # The first card again only beeps, by key and by click.
                    h.otoč(první, False)
                    h.otoč(první, True)
                    pípnuto = True

            m.odehraj_tah(h.otoč, tah % 3 == 0, po_první)
            if m.nalezeno == 36:
                break
            h.zkontroluj_hráče(f"turn {tah}")
            if tah % 10 == 0:
                h.zkontroluj_všechny_texty(f"turn {tah}")
            if m.nalezeno == 1 and m.neshoda is None and not najitá_pípla:
                # A card of a found pair beeps when picked again.
                h.otoč(min(m.lícem), False)
                najitá_pípla = True
        print(f"ok: 36 pairs found in {tah} turns, {h.kroků} steps, {h.oznámení} announcements")

        # The evaluation: a dialog with the results, then the warning about
        # the history over it.
        dialog = h.čtečka.čekej(lambda: [o for o in h.čtečka.okna() if o.name == "Vyhodnocení"
                                         and o.getRoleName() == "dialog"],
                                "the evaluation dialog")[0]
        varování = h.čtečka.čekej(lambda: [o for o in h.čtečka.okna()
                                           if o.getRoleName() == "alert"],
                                  "the warning about the history file")[0]
        zkontroluj_vyhodnocení(h, dialog, varování)

        # Enter closes the warning, once its window has the input focus.
        x_varování = h.čtečka.čekej(
            lambda: [w for w in h.vstup.okna("Vyhodnocení") if w.get_geometry().width != 315],
            "the X window of the warning")
        start = len(h.čtečka.události)
        h.vstup.zaostři(x_varování[0])
        h.vstup.klávesa("Return")
        h.čtečka.čekej(lambda: any(e[0] == "object:state-changed:showing" and e[3] == 0
                                   and e[1] == "alert" for e in h.čtečka.události[start:]),
                       "the warning closed")
        h.čtečka.pumpuj()
        start = len(h.čtečka.události)
        # Enter on Ok. Qt's accessibility bridge hands each key event back
        # once the registry has seen it: the closed evaluation is kept, so
        # the release of that Enter is not lost (the sanitizer build would
        # report it as a leak at exit).
        x_dialog = h.vstup.okna("Vyhodnocení")
        if len(x_dialog) != 1:
            raise Selhání(f"{len(x_dialog)} X windows of the evaluation after the warning")
        h.vstup.zaostři(x_dialog[0])
        h.vstup.klávesa("Return")
        # The new deal is told as the start is, once the board has the focus
        # back: no window manager gives it here, so it is given, and the
        # board is introduced, then its start cell told as its focus.
        h.čtečka.čekej(lambda: not h.vstup.okna("Vyhodnocení"), "the evaluation closed")
        h.vstup.zaostři(h.x_okno)
        h.čtečka.čekej(lambda: len(věci(h.čtečka.události[start:])) >= 1,
                       "the start cell after the evaluation")
        h.čtečka.pumpuj()
        čekané = [("hlášení", ÚVOD + " " + text_buňky(0, 0, None) + ".")]
        if věci(h.čtečka.události[start:]) != čekané:
            h.chyby.append(f"after the evaluation: told {věci(h.čtečka.události[start:])}, "
                           f"expected {čekané}")
        h.model = Model()
        h.model.volič = True
        h.model.možné = set()
        h.čtečka.čekej(lambda: h.najdi_okno() and h.p["plocha"].getChildAtIndex(0).name
                       == "Řádek 1, sloupec 1: rubem nahoru", "the new deal on the board")
        h.zkontroluj_všechny_texty("the new deal")
        h.okno.clear_cache()
        if h.p["volič"].getState().contains(stavy.STATE_ENABLED) is not True:
            h.chyby.append("the selector is not enabled after the new deal")
        print("ok: the new deal announced")

        # Everything ever received, checked against the deal as it stood.
        zbytek = h.čtečka.události[start:]
        h.po_kroku(zbytek, "after the evaluation")

        # The close box, as a window manager sends it: the game ends with 0
        # (and, in the sanitizer build, nothing left behind).
        h.vstup.zavři(h.x_okno)
        try:
            kód = sezení.hra.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Selhání("dvojkar still running 30 s after its close box") from None
        výstup = sezení.výstup()
        if kód != 0:
            raise Selhání(f"dvojkar exited with {kód} after its close box:\n{výstup}")
        if h.chyby:
            raise Selhání(f"{len(h.chyby)} problems:\n  " + "\n  ".join(h.chyby[:40]))
        print(f"ok: {len(h.čtečka.události)} AT-SPI events received, none telling a "
              "face-down card")
    finally:
        sezení.zastav()


def zkontroluj_vyhodnocení(h, dialog, upozornění):
    m = h.model
    řádky = m.řádky_výsledků()
    děti = h.čtečka.děti(dialog)
    seznamy = [d for d in děti if d.getRoleName() == "list"]
    tlačítka = [d.name for d in děti if d.getRoleName() == "push button"]
    if len(seznamy) != 1 or tlačítka != ["Ok"]:
        h.chyby.append(f"the evaluation has {[(d.getRoleName(), d.name) for d in děti]}")
        return
    seznam = seznamy[0]
    položky = [d.name for d in h.čtečka.děti(seznam)]
    if seznam.name != "Výsledky hry" or položky != řádky:
        h.chyby.append(f"the list {seznam.name!r} holds {položky}, expected {řádky}")
    vítěz = m.vítěz()
    # The description: the winner and how to walk the lines, which are
    # read one by one. The warning is its own window, read when it takes the
    # focus: neither the description nor an announcement says it as well.
    if seznam.description.split("\n") != [vítěz, NÁVOD]:
        h.chyby.append(f"the list's description is {seznam.description!r}")
    h.čtečka.pumpuj()
    ohlášená = [e for e in h.čtečka.události if varování(e)]
    if ohlášená:
        h.chyby.append(f"the warning announced {len(ohlášená)} times besides its window")
    texty = [t for _, role, jméno, popis, _ in h.čtečka.popis_stromu(upozornění)
             for t in (jméno, popis) if t]
    if not any("histori" in t for t in texty):
        h.chyby.append(f"the warning says {texty}")
    print(f"ok: the evaluation lists {len(položky)} lines, the warning is an alert")


def main():
    program = os.path.abspath(argumenty(1, __doc__)[0])

    def v_adresáři():
        with tempfile.TemporaryDirectory(prefix="dvojkar-a11y-") as adresář:
            hraj(program, adresář)

    return ohlášeně(v_adresáři)


if __name__ == "__main__":
    sys.exit(main())
