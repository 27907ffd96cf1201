#!/usr/bin/env python3
"""The resources of dvojkar.exe, read from the PE file itself: the icon in
every size from 16 to 256 pixels, the version information (the project's
version, product name and publisher) and the manifest with per-monitor DPI
awareness.

Usage: prostredky_windows.py PATH/TO/dvojkar.exe VERSION
"""

import os
import struct
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from podpora.procesy import ohlaš_chyby  # noqa: E402

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def prostředky(data):
    """{type id: {name id: bytes}} of the first language of each resource."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("FAIL: not a PE file")
    sekcí, volitelná = struct.unpack_from("<H", data, pe + 6)[0], \
        struct.unpack_from("<H", data, pe + 20)[0]
    hlavička = pe + 24
    if struct.unpack_from("<H", data, hlavička)[0] != 0x20B:
        sys.exit("FAIL: not a 64-bit program")
    rva_prostředků = struct.unpack_from("<I", data, hlavička + 112 + 2 * 8)[0]
    if rva_prostředků == 0:
        return {}
    sekce = []
    for i in range(sekcí):
        o = hlavička + volitelná + 40 * i
        velikost, adresa, _, v_souboru = struct.unpack_from("<IIII", data, o + 8)
        sekce.append((adresa, velikost, v_souboru))

    def v_souboru(rva):
        for adresa, velikost, odkud in sekce:
            if adresa <= rva < adresa + velikost:
                return odkud + rva - adresa
        sys.exit(f"FAIL: RVA {rva:#x} in no section")

    kořen = v_souboru(rva_prostředků)

    def položky(o):
        pojmenované, číslované = struct.unpack_from("<HH", data, kořen + o + 12)
        for i in range(pojmenované + číslované):
            jméno, kam = struct.unpack_from("<II", data, kořen + o + 16 + 8 * i)
            yield jméno, kam

    výsledek = {}
    for typ, kam in položky(0):
        for jméno, kam2 in položky(kam & 0x7FFFFFFF):
            _, kam3 = next(položky(kam2 & 0x7FFFFFFF))
            rva, velikost = struct.unpack_from("<II", data, kořen + kam3)
            o = v_souboru(rva)
            výsledek.setdefault(typ, {})[jméno] = data[o:o + velikost]
    return výsledek


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    verze = sys.argv[2]
    p = prostředky(data)
    chyby = []

    skupiny = p.get(RT_GROUP_ICON, {})
    if len(skupiny) != 1:
        chyby.append(f"{len(skupiny)} icon groups, expected 1")
    else:
        skupina = next(iter(skupiny.values()))
        _, druh, počet = struct.unpack_from("<HHH", skupina, 0)
        velikosti = set()
        for i in range(počet):
            š, v = skupina[6 + 14 * i], skupina[7 + 14 * i]
            číslo = struct.unpack_from("<H", skupina, 6 + 14 * i + 12)[0]
            if číslo not in p.get(RT_ICON, {}):
                chyby.append(f"icon image {číslo} is missing")
            velikosti.add((š or 256, v or 256))
        čekané = {(n, n) for n in (16, 24, 32, 48, 64, 128, 256)}
        if druh != 1 or velikosti != čekané:
            chyby.append(f"icon sizes {sorted(velikosti)}, expected {sorted(čekané)}")

    info = next(iter(p.get(RT_VERSION, {}).values()), b"")
    pevné = info.find(struct.pack("<I", 0xFEEF04BD))
    if pevné < 0:
        chyby.append("no version information")
    else:
        ms, ls = struct.unpack_from("<II", info, pevné + 8)
        čísla = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"
        if čísla != verze:
            chyby.append(f"file version {čísla}, expected {verze}")
        for klíč, hodnota in (("ProductName", "Dvojkar"), ("FileVersion", verze),
                              ("CompanyName", "The Dvojkar developers"),
                              ("OriginalFilename", "dvojkar.exe")):
            if (klíč + "\0").encode("utf-16-le") not in info or \
                    (hodnota + "\0").encode("utf-16-le") not in info:
                chyby.append(f"version information lacks {klíč} = {hodnota}")

    if not p:
        print("FAIL: the program has no resources")
        return 1
    manifest = p.get(RT_MANIFEST, {}).get(1)
    if manifest is None:
        chyby.append("no manifest (resource 1)")
    else:
        strom = ET.fromstring(manifest)
        texty = {prvek.tag.split("}")[-1]: (prvek.text or "").strip() for prvek in strom.iter()}
        if "PerMonitorV2" not in texty.get("dpiAwareness", ""):
            chyby.append(f"dpiAwareness is {texty.get('dpiAwareness')!r}")
        if texty.get("dpiAware") != "true/pm":
            chyby.append(f"dpiAware is {texty.get('dpiAware')!r}")

    return ohlaš_chyby(chyby, f"ok: icon in 7 sizes from 16 to 256 px, version {verze}, "
                       "per-monitor DPI manifest")


if __name__ == "__main__":
    sys.exit(main())
