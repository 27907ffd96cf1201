#!/usr/bin/env python3
"""Start-up time, CPU and idle memory of dvojkar against bare Qt windows.

Starts a private Xvfb (-noreset, on a display checked to be its own) and a
private D-Bus session bus (a desktop has one, and without it every Qt program
would first start a bus of its own through dbus-launch), then runs the programs in turn, each in every place of the
order equally often: dvojkar, the bare window with one label (the floor for
any Qt window that shows text, the yardstick), and for reference the bare
window with nothing in it. One warm-up run of each comes first, then three
runs of ROUNDS rounds each; every figure is the median of a run, printed for
all three runs with their spread.

Each start is timed from just before the process is spawned to the moment its
first window has been painted and the X server has the frame; the shim
libhlidka.so, preloaded into every program alike (and into nothing they
start), reports that moment down a pipe. At that moment the CPU time of all
the process's threads is read too (/proc/PID/task/*/schedstat), a figure less
disturbed by other load on the machine. After a short settle the memory is
read from /proc/PID/smaps_rollup: resident (RSS), proportional (PSS, shared
pages divided among their users) and anonymous (the process's own heap and
stacks), and the program is stopped. The first start of each program is also
checked on a screenshot: the board's blue must be on screen in dvojkar, the
window's background colour in the others.

With --callgrind each program also runs once under valgrind's callgrind with
the same shim, which ends it right after the first frame: the instructions to
the first frame, steady from run to run where the times are not.
"""

import argparse
import os
import select
import socket
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

# A session bus with no services to start: nothing is activated behind the
# programs' backs, and every program meets the same bus.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def přečti_řádek(fd, co, proces):
    data = b""
    while not data.endswith(b"\n"):
        if not select.select([fd], [], [], 10)[0]:
            proces.kill()
            sys.exit(f"{co} did not start")
        kus = os.read(fd, 256)
        if not kus:
            sys.exit(f"{co} did not start")
        data += kus
    os.close(fd)
    return data.decode().strip()


