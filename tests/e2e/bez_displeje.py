#!/usr/bin/env python3
"""The real dvojkar binary with no display to open: DISPLAY unset, naming a
server that is not running, or garbage, and Wayland asked for with no
compositor. Each time the program must end by itself with exit status 1 and
one line on standard error, not with an abort.

Usage: bez_displeje.py PATH/TO/dvojkar
"""

import os
import subprocess
import sys
import tempfile


def mrtvý_displej():
    """A display number no X server has here (no socket, no lock file)."""
    for n in range(61000, 62000):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free display number")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    základ = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")
              and not k.startswith("QT_")}
    případy = [
        ("DISPLAY unset", {}),
        ("DISPLAY names no server", {"DISPLAY": mrtvý_displej()}),
        ("DISPLAY is garbage", {"DISPLAY": "garbage::x.y"}),
        ("Wayland with no compositor", {"QT_QPA_PLATFORM": "wayland",
                                        "WAYLAND_DISPLAY": "dvojkar-nikde"}),
    ]
    chyby = []
    with tempfile.TemporaryDirectory(prefix="dvojkar-bez-displeje-") as adresář:
        for název, proměnné in případy:
            env = dict(základ, XDG_RUNTIME_DIR=adresář, **proměnné)
            try:
                v = subprocess.run([program], cwd=adresář, env=env, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=30)
            except subprocess.TimeoutExpired:
                chyby.append(f"{název}: still running after 30 s")
                continue
            chyba = v.stderr.decode(errors="replace")
            řádky = chyba.splitlines()
            if v.returncode != 1:
                chyby.append(f"{název}: exit status {v.returncode}, expected 1:\n{chyba}")
            elif len(řádky) != 1 or not řádky[0].startswith("dvojkar: "):
                chyby.append(f"{název}: expected one line on standard error, got:\n{chyba}")
            elif v.stdout:
                chyby.append(f"{název}: wrote to standard output: {v.stdout!r}")
            else:
                print(f"ok: {název}: {řádky[0]}")
        if os.path.exists(os.path.join(adresář, "Dvojkar.historie.txt")):
            chyby.append("a history file was written")
    for c in chyby:
        print(f"FAIL: {c}", file=sys.stderr)
    return 1 if chyby else 0


if __name__ == "__main__":
    sys.exit(main())
