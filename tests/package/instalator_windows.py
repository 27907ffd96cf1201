#!/usr/bin/env python3
"""The Windows installer under Wine, on a private Xvfb, each kind of
installation in a fresh prefix of its own, reused across its steps.

For all users of the computer:

  * an older version, /S /AllUsers: its files in Program Files\\Dvojkar, the
    shortcuts in the common Start menu (none in the user's), the apps list
    entry in HKLM (none in HKCU);
  * a whole game started from the common shortcut as the Start menu starts
    it: the history lands in that account's Documents\\Dvojkar (made by the
    start step); a names file is put beside it;
  * the newer installer (/S, the kind chosen as before): one apps list entry
    with the new version, the new version's files alone (the older's extra
    file gone, its LICENSE.txt replaced), the history and the names file byte
    for byte as they were;
  * the installer again while a game runs: status 2, nothing changed;
  * a second account (another profile folder, Jiří): a game from the same
    common shortcut writes the history into Jiří's Documents\\Dvojkar, and
    the viewer started from the program folder shows that history: exported
    from it as CSV (Ctrl+E, Enter in the save dialog), the file lands next to
    it and holds Jiří's game;
  * the uninstaller (/S) removes every file, folder, shortcut and registry
    entry the installers made; every history and names file stays.

Only for the current user: /S /CurrentUser installs into
%LOCALAPPDATA%\\Programs\\Dvojkar with the shortcuts in the user's Start menu
and the entry in HKCU (none in HKLM); with an installation for all users
beside it, its uninstaller removes it alone, and the other's removes the rest.

Without Wine the test is skipped (exit status 77). Every Wine process of a
prefix is ended at the end, every wait is bounded.

Usage: instalator_windows.py SETUP.exe ZIP VERSION OLDER-SETUP.exe
"""

import csv
import io
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from podpora import wine as w  # noqa: E402
from podpora.procesy import PŘESKOČENO, Selhání, argumenty  # noqa: E402
from podpora.x11 import na_xvfb  # noqa: E402

KLÍČ = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Dvojkar"
ČEKÁNÍ_NA_INSTALACI = 180.0
STARŠÍ = "0.9.0"
PROGRAMY_ZÁSTUPCŮ = {"Dvojkar.lnk": "dvojkar.exe", "Dvojkar – výsledky.lnk": "dvojkar-vysledky.exe"}
NABÍDKA = os.path.join("Microsoft", "Windows", "Start Menu", "Programs")
# The files the installer adds to those of the zip, and the zip's own.
JEN_INSTALACE = {"odinstalovat.exe", "spoustec.exe"}
JEN_ZIP = {"ČTIMNE.txt"}
JMÉNA = "# Kdo sedí u stolu\r\n2026-03-01 1 Petr\r\n".encode("utf-8")
DRUHÝ = "Jiří"


def soubory(kořen):
    """Every file and folder under `kořen`, relative, as a set."""
    výsledek = set()
    for složka, podsložky, jména in os.walk(kořen):
        for jméno in podsložky + jména:
            výsledek.add(os.path.relpath(os.path.join(složka, jméno), kořen))
    return výsledek


def obsahy(kořen):
    """Every file under `kořen` with its bytes."""
    výsledek = {}
    for složka, _, jména in os.walk(kořen):
        for jméno in jména:
            cesta = os.path.join(složka, jméno)
            with open(cesta, "rb") as f:
                výsledek[os.path.relpath(cesta, kořen)] = f.read()
    return výsledek


def spusť_a_počkej(wine, příkaz, co, stav=0):
    """Runs a Windows program and waits until it and all it started are done
    (an NSIS uninstaller goes on in a copy of itself); its exit status must
    be `stav`."""
    proces = wine.spusť([w.WINE, *příkaz])
    try:
        proces.wait(timeout=ČEKÁNÍ_NA_INSTALACI)
    except subprocess.TimeoutExpired:
        raise Selhání(f"{co} still running after {ČEKÁNÍ_NA_INSTALACI} s")
    if proces.returncode != stav:
        raise Selhání(f"{co} ended with {proces.returncode}, expected {stav}: "
                      f"{wine.výstup(proces)}")
    if stav == 0:
        wine.počkej_na_server(ČEKÁNÍ_NA_INSTALACI)


