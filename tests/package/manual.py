#!/usr/bin/env python3
"""Checks the manual pages dvojkar(6) and dvojkar-vysledky(6), English and
Czech, from the sources.

  * man-db and groff render each page without a single warning: in a UTF-8
    locale exactly as lintian does, in the C locale (ASCII output, where the
    Czech letters fall back to plain ones) and with groff's own -ww;
  * a page with a fault is reported by the same checks, so a silent checker
    cannot pass for a clean page;
  * whatis finds the NAME line of each page;
  * the English controls table is the README's, row for row, and the Czech
    one has as many rows;
  * both pages name the history file, its code page, its line ends and the
    iconv command that reads it.

Usage: manual.py SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from podpora.procesy import argumenty, ohlaš_chyby  # noqa: E402

ICONV = "iconv -f WINDOWS-1250 -t UTF-8 Dvojkar.historie.txt"


def prostředí(locale):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("LC_", "LANG", "MAN"))}
    env.update(LC_ALL=locale, MANROFFSEQ="", MANWIDTH="80")
    return env


# Each check renders a page and returns (exit status, warnings printed).
KONTROLY = {
    "man, UTF-8 as lintian": (
        lambda s: ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", s], "C.UTF-8"),
    "man, C locale": (lambda s: ["man", "--warnings", "-l", s], "C"),
    "groff -ww": (lambda s: ["groff", "-k", "-t", "-man", "-ww", "-z", s], "C.UTF-8"),
}


def vykresli(příkaz, locale):
    výsledek = subprocess.run(příkaz, env=prostředí(locale), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
    return výsledek.returncode, výsledek.stdout.decode(errors="replace"), \
        výsledek.stderr.decode(errors="replace").strip()


def varování(stránka):
    chyby = []
    for název, (příkaz, locale) in KONTROLY.items():
        kód, _, stderr = vykresli(příkaz(stránka), locale)
        if kód != 0 or stderr:
            chyby.append(f"{název}: status {kód}: {stderr}")
    return chyby


def text(stránka):
    kód, stdout, stderr = vykresli(["man", "-l", stránka], "C.UTF-8")
    if kód != 0:
        raise SystemExit(f"man -l {stránka} failed: {stderr}")
    # Joined into one line: the renderer breaks lines where it likes.
    return " ".join(stdout.split())


def tabulka_readme(readme):
    řádky = open(readme, encoding="utf-8").read().split("### Controls", 1)[1].splitlines()
    tabulka = []
    for řádek in řádky:
        if tabulka and not řádek.startswith("|"):
            break
        if řádek.startswith("|"):
            tabulka.append([b.strip() for b in řádek.strip("|").split("|")])
    return tabulka[2:]  # without the header and the rule


def tabulka_stránky(stránka):
    """The rows of the tbl table, T{ T} blocks joined, without header and rule."""
    zdroj = open(stránka, encoding="utf-8").read()
    tělo = zdroj.split("\n.TS\n", 1)[1].split("\n.TE\n", 1)[0]
    tělo = re.sub(r"T\{\n(.*?)\nT\}", lambda m: " ".join(m.group(1).split("\n")), tělo,
                  flags=re.S)
    řádky = tělo.split("\n")[1:]  # the format line
    řádky = [ř for ř in řádky if ř != "_"]
    return [ř.split("\t") for ř in řádky][1:]


def main():
    zdroje = argumenty(1, __doc__)[0]
    stránky = {"en": os.path.join(zdroje, "man", "dvojkar.6"),
               "cs": os.path.join(zdroje, "man", "cs", "dvojkar.6")}
    chyby = []

    for jazyk, stránka in stránky.items():
        chyby += [f"{jazyk}: {c}" for c in varování(stránka)]

    # The checks see a fault: an unknown glyph and a macro that does not exist.
    with tempfile.TemporaryDirectory() as adresář:
        vadná = os.path.join(adresář, "dvojkar.6")
        shutil.copy(stránky["en"], vadná)
        with open(vadná, "a", encoding="utf-8") as f:
            f.write(".SH BROKEN\nA glyph that does not exist: \\[nosuchglyph].\n.NOSUCHMACRO\n")
        nalezené = varování(vadná)
        if len(nalezené) != len(KONTROLY):
            chyby.append(f"only {len(nalezené)} of {len(KONTROLY)} checks report a faulty "
                         f"page: {nalezené}")

    prohlížeč = {"en": os.path.join(zdroje, "man", "dvojkar-vysledky.6"),
                 "cs": os.path.join(zdroje, "man", "cs", "dvojkar-vysledky.6")}
    for jazyk, stránka in prohlížeč.items():
        chyby += [f"viewer {jazyk}: {c}" for c in varování(stránka)]

    # Each page: the NAME line whatis finds, and the facts its text must state.
    for kdo, program, strany, fakta in (
            ("", "dvojkar", stránky, ("Dvojkar.historie.txt", "Windows-1250", "CR LF", ICONV)),
            ("viewer ", "dvojkar-vysledky", prohlížeč,
             ("Dvojkar.historie.txt", "Windows-1250", "RFC 4180", "ISO 8601", "dvojkar(6)"))):
        for jazyk, stránka in strany.items():
            kód, stdout, stderr = vykresli(["lexgrog", stránka], "C.UTF-8")
            if kód != 0 or f'"{program} - ' not in stdout:
                chyby.append(f"{kdo}{jazyk}: whatis finds no NAME line: {stdout} {stderr}")
            vykreslená = text(stránka)
            for fakt in fakta:
                if fakt not in vykreslená:
                    chyby.append(f"{kdo}{jazyk}: the rendered page does not say {fakt!r}")

    readme = tabulka_readme(os.path.join(zdroje, "README.md"))
    anglická = tabulka_stránky(stránky["en"])
    if anglická != readme:
        chyby.append(f"the English controls table {anglická} is not the README's {readme}")
    česká = tabulka_stránky(stránky["cs"])
    if len(česká) != len(readme) or any(len(ř) != 2 for ř in česká):
        chyby.append(f"the Czech controls table has {len(česká)} rows, the README {len(readme)}: "
                     f"{česká}")

    return ohlaš_chyby(chyby, "manual pages OK")


if __name__ == "__main__":
    sys.exit(main())
