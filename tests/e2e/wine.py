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

import os
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora.hra import (SOUBOR, bez_historie, dohraj, počkej_na_vyhodnocení,  # noqa: E402
                         první_tahy, rozdáno, zavři_a_hraj_dál)
from podpora.procesy import PŘESKOČENO, Selhání, argumenty, zabij_skupinu  # noqa: E402
from podpora.wine import (ČEKÁNÍ_NA_KONEC, WINE, HraVeWine, Wine,  # noqa: E402
                          dohraj_a_zkontroluj)
from podpora.x11 import na_xvfb  # noqa: E402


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
    první_tahy(hra)
    hra.klávesa("n")
    hra.počkej_na_obraz("N deals a new game face down, the highlight back on (0, 0)", rozdáno)
    bez_historie(hra, složka)


def celá_hra(obrazovka, wine, složka):
    """A whole game of dvojkar.exe in `složka`, started there: the evaluation,
    and the block in the history file next to it."""
    hra = HraVeWine(obrazovka, wine, [os.path.join(složka, "dvojkar.exe")], složka)
    dohraj_a_zkontroluj(hra, wine, složka)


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
    dohraj(hra)
    vyhodnocení, upozornění = počkej_na_vyhodnocení(hra, s_upozorněním=True)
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
    zavři_a_hraj_dál(hra, vyhodnocení, upozornění)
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


def případy(obrazovka, kořen, zip_cesta):
    wine = Wine(obrazovka.displej, kořen)
    try:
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
                        zabij_skupinu(proces)
            wine.počkej_na_server(ČEKÁNÍ_NA_KONEC)
    finally:
        wine.ukonči()


def main():
    zip_cesta = os.path.abspath(argumenty(1, __doc__)[0])
    if not os.access(WINE, os.X_OK):
        print(f"SKIP: no {WINE}")
        return PŘESKOČENO
    return na_xvfb("wine", lambda obrazovka, kořen: případy(obrazovka, kořen, zip_cesta),
                   "dvojkar-wine-")


if __name__ == "__main__":
    sys.exit(main())
