#!/usr/bin/python3
"""Runs Orca with its debug file written line by line.

Orca opens its --debug-file block-buffered, so what it said shows up in the
file only when 8 KB of log have gathered, often an input late. Given a
pseudo-terminal instead, Orca 43 on Xvfb was seen to spin at start-up, never
reaching its first sentence. This opens only that one file with line
buffering, then runs /usr/bin/orca as it is, with the same arguments.

Usage: /usr/bin/python3 orca_spust.py --debug-file FILE [orca's other options]
"""

import builtins
import runpy
import sys

cesta = sys.argv[sys.argv.index("--debug-file") + 1]
původní = builtins.open


def otevři(soubor, mode="r", *args, **kwargs):
    if soubor == cesta:
        kwargs["buffering"] = 1
    return původní(soubor, mode, *args, **kwargs)


builtins.open = otevři
sys.argv = ["/usr/bin/orca"] + sys.argv[1:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
