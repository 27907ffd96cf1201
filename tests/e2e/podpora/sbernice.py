"""A D-Bus session with the AT-SPI bus on it, as a desktop with a screen
reader has them, and input through XTEST (Debian's python3-xlib)."""

import subprocess
import time

from .procesy import Selhání, přečti_řádek, zastav, zastav_skupinu, zemři_s_rodičem

ČEKÁNÍ_NA_SBĚRNICI = 20.0


def spusť_dbus(prostředí, **kw):
    """A D-Bus session daemon; returns it and the address it printed."""
    kw.setdefault("preexec_fn", zemři_s_rodičem)
    dbus = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
        env=prostředí, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL, **kw)
    try:
        return dbus, přečti_řádek(dbus.stdout, "dbus-daemon did not print its address")
    except BaseException:
        zastav(dbus)
        raise


def spusť_at_spi(prostředí):
    """at-spi-bus-launcher, in a session of its own: the accessibility bus and
    the registry it starts end with it (zastav_skupinu). Once the bus is up,
    it stands on the root window (Vstup.čekej_na_sběrnici)."""
    return subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                            env=prostředí, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


class Sběrnice:
    """A D-Bus session and the AT-SPI bus on it, for the X server that
    `prostředí` names; `self.prostředí` is then the environment of clients."""

    def __init__(self, prostředí):
        self.dbus = self.spouštěč = None
        self.dbus, adresa = spusť_dbus(prostředí)
        self.prostředí = dict(prostředí, DBUS_SESSION_BUS_ADDRESS=adresa)
        self.spouštěč = spusť_at_spi(self.prostředí)

    def čekej(self, žije=None):
        """Until the accessibility bus stands on the root window."""
        vstup = Vstup(self.prostředí["DISPLAY"])
        try:
            vstup.čekej_na_sběrnici(žije)
        finally:
            vstup.zavři_spojení()

    def zastav(self):
        zastav_skupinu(self.spouštěč)
        zastav(self.dbus)


class Vstup:
    """Keys and clicks as XTEST input, and the X windows they go to."""

    def __init__(self, displej):
        from Xlib import X, XK, display
        from Xlib.ext import xtest
        self.X, self.XK, self.xtest = X, XK, xtest
        self.d = display.Display(displej)
        self.kořen = self.d.screen().root

    def zavři_spojení(self):
        self.d.close()

    def čekej_na_sběrnici(self, žije=None, čas=ČEKÁNÍ_NA_SBĚRNICI):
        """Until the launcher has put the accessibility bus on the root window;
        žije() raises if something that must run has ended."""
        atom = self.d.intern_atom("AT_SPI_BUS")
        konec = time.monotonic() + čas
        while self.kořen.get_full_property(atom, self.X.AnyPropertyType) is None:
            if žije:
                žije()
            if time.monotonic() > konec:
                raise Selhání(f"no AT_SPI_BUS on the root window within {čas} s")
            time.sleep(0.01)

    def okna(self, jméno):
        """The mapped top-level windows named `jméno` (WM_NAME)."""
        nalezená = []
        for w in self.kořen.query_tree().children:
            try:
                if (w.get_wm_name() == jméno
                        and w.get_attributes().map_state == self.X.IsViewable):
                    nalezená.append(w)
            except Exception:
                pass
        return nalezená

    def zaostři(self, okno):
        # No window manager runs here, so the input focus is set directly.
        self.d.set_input_focus(okno, self.X.RevertToParent, self.X.CurrentTime)
        self.d.sync()

    def _kód(self, název):
        kód = self.d.keysym_to_keycode(self.XK.string_to_keysym(název))
        if not kód:
            raise Selhání(f"no keycode for {název}")
        return kód

    def klávesa(self, název, *modifikátory):
        """A key, with the modifiers (keysym names) held around it."""
        kódy = [self._kód(m) for m in modifikátory] + [self._kód(název)]
        for kód in kódy:
            self.xtest.fake_input(self.d, self.X.KeyPress, kód)
        for kód in reversed(kódy):
            self.xtest.fake_input(self.d, self.X.KeyRelease, kód)
        self.d.sync()

    def zavři(self, okno):
        """The close box: WM_DELETE_WINDOW, as a window manager sends it."""
        from Xlib import protocol
        protokoly = self.d.intern_atom("WM_PROTOCOLS")
        smazat = self.d.intern_atom("WM_DELETE_WINDOW")
        okno.send_event(protocol.event.ClientMessage(
            window=okno, client_type=protokoly, data=(32, [smazat, self.X.CurrentTime, 0, 0, 0])))
        self.d.sync()

    def klik(self, okno, x, y):
        poloha = okno.translate_coords(self.kořen, 0, 0)
        self.xtest.fake_input(self.d, self.X.MotionNotify, x=-poloha.x + x, y=-poloha.y + y)
        self.xtest.fake_input(self.d, self.X.ButtonPress, 1)
        self.xtest.fake_input(self.d, self.X.ButtonRelease, 1)
        self.d.sync()
