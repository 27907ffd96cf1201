"""The screen reader Orca, private to a test: Xvfb, a D-Bus session, the
AT-SPI bus, speech-dispatcher with its own configuration (espeak-ng, its audio
to ALSA's null device through an .asoundrc in a private HOME), Orca with its
own settings and its debug log line-buffered (orca_spust.py, so that each line
comes as it is written), and the program under test. What Orca says is read
from the log's "SPEECH OUTPUT" lines.

Orca will not start while another Orca of the same user runs anywhere on the
machine (it looks with "pgrep -u UID -x orca"), so the tests that use it take
turns through a lock file (s_orkou); a screen reader of the user's own is
never touched, and its presence makes the test a skip.
"""

import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from .procesy import (PŘESKOČENO, SELHÁNÍ_BĚHU, Selhání, ohlaš_selhání, počkej, výstup_konce,
                      zastav, zastav_skupinu, zemři_s_rodičem)
from .sbernice import Vstup, spusť_at_spi, spusť_dbus
from .x11 import spusť_xvfb

ČEKÁNÍ = 20.0  # seconds for any one expected sentence; generous for a sanitizer build
TICHO = 0.4    # seconds without speech after which an input is taken as fully told
ČEKÁNÍ_NA_ZÁMEK = 200.0

POTŘEBNÉ = ["Xvfb", "dbus-daemon", "orca", "speech-dispatcher", "/usr/libexec/at-spi-bus-launcher",
            "/usr/lib/speech-dispatcher-modules/sd_espeak-ng"]
SPOUŠTĚČ = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        "orca_spust.py")


