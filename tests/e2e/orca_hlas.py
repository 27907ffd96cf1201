#!/usr/bin/python3
"""Whole games played by what the screen reader Orca says, as a blind player plays them.

Starts, each by its own process id and all private to this test: Xvfb, a D-Bus
session, the AT-SPI bus (at-spi-bus-launcher), speech-dispatcher with its own
configuration (espeak-ng, its audio to ALSA's null device through an
.asoundrc in a private HOME), Orca with its own settings and its debug log
line-buffered (orca_spust.py, so that each line comes as it is written), and
the game.
What Orca says is read from the log's "SPEECH OUTPUT" lines.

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

import fcntl
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pristupnost import Vstup, krok_k, řádek_výsledku  # noqa: E402
from smoke import (SELHÁNÍ_BĚHU, Selhání, _zemři_s_rodičem, ohlaš_selhání,  # noqa: E402
                   spusť_xvfb)

PŘESKOČ = 77
ŘÁDKŮ, SLOUPCŮ = 6, 12
HRÁČŮ = 3
ČEKÁNÍ = 20.0  # seconds for any one expected sentence; generous for a sanitizer build
TICHO = 0.4    # seconds without speech after which an input is taken as fully told
SYMBOL = r"[0-9A-Z]"
# Orca's Czech words for the roles it could put before what the game says.
SLOVA_ROLÍ = ("oznámení", "notification", "buňka", "cell", "tabulka", "table", "stavový řádek",
              "status bar", "plátno", "canvas", "popisek", "label")

POTŘEBNÉ = ["Xvfb", "dbus-daemon", "orca", "speech-dispatcher", "/usr/libexec/at-spi-bus-launcher",
            "/usr/lib/speech-dispatcher-modules/sd_espeak-ng"]


def počet_bodů(n):
    return f"{n} " + ("bod" if n == 1 else "body" if 2 <= n <= 4 else "bodů")


NÁVOD = "Řádky výsledků projdou šipky nahoru a dolů, Enter začne novou hru."
ÚVOD = ("6 řádků po 12 kartách, na tahu hráč 1; šipky a Enter otáčejí karty, S řekne stav hry, "
        "N rozdá znovu, Esc hru ukončí.")


def text_buňky(a, b, znak):
    return f"Řádek {a + 1}, sloupec {b + 1}: " + ("rubem nahoru" if znak is None
                                                 else f"karta {znak}")


class Sezení:
    """Every process of the test, each ended by its own id."""

    def __init__(self, adresář):
        self.adresář = adresář
        self.procesy = []  # (name, Popen, own process group)
        self.prostředí = None
        self.displej = None
        self.log = None  # the master side of Orca's debug pseudo-terminal
        self.přijato = b""
        self.rozepsáno = None  # an utterance whose end is yet to come
        self.řečeno = []  # everything Orca said, in order
        # Where Orca interrupted what it was saying: the number of utterances
        # said before each interruption.
        self.přerušení = []
        self.hra = None

    def _spusť(self, název, příkaz, skupina=False, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        kw.setdefault("env", self.prostředí)
        if skupina:
            proces = subprocess.Popen(příkaz, start_new_session=True, **kw)
        else:
            proces = subprocess.Popen(příkaz, preexec_fn=_zemři_s_rodičem, **kw)
        self.procesy.append((název, proces, skupina))
        return proces

    def spusť(self, program):
        d = self.adresář
        domov = os.path.join(d, "domov")
        běh = os.path.join(d, "běh")
        for cesta in (domov, běh):
            os.makedirs(cesta, mode=0o700)
        xvfb, self.displej = spusť_xvfb()
        self.procesy.append(("Xvfb", xvfb, False))
        self.prostředí = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": domov,
            "XDG_CONFIG_HOME": os.path.join(domov, ".config"),
            "XDG_DATA_HOME": os.path.join(domov, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(domov, ".cache"),
            "XDG_RUNTIME_DIR": běh, "DISPLAY": self.displej,
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": "cs",
        }
        for k in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if k in os.environ:
                self.prostředí[k] = os.environ[k]

        # Every sound goes to ALSA's null device.
        with open(os.path.join(domov, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type null }\n")
        dbus = self._spusť("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                           "--print-address=1"], stdout=subprocess.PIPE)
        adresa = self._řádek(dbus, "dbus-daemon did not print its address")
        self.prostředí["DBUS_SESSION_BUS_ADDRESS"] = adresa
        # The launcher starts the accessibility bus and the registry in its
        # own process group, which is ended with it.
        self._spusť("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher",
                                            "--launch-immediately"], skupina=True)
        self._čekej_na_sběrnici()
        self._spusť_řeč()
        self._spusť_orcu()
        self.hra = self._spusť(
            "dvojkar", [program], cwd=d, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            env=dict(self.prostředí, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

    def _spusť_řeč(self):
        konfigurace = os.path.join(self.adresář, "speechd")
        os.makedirs(os.path.join(konfigurace, "modules"))
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf",
                    os.path.join(konfigurace, "modules"))
        with open(os.path.join(konfigurace, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n'
                    'DefaultLanguage "cs"\n'
                    'LogLevel 1\n')
        zásuvka = os.path.join(self.prostředí["XDG_RUNTIME_DIR"], "speechd.sock")
        self._spusť("speech-dispatcher",
                    ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
                     konfigurace, "--communication-method", "unix_socket", "--socket-path",
                     zásuvka, "--pid-file", os.path.join(self.adresář, "speechd.pid"),
                     "--log-dir", self.adresář])
        self.prostředí["SPEECHD_ADDRESS"] = "unix_socket:" + zásuvka
        konec = time.monotonic() + ČEKÁNÍ
        while not os.path.exists(zásuvka):
            self._žije()
            if time.monotonic() > konec:
                raise Selhání("speech-dispatcher did not open its socket")
            time.sleep(0.02)

    def _spusť_orcu(self):
        # Orca's settings as a new user has them, with the speech of typed
        # keys off: what the game says is what is checked.
        nastavení = os.path.join(self.prostředí["XDG_DATA_HOME"], "orca")
        os.makedirs(nastavení)
        with open(os.path.join(nastavení, "user-settings.conf"), "w") as f:
            vlastní = {"enableKeyEcho": False, "enableEchoByCharacter": False,
                       "enableEchoByWord": False, "enableTutorialMessages": False,
                       "profile": ["Default", "default"]}
            json.dump({"general": dict(vlastní, activeProfile=["Default", "default"],
                                       startingProfile=["Default", "default"]),
                       "keybindings": {}, "pronunciations": {},
                       "profiles": {"default": vlastní}}, f)
        cesta = os.path.join(self.adresář, "orca.log")
        open(cesta, "w").close()
        self.log = os.open(cesta, os.O_RDONLY)
        self.chyby_orky = open(os.path.join(self.adresář, "orca.err"), "w+b")
        self._spusť("orca", ["/usr/bin/python3", os.path.join(os.path.dirname(
            os.path.abspath(__file__)), "orca_spust.py"), "--debug-file", cesta],
            stdout=self.chyby_orky, stderr=subprocess.STDOUT)

    def _čekej_na_sběrnici(self):
        from Xlib import X, display
        d = display.Display(self.displej)
        atom = d.intern_atom("AT_SPI_BUS")
        konec = time.monotonic() + ČEKÁNÍ
        try:
            while d.screen().root.get_full_property(atom, X.AnyPropertyType) is None:
                self._žije()
                if time.monotonic() > konec:
                    raise Selhání("no AT_SPI_BUS on the root window")
                time.sleep(0.01)
        finally:
            d.close()

    def _žije(self):
        for název, proces, _ in self.procesy:
            if proces.poll() is not None and název != "dbus-daemon-spent":
                raise Selhání(f"{název} exited with {proces.returncode}"
                              + (":\n" + self.výstup_hry() if proces is self.hra else "")
                              + (":\n" + self.výstup_orky() if název == "orca" else ""))

    @staticmethod
    def _řádek(proces, chyba):
        konec = time.monotonic() + 15
        data = b""
        while not data.endswith(b"\n"):
            zbývá = konec - time.monotonic()
            if zbývá <= 0 or not select.select([proces.stdout], [], [], zbývá)[0]:
                raise Selhání(chyba)
            kus = os.read(proces.stdout.fileno(), 256)
            if not kus:
                raise Selhání(chyba)
            data += kus
        return data.decode().strip()

    def výstup_orky(self):
        self.chyby_orky.seek(0)
        return self.chyby_orky.read().decode(errors="replace")[-3000:]

    def výstup_hry(self):
        if self.hra is None or self.hra.poll() is None:
            return ""
        return self.hra.stdout.read().decode(errors="replace")

    # -- what Orca says --------------------------------------------------------

    def čti(self, limit):
        """Reads Orca's log for up to limit seconds; returns the new sentences."""
        nové = []
        kus = os.read(self.log, 1 << 20)
        if not kus:
            time.sleep(max(0.0, min(limit, 0.01)))
            return nové
        if kus:
            self.přijato += kus
            *řádky, self.přijato = self.přijato.split(b"\n")
            for řádek in řádky:
                řádek = řádek.rstrip(b"\r")
                if b"Interrupting presentation" in řádek:
                    self.přerušení.append(len(self.řečeno) + len(nové))
                if self.rozepsáno is None:
                    m = re.search(rb"SPEECH OUTPUT: '(.*)$", řádek)
                    if not m:
                        continue
                    self.rozepsáno = m.group(1)
                else:
                    # An utterance of several lines goes on indented.
                    self.rozepsáno += b"\n" + řádek.strip()
                konec = re.fullmatch(rb"(.*?)'(?:\{[^{}]*\}| \S.*)?\s*", self.rozepsáno,
                                     re.S)
                if konec:
                    věta = konec.group(1).decode(errors="replace").strip()
                    self.rozepsáno = None
                    if věta:
                        nové.append(věta)
        self.řečeno += nové
        return nové

    def zastav(self):
        """Ends everything started here, the newest first, by process id."""
        for název, proces, skupina in reversed(self.procesy):
            if proces.poll() is None:
                try:
                    if skupina:
                        os.killpg(proces.pid, signal.SIGTERM)
                    else:
                        proces.terminate()
                    proces.wait(timeout=5)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    pass
            if skupina:
                try:
                    os.killpg(proces.pid, signal.SIGKILL)  # whatever it started
                except ProcessLookupError:
                    pass
            if proces.poll() is None:
                proces.kill()
                proces.wait()
        if self.log is not None:
            os.close(self.log)
            self.log = None


