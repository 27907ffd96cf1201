"""A fresh Wine prefix on the test's X server, the game under it, and the
history block a whole game leaves there."""

import copy
import os
import pwd
import re
import subprocess
import tempfile
import time
from datetime import datetime, timedelta

from .hra import SOUBOR, Hra, dohraj, obsah, počkej_na_vyhodnocení, zavři_a_hraj_dál
from .procesy import Selhání, počkej, zabij_skupinu
from .texty import řádek_výsledku

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
ČEKÁNÍ_NA_PREFIX = 180.0  # seconds: the first start of Wine in a new prefix
ČEKÁNÍ_NA_KONEC = 30.0


class Wine:
    """A fresh Wine prefix in a temporary folder, with its own home folder
    (Wine links Documents and the desktop to folders of the home), on the
    display of the test."""

    def __init__(self, displej, kořen):
        self.prefix = os.path.join(kořen, "prefix")
        domov = os.path.join(kořen, "domov")
        os.makedirs(domov)
        prostředí = {k: v for k, v in os.environ.items()
                     if not k.startswith(("QT_", "LC_", "WINE")) and k != "LANGUAGE"}
        prostředí.update(DISPLAY=displej, WINEPREFIX=self.prefix, HOME=domov,
                         XDG_CONFIG_HOME=os.path.join(domov, ".config"),
                         XDG_DATA_HOME=os.path.join(domov, ".local", "share"),
                         XDG_RUNTIME_DIR=kořen, WINEDEBUG="-all",
                         # No Mono or Gecko installer, no menu entries on the host.
                         WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d",
                         LANG="cs_CZ.UTF-8",
                         # The Windows account's name (Wine's profile folder).
                         USER=os.environ.get("USER") or pwd.getpwuid(os.getuid()).pw_name)
        if os.environ.get("DVOJKAR_LOCPATH"):
            prostředí["LOCPATH"] = os.environ["DVOJKAR_LOCPATH"]
        self.prostředí = prostředí
        self.procesy = []

    @property
    def c(self):
        """The prefix's drive C."""
        return os.path.join(self.prefix, "drive_c")

    def linuxová_cesta(self, cesta):
        """The Linux path of a Windows path on drive C or Z."""
        disk, _, zbytek = cesta.partition(":\\")
        kořen = {"C": self.c, "Z": "/"}[disk.upper()]
        return os.path.join(kořen, *zbytek.split("\\"))

    def jako(self, uživatel):
        """The same prefix used by another Windows account: Wine takes the
        account's name, and with it its profile folder C:\\users\\NAME, from
        USER; a home folder of its own, since Wine links a profile's
        Documents and Desktop to the home's."""
        jiný = copy.copy(self)
        domov = os.path.join(os.path.dirname(self.prefix), f"domov-{uživatel}")
        os.makedirs(domov, exist_ok=True)
        jiný.prostředí = dict(self.prostředí, USER=uživatel, LOGNAME=uživatel, HOME=domov,
                              XDG_CONFIG_HOME=os.path.join(domov, ".config"),
                              XDG_DATA_HOME=os.path.join(domov, ".local", "share"))
        return jiný

    def spusť(self, příkaz, cwd=None):
        """Starts a process in a process group of its own, so that everything
        it starts can be killed with it. Its output goes to a file: Wine's
        services inherit it and keep a pipe open long after the program."""
        záznam = tempfile.TemporaryFile()
        proces = subprocess.Popen(příkaz, cwd=cwd, env=self.prostředí, stdin=subprocess.DEVNULL,
                                  stdout=záznam, stderr=subprocess.STDOUT,
                                  start_new_session=True)
        proces.záznam = záznam
        self.procesy.append(proces)
        return proces

    @staticmethod
    def výstup(proces):
        proces.záznam.seek(0)
        return proces.záznam.read().decode("utf-8", errors="replace")

    def proveď(self, *příkaz, timeout=60):
        """Runs a Windows console program to its end; returns its status and
        output."""
        proces = self.spusť([WINE, *příkaz])
        try:
            proces.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Selhání(f"wine {' '.join(příkaz)} still running after {timeout} s")
        return proces.returncode, self.výstup(proces)

    def _server(self, volba, timeout):
        """wineserver with `volba`; whether it ended within `timeout` seconds."""
        try:
            subprocess.run([WINESERVER, volba], env=self.prostředí, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def počkej_na_server(self, timeout):
        """Waits until every program of the prefix has ended."""
        if not self._server("-w", timeout):
            raise Selhání(f"programs of the Wine prefix still running after {timeout} s")

    def wineboot(self, volba, timeout, kdo=""):
        """wineboot with `volba`, then until every program of the prefix has
        ended; `kdo` names the account in a failure."""
        kód, výstup = self.proveď("wineboot", volba, timeout=timeout)
        if kód != 0:
            raise Selhání(f"wineboot {volba}{kdo} failed ({kód}):\n{výstup}")
        self.počkej_na_server(timeout)

    def připrav(self):
        začátek = time.monotonic()
        self.wineboot("--init", ČEKÁNÍ_NA_PREFIX)
        print(f"ok: a fresh Wine prefix in {time.monotonic() - začátek:.1f} s")

    def mezinárodní(self, hodnota):
        """A value of the user's locale settings, as Wine made them."""
        kód, výstup = self.proveď("reg", "query", r"HKCU\Control Panel\International", "/v",
                                  hodnota)
        nalezeno = re.search(rf"{hodnota}\s+REG_SZ\s+(.*?)\r?$", výstup, re.M)
        if kód != 0 or not nalezeno:
            raise Selhání(f"no {hodnota} in Wine's locale settings:\n{výstup}")
        return nalezeno.group(1)

    def ukonči(self):
        """Ends every program of the prefix and every process started here."""
        self._server("-k", 20)
        for proces in self.procesy:
            if proces.poll() is None:
                zabij_skupinu(proces)
            proces.wait()
            proces.záznam.close()
        # Services of the prefix that lost their server end at once.
        self._server("-w", 20)


class HraVeWine(Hra):
    """The game started under Wine in a folder, with the clicks counted."""

    def __init__(self, obrazovka, wine, příkaz, adresář):
        self.připoj(obrazovka, wine.spusť([WINE, *příkaz], cwd=adresář))
        self.kliků = 0

    def klik(self, a, b):
        super().klik(a, b)
        self.kliků += 1

    def výstup(self):
        if self.proces.poll() is None:
            return ""
        return Wine.výstup(self.proces)


# Windows' date and time pictures, as far as a short date and time use them.
def podle_windows(obraz, kdy):
    hodnoty = {"yyyy": f"{kdy.year:04}", "yy": f"{kdy.year % 100:02}", "MM": f"{kdy.month:02}",
               "M": str(kdy.month), "dd": f"{kdy.day:02}", "d": str(kdy.day),
               "HH": f"{kdy.hour:02}", "H": str(kdy.hour), "hh": f"{(kdy.hour + 11) % 12 + 1:02}",
               "h": str((kdy.hour + 11) % 12 + 1), "mm": f"{kdy.minute:02}",
               "m": str(kdy.minute), "tt": "AM" if kdy.hour < 12 else "PM"}
    text = ""
    for kus in re.findall(r"'[^']*'|yyyy|yy|MM|M|dd|d|HH|H|hh|h|mm|m|tt|.", obraz):
        if kus.startswith("'"):
            text += kus[1:-1]
        else:
            text += hodnoty.get(kus, kus)
    return text


def čekaný_blok(wine, od, do, pokusy):
    """The block of a one-player game that ended between `od` and `do`: one
    candidate for each minute."""
    datum, čas = wine.mezinárodní("sShortDate"), wine.mezinárodní("sShortTime")
    čárka = wine.mezinárodní("sDecimal")
    řádky = [řádek_výsledku("1. hráč:", 36, pokusy, čárka),
             řádek_výsledku("Celkem :", 36, pokusy, čárka)]
    kandidáti = []
    kdy = od.replace(second=0, microsecond=0)
    while kdy <= do:
        řádek = podle_windows(datum, kdy)
        if (kdy.hour, kdy.minute) != (0, 0):
            řádek += " " + podle_windows(čas, kdy)
        kandidáti.append("".join(r + "\r\n" for r in [řádek] + řádky).encode("cp1250"))
        kdy += timedelta(minutes=1)
    return kandidáti


def dohraj_a_zkontroluj(hra, wine, historie_v):
    """The started game `hra` played to its end: the evaluation, the game's
    block alone in the history in `historie_v`, the next game dealt, Esc.
    Returns the game's attempts."""
    hra.počkej_na_okno()
    od = datetime.now()
    dohraj(hra)
    vyhodnocení, _ = počkej_na_vyhodnocení(hra, s_upozorněním=False)
    do = datetime.now()
    pokusy = hra.kliků // 2
    cesta = os.path.join(historie_v, SOUBOR)
    if not os.path.isfile(cesta):
        raise Selhání(f"no history file in {historie_v}: "
                      f"{os.listdir(historie_v) if os.path.isdir(historie_v) else 'no folder'}")
    bajty = obsah(cesta)
    kandidáti = čekaný_blok(wine, od, do, pokusy)
    if bajty not in kandidáti:
        raise Selhání(f"the history holds {bajty!r}, expected one of {kandidáti!r}")
    print(f"ok: the history in {historie_v} holds the game's block byte for byte: "
          f"{bajty.splitlines()[0]!r}")
    zavři_a_hraj_dál(hra, vyhodnocení, None)
    return pokusy


def počkej_na_název(obrazovka, proces, wine, název, čekání=60.0):
    """The id of the one visible window named `název`, once it is there (the
    newest, if there are more); fails if `proces` ends first."""
    def nalezená():
        if proces.poll() is not None:
            raise Selhání(f"the program exited with {proces.returncode} before a window "
                          f"{název!r} appeared: {wine.výstup(proces)}")
        return obrazovka.okna(f"^{re.escape(název)}$")

    return počkej(f"a window {název!r}", nalezená, čekání, krok=0.2)[-1]