class Sezení:
    """Every process of the test, each ended by its own id."""

    def __init__(self, adresář):
        self.adresář = adresář
        self.procesy = []  # (name, Popen, own process group)
        self.prostředí = None
        self.displej = None
        self.log = None  # Orca's debug log, open for reading
        self.chyby_orky = None
        self.přijato = b""
        self.rozepsáno = None  # an utterance whose end is yet to come
        self.řečeno = []  # everything Orca said, in order
        # Where Orca interrupted what it was saying: the number of utterances
        # said before each interruption.
        self.přerušení = []
        self.hra = None

    def _spusť(self, název, příkaz, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        kw.setdefault("env", self.prostředí)
        proces = subprocess.Popen(příkaz, preexec_fn=zemři_s_rodičem, **kw)
        self.procesy.append((název, proces, False))
        return proces

    def spusť(self, program):
        """Everything, then `program` with accessibility on."""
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
        dbus, adresa = spusť_dbus(self.prostředí)
        self.procesy.append(("dbus-daemon", dbus, False))
        self.prostředí["DBUS_SESSION_BUS_ADDRESS"] = adresa
        self.procesy.append(("at-spi-bus-launcher", spusť_at_spi(self.prostředí), True))
        vstup = Vstup(self.displej)
        try:
            vstup.čekej_na_sběrnici(self.žije)
        finally:
            vstup.zavři_spojení()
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
            self.žije()
            if time.monotonic() > konec:
                raise Selhání("speech-dispatcher did not open its socket")
            time.sleep(0.02)

    def _spusť_orcu(self):
        # Orca's settings as a new user has them, with the speech of typed
        # keys off: what the program says is what is checked.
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
        self._spusť("orca", ["/usr/bin/python3", SPOUŠTĚČ, "--debug-file", cesta],
                    stdout=self.chyby_orky, stderr=subprocess.STDOUT)

    def žije(self):
        """Fails if any process of the session has ended."""
        for název, proces, _ in self.procesy:
            if proces.poll() is not None:
                raise Selhání(f"{název} exited with {proces.returncode}"
                              + (":\n" + self.výstup_hry() if proces is self.hra else "")
                              + (":\n" + self.výstup_orky() if název == "orca" else ""))

    def výstup_orky(self):
        self.chyby_orky.seek(0)
        return self.chyby_orky.read().decode(errors="replace")[-3000:]

    def výstup_hry(self):
        return výstup_konce(self.hra)

    # -- what Orca says --------------------------------------------------------

    def čti(self, limit):
        """Reads Orca's log for up to limit seconds; returns the new sentences."""
        nové = []
        kus = os.read(self.log, 1 << 20)
        if not kus:
            time.sleep(max(0.0, min(limit, 0.01)))
            return nové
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
            konec = re.fullmatch(rb"(.*?)'(?:\{[^{}]*\}| \S.*)?\s*", self.rozepsáno, re.S)
            if konec:
                věta = konec.group(1).decode(errors="replace").strip()
                self.rozepsáno = None
                if věta:
                    nové.append(věta)
        self.řečeno += nové
        return nové

    def poslouchej(self, čas, dokud_mluví=False):
        """Reads what Orca says for `čas` seconds; with dokud_mluví, until it
        has been silent that long. Returns whether it said anything."""
        ticho = time.monotonic() + čas
        řekla = False
        while time.monotonic() < ticho:
            if self.čti(0.05):
                řekla = True
                if dokud_mluví:
                    ticho = time.monotonic() + čas
        return řekla

    def čekej_na(self, podmínka, co, čas=ČEKÁNÍ):
        """Reads what Orca says until podmínka() holds, returning its value;
        fails if a process of the session ends first or after `čas` seconds."""
        konec = time.monotonic() + čas
        while True:
            výsledek = podmínka()
            if výsledek:
                return výsledek
            self.žije()
            if time.monotonic() > konec:
                raise Selhání(f"{co} not within {čas} s; Orca said, last: {self.řečeno[-12:]}")
            self.čti(0.05)

    def zastav(self):
        """Ends everything started here, the newest first, by process id.
        Orca's whole log is first copied to $DVOJKAR_ORCA_LOG, if set."""
        log = os.path.join(self.adresář, "orca.log")
        if os.environ.get("DVOJKAR_ORCA_LOG") and os.path.exists(log):
            shutil.copy(log, os.environ["DVOJKAR_ORCA_LOG"])
        for _, proces, skupina in reversed(self.procesy):
            if skupina:
                zastav_skupinu(proces)
            else:
                zastav(proces)
        if self.log is not None:
            os.close(self.log)
            self.log = None
        if self.chyby_orky is not None:
            self.chyby_orky.close()
            self.chyby_orky = None


def s_orkou(předpona, případ):
    """Runs případ(sezení) in a fresh directory, the Orca session in it not
    yet started, while this user's Orca lock is held; ends the session. A
    skip (77) where something Orca needs is not installed or where an Orca
    not of these tests runs for this user. Returns the exit status."""
    chybí = [p for p in POTŘEBNÉ if not shutil.which(p) and not os.path.exists(p)]
    if chybí:
        print(f"SKIP: not installed: {', '.join(chybí)}")
        return PŘESKOČENO
    sezení = None
    try:
        with open(os.path.join(tempfile.gettempdir(), f"dvojkar-orca-{os.getuid()}.lock"),
                  "w") as zámek:
            def zamčeno():
                try:
                    fcntl.flock(zámek, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    return True
                except BlockingIOError:
                    return False

            počkej("the Orca lock, held by another test", zamčeno, ČEKÁNÍ_NA_ZÁMEK, krok=0.2)
            cizí = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                  stdout=subprocess.PIPE, text=True).stdout.split()
            if cizí:
                print(f"SKIP: an Orca that is not this test's runs for this user "
                      f"(pid {', '.join(cizí)}); Orca would refuse to start beside it")
                return PŘESKOČENO
            with tempfile.TemporaryDirectory(prefix=předpona) as adresář:
                sezení = Sezení(adresář)
                try:
                    případ(sezení)
                finally:
                    sezení.zastav()
    except SELHÁNÍ_BĚHU as e:
        if sezení is not None:
            print("Orca said, last:\n  " + "\n  ".join(sezení.řečeno[-30:]), file=sys.stderr)
        return ohlaš_selhání(e)
    return 0

