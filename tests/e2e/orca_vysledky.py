#!/usr/bin/python3
"""The results viewer by what the screen reader Orca says.

The same private session as orca_hlas.py (podpora/orca.py: Xvfb, D-Bus, the
AT-SPI bus, speech-dispatcher, Orca with its log), then the viewer on a small history
with a names file. Through XTEST input: Tab through the window, where Orca
tells the period with its value, to the chart, where it reads the chart's
name and description; Down and Up on the period speak its new value
once, and so does a person hidden and shown again in the menu of the people
shown; Left, Right, Up and Down speak the chosen point
(date, person, rate) and nothing of the games table; Space hides the line and
the point says so. The viewer is ended by Ctrl+Q and must exit with 0.

Exit status 77 (a skip) when something it needs is not installed, or when an
Orca that is not this test's runs for this user.

Usage: /usr/bin/python3 orca_vysledky.py PATH/TO/dvojkar-vysledky
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora.orca import ČEKÁNÍ, TICHO, s_orkou  # noqa: E402
from podpora.procesy import Selhání, argumenty, počkej_na_konec  # noqa: E402
from podpora.sbernice import Vstup  # noqa: E402

# Two games in the game's format (Windows-1250, CR LF), the names of their seats.
HISTORIE = ("18.12.26 13:05\r\n"
            "1. hráč:  body: 12 / pokusy:  30 = úspěšnost: 40,0 %\r\n"
            "2. hráč:  body: 24 / pokusy:  41 = úspěšnost: 58,5 %\r\n"
            "Celkem :  body: 36 / pokusy:  71 = úspěšnost: 50,7 %\r\n"
            "19.12.26 14:00\r\n"
            "1. hráč:  body: 20 / pokusy:  40 = úspěšnost: 50,0 %\r\n"
            "2. hráč:  body: 16 / pokusy:  20 = úspěšnost: 80,0 %\r\n"
            "Celkem :  body: 36 / pokusy:  60 = úspěšnost: 60,0 %\r\n").encode("cp1250")
JMÉNA = "2026-12-01 1 Petr\n2026-12-01 2 Jana\n"


def řekne(s, vstup, akce, co, čekané):
    """Runs the input, waits for the sentences expected and a moment of silence; returns all said."""
    začátek = len(s.řečeno)
    akce()
    s.čekej_na(lambda: all(any(č in v for v in s.řečeno[začátek:]) for č in čekané),
               f"Orca saying {co}")
    s.poslouchej(TICHO, dokud_mluví=True)
    return s.řečeno[začátek:]


def okno_prohlížeče(vstup):
    """The viewer's top-level window, by its _NET_WM_NAME (UTF-8)."""
    atom = vstup.d.intern_atom("_NET_WM_NAME")
    for w in vstup.kořen.query_tree().children:
        try:
            jméno = w.get_full_property(atom, 0)
            if (jméno and b"Dvojkar.historie.txt" in bytes(jméno.value)
                    and w.get_attributes().map_state == vstup.X.IsViewable):
                return w
        except Exception:
            pass
    return None