def vlastník_soketu(adresa):
    """The process id of the server listening at a Unix socket address, or
    None where nothing answers there."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(adresa)
        except OSError:
            return None
        přihlášení = s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
        return struct.unpack("3i", přihlášení)[0]


def adresy_displeje(číslo):
    # Where an X client looks for display :N on Linux: the abstract socket
    # first, then the one in /tmp/.X11-unix.
    return ["\0/tmp/.X11-unix/X" + číslo, "/tmp/.X11-unix/X" + číslo]


def spusť_xvfb():
    """A private Xvfb on a display number nobody else has, checked to be its
    own: every socket of that number that answers belongs to our process.
    With -displayfd alone, Xvfb takes a number whose socket file belongs to a
    server it cannot see (one in another network namespace, say) and clients
    may then reach that one.

    -noreset: without it the server resets whenever its last client goes,
    after every measured start, and runs xkbcomp again for the next one, which
    adds tens of milliseconds to every start and pulls all ratios towards 1."""
    for n in range(120, 1000):
        číslo = str(n)
        if os.path.exists(f"/tmp/.X{číslo}-lock") or any(
                os.path.exists(a) or vlastník_soketu(a) for a in adresy_displeje(číslo)):
            continue
        čtení, zápis = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", ":" + číslo, "-displayfd", str(zápis), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(zápis,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(zápis)
        if not select.select([čtení], [], [], 10)[0] or os.read(čtení, 16).strip() != číslo.encode():
            os.close(čtení)
            xvfb.kill()
            xvfb.wait()
            continue  # taken meanwhile
        os.close(čtení)
        vlastníci = {vlastník_soketu(a) for a in adresy_displeje(číslo)} - {None}
        if vlastníci == {xvfb.pid}:
            return xvfb, ":" + číslo
        xvfb.kill()
        xvfb.wait()
    sys.exit("no display number left for a private Xvfb")


def spusť_sběrnici(adresář):
    konfigurace = os.path.join(adresář, "session.conf")
    with open(konfigurace, "w") as f:
        f.write(BUS_CONFIG.format(dir=adresář))
    čtení, zápis = os.pipe()
    dbus = subprocess.Popen(
        ["dbus-daemon", f"--config-file={konfigurace}", "--nofork", f"--print-address={zápis}"],
        pass_fds=(zápis,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(zápis)
    return dbus, přečti_řádek(čtení, "dbus-daemon", dbus)


def paměť_mib(pid):
    """RSS, PSS and anonymous memory of the process, in MiB."""
    hodnoty = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for řádek in f:
            části = řádek.split()
            if len(části) == 3 and části[2] == "kB":
                hodnoty[části[0].rstrip(":")] = int(části[1]) / 1024
    return hodnoty["Rss"], hodnoty["Pss"], hodnoty["Anonymous"]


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


def prostředí_programu(příkaz, hlidka, displej, sběrnice, zápis):
    # The shim acts in the named program only (a launcher passes it on).
    prostředí = {**os.environ, "DISPLAY": displej, "LD_PRELOAD": hlidka,
                 "HLIDKA_PROGRAM": os.path.basename(příkaz[0]), "HLIDKA_FD": str(zápis), "QT_QPA_PLATFORM": "xcb",
                 "DBUS_SESSION_BUS_ADDRESS": sběrnice}
    for proměnná in ("WAYLAND_DISPLAY", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                     "QT_SCALE_FACTOR", "HLIDKA_EXIT"):
        prostředí.pop(proměnná, None)
    return prostředí


def jeden_běh(příkaz, hlidka, displej, sběrnice, usazení, ověř):
    čtení, zápis = os.pipe()
    prostředí = prostředí_programu(příkaz, hlidka, displej, sběrnice, zápis)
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
        paměť = paměť_mib(proces.pid)
    finally:
        os.close(čtení)
        proces.send_signal(signal.SIGTERM)
        try:
            proces.wait(5)
        except subprocess.TimeoutExpired:
            proces.kill()
            proces.wait()
    return (doba_ms, procesor_ms) + paměť, barva


def instrukce(příkaz, hlidka, displej, sběrnice, adresář):
    """Instructions (callgrind Ir) from the start to the first frame on the server."""
    výstup = os.path.join(adresář, "callgrind.out")
    čtení, zápis = os.pipe()
    prostředí = prostředí_programu(příkaz, hlidka, displej, sběrnice, zápis)
    prostředí["HLIDKA_EXIT"] = "1"
    proces = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={výstup}",
                               *příkaz], env=prostředí, pass_fds=(zápis,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(zápis)
    try:
        if not select.select([čtení], [], [], 120)[0]:
            raise RuntimeError(f"{příkaz[0]}: no window painted within 120 s under callgrind")
        if not os.read(čtení, 64).strip():
            raise RuntimeError(f"{příkaz[0]}: ended before its window was painted")
        proces.wait(60)
    finally:
        os.close(čtení)
        if proces.poll() is None:
            proces.kill()
            proces.wait()
    with open(výstup) as f:
        for řádek in f:
            if řádek.startswith("summary:"):
                return int(řádek.split()[1])
    raise RuntimeError(f"{příkaz[0]}: no summary in the callgrind output")


def rozpětí(hodnoty, formát):
    return f"{formát.format(min(hodnoty))}–{formát.format(max(hodnoty))}"


def main():
    tady = os.path.dirname(os.path.abspath(__file__))
    výchozí = os.path.join(os.path.dirname(tady), "build-bench")
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dvojkar", default=os.path.join(výchozí, "app", "dvojkar"))
    p.add_argument("--hole", default=os.path.join(výchozí, "bench", "hole_okno"))
    p.add_argument("--hlidka", default=os.path.join(výchozí, "bench", "libhlidka.so"))
    p.add_argument("-r", "--runs", type=int, default=3, help="runs (default 3)")
    p.add_argument("-n", "--rounds", type=int, default=15,
                   help="starts of each program in a run (default 15)")
    p.add_argument("--settle", type=float, default=0.5,
                   help="seconds between the first frame and reading the memory")
    p.add_argument("--callgrind", action="store_true",
                   help="also count the instructions to the first frame under callgrind")
    a = p.parse_args()
    for soubor in (a.dvojkar, a.hole, a.hlidka):
        if not os.access(soubor, os.R_OK):
            sys.exit(f"missing {soubor}: build with -DDVOJKAR_BENCH=ON first")
    a.hlidka = os.path.abspath(a.hlidka)

    # The label window is the yardstick; the empty one shows what text costs.
    programy = {"dvojkar": [a.dvojkar], "label": [a.hole, "--text"], "bare": [a.hole]}
    # Where to look for the proof of a painted frame, inside each window.
    ověření = {"dvojkar": (96 + 170, 8 + 125), "label": (5, 5), "bare": (5, 5)}
    # per program: one list per run of (time, CPU, RSS, PSS, anonymous) tuples
    běhy = {k: [[] for _ in range(a.runs)] for k in programy}
    ir = {}
    with tempfile.TemporaryDirectory(prefix="dvojkar-bench-") as adresář:
        xvfb, displej = spusť_xvfb()
        dbus, sběrnice = spusť_sběrnici(adresář)
        try:
            for příkaz in programy.values():
                jeden_běh(příkaz, a.hlidka, displej, sběrnice, 0.0, None)
            for běh in range(a.runs):
                for i in range(a.rounds):
                    # Each program in each place of the order equally often.
                    pořadí = list(programy)
                    pořadí = pořadí[i % len(pořadí):] + pořadí[:i % len(pořadí)]
                    for k in pořadí:
                        ověř = ověření[k] if běh == 0 and i == 0 else None
                        míry, barva = jeden_běh(programy[k], a.hlidka, displej, sběrnice,
                                                a.settle, ověř)
                        if barva is not None:
                            if k == "dvojkar" and barva != (0, 0, 255):
                                sys.exit(f"dvojkar: board not on screen when reported (saw {barva})")
                            if k != "dvojkar" and barva == (0, 0, 0):
                                sys.exit(f"{k} window: frame not on screen when reported")
                        běhy[k][běh].append(míry)
            if a.callgrind:
                for k, příkaz in programy.items():
                    ir[k] = instrukce(příkaz, a.hlidka, displej, sběrnice, adresář)
        finally:
            for proces in (dbus, xvfb):
                proces.terminate()
                proces.wait()

    # medians[k][measure] = the median of each run
    mediány = {k: [[statistics.median(m[j] for m in běh) for běh in běhy[k]] for j in range(5)]
               for k in programy}
    print(f"{a.runs} runs of {a.rounds} starts of each program, in turn, display {displej};"
          f" each figure is a run's median, runs separated by /")
    názvy = ["spawn to first frame, ms", "CPU to first frame, ms", "RSS once idle, MiB",
             "PSS once idle, MiB", "anonymous once idle, MiB"]
    formáty = ["{:.1f}", "{:.1f}", "{:.2f}", "{:.2f}", "{:.2f}"]
    for j, název in enumerate(názvy):
        print(název)
        for k in programy:
            print(f"  {k:8} {' / '.join(formáty[j].format(h) for h in mediány[k][j])}")
    print("dvojkar against the label window, spread over the runs:")
    for j, název in enumerate(názvy):
        if j < 2:
            poměry = [d / t for d, t in zip(mediány["dvojkar"][j], mediány["label"][j])]
            print(f"  {název.split(',')[0]:26} × {rozpětí(poměry, '{:.3f}')}")
        else:
            rozdíly = [d - t for d, t in zip(mediány["dvojkar"][j], mediány["label"][j])]
            print(f"  {název.split(',')[0]:26} {rozpětí(rozdíly, '{:+.2f}')} MiB")
    if ir:
        print("instructions to the first frame (callgrind):")
        for k in programy:
            print(f"  {k:8} {ir[k] / 1e6:8.1f} M")
        print(f"  dvojkar / label × {ir['dvojkar'] / ir['label']:.3f}")


if __name__ == "__main__":
    main()
