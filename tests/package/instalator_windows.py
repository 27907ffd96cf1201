#!/usr/bin/env python3
"""The Windows installer under Wine, on a private Xvfb, in a fresh prefix:

  * /S installs silently into Program Files\\Dvojkar: the files of the zip's
    folder and the uninstaller, a Start-menu shortcut, Documents\\Dvojkar, and
    the entry of the list of installed apps with the version and publisher;
  * the game started through the shortcut (as the Start menu does) runs in
    Documents\\Dvojkar: a whole game leaves its history there; the results
    viewer's shortcut opens that history;
  * the uninstaller (/S) removes every file, folder, shortcut and registry
    entry the installer made: the prefix's drive C holds what it held before
    plus the player's history file, nothing else.

Without Wine the test is skipped (exit status 77). Every Wine process of the
prefix is ended at the end, every wait is bounded.

Usage: instalator_windows.py SETUP.exe ZIP VERSION
"""

import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import wine as w  # noqa: E402
from smoke import (Obrazovka, SELHÁNÍ_BĚHU, Selhání, ohlaš_selhání, spusť_xvfb,
                   zastav)  # noqa: E402

KLÍČ = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dvojkar"
ČEKÁNÍ_NA_INSTALACI = 180.0


def soubory(kořen):
    """Every file and folder under `kořen`, relative, as a set."""
    výsledek = set()
    for složka, podsložky, jména in os.walk(kořen):
        for jméno in podsložky + jména:
            výsledek.add(os.path.relpath(os.path.join(složka, jméno), kořen))
    return výsledek


def spusť_a_počkej(wine, příkaz, co):
    """Runs a Windows program and waits until it and all it started are done
    (an NSIS uninstaller goes on in a copy of itself)."""
    proces = wine.spusť([w.WINE, *příkaz])
    try:
        proces.wait(timeout=ČEKÁNÍ_NA_INSTALACI)
    except Exception:
        raise Selhání(f"{co} still running after {ČEKÁNÍ_NA_INSTALACI} s")
    if proces.returncode != 0:
        raise Selhání(f"{co} failed ({proces.returncode}): {wine.výstup(proces)}")
    wine.počkej_na_server(ČEKÁNÍ_NA_INSTALACI)


def čti_zástupce(cesta):
    """The target, working folder and icon of a Windows shortcut (.lnk, the
    Shell Link format): (target, folder, icon)."""
    with open(cesta, "rb") as f:
        data = f.read()
    if data[:4] != b"\x4c\x00\x00\x00":
        raise Selhání(f"{cesta} is not a shortcut")
    příznaky = int.from_bytes(data[0x14:0x18], "little")
    i = 0x4C
    if příznaky & 0x01:  # HasLinkTargetIDList
        i += 2 + int.from_bytes(data[i:i + 2], "little")
    cíl = None
    if příznaky & 0x02:  # HasLinkInfo
        info = data[i:i + int.from_bytes(data[i:i + 4], "little")]
        hlavička = int.from_bytes(info[4:8], "little")
        if hlavička >= 0x24:  # LocalBasePathOffsetUnicode
            od = int.from_bytes(info[0x1C:0x20], "little")
            konec = od
            while info[konec:konec + 2] != b"\0\0":
                konec += 2
            cíl = info[od:konec].decode("utf-16-le")
        else:
            od = int.from_bytes(info[0x10:0x14], "little")
            cíl = info[od:info.index(b"\0", od)].decode("mbcs" if os.name == "nt" else "cp1252")
        i += len(info)
    unicode = příznaky & 0x80
    texty = {}
    for bit, název in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"),
                       (0x40, "icon")):
        if příznaky & bit:
            n = int.from_bytes(data[i:i + 2], "little")
            šířka = 2 if unicode else 1
            texty[název] = data[i + 2:i + 2 + n * šířka].decode("utf-16-le" if unicode
                                                                 else "cp1252")
            # Wine counts the terminating NUL as well.
            texty[název] = texty[název].rstrip("\0")
            i += 2 + n * šířka
    return cíl, texty.get("folder"), texty.get("icon")


