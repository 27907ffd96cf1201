#!/usr/bin/env python3
"""Start-up time and idle memory of dvojkar against a bare Qt Widgets window.

Starts a private Xvfb, then runs the programs in turn, each in every place of
the order equally often: dvojkar, the bare window, and for reference the bare
window with one label. Each run is timed from just before the process is
spawned to the moment its first window has been painted and the X server has
the frame; the shim libhlidka.so, preloaded into every program alike, reports
that moment down a pipe. At that moment the CPU time of all the process's
threads is read too (/proc/PID/task/*/schedstat), a figure less disturbed by
other load on the machine. After a short settle the resident memory (VmRSS)
is read from /proc and the program is stopped. The first run of each program
is also checked on a screenshot: the board's blue must be on screen in
dvojkar, the window's background colour in the others.
"""

import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import time


def spusť_xvfb():
    čtení, zápis = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(zápis), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(zápis,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(zápis)
    číslo = b""
    while not číslo.endswith(b"\n"):
        if not select.select([čtení], [], [], 10)[0]:
            xvfb.kill()
            sys.exit("Xvfb did not start")
        kus = os.read(čtení, 16)
        if not kus:
            sys.exit("Xvfb did not start")
        číslo += kus
    os.close(čtení)
    return xvfb, ":" + číslo.decode().strip()


def vmrss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for řádek in f:
            if řádek.startswith("VmRSS:"):
                return int(řádek.split()[1])
    raise RuntimeError("no VmRSS")


def cpu_ms(pid):
    """CPU time of all the process's threads so far, in milliseconds."""
    celkem = 0
    for vlákno in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{vlákno}/schedstat") as f:
            celkem += int(f.read().split()[0])
    return celkem / 1e6


def barva_bodu(displej, x, y):
    """The colour of one screen pixel as (r, g, b), 8 bits each."""
    výstup = subprocess.run(
        ["import", "-display", displej, "-window", "root", "-crop", f"1x1+{x}+{y}",
         "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    # "0,0: (0,0,255)  #0000FF  blue"
    hex_barva = výstup.splitlines()[-1].split("#")[1][:6]
    return tuple(int(hex_barva[i:i + 2], 16) for i in (0, 2, 4))


def poloha_okna(displej, pid):
    okna = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                          capture_output=True, text=True, env={**os.environ, "DISPLAY": displej},
                          timeout=10).stdout.split()
    info = subprocess.run(["xwininfo", "-display", displej, "-id", okna[0]],
                          capture_output=True, text=True, check=True).stdout
    hodnoty = {}
    for řádek in info.splitlines():
        if ":" in řádek:
            klíč, _, hodnota = řádek.strip().partition(":")
            hodnoty[klíč] = hodnota.strip()
    return int(hodnoty["Absolute upper-left X"]), int(hodnoty["Absolute upper-left Y"])


def jeden_běh(příkaz, hlidka, displej, usazení, ověř):
    čtení, zápis = os.pipe()
    prostředí = {**os.environ, "DISPLAY": displej, "LD_PRELOAD": hlidka,
                 "HLIDKA_FD": str(zápis), "QT_QPA_PLATFORM": "xcb"}
    for proměnná in ("WAYLAND_DISPLAY", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        prostředí.pop(proměnná, None)
    začátek = time.monotonic_ns()
    program = příkaz[0]
    proces = subprocess.Popen(příkaz, env=prostředí, pass_fds=(zápis,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(zápis)
    try:
        if not select.select([čtení], [], [], 30)[0]:
            raise RuntimeError(f"{program}: no window painted within 30 s")
        hlášení = os.read(čtení, 64).decode().strip()
        if not hlášení:
            raise RuntimeError(f"{program}: ended before its window was painted")
        doba_ms = (int(hlášení) - začátek) / 1e6
        procesor_ms = cpu_ms(proces.pid)
        barva = None
        if ověř:
            x, y = poloha_okna(displej, proces.pid)
            barva = barva_bodu(displej, x + ověř[0], y + ověř[1])
        time.sleep(usazení)
        paměť_mib = vmrss_kib(proces.pid) / 1024
    finally:
        os.close(čtení)
        proces.send_signal(signal.SIGTERM)
        try:
            proces.wait(5)
        except subprocess.TimeoutExpired:
            proces.kill()
            proces.wait()
    return doba_ms, procesor_ms, paměť_mib, barva


def main():
    tady = os.path.dirname(os.path.abspath(__file__))
    výchozí = os.path.join(os.path.dirname(tady), "build-bench")
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dvojkar", default=os.path.join(výchozí, "app", "dvojkar"))
    p.add_argument("--hole", default=os.path.join(výchozí, "bench", "hole_okno"))
    p.add_argument("--hlidka", default=os.path.join(výchozí, "bench", "libhlidka.so"))
    p.add_argument("-n", "--runs", type=int, default=20, help="runs of each program")
    p.add_argument("--settle", type=float, default=0.5,
                   help="seconds between the first frame and reading VmRSS")
    a = p.parse_args()
    for soubor in (a.dvojkar, a.hole, a.hlidka):
        if not os.access(soubor, os.R_OK):
            sys.exit(f"missing {soubor}: build with -DDVOJKAR_BENCH=ON first")

    xvfb, displej = spusť_xvfb()
    # The third, a bare window with one label, is for reference only: the gap
    # between it and the bare window is what any text at all costs.
    programy = {"dvojkar": [a.dvojkar], "bare": [a.hole], "text": [a.hole, "--text"]}
    # Where to look for the proof of a painted frame, inside each window.
    ověření = {"dvojkar": (96 + 170, 8 + 125), "bare": (5, 5), "text": (5, 5)}
    doby = {k: [] for k in programy}
    procesor = {k: [] for k in programy}
    paměti = {k: [] for k in programy}
    try:
        # One warm-up run each, so the page cache treats both alike.
        for příkaz in programy.values():
            jeden_běh(příkaz, a.hlidka, displej, 0.0, None)
        for i in range(a.runs):
            # Each program in each place of the order equally often.
            pořadí = list(programy)
            pořadí = pořadí[i % len(pořadí):] + pořadí[:i % len(pořadí)]
            for k in pořadí:
                doba, cpu, paměť, barva = jeden_běh(programy[k], a.hlidka, displej, a.settle,
                                               ověření[k] if i == 0 else None)
                if barva is not None:
                    if k == "dvojkar" and barva != (0, 0, 255):
                        sys.exit(f"dvojkar: board not on screen when reported (saw {barva})")
                    if k != "dvojkar" and barva == (0, 0, 0):
                        sys.exit(f"{k} window: frame not on screen when reported")
                doby[k].append(doba)
                procesor[k].append(cpu)
                paměti[k].append(paměť)
    finally:
        xvfb.terminate()
        xvfb.wait()

    m = {k: (statistics.median(doby[k]), statistics.median(procesor[k]),
             statistics.median(paměti[k])) for k in programy}
    print(f"runs: {a.runs} of each, in turn, display {displej}")
    print(f"{'':8} {'first frame ms':>15} {'(min..max)':>16} {'CPU ms':>8} {'VmRSS MiB':>10}")
    for k in programy:
        print(f"{k:8} {m[k][0]:15.1f} {min(doby[k]):7.1f}..{max(doby[k]):<7.1f}"
              f" {m[k][1]:8.1f} {m[k][2]:10.2f}")
    print(f"time ratio dvojkar/bare: {m['dvojkar'][0] / m['bare'][0]:.3f}"
          f" (CPU time ratio {m['dvojkar'][1] / m['bare'][1]:.3f})")
    print(f"memory difference dvojkar - bare: {m['dvojkar'][2] - m['bare'][2]:+.2f} MiB")
    print(f"for reference, bare window with one label: time ratio dvojkar/text"
          f" {m['dvojkar'][0] / m['text'][0]:.3f} (CPU {m['dvojkar'][1] / m['text'][1]:.3f}),"
          f" memory text - bare {m['text'][2] - m['bare'][2]:+.2f} MiB,"
          f" dvojkar - text {m['dvojkar'][2] - m['text'][2]:+.2f} MiB")

if __name__ == "__main__":
    main()
