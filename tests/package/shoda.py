#!/usr/bin/env python3
"""The places that state the licences and the version say the same.

  * LICENSE is the MIT licence, and its text is the MIT text in
    debian/copyright; the metainfo declares MIT for the program and CC0-1.0
    for itself, as debian/copyright does for its files;
  * the copyright holder is the same in LICENSE, debian/copyright and the
    metainfo's developer name;
  * the version in CMakeLists.txt is the newest in debian/changelog, the
    newest release in the metainfo and the one the manual pages name.

Usage: shoda.py SOURCE_DIR
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from podpora.procesy import argumenty, ohlaš_chyby  # noqa: E402


def čti(*cesta):
    with open(os.path.join(*cesta), encoding="utf-8") as f:
        return f.read()


def odstavce_copyright(text):
    """The DEP-5 paragraphs of debian/copyright as dicts, continuation lines kept."""
    odstavce = []
    for blok in re.split(r"\n\s*\n", text.strip()):
        pole, poslední = {}, None
        for řádek in blok.split("\n"):
            if řádek.startswith(" ") and poslední:
                pole[poslední] += "\n" + řádek
            else:
                poslední, _, hodnota = řádek.partition(":")
                pole[poslední] = hodnota.strip()
        odstavce.append(pole)
    return odstavce


def text_licence(pole):
    """The body of a License field: its continuation lines, unindented, '.' as blank."""
    řádky = pole.split("\n")[1:]
    return "\n".join("" if ř.strip() == "." else ř[1:] for ř in řádky).strip()


def main():
    zdroje = argumenty(1, __doc__)[0]
    chyby = []

    licence = čti(zdroje, "LICENSE")
    hlavička, _, tělo_mit = licence.partition("\n\n")
    if hlavička.strip() != "MIT License":
        chyby.append(f"LICENSE does not start with 'MIT License': {hlavička!r}")
    držitel_m = re.match(r"Copyright \(c\) (\d{4}) (.+)", tělo_mit)
    tělo_mit = tělo_mit.partition("\n\n")[2].strip()

    metainfo = ET.parse(os.path.join(zdroje, "data", "cz.dvojkar.Dvojkar.metainfo.xml")).getroot()
    if metainfo.findtext("project_license") != "MIT":
        chyby.append(f"metainfo project_license is {metainfo.findtext('project_license')}")
    if metainfo.findtext("metadata_license") != "CC0-1.0":
        chyby.append(f"metainfo metadata_license is {metainfo.findtext('metadata_license')}")

    odstavce = odstavce_copyright(čti(zdroje, "debian", "copyright"))
    soubory = {o["Files"]: o for o in odstavce if "Files" in o}
    texty = {o["License"].split("\n")[0]: o["License"] for o in odstavce if "Files" not in o
             and "License" in o}
    for vzor, čekaná in (("*", "MIT"), ("data/cz.dvojkar.Dvojkar.metainfo.xml", "CC0-1.0")):
        mají = soubory.get(vzor, {}).get("License")
        if mají != čekaná:
            chyby.append(f"debian/copyright gives Files: {vzor} the licence {mají}, not {čekaná}")
    if "MIT" not in texty or text_licence(texty["MIT"]) != tělo_mit:
        chyby.append("the MIT text in debian/copyright is not the one in LICENSE")

    developer = metainfo.findtext("developer_name")
    if not držitel_m:
        chyby.append("LICENSE has no 'Copyright (c) YEAR HOLDER' line")
    else:
        rok, držitel = držitel_m.groups()
        if držitel != developer:
            chyby.append(f"LICENSE names {držitel!r}, the metainfo {developer!r}")
        for vzor, o in soubory.items():
            if o.get("Copyright") != f"{rok} {držitel}":
                chyby.append(f"debian/copyright Files: {vzor} has Copyright: {o.get('Copyright')}, "
                             f"LICENSE {rok} {držitel}")

    verze = re.search(r"project\(dvojkar VERSION ([0-9.]+)", čti(zdroje, "CMakeLists.txt")).group(1)
    changelog = re.match(r"dvojkar \(([^)]+)\)", čti(zdroje, "debian", "changelog"))
    if not changelog or changelog.group(1) != verze:
        chyby.append(f"debian/changelog starts with {changelog and changelog.group(1)}, "
                     f"CMakeLists.txt has {verze}")
    vydání = metainfo.find("releases/release")
    if vydání is None or vydání.get("version") != verze:
        chyby.append(f"the newest metainfo release is "
                     f"{None if vydání is None else vydání.get('version')}, not {verze}")
    for stránka in (("man", "dvojkar.6"), ("man", "cs", "dvojkar.6")):
        th = re.search(r"^\.TH .*$", čti(zdroje, *stránka), re.M)
        if not th or f'"Dvojkar {verze}"' not in th.group(0):
            chyby.append(f"{os.path.join(*stránka)} does not name version {verze}: "
                         f"{th and th.group(0)}")

    return ohlaš_chyby(chyby, f"licences and version {verze} agree")


if __name__ == "__main__":
    sys.exit(main())