def prohlížeč(obrazovka, wine, uživatel, dokumenty, windows_dokumenty):
    """The results viewer's shortcut, and the viewer started as it starts
    it: its window opens on the history of the game just played."""
    zástupce = os.path.join(uživatel, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Dvojkar – výsledky.lnk")
    if not os.path.isfile(zástupce):
        raise Selhání("no Start-menu shortcut 'Dvojkar – výsledky.lnk': "
                      f"{os.listdir(os.path.dirname(zástupce))}")
    cíl, složka, ikona = čti_zástupce(zástupce)
    if (cíl, složka) != (r"C:\Program Files\Dvojkar\dvojkar-vysledky.exe", windows_dokumenty):
        raise Selhání(f"the viewer's shortcut starts {cíl!r} in {složka!r}")
    proces = wine.spusť([w.WINE, cíl], cwd=dokumenty)
    název = "Dvojkar.historie.txt – Dvojkar – výsledky"
    konec = time.monotonic() + 60
    while True:
        if proces.poll() is not None:
            raise Selhání(f"the viewer exited with {proces.returncode}: {wine.výstup(proces)}")
        nalezená = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{název}$"],
                                  env=obrazovka.prostředí, capture_output=True,
                                  timeout=10).stdout.split()
        if nalezená:
            break
        if time.monotonic() > konec:
            raise Selhání(f"no window {název!r} within 60 s")
        time.sleep(0.2)
    print(f"ok: the viewer's shortcut starts {cíl} in {složka}; its window {název!r} opens")
    os.killpg(proces.pid, signal.SIGKILL)
    proces.wait()
    wine.počkej_na_server(ČEKÁNÍ_NA_INSTALACI)


def hodnoty_klíče(wine):
    kód, výstup = wine.proveď("reg", "query", KLÍČ)
    if kód != 0:
        return None
    return dict(re.findall(r"^\s+(\w+)\s+REG_\w+\s+(.*?)\r?$", výstup, re.M))