def čti_zástupce(cesta):
    """The target, arguments, working folder and icon of a Windows shortcut
    (.lnk, the Shell Link format), as a dict."""
    with open(cesta, "rb") as f:
        data = f.read()
    if data[:4] != b"\x4c\x00\x00\x00":
        raise Selhání(f"{cesta} is not a shortcut")
    příznaky = int.from_bytes(data[0x14:0x18], "little")
    i = 0x4C
    if příznaky & 0x01:  # HasLinkTargetIDList
        i += 2 + int.from_bytes(data[i:i + 2], "little")
    texty = {"target": None}
    if příznaky & 0x02:  # HasLinkInfo
        info = data[i:i + int.from_bytes(data[i:i + 4], "little")]
        hlavička = int.from_bytes(info[4:8], "little")
        if hlavička >= 0x24:  # LocalBasePathOffsetUnicode
            od = int.from_bytes(info[0x1C:0x20], "little")
            konec = od
            while info[konec:konec + 2] != b"\0\0":
                konec += 2
            texty["target"] = info[od:konec].decode("utf-16-le")
        else:
            od = int.from_bytes(info[0x10:0x14], "little")
            texty["target"] = info[od:info.index(b"\0", od)].decode("cp1252")
        i += len(info)
    unicode = příznaky & 0x80
    for bit, název in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"),
                       (0x40, "icon")):
        if příznaky & bit:
            n = int.from_bytes(data[i:i + 2], "little")
            šířka = 2 if unicode else 1
            # Wine counts the terminating NUL as well.
            texty[název] = data[i + 2:i + 2 + n * šířka].decode(
                "utf-16-le" if unicode else "cp1252").rstrip("\0")
            i += 2 + n * šířka
    return texty


def windows_cesta(c, cesta):
    return "C:\\" + os.path.relpath(cesta, c).replace("/", "\\")


def hodnoty_klíče(wine, kořen):
    kód, výstup = wine.proveď("reg", "query", f"{kořen}\\{KLÍČ}")
    if kód != 0:
        return None
    return dict(re.findall(r"^\s+(\w+)\s+REG_\w+\s+(.*?)\r?$", výstup, re.M))


def ze_zipu(zip_cesta):
    with zipfile.ZipFile(zip_cesta) as z:
        return {os.path.normpath(os.path.relpath(n, "Dvojkar")): z.read(n) for n in z.namelist()
                if not n.endswith("/")}


def zkontroluj_instalaci(wine, c, kam, čekané_soubory, verze, kořen_klíče, nabídka, jiná_nabídka):
    """The files in `kam`, the apps list entry in `kořen_klíče` alone, the
    shortcuts in `nabídka` alone, each starting its program through the start
    step."""
    nainstalováno = obsahy(kam) if os.path.isdir(kam) else {}
    if set(nainstalováno) != set(čekané_soubory) | JEN_INSTALACE:
        raise Selhání(f"{kam} holds {sorted(nainstalováno)}, expected "
                      f"{sorted(set(čekané_soubory) | JEN_INSTALACE)}")
    jiné = [n for n, obsah in čekané_soubory.items() if nainstalováno[n] != obsah]
    if jiné:
        raise Selhání(f"files in {kam} differ from those of version {verze}: {jiné}")
    print(f"ok: {len(nainstalováno)} files of version {verze} in {windows_cesta(c, kam)}")

    w_kam = windows_cesta(c, kam)
    čekané = {"DisplayName": "Dvojkar", "DisplayVersion": verze,
              "Publisher": "The Dvojkar developers", "InstallLocation": w_kam,
              "UninstallString": f'"{w_kam}\\odinstalovat.exe"',
              "DisplayIcon": f"{w_kam}\\dvojkar.exe,0"}
    jiný_kořen = "HKCU" if kořen_klíče == "HKLM" else "HKLM"
    hodnoty = hodnoty_klíče(wine, kořen_klíče)
    if hodnoty is None or any(hodnoty.get(k) != v for k, v in čekané.items()):
        raise Selhání(f"the apps list entry {kořen_klíče}\\{KLÍČ} holds {hodnoty}, "
                      f"expected {čekané}")
    if hodnoty_klíče(wine, jiný_kořen) is not None:
        raise Selhání(f"an apps list entry in {jiný_kořen} too")
    print(f"ok: one apps list entry, in {kořen_klíče}: Dvojkar {verze}")

    for jméno, program in PROGRAMY_ZÁSTUPCŮ.items():
        if os.path.exists(os.path.join(jiná_nabídka, jméno)):
            raise Selhání(f"a shortcut {jméno} in {windows_cesta(c, jiná_nabídka)} too")
        cesta = os.path.join(nabídka, jméno)
        if not os.path.isfile(cesta):
            raise Selhání(f"no shortcut {jméno} in {windows_cesta(c, nabídka)}")
        z = čti_zástupce(cesta)
        čekaný = {"target": f"{w_kam}\\spoustec.exe", "arguments": program,
                  "icon": f"{w_kam}\\{program}"}
        if any(z.get(k) != v for k, v in čekaný.items()):
            raise Selhání(f"the shortcut {jméno} is {z}, expected {čekaný}")
    print(f"ok: the shortcuts in {windows_cesta(c, nabídka)} start both programs through "
          "spoustec.exe")