# ---------------------------------------------------------------------------
# The player: knows only what Orca said.

class Model:
    def __init__(self, hráčů):
        self.hráčů = hráčů
        self.znám = {}          # cell -> symbol, of every card heard face up
        self.lícem = set()      # cells face up now
        self.kurzor = (0, 0)
        self.hráč = 0
        self.body = [0] * hráčů
        self.pokusy = [0] * hráčů
        self.první = None       # first card of the turn
        self.neshoda = None     # the two cards of a mismatch, shown until the next input
        self.volič = True       # the players selector still enabled
        self.nalezeno = 0

    def znak(self, buňka):
        return self.znám[buňka] if buňka in self.lícem else None

    def usaď(self):
        """What any input first does to a shown mismatch: its sentences."""
        if self.neshoda is None:
            return []
        self.lícem -= set(self.neshoda)
        self.neshoda = None
        self.hráč = (self.hráč + 1) % self.hráčů
        return ["Obě karty zase rubem nahoru.",
                f"Na tahu hráč {self.hráč + 1}, má {počet_bodů(self.body[self.hráč])}."]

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
            self.s._žije()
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
        """The arrows (and Home, End, Page Up, Page Down) to cell cíl."""
        while self.model.kurzor != cíl:
            self.klávesa(*krok_k(self.model.kurzor, cíl))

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
            x, y = 96 + cíl[1] * 14 + 7, 8 + cíl[0] * 20 + 10

            def akce():
                self.poslední_klik = time.monotonic()
                self.vstup.klik(self.okno, x, y)
        else:
            akce = lambda: self.vstup.klávesa("Return")  # noqa: E731

        def dokonči(znak):
            if m.první is None:
                return ["Počet hráčů zůstane až do nové hry stejný."] if m.volič else []
            if m.znám[m.první] == znak:
                return [f"Shoda, {znak} a {znak}.",
                        f"Hráč {m.hráč + 1} má {počet_bodů(m.body[m.hráč] + 1)}."]
            return [f"Neshoda: {m.znám[m.první]} a {znak}."]

        # The last pair opens the evaluation, which goes on speaking.
        poslední = m.nalezeno == 35 and m.první is not None
        if poslední:
            self.začátek_posledního = len(self.s.řečeno)
        začátek = len(self.s.řečeno)
        znak = self.vstup_a_řeč(akce, f"{'click' if klikem else 'Enter'} on {cíl}", čekané,
                                dokonči, dál=poslední)
        if klikem and not poslední:
            # Orca interrupts what it is saying when it handles the press;
            # nothing of what the click brought may be cut off by that (or
            # by anything else) before the next input.
            ticho = time.monotonic() + TICHO
            while time.monotonic() < ticho:
                self.s.čti(0.05)
            po = [i for i in self.s.přerušení if i > začátek]
            if po:
                raise Selhání(f"click on {cíl}: Orca interrupted itself after "
                              f"{self.s.řečeno[začátek:po[0]]}")
            self.kliků += 1
            self.kliků_po_neshodě += po_neshodě
            self.kliků_jinam += jinam
        if cíl in m.znám and m.znám[cíl] != znak:
            raise Selhání(f"{cíl} was {m.znám[cíl]} and is now {znak}")
        m.znám[cíl] = znak
        m.lícem.add(cíl)
        m.volič = False
        if m.první is None:
            m.první = cíl
        else:
            m.pokusy[m.hráč] += 1
            if m.znám[m.první] == znak:
                m.body[m.hráč] += 1
                m.nalezeno += 1
            else:
                m.neshoda = (m.první, cíl)
            m.první = None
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


