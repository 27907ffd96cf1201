#!/usr/bin/python3
"""The results viewer by what the screen reader Orca says.

The same private session as orca_hlas.py (Xvfb, D-Bus, the AT-SPI bus,
speech-dispatcher, Orca with its log), then the viewer on a small history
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

import fcntl
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_hlas import ČEKÁNÍ, POTŘEBNÉ, PŘESKOČ, TICHO, Sezení  # noqa: E402
from pristupnost import Vstup  # noqa: E402


class VstupSKlávesami(Vstup):
    def stiskni_s(self, modifikátor, název):
        """A key with a modifier held, as XTEST input."""
        m = self.d.keysym_to_keycode(self.XK.string_to_keysym(modifikátor))
        k = self.d.keysym_to_keycode(self.XK.string_to_keysym(název))
        self.xtest.fake_input(self.d, self.X.KeyPress, m)
        self.xtest.fake_input(self.d, self.X.KeyPress, k)
        self.xtest.fake_input(self.d, self.X.KeyRelease, k)
        self.xtest.fake_input(self.d, self.X.KeyRelease, m)
        self.d.sync()
from smoke import SELHÁNÍ_BĚHU, Selhání, ohlaš_selhání  # noqa: E402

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


def čekej(s, podmínka, co, limit=ČEKÁNÍ):
    konec = time.monotonic() + limit
    while not podmínka():
        s._žije()
        if time.monotonic() > konec:
            raise Selhání(f"Orca did not say {co}; it said, last: {s.řečeno[-12:]}")
        s.čti(0.05)


def řekne(s, vstup, akce, co, čekané):
    """Runs the input, waits for the sentences expected and a moment of silence; returns all said."""
    začátek = len(s.řečeno)
    akce()
    čekej(s, lambda: all(any(č in v for v in s.řečeno[začátek:]) for č in čekané), co)
    ticho = time.monotonic() + TICHO
    while time.monotonic() < ticho:
        if s.čti(0.05):
            ticho = time.monotonic() + TICHO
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


def prohlížej(program, adresář):
    with open(os.path.join(adresář, "Dvojkar.historie.txt"), "wb") as f:
        f.write(HISTORIE)
    with open(os.path.join(adresář, "Dvojkar.hraci.txt"), "w", encoding="utf-8") as f:
        f.write(JMÉNA)
    s = Sezení(adresář)
    try:
        s.spusť(program)
        vstup = VstupSKlávesami(s.displej)
        konec = time.monotonic() + ČEKÁNÍ * 3
        while not okno_prohlížeče(vstup):
            s._žije()
            if time.monotonic() > konec:
                raise Selhání("no viewer window")
            s.čti(0.05)
        okno = okno_prohlížeče(vstup)
        čekej(s, lambda: "Čtečka obrazovky zapnuta." in s.řečeno, "that it is on", ČEKÁNÍ * 3)
        vstup.zaostři(okno)
        ticho = time.monotonic() + 3 * TICHO
        while time.monotonic() < ticho:
            s.čti(0.05)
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
        vstup.stiskni_s("Control_L", "q")
        try:
            kód = s.hra.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Selhání("the viewer still running 30 s after Ctrl+Q") from None
        if kód != 0:
            raise Selhání(f"the viewer exited with {kód}:\n{s.výstup_hry()}")
        print("ok: Ctrl+Q ended the viewer with status 0")
        return 0
    finally:
        log = os.path.join(adresář, "orca.log")
        if os.environ.get("DVOJKAR_ORCA_LOG") and os.path.exists(log):
            import shutil
            shutil.copy(log, os.environ["DVOJKAR_ORCA_LOG"])
        s.zastav()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    chybí = [p for p in POTŘEBNÉ if not shutil_which(p)]
    if chybí:
        print(f"SKIP: not installed: {', '.join(chybí)}")
        return PŘESKOČ
    program = os.path.abspath(sys.argv[1])
    try:
        with open(os.path.join(tempfile.gettempdir(), f"dvojkar-orca-{os.getuid()}.lock"),
                  "w") as zámek:
            konec = time.monotonic() + 200
            while True:
                try:
                    fcntl.flock(zámek, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    break
                except BlockingIOError:
                    if time.monotonic() > konec:
                        raise Selhání("another copy held the Orca lock for 200 s")
                    time.sleep(0.2)
            cizí = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                  stdout=subprocess.PIPE, text=True).stdout.split()
            if cizí:
                print(f"SKIP: an Orca that is not this test's runs for this user "
                      f"(pid {', '.join(cizí)})")
                return PŘESKOČ
            with tempfile.TemporaryDirectory(prefix="dvojkar-orca-v-") as adresář:
                prohlížej(program, adresář)
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e)
    return 0


def shutil_which(p):
    import shutil
    return shutil.which(p) or os.path.exists(p)


if __name__ == "__main__":
    sys.exit(main())