def zkoušej(obrazovka, wine, instalátor, zip_cesta, verze):
    c = os.path.join(wine.prefix, "drive_c")
    předtím = soubory(c)
    spusť_a_počkej(wine, [instalátor, "/S"], "the installer")

    cíl = os.path.join(c, "Program Files", "Dvojkar")
    with zipfile.ZipFile(zip_cesta) as z:
        ze_zipu = {os.path.normpath(os.path.relpath(n, "Dvojkar")) for n in z.namelist()
                   if n.rstrip("/") != "Dvojkar"}
    nainstalováno = soubory(cíl) if os.path.isdir(cíl) else set()
    if nainstalováno != ze_zipu | {"odinstalovat.exe"}:
        raise Selhání(f"Program Files\\Dvojkar holds {sorted(nainstalováno)}, expected the zip's "
                      f"files and odinstalovat.exe: {sorted(ze_zipu)}")
    print(f"ok: /S installed {len(nainstalováno)} files and folders into Program Files\\Dvojkar")

    uživatelé = [u for u in glob.glob(os.path.join(c, "users", "*")) if
                 os.path.basename(u) != "Public"]
    if len(uživatelé) != 1:
        raise Selhání(f"expected one user folder in the prefix: {uživatelé}")
    uživatel = uživatelé[0]
    zástupce = os.path.join(uživatel, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Dvojkar.lnk")
    dokumenty = os.path.join(uživatel, "Documents", "Dvojkar")
    if not os.path.isfile(zástupce):
        raise Selhání("no Start-menu shortcut Dvojkar.lnk")
    if not os.path.isdir(dokumenty) or os.listdir(dokumenty):
        raise Selhání("no empty Documents\\Dvojkar")
    hodnoty = hodnoty_klíče(wine)
    čekané = {"DisplayName": "Dvojkar", "DisplayVersion": verze,
              "Publisher": "The Dvojkar developers",
              "UninstallString": r'"C:\Program Files\Dvojkar\odinstalovat.exe"',
              "DisplayIcon": r"C:\Program Files\Dvojkar\dvojkar.exe,0"}
    if hodnoty is None or any(hodnoty.get(k) != v for k, v in čekané.items()):
        raise Selhání(f"the apps list entry {KLÍČ} holds {hodnoty}, expected {čekané}")
    print(f"ok: the Start-menu shortcut, Documents\\Dvojkar and the apps list entry "
          f"(Dvojkar {verze}, The Dvojkar developers)")

    # The shortcut as the Start menu opens it: its target, started in its
    # working folder.
    cíl, složka, ikona = čti_zástupce(zástupce)
    windows_dokumenty = "C:\\" + os.path.relpath(dokumenty, c).replace("/", "\\")
    if (cíl, složka, ikona) != (r"C:\Program Files\Dvojkar\dvojkar.exe", windows_dokumenty,
                                r"C:\Program Files\Dvojkar\dvojkar.exe"):
        raise Selhání(f"the shortcut starts {cíl!r} in {složka!r} with the icon {ikona!r}")
    print(f"ok: the shortcut starts {cíl} in {složka}")
    w.celá_hra(obrazovka, wine, dokumenty, příkaz=[cíl])

    prohlížeč(obrazovka, wine, uživatel, dokumenty, windows_dokumenty)

    spusť_a_počkej(wine, [r"C:\Program Files\Dvojkar\odinstalovat.exe", "/S"], "the uninstaller")
    # The uninstaller runs from a copy of itself in the temporary folder,
    # which it leaves to be deleted at the next restart, as NSIS does on
    # Windows. Wine's restart deletes the copy; the folder it was in, empty
    # by then, Wine leaves (Windows removes it), so only that one may stay.
    kód, výstup = wine.proveď("wineboot", "--restart", timeout=ČEKÁNÍ_NA_INSTALACI)
    if kód != 0:
        raise Selhání(f"wineboot --restart failed ({kód}): {výstup}")
    wine.počkej_na_server(ČEKÁNÍ_NA_INSTALACI)
    potom = soubory(c)
    historie_soubor = os.path.relpath(os.path.join(dokumenty, w.SOUBOR), c)
    zbylo = {z for z in potom - předtím - {historie_soubor, os.path.relpath(dokumenty, c)}
             if not (re.fullmatch(r"users/[^/]+/Temp/~nsu\d*\.tmp", z)
                     and not os.listdir(os.path.join(c, z)))}
    zmizelo = předtím - potom
    if zbylo or zmizelo:
        raise Selhání(f"after uninstalling, left behind: {sorted(zbylo)}; gone: {sorted(zmizelo)}")
    if hodnoty_klíče(wine) is not None:
        raise Selhání(f"the apps list entry {KLÍČ} is still there")
    print("ok: the uninstaller removed everything it installed; the history stays")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    if not os.access(w.WINE, os.X_OK):
        print(f"SKIP: no {w.WINE}")
        return w.PŘESKOČENO
    instalátor, zip_cesta, verze = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), \
        sys.argv[3]
    xvfb = obrazovka = wine = None
    try:
        xvfb, displej = spusť_xvfb()
        obrazovka = Obrazovka(displej)
        with tempfile.TemporaryDirectory(prefix="dvojkar-instalace-") as kořen:
            wine = w.Wine(displej, kořen)
            wine.připrav()
            zkoušej(obrazovka, wine, instalátor, zip_cesta, verze)
            wine.ukonči()
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e, obrazovka, "instalator_windows")
    finally:
        if wine:
            wine.ukonči()
        zastav(xvfb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
