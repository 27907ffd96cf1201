#!/usr/bin/env python3
"""The real dvojkar binary when its window cannot be opened.

With no display to reach (DISPLAY unset, naming a server that is not running,
or garbage, and Wayland asked for with no compositor) the program must end by
itself with exit status 1 and one line of its own on standard error, not with
an abort.

With a display there but no platform plugin to use it (a platform Qt does not
have, beside a private Xvfb; Wayland asked for beside a listening compositor
socket while Qt's Wayland plugins are missing, as on a system without
qt6-wayland), the fault is not the display: Qt's own messages must come out as
they are, with exit status 1, and no word of a missing display.

The missing Wayland plugins are made in a private mount namespace (unshare -m),
over the installed plugin directory; where no mount namespace can be made, that
case alone is not run and the script ends with status 77 (skipped) after the
others pass.

Usage: bez_displeje.py PATH/TO/dvojkar
"""

import glob
import os
import shutil
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from podpora.procesy import PŘESKOČENO, argumenty, zastav  # noqa: E402
from podpora.x11 import spusť_xvfb  # noqa: E402

ŽÁDNÝ_DISPLEJ = "grafický displej není k dispozici"
ŽÁDNÝ_PLUGIN = "no Qt platform plugin could be initialized"
PLUGINY = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms"


def mrtvý_displej():
    """A display number no X server has here (no socket, no lock file)."""
    for n in range(61000, 62000):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free display number")


def spusť(příkaz, env, adresář):
    """Runs the program to its end; returns (exit status, stderr) or None."""
    try:
        v = subprocess.run(příkaz, cwd=adresář, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=30)
    except subprocess.TimeoutExpired:
        return None
    return v.returncode, v.stdout, v.stderr.decode(errors="replace")


def zkontroluj(název, v, chyby, vada_chyb, hlášení):
    """The program ended by itself with exit status 1 and nothing on standard
    output; vada_chyb(its standard error) says what is wrong there, if
    anything, and hlášení(its standard error) what to report when all is
    right."""
    if v is None:
        chyby.append(f"{název}: still running after 30 s")
        return
    stav, výstup, chyba = v
    vada = vada_chyb(chyba)
    if stav != 1:
        chyby.append(f"{název}: exit status {stav}, expected 1:\n{chyba}")
    elif vada:
        chyby.append(f"{název}: {vada}:\n{chyba}")
    elif výstup:
        chyby.append(f"{název}: wrote to standard output: {výstup!r}")
    else:
        print(f"ok: {název}: {hlášení(chyba)}")


def jedna_věta(chyba):
    """The program's own line about the display, alone."""
    řádky = chyba.splitlines()
    if len(řádky) != 1 or not řádky[0].startswith("dvojkar: ") or ŽÁDNÝ_DISPLEJ not in řádky[0]:
        return "expected one line about the display, got"
    return None


def bez_displeje(program, základ, adresář, chyby):
    případy = [
        ("DISPLAY unset", {}),
        ("DISPLAY names no server", {"DISPLAY": mrtvý_displej()}),
        ("DISPLAY is garbage", {"DISPLAY": "garbage::x.y"}),
        ("Wayland with no compositor", {"QT_QPA_PLATFORM": "wayland",
                                        "WAYLAND_DISPLAY": "dvojkar-nikde"}),
    ]
    for název, proměnné in případy:
        zkontroluj(název, spusť([program], dict(základ, **proměnné), adresář), chyby,
                   jedna_věta, lambda chyba: chyba.strip())


def zkontroluj_qt(název, v, očekávané, chyby):
    """Qt's messages as they are: its fatal one and the given lines."""
    def vada(chyba):
        if ŽÁDNÝ_DISPLEJ in chyba:
            return "blamed the display, though one is there"
        if ŽÁDNÝ_PLUGIN not in chyba or not all(o in chyba for o in očekávané):
            return f"Qt's messages {očekávané!r} and its fatal one are missing"
        return None

    zkontroluj(název, v, chyby, vada, lambda _: "Qt's messages, exit status 1")


def s_displejem(program, základ, adresář, chyby):
    xvfb, displej = spusť_xvfb()
    try:
        název = "X server there, a platform Qt does not have"
        v = spusť([program], dict(základ, DISPLAY=displej, QT_QPA_PLATFORM="dvojkar-nic"),
                  adresář)
        zkontroluj_qt(název, v,
                      ['qt.qpa.plugin: Could not find the Qt platform plugin "dvojkar-nic"'],
                      chyby)
    finally:
        zastav(xvfb)


def wayland_bez_pluginu(program, základ, adresář, chyby):
    """Wayland asked for, a compositor socket listening, no Wayland plugin."""
    název = "Wayland compositor there, no Wayland plugin"
    if not shutil.which("unshare") or subprocess.run(
            ["unshare", "-m", "true"], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode != 0:
        print(f"skipped: {název}: no private mount namespace can be made here")
        return False
    # The platform plugins without the Wayland ones, in place of the
    # installed directory, seen only inside the namespace.
    jen_jiné = os.path.join(adresář, "platforms")
    os.mkdir(jen_jiné)
    for plugin in glob.glob(os.path.join(PLUGINY, "*.so")):
        if "wayland" not in os.path.basename(plugin):
            shutil.copy(plugin, jen_jiné)
    běh = os.path.join(adresář, "run")
    os.mkdir(běh, 0o700)
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as kompozitor:
        kompozitor.bind(os.path.join(běh, "wayland-dvojkar"))
        kompozitor.listen(4)
        příkaz = ["unshare", "-m", "sh", "-c",
                  'mount --make-rprivate / && mount --bind "$1" "$2" && shift 2 && exec "$@"',
                  "sh", jen_jiné, PLUGINY, program]
        v = spusť(příkaz, dict(základ, QT_QPA_PLATFORM="wayland", XDG_RUNTIME_DIR=běh,
                               WAYLAND_DISPLAY="wayland-dvojkar"), adresář)
    zkontroluj_qt(název, v, ['Could not find the Qt platform plugin "wayland"'], chyby)
    return True


def main():
    program = os.path.abspath(argumenty(1, __doc__)[0])
    chyby = []
    with tempfile.TemporaryDirectory(prefix="dvojkar-bez-displeje-") as adresář:
        základ = {k: v for k, v in os.environ.items()
                  if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")
                  and not k.startswith("QT_")}
        základ["XDG_RUNTIME_DIR"] = adresář
        bez_displeje(program, základ, adresář, chyby)
        s_displejem(program, základ, adresář, chyby)
        proběhl = wayland_bez_pluginu(program, základ, adresář, chyby)
        if os.path.exists(os.path.join(adresář, "Dvojkar.historie.txt")):
            chyby.append("a history file was written")
    for c in chyby:
        print(f"FAIL: {c}", file=sys.stderr)
    if chyby:
        return 1
    return 0 if proběhl else PŘESKOČENO


if __name__ == "__main__":
    sys.exit(main())