def hra_zástupcem(obrazovka, wine, zástupce):
    """The game started as the Start menu starts the shortcut: its target
    with its arguments, in its working folder."""
    z = čti_zástupce(zástupce)
    return w.HraVeWine(obrazovka, wine, [z["target"], z["arguments"]],
                       wine.linuxová_cesta(z["folder"]))


def celá_hra_zástupcem(obrazovka, wine, zástupce, dokumenty):
    """A whole game from the shortcut; its block alone in `dokumenty`'s
    history. Returns the attempts."""
    hra = hra_zástupcem(obrazovka, wine, zástupce)
    return w.dohraj_a_zkontroluj(hra, wine, dokumenty)


def při_běžící_hře(obrazovka, wine, instalátor, c, kam, verze):
    """The installer while the game runs: status 2 and the folder as it was."""
    předtím = obsahy(kam)
    hra = hra_zástupcem(obrazovka, wine, os.path.join(c, "ProgramData", NABÍDKA, "Dvojkar.lnk"))
    hra.počkej_na_okno()
    spusť_a_počkej(wine, [instalátor, "/S"], "the installer over the running game", stav=2)
    if obsahy(kam) != předtím:
        raise Selhání("the installer over the running game changed the program folder")
    if (hodnoty_klíče(wine, "HKLM") or {}).get("DisplayVersion") != verze:
        raise Selhání("the installer over the running game changed the apps list entry")
    print("ok: over the running game the installer ends with status 2 and changes nothing")
    hra.klávesa("Escape")
    hra.počkej_na_konec()
    wine.počkej_na_server(ČEKÁNÍ_NA_INSTALACI)


def prohlížeč_ze_složky(obrazovka, wine, kam, dokumenty, pokusy):
    """The viewer started in its program folder (as a double click in Explorer
    starts it) shows this account's history: exported as CSV with Ctrl+E and
    Enter, the file lands next to the history with its one game."""
    proces = wine.spusť([w.WINE, windows_cesta(wine.c, kam) + "\\dvojkar-vysledky.exe"], cwd=kam)
    okno = w.počkej_na_název(obrazovka, proces, wine,
                             "Dvojkar.historie.txt – Dvojkar – výsledky")
    csv_cesta = os.path.join(dokumenty, "Dvojkar.historie.csv")
    obrazovka.spusť("xdotool", "windowfocus", "--sync", okno)
    obrazovka.spusť("xdotool", "key", "--clearmodifiers", "ctrl+e")
    dialog = w.počkej_na_název(obrazovka, proces, wine, "Exportovat CSV")
    obrazovka.spusť("xdotool", "windowfocus", "--sync", dialog)
    obrazovka.spusť("xdotool", "key", "--clearmodifiers", "Return")
    konec = time.monotonic() + 30
    while not os.path.isfile(csv_cesta):
        if time.monotonic() > konec:
            raise Selhání(f"no {csv_cesta} within 30 s: {os.listdir(dokumenty)}")
        time.sleep(0.2)
    # Written to a temporary file and renamed (QSaveFile): whole once there.
    with open(csv_cesta, encoding="utf-8-sig", newline="") as f:
        řádky = list(csv.DictReader(io.StringIO(f.read())))
    hráči = [r for r in řádky if r.get("hráč") not in ("Celkem", "celkem")]
    if len({r["hra"] for r in řádky}) != 1 or not hráči or int(hráči[0]["pokusy"]) != pokusy:
        raise Selhání(f"the viewer's export holds {řádky}, expected one game of {pokusy} "
                      "attempts")
    print(f"ok: the viewer from the program folder shows {windows_cesta(wine.c, dokumenty)}"
          f"\\Dvojkar.historie.txt: its export holds the one game of {pokusy} attempts")

    os.killpg(proces.pid, signal.SIGKILL)
    proces.wait()
    wine.počkej_na_server(ČEKÁNÍ_NA_INSTALACI)


