#!/usr/bin/env python3
"""End-to-end tests of the Windows build under Wine, on a private Xvfb.

The zip as a player gets it, unpacked into a temporary folder and started
there (as a double-click in Explorer does), in a fresh Wine prefix with the
Czech locale:

  * the window is named Dvojkar, its client area is 422 x 217 and the dealt
    board shows 72 face-down cards with the highlight on (0, 0);
  * real X input reaches it: Right, Enter, a click and N change what is drawn;
  * a whole game, played by reading the cards off the screen as the Linux
    tests do, opens the evaluation, and the history file next to the program
    holds exactly the block of that game: Windows-1250, CR LF, the date and
    time as Wine's Czech locale writes them, the decimal comma;
  * a directory named like the history file: the evaluation and a warning
    over it, titled in Czech, the warning stacked above the evaluation and
    holding the keyboard focus; both close and the next game is dealt;
  * at 150 % and 200 % (Windows' LogPixels 144 and 192) the program, which
    declares itself aware of each monitor's DPI, lays its window out at that
    scale: a client area of 633 x 326 and 844 x 434;
  * the zip's readme ČTIMNE.txt and Qt's Czech translation beside the
    programs.

Every Wine process of the prefix is ended at the end (wineserver -k), every
process started here is killed with its process group, and every wait is
bounded. Without Wine the test is skipped (exit status 77).

Usage: wine.py PATH/TO/dvojkar-VERSION-windows-x64.zip
"""