def dvojice_známé(model):
    podle = {}
    for c, z in model.znám.items():
        if c not in model.lícem:
            podle.setdefault(z, []).append(c)
    for z, cells in sorted(podle.items()):
        if len(cells) >= 2:
            return cells[0], cells[1]
    return None


def neznámá(model, kromě=()):
    for a in range(ŘÁDKŮ):
        for b in range(SLOUPCŮ):
            if (a, b) not in model.znám and (a, b) not in kromě:
                return (a, b)
    return None


def hraj(program, adresář):
    # The history cannot be written: a directory stands where the file goes.
    os.mkdir(os.path.join(adresář, "Dvojkar.historie.txt"))
    s = Sezení(adresář)
    try:
        s.spusť(program)
        vstup = Vstup(s.displej)
        konec = time.monotonic() + ČEKÁNÍ * 3
        while not vstup.okna("Dvojkar"):
            s._žije()
            if time.monotonic() > konec:
                raise Selhání("no window Dvojkar")
            s.čti(0.05)
        okno = vstup.okna("Dvojkar")[0]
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
        h.vstup_a_řeč(lambda: vstup.klávesa("Tab"), "Tab", ["Nová hra = N tlačítko."])
        h.vstup_a_řeč(lambda: vstup.klávesa("Tab"), "Tab", ["Konec = Esc tlačítko."])
        h.vstup_a_řeč(lambda: vstup.klávesa("Tab"), "Tab to the selector",
                      ["Počet hráčů: 1 hráč posuvná lišta."])
        h.vstup_a_řeč(lambda: vstup.klávesa("Right"), "Right on the selector",
                      ["Počet hráčů: 2 hráči.", text_buňky(0, 0, None) + "."])
        h.vstup_a_řeč(lambda: vstup.klik(okno, 96 + 89 - 6, 176 + 8), "a click on its arrow",
                      ["Počet hráčů: 3 hráči."])
        print("ok: three players chosen by the keys and the mouse")
        h.stav()

        m = h.model
        tah = 0
        pípnuto = False
        stav_s_kartou = stav_po_neshodě = False
        while m.nalezeno < 36:
            tah += 1
            klikem = tah % 4 != 0
            dvojice = dvojice_známé(m)
            if dvojice:
                h.otoč(dvojice[0], klikem)
                h.otoč(dvojice[1], not klikem)
            else:
                první = neznámá(m)
                znak = h.otoč(první, klikem)
                if not pípnuto:
                    h.pípni(první)
                    pípnuto = True
                if not stav_s_kartou:
                    # S with one card up: it names the card waiting.
                    h.stav()
                    stav_s_kartou = True
                partner = [c for c, z in m.znám.items()
                           if z == znak and c != první and c not in m.lícem]
                h.otoč(partner[0] if partner else neznámá(m, (první,)), not klikem)
                if m.neshoda is not None and not stav_po_neshodě:
                    # S with a mismatch shown: the cards go back, and who is next.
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
        body = max(m.body)
        vítězové = [str(i + 1) for i, b in enumerate(m.body) if b == body]
        vítěz = (f"Vítěz: hráč {vítězové[0]}, {počet_bodů(body)}." if len(vítězové) == 1 else
                 f"Nerozhodně: hráči {', '.join(vítězové[:-1])} a {vítězové[-1]}, "
                 f"každý {počet_bodů(body)}.")
        řádky = [řádek_výsledku(f"{i + 1}. hráč:", m.body[i], m.pokusy[i]) for i in range(HRÁČŮ)]
        řádky.append(řádek_výsledku("Celkem :", sum(m.body), sum(m.pokusy)))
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
        ticho = time.monotonic() + 2 * TICHO
        while time.monotonic() < ticho:
            s.čti(0.05)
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
        konec_v = time.monotonic() + ČEKÁNÍ
        while len(vstup.okna("Vyhodnocení")) != 1:
            s._žije()
            if time.monotonic() > konec_v:
                raise Selhání("the warning still open after Enter")
            s.čti(0.05)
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
            ticho = time.monotonic() + TICHO
            while time.monotonic() < ticho:
                s.čti(0.05)
        print(f"ok: the {len(řádky)} lines read one by one as the player moves")
        h.vstup_a_řeč(lambda: vstup.klávesa("Tab"), "Tab to Ok", ["Ok tlačítko."])
        čekané = s.řečeno[začátek:]

        # Enter on Ok: a new deal, which says nothing until the window has the
        # focus back (given here as a window manager would); then, as at the
        # start, the board, the turn and the keys, and the start cell.
        vstup.klávesa("Return")
        konec_ok = time.monotonic() + ČEKÁNÍ
        while [w for w in vstup.okna("Vyhodnocení") if w.get_geometry().width == 315]:
            s._žije()
            if time.monotonic() > konec_ok:
                raise Selhání("the evaluation still open after Enter on Ok")
            s.čti(0.05)
        ticho = time.monotonic() + 2 * TICHO
        while time.monotonic() < ticho:
            s.čti(0.05)
        if len(s.řečeno) != začátek + len(čekané):
            raise Selhání(f"Enter on Ok: Orca said {s.řečeno[začátek + len(čekané):]}")
        h.vstup_a_řeč(lambda: vstup.zaostři(okno), "the window focused again",
                      ["Dvojkar.", ÚVOD, text_buňky(0, 0, None) + "."])
        ticho = time.monotonic() + 2 * TICHO
        while time.monotonic() < ticho:
            s.čti(0.05)
        # Two utterances: the window's name; the sentence with the cell.
        if len(s.řečeno) != začátek + len(čekané) + 2:
            raise Selhání(f"after Ok Orca said {s.řečeno[začátek + len(čekané):]}")
        print("ok: after Ok nothing until the window is back, then the start-up sentence "
              "and the start cell, once")
        if řečeno_varování() != 1:
            raise Selhání(f"the warning was said {řečeno_varování()} times: "
                          f"{s.řečeno[začátek:]}")
        print("ok: the warning said once, nothing of it after Ok")

        # Esc ends the game, which must exit cleanly, and at once, though Orca
        # listens to its keys: Qt's bridge holds each key event until Orca
        # has answered, and the game waits for no more than that answer.
        sanitizer = "libasan" in open(f"/proc/{s.hra.pid}/maps").read()
        začátek = time.monotonic()
        vstup.klávesa("Escape")
        try:
            kód = s.hra.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Selhání("dvojkar still running 30 s after Esc") from None
        trvání = time.monotonic() - začátek
        if kód != 0:
            raise Selhání(f"dvojkar exited with {kód} after Esc:\n{s.výstup_hry()}")
        # A bound, not a measurement: the game used to wait 300 ms here
        # whenever a screen reader listened, which a bound of 200 ms tells
        # apart with room on both sides (the exit takes some 10 ms). A
        # sanitizer build spends its exit on the leak check, so it only has
        # to end.
        mez = 5.0 if sanitizer else 0.2
        if trvání > mez:
            raise Selhání(f"dvojkar ended {trvání * 1000:.0f} ms after Esc, more than "
                          f"{mez * 1000:.0f} ms")
        print(f"ok: Esc ended the game with status 0, {trvání * 1000:.0f} ms after the key")
        return h
    finally:
        # Orca's whole log, for whoever asks for it.
        log = os.path.join(adresář, "orca.log")
        if os.environ.get("DVOJKAR_ORCA_LOG") and os.path.exists(log):
            shutil.copy(log, os.environ["DVOJKAR_ORCA_LOG"])
        h_řečeno = s.řečeno
        s.zastav()
        hraj.řečeno = h_řečeno


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    chybí = [p for p in POTŘEBNÉ if not shutil.which(p) and not os.path.exists(p)]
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
                        raise Selhání("another copy of this test held the Orca lock for 200 s")
                    time.sleep(0.2)
            cizí = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                  stdout=subprocess.PIPE, text=True).stdout.split()
            if cizí:
                print(f"SKIP: an Orca that is not this test's runs for this user "
                      f"(pid {', '.join(cizí)}); Orca would refuse to start beside it")
                return PŘESKOČ
            with tempfile.TemporaryDirectory(prefix="dvojkar-orca-") as adresář:
                hraj(program, adresář)
    except SELHÁNÍ_BĚHU as e:
        print("Orca said, last:\n  " + "\n  ".join(getattr(hraj, "řečeno", [])[-30:]),
              file=sys.stderr)
        return ohlaš_selhání(e)
    return 0


if __name__ == "__main__":
    sys.exit(main())
