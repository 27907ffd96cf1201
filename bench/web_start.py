#!/usr/bin/python3
"""The game's site in Chromium from a fresh profile each time: the time from
navigation to the first frame Qt draws (its first WebGL draw call), and what
the site weighs as the server sends it and gzipped or brotli-compressed.

    bench/web_start.py SITE [RUNS]

Run with Debian's python3 (python3-websocket); uses tools/web-server and the
browser driver of tests/web/prohlizec.py.
"""
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

KOŘEN = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(KOŘEN, "tests", "web"))
import prohlizec as p  # noqa: E402

# Before the page's scripts: the moment of the first draw call on any WebGL
# context, in the page's time (milliseconds since navigation started).
PRVNÍ_SNÍMEK = """
(() => {
  for (const C of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    for (const f of ['drawArrays', 'drawElements']) {
      const původní = C.prototype[f];
      C.prototype[f] = function () {
        if (window.dvojkarPrvniSnimek === undefined) window.dvojkarPrvniSnimek = performance.now();
        return původní.apply(this, arguments);
      };
    }
  }
})();
"""


def velikosti(složka):
    syrové = zgz = zbr = 0
    for kořen, _, soubory in os.walk(složka):
        for s in soubory:
            with open(os.path.join(kořen, s), "rb") as f:
                data = f.read()
            syrové += len(data)
            zgz += len(gzip.compress(data, 9))
            if shutil.which("brotli"):
                zbr += len(subprocess.run(["brotli", "-c", "-q", "11"], input=data,
                                          stdout=subprocess.PIPE, check=True).stdout)
    return syrové, zgz, zbr


def main():
    složka = sys.argv[1]
    běhů = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    syrové, zgz, zbr = velikosti(složka)
    print(f"site: {syrové / 1e6:.2f} MB, gzip -9 {zgz / 1e6:.2f} MB"
          + (f", brotli -q 11 {zbr / 1e6:.2f} MB" if zbr else ", no brotli"))
    časy = []
    for _ in range(běhů):
        with tempfile.TemporaryDirectory(prefix="dvojkar-bench-") as tmp:
            server = p.Server(os.path.join(KOŘEN, "tools", "web-server"), složka)
            prohlížeč = None
            try:
                prohlížeč = p.Prohlížeč(os.path.join(tmp, "profil"))
                prohlížeč.pošli("Page.addScriptToEvaluateOnNewDocument", source=PRVNÍ_SNÍMEK)
                prohlížeč.otevři(server.adresa)
                časy.append(prohlížeč.js("window.dvojkarPrvniSnimek"))
            finally:
                if prohlížeč:
                    prohlížeč.zavři()
                server.zastav()
    print("first frame after navigation, fresh profile: "
          + ", ".join(f"{t:.0f}" for t in časy)
          + f" ms (median {statistics.median(časy):.0f} ms)")


if __name__ == "__main__":
    main()