def odinstaluj(wine, c, kam, předtím, zůstane):
    spusť_a_počkej(wine, [windows_cesta(c, os.path.join(kam, "odinstalovat.exe")), "/S"],
                   "the uninstaller")
    # The uninstaller runs from a copy of itself in the temporary folder,
    # which it leaves to be deleted at the next restart, as NSIS does on
    # Windows. Wine's restart deletes the copy; the folder it was in, empty
    # by then, Wine leaves (Windows removes it), so only that one may stay.
    wine.wineboot("--restart", ČEKÁNÍ_NA_INSTALACI)
    potom = soubory(c)
    zbylo = {z for z in potom - předtím - zůstane
             if not (re.fullmatch(r"users/[^/]+/Temp/~nsu\d*\.tmp", z)
                     and not os.listdir(os.path.join(c, z)))}
    zmizelo = předtím - potom
    if zbylo or zmizelo:
        raise Selhání(f"after uninstalling, left behind: {sorted(zbylo)}; gone: {sorted(zmizelo)}")
    for kořen in ("HKLM", "HKCU"):
        if hodnoty_klíče(wine, kořen) is not None:
            raise Selhání(f"the apps list entry {kořen}\\{KLÍČ} is still there")
    print("ok: the uninstaller removed everything the installers made; what stays: "
          f"{sorted(zůstane)}")


def pro_všechny(obrazovka, wine, instalátor, zip_cesta, verze, starší):
    c = wine.c
    kam = os.path.join(c, "Program Files", "Dvojkar")
    společná = os.path.join(c, "ProgramData", NABÍDKA)
    jiří = wine.jako(DRUHÝ)
    # The second account's profile, made before the installers run, as
    # Windows makes it at the account's first logon (Wine's file dialogs need
    # its Desktop and the rest).
    jiří.wineboot("-u", ČEKÁNÍ_NA_INSTALACI, f" as {DRUHÝ}")
    profil_účtu(c, DRUHÝ)
    uživatel = profil_účtu(c, wine.prostředí["USER"])
    vlastní = os.path.join(uživatel, "AppData", "Roaming", NABÍDKA)
    předtím = soubory(c)

    nové = {n: o for n, o in ze_zipu(zip_cesta).items() if n not in JEN_ZIP}
    staré = dict(nové, **{"LICENSE.txt": b"Dvojkar 0.9.0\r\n",
                          "stary-soubor.txt": "Soubor starší verze.\r\n".encode("utf-8")})
    print("== an older version for all users")
    spusť_a_počkej(wine, [starší, "/S", "/AllUsers"], "the older installer")
    zkontroluj_instalaci(wine, c, kam, staré, STARŠÍ, "HKLM", společná, vlastní)

    print("== a game from the common shortcut")
    dokumenty = os.path.join(uživatel, "Documents", "Dvojkar")
    celá_hra_zástupcem(obrazovka, wine, os.path.join(společná, "Dvojkar.lnk"), dokumenty)
    with open(os.path.join(dokumenty, "Dvojkar.hraci.txt"), "wb") as f:
        f.write(JMÉNA)
    hráčů = obsahy(dokumenty)

    def beze_změny(co):
        """The history and the names file of the first account as they were."""
        if obsahy(dokumenty) != hráčů:
            raise Selhání(f"{co} changed {dokumenty}: {sorted(obsahy(dokumenty))}")

    print("== the newer version over the older one")
    spusť_a_počkej(wine, [instalátor, "/S"], "the installer")
    zkontroluj_instalaci(wine, c, kam, nové, verze, "HKLM", společná, vlastní)
    beze_změny("the upgrade")
    print(f"ok: the history and the names file in {windows_cesta(c, dokumenty)} are byte for "
          "byte as they were")

    print("== the installer again while the game runs")
    při_běžící_hře(obrazovka, wine, instalátor, c, kam, verze)

    print(f"== the account {DRUHÝ}: a game from the common shortcut, the viewer")
    jiří_dokumenty = os.path.join(c, "users", DRUHÝ, "Documents", "Dvojkar")
    pokusy = celá_hra_zástupcem(obrazovka, jiří, os.path.join(společná, "Dvojkar.lnk"),
                                jiří_dokumenty)
    beze_změny(f"{DRUHÝ}'s game")
    print(f"ok: {DRUHÝ}'s game is in {windows_cesta(c, jiří_dokumenty)}, the other account's "
          "history is as it was")
    prohlížeč_ze_složky(obrazovka, jiří, kam, jiří_dokumenty, pokusy)

    print("== the uninstaller")
    zůstane = set()
    for d in (dokumenty, jiří_dokumenty):
        zůstane |= {os.path.relpath(d, c)} | {os.path.relpath(os.path.join(d, s), c)
                                               for s in os.listdir(d)}
    odinstaluj(wine, c, kam, předtím, zůstane)
    beze_změny("the uninstaller")


