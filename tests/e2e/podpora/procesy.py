"""Failures, processes and bounded waits."""

import ctypes
import os
import select
import signal
import subprocess
import sys
import time

PŘESKOČENO = 77  # the exit status CTest takes as a skip (SKIP_RETURN_CODE)


class Selhání(Exception):
    pass


# What ends a run as a failure rather than a crash of the script.
SELHÁNÍ_BĚHU = (Selhání, subprocess.SubprocessError, OSError)


def zemři_s_rodičem():
    """For preexec_fn: the child gets SIGTERM if the test script is killed (a
    CTest timeout, say), so nothing started by a test is left behind."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def zastav(proces, signál=signal.SIGTERM):
    """Ends a process by its id: the signal, then SIGKILL after 5 s."""
    if proces is None or proces.poll() is not None:
        return
    proces.send_signal(signál)
    try:
        proces.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proces.kill()
        proces.wait()


def zabij_skupinu(proces):
    """SIGKILL to the process group of a process started in a session of its
    own, if any of it is left."""
    try:
        os.killpg(proces.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def výstup_konce(proces):
    """What an ended process wrote to its pipe; nothing while it runs."""
    if proces is None or proces.poll() is None or proces.stdout is None:
        return ""
    return proces.stdout.read().decode(errors="replace")


def zastav_skupinu(proces):
    """Ends a process started in a session of its own (start_new_session) and
    whatever it started there: SIGTERM to its group, then SIGKILL to all that
    is left of the group."""
    if proces is None:
        return
    if proces.poll() is None:
        try:
            os.killpg(proces.pid, signal.SIGTERM)
            proces.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    zabij_skupinu(proces)
    if proces.poll() is None:
        proces.kill()
    proces.wait()


def přečti_řádek(proud, chyba, čas=15.0):
    """The first line a process writes to the pipe `proud`, within `čas`
    seconds; Selhání(chyba) if it does not come."""
    konec = time.monotonic() + čas
    data = b""
    while not data.endswith(b"\n"):
        zbývá = konec - time.monotonic()
        if zbývá <= 0 or not select.select([proud], [], [], zbývá)[0]:
            raise Selhání(chyba)
        kus = os.read(proud.fileno(), 256)
        if not kus:
            raise Selhání(chyba)
        data += kus
    return data.decode().strip()


def počkej(co, podmínka, čas=20.0, trpělivě=False, krok=0.05):
    """Polls until podmínka() gives something true and returns it; Selhání
    naming `co` after `čas` seconds. With trpělivě, a Selhání raised by the
    condition counts as not yet and is told at the end."""
    konec = time.monotonic() + čas
    poslední = None
    while True:
        try:
            výsledek = podmínka()
        except Selhání as e:
            if not trpělivě:
                raise
            výsledek, poslední = None, e
        if výsledek:
            return výsledek
        if time.monotonic() > konec:
            raise Selhání(f"{co}: not within {čas} s" + (f": {poslední}" if poslední else ""))
        time.sleep(krok)


def počkej_na_konec(proces, jak, čas, výstup=lambda: "", kdo="dvojkar"):
    """Waits for a process to end after `jak` (a key, a close box); it must
    end within `čas` seconds with exit status 0."""
    try:
        kód = proces.wait(timeout=čas)
    except subprocess.TimeoutExpired:
        raise Selhání(f"{kdo} still running {čas} s after {jak}") from None
    if kód != 0:
        raise Selhání(f"{kdo} exited with {kód} after {jak}:\n{výstup()}")


def ohlaš_selhání(chyba, obrazovka=None, název=None):
    """Reports a failed run on standard error, leaving the screen's last
    screenshot, if there is one, as NAME-failure.ppm in the current directory.
    Returns the exit status of a failed run."""
    print(f"FAIL: {chyba}", file=sys.stderr)
    if název and obrazovka is not None and obrazovka.poslední:
        soubor = f"{název}-failure.ppm"
        with open(soubor, "wb") as f:
            f.write(obrazovka.poslední)
        print(f"last screenshot: {os.path.abspath(soubor)}", file=sys.stderr)
    return 1


def ohlášeně(případ):
    """Runs případ(); a failure is reported. Returns the exit status: what
    případ returns, 0 for None."""
    try:
        return případ() or 0
    except SELHÁNÍ_BĚHU as e:
        return ohlaš_selhání(e)


def ohlaš_chyby(chyby, úspěch):
    """The end of a script that gathers its findings: each on standard error
    and status 1, or `úspěch` and status 0."""
    for c in chyby:
        print("CHYBA:", c, file=sys.stderr)
    if chyby:
        return 1
    print(úspěch)
    return 0


def argumenty(počet, návod):
    """The script's `počet` arguments, or its usage (`návod`) and status 1."""
    if len(sys.argv) != počet + 1:
        sys.exit(návod)
    return sys.argv[1:]
