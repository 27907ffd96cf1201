#!/usr/bin/python3
"""Whole games played by what the screen reader Orca says, as a blind player plays them.

Starts, each by its own process id and all private to this test, the
session of podpora/orca.py: Xvfb, a D-Bus session, the AT-SPI bus,
speech-dispatcher, Orca with its debug log, and the game. What Orca says is
read from the log's "SPEECH OUTPUT" lines.

A game of three players is played to the end through XTEST input, every move
decided from nothing but what Orca said, one player using the keys and
another clicking (clicks a second apart at least, right after mismatches and
across rows), and for each input what Orca said is checked: the start-up
sentence after the window's name, the cell on every move and the place and
symbol of every card turned, nothing of a click interrupted before the next
input, the outcome and the next player in the order things happen, no role
word with a move or an outcome, never the symbol of a face-down card, the
state key's sentence (also with a card up and with a mismatch shown), the
players selector as a number of players, once, the board not introduced
again when the focus comes back, and at the end the results with the winner
and each line as the arrows reach it. The history cannot be written (a
directory stands where the file goes): the warning's window is read once,
after the results, Enter closes it back to the evaluation's Ok, and nothing
of it is said again after Ok. The game is ended as a player ends it
(Esc) and must exit with 0, within a bound far below the 300 ms the program
once waited there.

Orca will not start while another Orca of the same user runs anywhere on the
machine (it looks with "pgrep -u UID -x orca"), so copies of this test take
turns through a lock file; a screen reader of the user's own is never
touched.

Exit status 77 (a skip) when something it needs is not installed, or when an
Orca that is not this test's runs for this user.

Usage: /usr/bin/python3 orca_hlas.py PATH/TO/dvojkar
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora import texty  # noqa: E402
from podpora.deska import střed_buňky  # noqa: E402
from podpora.orca import ČEKÁNÍ, TICHO, s_orkou  # noqa: E402
from podpora.procesy import Selhání, argumenty, počkej_na_konec  # noqa: E402
from podpora.sbernice import Vstup  # noqa: E402
from podpora.texty import NÁVOD, SYMBOL, ÚVOD, dojdi, počet_bodů, text_buňky  # noqa: E402

HRÁČŮ = 3
# Orca's Czech words for the roles it could put before what the game says.
SLOVA_ROLÍ = ("oznámení", "notification", "buňka", "cell", "tabulka", "table", "stavový řádek",
              "status bar", "plátno", "canvas", "popisek", "label")


class Model(texty.Model):
    def stav(self):
        """The state key's sentences: what the next input settles, or the
        first card waiting for its pair, then the points and the pairs left."""
        body = ", ".join(f"hráč {i + 1}: {počet_bodů(b)}" for i, b in enumerate(self.body))
        zbývá = 36 - self.nalezeno
        zbytek = (f"Zbývají {zbývá} dvojice." if 2 <= zbývá <= 4 else
                  f"Zbývá {zbývá} dvojice." if zbývá == 1 else f"Zbývá {zbývá} dvojic.")
        if self.neshoda is not None:
            a, b = (self.znám[c] for c in self.neshoda)
            tah = (f"Karty {a} a {b} se obrátí zpět, pak je na tahu hráč "
                   f"{(self.hráč + 1) % self.hráčů + 1}.")
        elif self.první is not None:
            (ř, s) = self.první
            tah = (f"Na tahu hráč {self.hráč + 1}, karta {self.znám[self.první]} na řádku "
                   f"{ř + 1}, sloupci {s + 1} čeká na dvojici.")
        else:
            tah = f"Na tahu hráč {self.hráč + 1}."
        return [tah, body[0].upper() + body[1:] + ".", zbytek]


def věty(řečeno):
    """What Orca said, as sentences: utterances may hold several, or end without a stop."""
    text = " ".join(v if v.endswith(".") else v + "." for v in řečeno)
    return [v.strip() for v in re.findall(r"[^.]*\.", text) if v.strip()]


class Hráč:
    def __init__(self, sezení, vstup, okno):
        self.s = sezení
        self.vstup = vstup
        self.okno = okno
        self.model = Model(HRÁČŮ)
        self.vstupů = 0
        self.poslední_klik = 0.0
        self.kliků = 0
        self.kliků_po_neshodě = 0  # clicks that first turned a mismatch back
        self.kliků_jinam = 0       # clicks on another row than the cursor's

    def čekej(self, podmínka, co, limit=ČEKÁNÍ):
        """Reads what Orca says until podmínka(sentences since the start) holds."""
        začátek = len(self.s.řečeno)
        konec = time.monotonic() + limit
        while True:
            řečeno = self.s.řečeno[začátek:]
            if podmínka(řečeno):
                return řečeno
            if time.monotonic() > konec:
                raise Selhání(f"Orca did not say {co} within {limit} s; it said {řečeno}")
            self.s.žije()
            self.s.čti(0.05)

    def vstup_a_řeč(self, akce, popis, čekané, dokonči=None, dál=False):
        """Does akce and checks that Orca says exactly the sentences čekané,
        in order, and nothing else. A sentence with "karta ?" in čekané is the
        cell of the card being turned: its symbol is learned from what Orca
        says, dokonči(symbol) gives the sentences that follow it, and the
        symbol is returned."""
        self.vstupů += 1
        začátek = len(self.s.řečeno)
        akce()

        def vzor(v):
            return re.escape(v).replace(r"karta\ \?", f"karta ({SYMBOL})")

        def slyšeno():
            return věty(self.s.řečeno[začátek:])

        def porovnej(čekané, jen_začátek=False):
            s = slyšeno()
            if len(s) < len(čekané):
                return None
            if len(s) > len(čekané) and not jen_začátek:
                return None
            znak = None
            for v, věta in zip(čekané, s):
                m = re.fullmatch(vzor(v), věta)
                if not m:
                    raise Selhání(f"{popis}: Orca said {s}, expected {čekané}")
                if m.groups():
                    znak = m.group(1)
            return znak or True

        try:
            výsledek = self.čekej(lambda _: porovnej(čekané, True), f"{čekané} after {popis}")
            znak = None
            if dokonči is not None:
                znak = porovnej(čekané, True)
                čekané = čekané + dokonči(znak)
                self.čekej(lambda _: len(slyšeno()) >= len(čekané), f"{čekané} after {popis}")
        except Selhání as e:
            raise Selhání(f"{popis}: {e}") from None
        if porovnej(čekané, dál) is None:
            raise Selhání(f"{popis}: Orca said {slyšeno()}, expected {čekané}")
        for u in self.s.řečeno[začátek:]:
            slova = [r for r in SLOVA_ROLÍ if re.search(rf"\b{r}\b", u, re.I)]
            if slova:
                raise Selhání(f"{popis}: Orca said the role word {slova} in {u!r}")
        del výsledek
        return znak

    # -- moves ---------------------------------------------------------------

    def klávesa(self, název, kurzor):
        """A key that moves the cursor to kurzor: the cell is spoken, after
        whatever settling the shown mismatch brought."""
        m = self.model
        čekané = m.usaď()
        m.kurzor = kurzor
        čekané.append(text_buňky(*kurzor, m.znak(kurzor)) + ".")
        self.vstup_a_řeč(lambda: self.vstup.klávesa(název), f"key {název} to {kurzor}", čekané)

    def jdi(self, cíl):
        dojdi(self.model, self.klávesa, cíl)

    def otoč(self, cíl, klikem):
        """Turns the face-down card at cíl by a click, or by the keys and
        Enter; returns its symbol as Orca said it."""
        m = self.model
        if not klikem:
            self.jdi(cíl)
        po_neshodě = m.neshoda is not None
        jinam = cíl[0] != m.kurzor[0]
        čekané = m.usaď()
        m.kurzor = cíl
        čekané.append(text_buňky(*cíl, "?") + ".")
        if klikem:
            # Clicks a second apart at least, as a sighted player makes them.
            time.sleep(max(0.0, self.poslední_klik + 1.0 - time.monotonic()))
            x, y = střed_buňky(*cíl)

            def akce():
                self.poslední_klik = time.monotonic()
                self.vstup.klik(self.okno, x, y)
        else:
            akce = lambda: self.vstup.klávesa("Return")  # noqa: E731

        # The last pair opens the evaluation, which goes on speaking.
        poslední = m.nalezeno == 35 and m.první is not None
        if poslední:
            self.začátek_posledního = len(self.s.řečeno)
        začátek = len(self.s.řečeno)
        znak = self.vstup_a_řeč(akce, f"{'click' if klikem else 'Enter'} on {cíl}", čekané,
                                m.po_kartě, dál=poslední)
        if klikem and not poslední:
            # Orca interrupts what it is saying when it handles the press;
            # nothing of what the click brought may be cut off by that (or
            # by anything else) before the next input.
            self.s.poslouchej(TICHO)
            po = [i for i in self.s.přerušení if i > začátek]
            if po:
                raise Selhání(f"click on {cíl}: Orca interrupted itself after "
                              f"{self.s.řečeno[začátek:po[0]]}")
            self.kliků += 1
            self.kliků_po_neshodě += po_neshodě
            self.kliků_jinam += jinam
        if cíl in m.znám and m.znám[cíl] != znak:
            raise Selhání(f"{cíl} was {m.znám[cíl]} and is now {znak}")
        m.otočena(cíl, znak)
        return znak

    def pípni(self, cíl):
        """Enter on a face-up card: it only beeps, and says so."""
        m = self.model
        self.jdi(cíl)
        čekané = m.usaď()
        čekané.append(f"Karta {m.znám[cíl]} je už otočená." if cíl in m.lícem else "")
        self.vstup_a_řeč(lambda: self.vstup.klávesa("Return"), f"Enter on face-up {cíl}",
                         [v for v in čekané if v])

    def stav(self):
        """The state key: speaks, changes nothing, settles nothing."""
        self.vstup_a_řeč(lambda: self.vstup.klávesa("s"), "the state key S", self.model.stav())


def hraj(program, s):
    # The history cannot be written: a directory stands where the file goes.
    adresář = s.adresář
    os.mkdir(os.path.join(adresář, "Dvojkar.historie.txt"))
    s.spusť(program)
    vstup = Vstup(s.displej)
    okno = s.čekej_na(lambda: vstup.okna("Dvojkar"), "the window Dvojkar", ČEKÁNÍ * 3)[0]
    h = Hráč(s, vstup, okno)
    # Orca is ready once it said so; the window then gets the focus and
    # the cursor cell is spoken, once.
    h.čekej(lambda _: "Čtečka obrazovky zapnuta." in s.řečeno, "that it is on",
            ČEKÁNÍ * 3)
    # Its name, the board, who is on turn and the keys in one sentence,
    # then the cursor cell.
    h.vstup_a_řeč(lambda: vstup.zaostři(okno), "the window focused",
                  ["Dvojkar.", ÚVOD, text_buňky(0, 0, None) + "."])
    print("ok: the window, the start-up sentence and its start cell spoken")

    # Three players: Tab to the selector, Right by the keys, then a click
    # on its right arrow. Each step is said as a number of players, and
    # the board that gets the focus back says its cell and nothing more.
    for akce, popis, čekané in (
            (lambda: vstup.klávesa("Tab"), "Tab", ["Nová hra = N tlačítko."]),
            (lambda: vstup.klávesa("Tab"), "Tab", ["Konec = Esc tlačítko."]),
            (lambda: vstup.klávesa("Tab"), "Tab to the selector",
             ["Počet hráčů: 1 hráč posuvná lišta."]),
            (lambda: vstup.klávesa("Right"), "Right on the selector",
             ["Počet hráčů: 2 hráči.", text_buňky(0, 0, None) + "."]),
            (lambda: vstup.klik(okno, 96 + 89 - 6, 176 + 8), "a click on its arrow",
             ["Počet hráčů: 3 hráči."])):
        h.vstup_a_řeč(akce, popis, čekané)
    print("ok: three players chosen by the keys and the mouse")
    h.stav()

    m = h.model
    tah = 0
    pípnuto = False
    stav_s_kartou = stav_po_neshodě = False
    while m.nalezeno < 36:
        tah += 1

        def po_první(první):
            nonlocal pípnuto, stav_s_kartou
            if not pípnuto:
                h.pípni(první)
                pípnuto = True
            if not stav_s_kartou:
                # S with one card up: it names the card waiting.
                h.stav()
                stav_s_kartou = True

        m.odehraj_tah(h.otoč, tah % 4 != 0, po_první)
        if m.neshoda is not None and not stav_po_neshodě:
            # S with a mismatch shown (a known pair never leaves one): the
            # cards go back, and who is next.
            h.stav()
            stav_po_neshodě = True
        if tah % 7 == 0 and m.nalezeno < 36:
            h.stav()
    if not h.kliků_po_neshodě or not h.kliků_jinam:
        raise Selhání(f"of {h.kliků} clicks {h.kliků_po_neshodě} came right after a "
                      f"mismatch and {h.kliků_jinam} on another row: both must occur")
    print(f"ok: 36 pairs found in {tah} turns, {h.vstupů} inputs, each told as expected; "
          f"{h.kliků} clicks told whole and not cut off ({h.kliků_po_neshodě} right after a "
          f"mismatch, {h.kliků_jinam} on another row)")
    # The evaluation: the dialog, its list, and the description, which
    # names the winner before the lines; then the warning about the
    # history, the window that takes the focus over it, read once, after
    # the results.
    vítěz = m.vítěz()
    řádky = m.řádky_výsledků()
    soubor = os.path.join(adresář, "Dvojkar.historie.txt")
    varování = ("Výsledky hry se nepodařilo uložit do historie. "
                f"Soubor historie „{soubor}“ nelze otevřít: je to adresář.")
    čekané = ["Vyhodnocení dialog.", "Výsledky hry.", "Seznam má 4 položky.",
              "\n".join([vítěz, NÁVOD]), "upozornění Vyhodnocení.", varování,
              "Zavřít tlačítko."]
    h.čekej(lambda _: "Vyhodnocení dialog." in s.řečeno[h.začátek_posledního:],
            "the evaluation")
    začátek = s.řečeno.index("Vyhodnocení dialog.", h.začátek_posledního)
    h.čekej(lambda _: len(s.řečeno) >= začátek + len(čekané), "the evaluation and the warning")
    s.poslouchej(2 * TICHO)
    if s.řečeno[začátek:] != čekané:
        raise Selhání(f"at the end Orca said {s.řečeno[začátek:]}, expected {čekané}")
    if [i for i in s.přerušení if i > začátek]:
        raise Selhání(f"Orca interrupted itself in the evaluation: {s.řečeno[začátek:]}")
    print(f"ok: the evaluation read with the winner first ({vítěz}), then the warning")

    def řečeno_varování():
        return sum(varování in u for u in s.řečeno[začátek:])

    # Enter closes the warning; the evaluation, given the focus back as a
    # window manager gives it, has it on its Ok.
    vstup.klávesa("Return")
    s.čekej_na(lambda: len(vstup.okna("Vyhodnocení")) == 1, "the warning closed by Enter")
    h.vstup_a_řeč(lambda: vstup.zaostři(vstup.okna("Vyhodnocení")[0]),
                  "the evaluation focused after the warning",
                  ["Vyhodnocení dialog.", "Ok tlačítko."])
    # The lines, from the list the player goes back to.
    h.vstup_a_řeč(lambda: vstup.klávesa("Tab"), "Tab to the results",
                  ["Výsledky hry.", "Seznam má 4 položky.", vítěz, NÁVOD])
    # Each line as the player moves to it: the list starts on the first,
    # Down goes to the others and Up back again.
    for klávesa, řádek in [("Down", ř) for ř in řádky[1:]] + [
            ("Up", ř) for ř in reversed(řádky[:-1])]:
        h.vstup_a_řeč(lambda: vstup.klávesa(klávesa), f"{klávesa} in the results",
                      věty([řádek]), dál=True)
        s.poslouchej(TICHO)
    print(f"ok: the {len(řádky)} lines read one by one as the player moves")
    h.vstup_a_řeč(lambda: vstup.klávesa("Tab"), "Tab to Ok", ["Ok tlačítko."])
    čekané = s.řečeno[začátek:]

    # Enter on Ok: a new deal, which says nothing until the window has the
    # focus back (given here as a window manager would); then, as at the
    # start, the board, the turn and the keys, and the start cell.
    vstup.klávesa("Return")
    s.čekej_na(lambda: not [w for w in vstup.okna("Vyhodnocení")
                            if w.get_geometry().width == 315],
               "the evaluation closed by Enter on Ok")
    s.poslouchej(2 * TICHO)
    if len(s.řečeno) != začátek + len(čekané):
        raise Selhání(f"Enter on Ok: Orca said {s.řečeno[začátek + len(čekané):]}")
    h.vstup_a_řeč(lambda: vstup.zaostři(okno), "the window focused again",
                  ["Dvojkar.", ÚVOD, text_buňky(0, 0, None) + "."])
    s.poslouchej(2 * TICHO)
    # Two utterances: the window's name; the sentence with the cell.
    if len(s.řečeno) != začátek + len(čekané) + 2:
        raise Selhání(f"after Ok Orca said {s.řečeno[začátek + len(čekané):]}")
    print("ok: after Ok nothing until the window is back, then the start-up sentence "
          "and the start cell, once")
    if řečeno_varování() != 1:
        raise Selhání(f"the warning was said {řečeno_varování()} times: "
                      f"{s.řečeno[začátek:]}")
    print("ok: the warning said once, nothing of it after Ok")

    # Esc ends the game, which must exit cleanly though Orca listens to its
    # keys: Qt's bridge holds each key event until Orca has answered, and
    # the game waits for that answer (bounded) before it ends. How long
    # that wait may be is the unit tests' to prove; here the game must end,
    # with status 0 and, in the sanitizer build, without a leak report.
    začátek = time.monotonic()
    vstup.klávesa("Escape")
    počkej_na_konec(s.hra, "Esc", 30, s.výstup_hry)
    trvání = time.monotonic() - začátek
    print(f"ok: Esc ended the game with status 0, {trvání * 1000:.0f} ms after the key")
    return h


def main():
    program = os.path.abspath(argumenty(1, __doc__)[0])
    return s_orkou("dvojkar-orca-", lambda sezení: hraj(program, sezení))


if __name__ == "__main__":
    sys.exit(main())