def jen_pro_mě(obrazovka, wine, instalátor, zip_cesta, verze):
    c = wine.c
    předtím = soubory(c)
    uživatel = profil_účtu(c, wine.prostředí["USER"])
    kam = os.path.join(uživatel, "AppData", "Local", "Programs", "Dvojkar")
    nové = {n: o for n, o in ze_zipu(zip_cesta).items() if n not in JEN_ZIP}
    spusť_a_počkej(wine, [instalátor, "/S", "/CurrentUser"], "the installer")
    zkontroluj_instalaci(wine, c, kam, nové, verze, "HKCU",
                         os.path.join(uživatel, "AppData", "Roaming", NABÍDKA),
                         os.path.join(c, "ProgramData", NABÍDKA))

    # Both kinds on one computer: the uninstaller of each removes its own.
    spusť_a_počkej(wine, [instalátor, "/S", "/AllUsers"], "the installer for all users")
    pro_všechny_kam = os.path.join(c, "Program Files", "Dvojkar")
    předtím_všichni = obsahy(pro_všechny_kam)
    spusť_a_počkej(wine, [windows_cesta(c, os.path.join(kam, "odinstalovat.exe")), "/S"],
                   "the uninstaller of the installation only for me")
    if hodnoty_klíče(wine, "HKCU") is not None or os.path.exists(kam):
        raise Selhání("the uninstaller of the installation only for me left its entry or folder")
    if (hodnoty_klíče(wine, "HKLM") or {}).get("DisplayVersion") != verze \
            or obsahy(pro_všechny_kam) != předtím_všichni \
            or not os.path.isfile(os.path.join(c, "ProgramData", NABÍDKA, "Dvojkar.lnk")):
        raise Selhání("the uninstaller of the installation only for me touched the one for all "
                      "users")
    print("ok: beside an installation for all users, the one only for me is removed alone")
    # %LOCALAPPDATA%\Programs is Windows' own folder of the user's programs
    # (FOLDERID_UserProgramFiles): made here, it stays, as on Windows.
    odinstaluj(wine, c, pro_všechny_kam, předtím, {os.path.relpath(os.path.dirname(kam), c)})


def profil_účtu(c, jméno):
    cesta = os.path.join(c, "users", jméno)
    if not os.path.isdir(cesta):
        raise Selhání(f"no profile folder {cesta}: {os.listdir(os.path.join(c, 'users'))}")
    return cesta


def main():
    instalátor, zip_cesta, verze, starší = argumenty(4, __doc__)
    instalátor, zip_cesta, starší = map(os.path.abspath, (instalátor, zip_cesta, starší))
    if not os.access(w.WINE, os.X_OK):
        print(f"SKIP: no {w.WINE}")
        return PŘESKOČENO

    def scénáře(obrazovka):
        for scénář in (pro_všechny, jen_pro_mě):
            print(f"=== {scénář.__name__}")
            začátek = time.monotonic()
            with tempfile.TemporaryDirectory(prefix="dvojkar-instalace-") as kořen:
                wine = w.Wine(obrazovka.displej, kořen)
                try:
                    wine.připrav()
                    if scénář is pro_všechny:
                        scénář(obrazovka, wine, instalátor, zip_cesta, verze, starší)
                    else:
                        scénář(obrazovka, wine, instalátor, zip_cesta, verze)
                finally:
                    wine.ukonči()
            print(f"ok: {scénář.__name__} in {time.monotonic() - začátek:.1f} s")

    return na_xvfb("instalator_windows", scénáře)


if __name__ == "__main__":
    sys.exit(main())