def prohlížej(program, s):
    adresář = s.adresář
    with open(os.path.join(adresář, "Dvojkar.historie.txt"), "wb") as f:
        f.write(HISTORIE)
    with open(os.path.join(adresář, "Dvojkar.hraci.txt"), "w", encoding="utf-8") as f:
        f.write(JMÉNA)
    s.spusť(program)
    vstup = Vstup(s.displej)
    okno = s.čekej_na(lambda: okno_prohlížeče(vstup), "the viewer's window", ČEKÁNÍ * 3)
    s.čekej_na(lambda: "Čtečka obrazovky zapnuta." in s.řečeno, "Orca saying it is on",
               ČEKÁNÍ * 3)
    vstup.zaostři(okno)
    s.poslouchej(3 * TICHO)
    # Tab through the window to the chart: the period on the way is told
    # with its value.
    for _ in range(12):
        řečeno = řekne(s, vstup, lambda: vstup.klávesa("Tab"), "anything after Tab", [""])
        if any("Období souhrnu a grafu: Celá historie" in v for v in řečeno):
            break
    else:
        raise Selhání(f"the period was never told with its value; Orca said {s.řečeno[-20:]}")
    print("ok: the period told with its value")
    # Down and Up change it: each new value is spoken, once.
    for klávesa, hodnota in (("Down", "Posledních 30 dní"), ("Up", "Celá historie")):
        čekané = f"Období souhrnu a grafu: {hodnota}"
        řečeno = řekne(s, vstup, lambda k=klávesa: vstup.klávesa(k), čekané, [čekané])
        if sum(čekané in v for v in řečeno) != 1:
            raise Selhání(f"after {klávesa} Orca said {řečeno}, expected {čekané!r} once")
        print(f"ok: {klávesa}: {čekané}")
    # The people shown, next: its menu by Space, Jana's entry unchecked and
    # checked again; each time the button's new value is spoken, once.
    řekne(s, vstup, lambda: vstup.klávesa("Tab"), "the people shown", ["Ukázat hráče: všechny"])
    for čekané in ("Ukázat hráče: Petr", "Ukázat hráče: všechny"):
        vstup.klávesa("space")
        for klávesa, položka in (("Down", "Ukázat všechny"), ("Down", "Petr"),
                                 ("Down", "Jana")):
            řekne(s, vstup, lambda k=klávesa: vstup.klávesa(k), položka, [položka])
        řečeno = řekne(s, vstup, lambda: vstup.klávesa("Return"), čekané, [čekané])
        if sum(v.startswith(čekané) for v in řečeno) != 1:
            raise Selhání(f"after Return Orca said {řečeno}, expected {čekané!r} once")
        print(f"ok: Return: {čekané}")
    for _ in range(12):
        řečeno = řekne(s, vstup, lambda: vstup.klávesa("Tab"), "anything after Tab", [""])
        if "Graf úspěšnosti graf." in řečeno:
            break
    else:
        raise Selhání(f"Tab never reached the chart; Orca said {s.řečeno[-20:]}")
    popis = " ".join(řečeno)
    for část in ("Úspěšnost hráčů v čase, 0 až 100 %", "Šipky vlevo a vpravo", "mezerník"):
        if část not in popis:
            raise Selhání(f"the chart's description lacks {část!r}: {řečeno}")
    print("ok: the chart told with what it shows and its keys")

    # Each key: the point, and nothing of the games table.
    def bod(datum, kdo, podíl):
        return f"{datum}, {kdo}, úspěšnost {podíl} %, průměr za 1 den {podíl} %"
    první, druhá = "18 Dec 2026 13:05:00", "19 Dec 2026 14:00:00"
    kroky = [("End", bod(druhá, "Petr", "50.0")),
             ("Left", bod(první, "Petr", "40.0")),
             ("Down", bod(první, "Jana", "58.5")),
             ("space", bod(první, "Jana", "58.5") + " (čára skryta)"),
             ("Right", bod(druhá, "Jana", "80.0") + " (čára skryta)")]
    for klávesa, čekané in kroky:
        řečeno = řekne(s, vstup, lambda k=klávesa: vstup.klávesa(k), čekané, [čekané])
        if řečeno != [čekané]:
            raise Selhání(f"after {klávesa} Orca said {řečeno}, expected only {[čekané]}")
        print(f"ok: {klávesa}: {čekané}")

    # Ctrl+Q ends the viewer, which must exit cleanly.
    vstup.klávesa("q", "Control_L")
    počkej_na_konec(s.hra, "Ctrl+Q", 30, s.výstup_hry, "the viewer")
    print("ok: Ctrl+Q ended the viewer with status 0")


def main():
    program = os.path.abspath(argumenty(1, __doc__)[0])
    return s_orkou("dvojkar-orca-v-", lambda sezení: prohlížej(program, sezení))


if __name__ == "__main__":
    sys.exit(main())