import copy
import os
import pwd
import re
import signal
import subprocess
import sys
import tempfile
import time
import zipfile
from datetime import datetime, timedelta

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import historie  # noqa: E402
from smoke import (AZUROVÁ, MODRÁ, PURPUROVÁ, ŽLUTÁ, ČERVENÁ, Hra, Obrazovka, SELHÁNÍ_BĚHU,
                   Selhání, ohlaš_selhání, spusť_xvfb, zastav, zkontroluj_desku,
                   zkontroluj_zprávu)  # noqa: E402

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
PŘESKOČENO = 77
SOUBOR = "Dvojkar.historie.txt"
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

    def počkej_na_server(self, timeout):
        """Waits until every program of the prefix has ended."""
        try:
            subprocess.run([WINESERVER, "-w"], env=self.prostředí, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Selhání(f"programs of the Wine prefix still running after {timeout} s")

    def připrav(self):
        začátek = time.monotonic()
        kód, výstup = self.proveď("wineboot", "--init", timeout=ČEKÁNÍ_NA_PREFIX)
        if kód != 0:
            raise Selhání(f"wineboot failed ({kód}):\n{výstup}")
        self.počkej_na_server(ČEKÁNÍ_NA_PREFIX)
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
        try:
            subprocess.run([WINESERVER, "-k"], env=self.prostředí, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            pass
        for proces in self.procesy:
            if proces.poll() is None:
                try:
                    os.killpg(proces.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            proces.wait()
            proces.záznam.close()
        # Services of the prefix that lost their server end at once.
        try:
            subprocess.run([WINESERVER, "-w"], env=self.prostředí, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            pass


class HraVeWine(Hra):
    """The game started under Wine in a folder, with the clicks counted."""

    def __init__(self, obrazovka, wine, příkaz, adresář):
        self.obrazovka = obrazovka
        self.proces = wine.spusť([WINE, *příkaz], cwd=adresář)
        self.okno_id = None
        self.x = self.y = None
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


def zarovnej(text, n):
    return " " * (n - len(text)) + text


def řádek_výsledku(začátek, body, pokusy, čárka):
    desetiny = (2000 * body + pokusy) // (2 * pokusy)
    úspěšnost = f"{desetiny // 10}{čárka}{desetiny % 10}"
    return (f"{začátek}{zarovnej(str(body), 2)} / pokusy: {zarovnej(str(pokusy), 3)} = "
            f"úspěšnost:{zarovnej(úspěšnost, 5)} %")


def čekaný_blok(wine, od, do, pokusy):
    """The block of a one-player game that ended between `od` and `do`: one
    candidate for each minute."""
    datum, čas = wine.mezinárodní("sShortDate"), wine.mezinárodní("sShortTime")
    čárka = wine.mezinárodní("sDecimal")
    řádky = [řádek_výsledku("1. hráč:  body: ", 36, pokusy, čárka),
             řádek_výsledku("Celkem :  body: ", 36, pokusy, čárka)]
    kandidáti = []
    kdy = od.replace(second=0, microsecond=0)
    while kdy <= do:
        řádek = podle_windows(datum, kdy)
        if (kdy.hour, kdy.minute) != (0, 0):
            řádek += " " + podle_windows(čas, kdy)
        kandidáti.append("".join(r + "\r\n" for r in [řádek] + řádky).encode("cp1250"))
        kdy += timedelta(minutes=1)
    return kandidáti


def rozbal(zip_cesta, kam):
    with zipfile.ZipFile(zip_cesta) as z:
        z.extractall(kam)
    program = os.path.join(kam, "Dvojkar", "dvojkar.exe")
    if not os.path.isfile(program):
        raise Selhání(f"the zip has no Dvojkar/dvojkar.exe: {z.namelist()}")
    return os.path.dirname(program)


def vstup(obrazovka, wine, složka):
    """The window and real X input: arrows, Enter, a click and N."""
    hra = HraVeWine(obrazovka, wine, [os.path.join(složka, "dvojkar.exe")], složka)
    hra.počkej_na_okno()
    print("ok: the window Dvojkar with a client area of 422 x 217")
    hra.počkej_na_obraz("72 cards dealt face down, the highlight on (0, 0)",
                        lambda o: zkontroluj_desku(o, {(0, 0): (PURPUROVÁ, AZUROVÁ)}))
    hra.klávesa("Right")
    hra.počkej_na_obraz("Right moves the highlight to (0, 1)",
                        lambda o: zkontroluj_desku(o, {(0, 1): (PURPUROVÁ, AZUROVÁ)}))
    hra.klávesa("Return")
    hra.počkej_na_obraz("Enter turns (0, 1) up",
                        lambda o: zkontroluj_desku(o, {(0, 1): (PURPUROVÁ, ŽLUTÁ)}))
    hra.klik(3, 5)
    hra.počkej_na_obraz(
        "a click turns (3, 5) up as the second card",
        lambda o: zkontroluj_desku(o, {(0, 1): (MODRÁ, ŽLUTÁ), (3, 5): (PURPUROVÁ, ŽLUTÁ)})
        + zkontroluj_zprávu(o, {ČERVENÁ, MODRÁ}))
    hra.klávesa("n")
    hra.počkej_na_obraz("N deals a new game face down, the highlight back on (0, 0)",
                        lambda o: zkontroluj_desku(o, {(0, 0): (PURPUROVÁ, AZUROVÁ)}))
    hra.klávesa("Escape")
    hra.počkej_na_konec()
    print("ok: Esc ends the program with exit status 0")
    if os.path.exists(os.path.join(složka, SOUBOR)):
        raise Selhání("a history file was written although no game was finished")


def celá_hra(obrazovka, wine, složka):
    """A whole game of dvojkar.exe in `složka`, started there: the evaluation,
    and the block in the history file next to it."""
    hra = HraVeWine(obrazovka, wine, [os.path.join(složka, "dvojkar.exe")], složka)
    dohraj_a_zkontroluj(hra, wine, složka)


def dohraj_a_zkontroluj(hra, wine, historie_v):
    """The started game `hra` played to its end: the evaluation, the game's
    block alone in the history in `historie_v`, the next game dealt, Esc.
    Returns the game's attempts."""
    hra.počkej_na_okno()
    od = datetime.now()
    historie.dohraj(hra)
    vyhodnocení, _ = historie.počkej_na_vyhodnocení(hra, s_upozorněním=False)
    do = datetime.now()
    pokusy = hra.kliků // 2
    cesta = os.path.join(historie_v, SOUBOR)
    if not os.path.isfile(cesta):
        raise Selhání(f"no history file in {historie_v}: "
                      f"{os.listdir(historie_v) if os.path.isdir(historie_v) else 'no folder'}")
    bajty = historie.obsah(cesta)
    kandidáti = čekaný_blok(wine, od, do, pokusy)
    if bajty not in kandidáti:
        raise Selhání(f"the history holds {bajty!r}, expected one of {kandidáti!r}")
    print(f"ok: the history in {historie_v} holds the game's block byte for byte: "
          f"{bajty.splitlines()[0]!r}")
    historie.zavři_a_hraj_dál(hra, vyhodnocení, None)
    return pokusy


def počkej_na_název(obrazovka, proces, wine, název, čekání=60.0):
    """The id of the one visible window named `název`, once it is there;
    fails if `proces` ends first."""
    konec = time.monotonic() + čekání
    while True:
        if proces.poll() is not None:
            raise Selhání(f"the program exited with {proces.returncode} before a window "
                          f"{název!r} appeared: {wine.výstup(proces)}")
        nalezená = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                   f"^{re.escape(název)}$"], env=obrazovka.prostředí,
                                  capture_output=True, timeout=10).stdout.split()
        if nalezená:
            return nalezená[-1].decode()
        if time.monotonic() > konec:
            raise Selhání(f"no window {název!r} within {čekání} s")
        time.sleep(0.2)


def text_schránky(obrazovka, čekání=10.0):
    """The text put on the clipboard (a message box copied with Ctrl+C)."""
    konec = time.monotonic() + čekání
    while time.monotonic() < konec:
        text = schránka(obrazovka.displej)
        if text:
            return text.replace("\r\n", "\n")
        time.sleep(0.2)
    raise Selhání("Ctrl+C put nothing on the clipboard")


def schránka(displej, čekání=5.0):
    """The text of the X clipboard (CLIPBOARD as UTF8_STRING), which Wine
    keeps in step with the Windows clipboard; None if no one owns it."""
    from Xlib import X, display  # Debian's python3-xlib: run under /usr/bin/python3

    d = display.Display(displej)
    try:
        okno = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        clipboard, utf8 = d.intern_atom("CLIPBOARD"), d.intern_atom("UTF8_STRING")
        cíl = d.intern_atom("DVOJKAR_SCHRANKA")
        if d.get_selection_owner(clipboard) == X.NONE:
            return None
        okno.convert_selection(clipboard, utf8, cíl, X.CurrentTime)
        d.flush()
        konec = time.monotonic() + čekání
        while time.monotonic() < konec:
            while d.pending_events():
                událost = d.next_event()
                if událost.type == X.SelectionNotify:
                    if událost.property == X.NONE:
                        return None
                    hodnota = okno.get_full_property(cíl, X.AnyPropertyType)
                    return bytes(hodnota.value).decode("utf-8") if hodnota else None
            time.sleep(0.05)
        raise Selhání(f"no answer from the clipboard's owner within {čekání} s")
    finally:
        d.close()


def stohování(displej):
    """The root window's children, bottom to top."""
    from Xlib import display  # Debian's python3-xlib: run under /usr/bin/python3

    d = display.Display(displej)
    try:
        return [w.id for w in d.screen().root.query_tree().children]
    finally:
        d.close()


def název_okna(obrazovka, okno_id):
    return obrazovka.spusť("xdotool", "getwindowname", okno_id).rstrip("\n")


def adresář_místo_historie(obrazovka, wine, složka):
    """A directory where the history file should be: warned, the game goes on."""
    cesta = os.path.join(složka, SOUBOR)
    os.mkdir(cesta)
    hra = HraVeWine(obrazovka, wine, [os.path.join(složka, "dvojkar.exe")], složka)
    hra.počkej_na_okno()
    historie.dohraj(hra)
    vyhodnocení, upozornění = historie.počkej_na_vyhodnocení(hra, s_upozorněním=True)
    for okno_id in (vyhodnocení, upozornění):
        if název_okna(obrazovka, okno_id) != "Vyhodnocení":
            raise Selhání(f"window {okno_id} is titled {název_okna(obrazovka, okno_id)!r}")
    print("ok: the evaluation and a warning over it, both titled 'Vyhodnocení'")
    # With no window manager the X server stacks the windows as Wine has them.
    pořadí = stohování(obrazovka.displej)
    if pořadí.index(int(upozornění)) < pořadí.index(int(vyhodnocení)):
        raise Selhání("the warning is stacked below the evaluation")
    # Wine hands the keys to the Windows window with the focus, whichever of
    # its X windows X gives them to: with no focus given by the test, Ctrl+C
    # copies the warning's text only if the warning has the focus.
    hra.klávesa("ctrl+c")
    text = text_schránky(hra.obrazovka)
    print("ok: the warning is above the evaluation and has the keyboard focus")
    windows = "Z:" + cesta.replace("/", "\\")
    čekaný = f"Soubor historie „{windows}“ nelze otevřít: je to adresář."
    if čekaný not in text:
        raise Selhání(f"the warning reads {text!r}, expected it to hold {čekaný!r}")
    print(f"ok: the warning says: {čekaný}")
    historie.zavři_a_hraj_dál(hra, vyhodnocení, upozornění)
    if not os.path.isdir(cesta) or os.listdir(cesta):
        raise Selhání("the directory in the history file's place changed")
    print("ok: a directory named like the history: warned, the game goes on")


def měřítka(obrazovka, wine, složka):
    """The window at 150 % and 200 %, as Windows' display settings set them."""
    try:
        for dpi, velikost in ((144, (633, 326)), (192, (844, 434))):
            kód, výstup = wine.proveď("reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                                      "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
            if kód != 0:
                raise Selhání(f"the DPI setting could not be made ({kód}):\n{výstup}")
            wine.počkej_na_server(ČEKÁNÍ_NA_KONEC)
            hra = HraVeWine(obrazovka, wine, [os.path.join(složka, "dvojkar.exe")], složka)
            hra.počkej_na_okno(velikost)
            print(f"ok: at {dpi} dpi the client area is {velikost[0]} x {velikost[1]}")
            hra.klávesa("Escape")
            hra.počkej_na_konec()
    finally:
        wine.proveď("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                    "REG_DWORD", "/d", "96", "/f")


def zip_a_čeština(obrazovka, wine, složka, zip_cesta):
    """The zip's readme, and Qt's Czech translation beside the programs (the
    start-up's loading of it: app.spusteni_windows)."""
    with zipfile.ZipFile(zip_cesta) as z:
        info = z.getinfo("Dvojkar/ČTIMNE.txt")
        text = z.read(info)
    if not info.flag_bits & 0x800:
        raise Selhání("the readme's name is not flagged as UTF-8 in the zip")
    if not text.startswith(b"\xef\xbb\xbf") or text.count(b"\n") != text.count(b"\r\n"):
        raise Selhání("the readme is not UTF-8 with a byte order mark and CR LF lines")
    čtimne = text[3:].decode("utf-8")
    for co in ("dvojkar.exe", "dvojkar-vysledky.exe", "Dvojkar.historie.txt", "Dvojkar.hraci.txt",
               "nic se neinstaluje", "Dokumentech"):
        if co not in čtimne:
            raise Selhání(f"the readme does not mention {co!r}:\n{čtimne}")
    print("ok: ČTIMNE.txt in the zip: UTF-8 (flagged), CR LF, both programs, the history, "
          "that nothing is installed")
    debian = "/usr/share/qt6/translations/qtbase_cs.qm"
    with open(os.path.join(složka, "translations", "qtbase_cs.qm"), "rb") as f, \
            open(debian, "rb") as d:
        if f.read() != d.read():
            raise Selhání(f"translations/qtbase_cs.qm differs from {debian}")
    print(f"ok: translations/qtbase_cs.qm beside the programs is {debian}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not os.access(WINE, os.X_OK):
        print(f"SKIP: no {WINE}")
        return PŘESKOČENO
    zip_cesta = os.path.abspath(sys.argv[1])
    xvfb = obrazovka = wine = None
    try:
        xvfb, displej = spusť_xvfb()
        obrazovka = Obrazovka(displej)
        with tempfile.TemporaryDirectory(prefix="dvojkar-wine-") as kořen:
            wine = Wine(displej, kořen)
            wine.připrav()
            for případ in (vstup, celá_hra, adresář_místo_historie, měřítka, zip_a_čeština):
                print(f"== {případ.__name__}")
                složka = rozbal(zip_cesta, os.path.join(kořen, případ.__name__))
                try:
                    if případ is zip_a_čeština:
                        případ(obrazovka, wine, složka, zip_cesta)
                    else:
                        případ(obrazovka, wine, složka)
                finally:
                    # The game's process is the Wine loader; what it left
                    # running in the prefix goes with the next case's wait.
                    for proces in wine.procesy:
                        if proces.poll() is None:
                            os.killpg(proces.pid, signal.SIGKILL)
                wine.počkej_na_server(ČEKÁNÍ_NA_KONEC)
            wine.ukonči()
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e, obrazovka, "wine")
    finally:
        if wine:
            wine.ukonči()
        zastav(xvfb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
