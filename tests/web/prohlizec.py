#!/usr/bin/python3
"""The game's site in Debian's Chromium, headless, driven through its DevTools
protocol.

    prohlizec.py TEST SITE WEB_SERVER BLOK_HISTORIE

TEST is one of: nacteni (loads with no console error, 72 face-down cards,
sound on a face-up card, Konec and Esc), hra (a whole game played from what the
screen shows with keys, clicks and taps, the evaluation, Ok and the new deal),
historie (the downloaded history byte for byte against the desktop writer; a
reload keeps it and the next game is appended), uloziste (no storage: the
warning, and play goes on), offline (the second visit without the server),
meritko (the window scaled to the page, sharp at high pixel density).

Each test starts its own server (tools/web-server, on 127.0.0.1) and its own
browser with a fresh profile, and ends both by their process ids. Exit status
0 passed, 1 failed, 77 skipped (no Chromium).
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from podpora.procesy import PŘESKOČENO, Selhání, počkej  # noqa: E402

ŠÍŘKA, VÝŠKA = 422, 217          # the window, in its own pixels
PLÁTNO = 232                      # the page's canvas is higher: room for a dialog's frame
DESKA = (96, 8)                   # the board's corner in the window
BUŇKA = (14, 20)                  # a cell
ŘÁDKŮ, SLOUPCŮ = 6, 12
ČEKÁNÍ = 60.0                     # seconds a condition may take to come true


def čekej(podmínka, popis, limit=ČEKÁNÍ):
    """Polls until podmínka() gives something true; its value, or a failure
    naming what never happened."""
    return počkej(popis, podmínka, limit)


class Server:
    def __init__(self, skript, složka):
        self.proces = subprocess.Popen([sys.executable, skript, složka], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
        self.adresa = self.proces.stdout.readline().strip()
        if not self.adresa.startswith("http://127.0.0.1:"):
            self.zastav()
            raise Selhání(f"the server gave no address: {self.adresa!r}")

    def zastav(self):
        if self.proces.poll() is None:
            os.kill(self.proces.pid, signal.SIGTERM)
            self.proces.wait(timeout=30)


class Prohlížeč:
    """One Chromium with a fresh profile, and a DevTools connection to its page."""

    def __init__(self, profil, šířka=844, výška=800, stahování=None, jazyk="cs-CZ"):
        chromium = os.environ.get("DVOJKAR_CHROMIUM", "/usr/bin/chromium")
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--mute-audio", f"--lang={jazyk}",
                f"--accept-lang={jazyk}",
                f"--user-data-dir={profil}", f"--window-size={šířka},{výška}",
                "--remote-debugging-port=0", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        prostředí = dict(os.environ, TZ="UTC", LANGUAGE=jazyk.replace("-", "_"))
        self.proces = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=prostředí, start_new_session=True)
        self.ws = None
        try:
            soubor = os.path.join(profil, "DevToolsActivePort")
            port = čekej(lambda: self._port(soubor), "Chromium's DevTools port")
            stránky = čekej(lambda: self._stránky(port), "Chromium's page")
            self.ws = websocket.create_connection(stránky[0]["webSocketDebuggerUrl"],
                                                  timeout=ČEKÁNÍ)
        except BaseException:
            # The browser started is ended here: no one else knows of it yet.
            self.zavři()
            raise
        self.další = 0
        self.události = []
        self.chyby = []
        self.pošli("Runtime.enable")
        self.pošli("Log.enable")
        self.pošli("Page.enable")
        if stahování:
            self.pošli("Browser.setDownloadBehavior", behavior="allow", downloadPath=stahování,
                       eventsEnabled=True)

    @staticmethod
    def _port(soubor):
        try:
            with open(soubor) as f:
                return int(f.readline())
        except (OSError, ValueError):
            return None

    @staticmethod
    def _stránky(port):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as r:
                return [t for t in json.load(r) if t.get("type") == "page"]
        except OSError:
            return None

    def zavři(self):
        if self.ws:
            try:
                self.ws.close()
            except (websocket.WebSocketException, OSError):
                pass
        if self.proces.poll() is None:
            os.killpg(self.proces.pid, signal.SIGTERM)
            try:
                self.proces.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self.proces.pid, signal.SIGKILL)
                self.proces.wait()

    def _událost(self, zpráva):
        self.události.append(zpráva)
        metoda, p = zpráva.get("method"), zpráva.get("params", {})
        if metoda == "Runtime.exceptionThrown":
            self.chyby.append(json.dumps(p.get("exceptionDetails", {}))[:500])
        elif metoda == "Runtime.consoleAPICalled" and (
                p.get("type") in ("error", "assert") or
                any("dvojkar:" in str(a.get("value", "")) for a in p.get("args", []))):
            self.chyby.append(" ".join(str(a.get("value", a.get("description")))
                                       for a in p.get("args", [])))
        elif metoda == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            e = p["entry"]
            # A page of its own without an icon of its own: the browser asks for
            # /favicon.ico regardless; nothing of the game.
            if "favicon.ico" not in e.get("url", ""):
                self.chyby.append(f"{e.get('source')}: {e.get('text')} {e.get('url', '')}")

    def pošli(self, metoda, **parametry):
        self.další += 1
        číslo = self.další
        self.ws.send(json.dumps({"id": číslo, "method": metoda, "params": parametry}))
        while True:
            zpráva = json.loads(self.ws.recv())
            if zpráva.get("id") == číslo:
                if "error" in zpráva:
                    raise Selhání(f"{metoda}: {zpráva['error']}")
                return zpráva.get("result", {})
            self._událost(zpráva)

    def čti_události(self):
        """Takes in the events that came meanwhile."""
        self.ws.settimeout(0.01)
        try:
            while True:
                self._událost(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(ČEKÁNÍ)

    def js(self, výraz):
        r = self.pošli("Runtime.evaluate", expression=výraz, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise Selhání(f"{výraz}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def otevři(self, adresa):
        self.pošli("Page.navigate", url=adresa)
        self.čekej_na_hru()

    def nová_stránka(self, akce):
        """Does what loads the page again, and waits for the game on the new one."""
        self.js("window.dvojkarStaráStránka = true")
        akce()
        čekej(lambda: self.js("window.dvojkarStaráStránka !== true"), "the page loaded again")
        self.čekej_na_hru()

    def čekej_na_hru(self):
        # The window is up once Qt has drawn into the canvas and the board
        # reads as 72 cards.
        čekej(lambda: self.js("(() => { const h = document.getElementById('hra');"
                              " return !!h && h.style.display === 'block' && !!window.dvojkarModul"
                              " && !!window.dvojkarModul.calledRun; })()"),
              "the game running")
        self.obdélník = self.js(
            "(() => { const r = document.getElementById('obal').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        self.měřítko = self.obdélník[2] / ŠÍŘKA
        # A cell of the board against the same size of the window's plain
        # background: alike until Qt has drawn.
        čekej(lambda: self.buňka(0, 0) != self.snímek(STRANOU[0], STRANOU[1], *BUŇKA),
              "the board drawn")

    def snímky_hotové(self):
        """Until what the game has drawn is on the page: Qt draws in animation
        frames."""
        self.js("new Promise(r => requestAnimationFrame(() => requestAnimationFrame("
                "() => requestAnimationFrame(r))))")

    # The window's own pixels to the page's.
    def bod(self, x, y):
        return (self.obdélník[0] + x * self.měřítko, self.obdélník[1] + y * self.měřítko)

    def snímek(self, x, y, š, v):
        """PNG bytes of a rectangle of the window: equal pixels, equal bytes."""
        px, py = self.bod(x, y)
        r = self.pošli("Page.captureScreenshot", format="png",
                       clip={"x": px, "y": py, "width": š * self.měřítko,
                             "height": v * self.měřítko, "scale": 1})
        return base64.b64decode(r["data"])

    def buňka(self, a, b):
        return self.snímek(DESKA[0] + BUŇKA[0] * b, DESKA[1] + BUŇKA[1] * a, *BUŇKA)

    def klik(self, x, y):
        px, py = self.bod(x, y)
        for druh in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.pošli("Input.dispatchMouseEvent", type=druh, x=px, y=py, button="left",
                       clickCount=1, buttons=1 if druh == "mousePressed" else 0)

    def dotek(self, x, y):
        px, py = self.bod(x, y)
        self.pošli("Input.dispatchTouchEvent", type="touchStart",
                   touchPoints=[{"x": px, "y": py, "id": 1}])
        self.pošli("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    KLÁVESY = {"Enter": 13, "Escape": 27, "PageUp": 33, "PageDown": 34, "End": 35, "Home": 36,
               "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40}

    def klávesa(self, jméno):
        kód = self.KLÁVESY[jméno]
        navíc = {"text": "\r", "unmodifiedText": "\r"} if jméno == "Enter" else {}
        self.pošli("Input.dispatchKeyEvent", type="keyDown", key=jméno, code=jméno,
                   windowsVirtualKeyCode=kód, nativeVirtualKeyCode=kód, **navíc)
        self.pošli("Input.dispatchKeyEvent", type="keyUp", key=jméno, code=jméno,
                   windowsVirtualKeyCode=kód, nativeVirtualKeyCode=kód)


class Hráč:
    """Plays a whole game from what the screen shows: a card's face is the
    picture of its cell with the cursor on it, and two cards with the same
    picture are a pair."""

    def __init__(self, p):
        self.p = p
        self.rub = p.buňka(0, 0)          # face down, under the cursor
        self.známé = {}                   # cell -> picture, face down again
        self.hotové = set()
        self.pokusy = 0
        self.vstupy = {"klik": 0, "dotek": 0, "klávesy": 0}
        self.kurzor = (0, 0)

    def otoč(self, a, b):
        """Turns card (a, b), by keys, a click or a tap in turn; its picture."""
        p = self.p
        druh = ("klávesy", "klik", "dotek")[(a * SLOUPCŮ + b + len(self.hotové)) % 3]
        if druh == "klávesy":
            p.klávesa("PageUp")
            p.klávesa("Home")
            for _ in range(b):
                p.klávesa("ArrowRight")
            for _ in range(a):
                p.klávesa("ArrowDown")
            p.klávesa("Enter")
        else:
            x = DESKA[0] + BUŇKA[0] * b + BUŇKA[0] // 2
            y = DESKA[1] + BUŇKA[1] * a + BUŇKA[1] // 2
            (p.klik if druh == "klik" else p.dotek)(x, y)
        self.vstupy[druh] += 1
        self.kurzor = (a, b)
        return čekej(lambda: (lambda s: s if s != self.rub else None)(p.buňka(a, b)),
                     f"card {a},{b} turned")

    def dvojice_známých(self):
        podle = {}
        for c, obraz in self.známé.items():
            if obraz in podle:
                return podle[obraz], c
            podle[obraz] = c
        return None

    def tah(self):
        """One move of two cards; True when they were a pair."""
        dvojice = self.dvojice_známých()
        if dvojice:
            první, druhá = dvojice
            self.otoč(*první)
        else:
            první = next(c for c in self.buňky() if c not in self.známé and c not in self.hotové)
            obraz = self.otoč(*první)
            druhá = next((c for c, o in self.známé.items() if o == obraz), None)
            self.známé[první] = obraz
            if druhá is None:
                druhá = next(c for c in self.buňky()
                             if c not in self.známé and c not in self.hotové)
        obraz2 = self.otoč(*druhá)
        self.známé[druhá] = obraz2
        self.pokusy += 1
        # The last pair brings the evaluation up over the board at once: its
        # second card may be seen under it, and it can only be the pair.
        if self.známé[první] == obraz2 or len(self.hotové) == ŘÁDKŮ * SLOUPCŮ - 2:
            for c in (první, druhá):
                del self.známé[c]
                self.hotové.add(c)
            return True
        return False

    @staticmethod
    def buňky():
        return [(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)]

    def hraj(self):
        while len(self.hotové) < ŘÁDKŮ * SLOUPCŮ:
            self.tah()
            if self.pokusy > 200:
                raise Selhání("no end of the game after 200 moves")


# Right of the board, below the message: the window's plain background, and
# the list of results once the evaluation is over the window.
STRANOU = (300, 120, 60, 20)


# The right end of the message, beside the evaluation: "OK!" on blue after
# the last pair, until the next deal clears it.
ZPRÁVA = (378, 12, 26, 30)


def hraj_hru(p):
    """A whole game, until the evaluation is on screen; the player and the
    board's picture before it."""
    deska = p.snímek(*DESKA, BUŇKA[0] * SLOUPCŮ, BUŇKA[1] * ŘÁDKŮ)
    stranou = p.snímek(*STRANOU)
    prázdná = p.snímek(*ZPRÁVA)
    hráč = Hráč(p)
    hráč.hraj()
    čekej(lambda: p.snímek(*STRANOU) != stranou, "the evaluation shown")
    # The next deal waits until the evaluation is closed.
    p.snímky_hotové()
    if p.snímek(*ZPRÁVA) == prázdná:
        raise Selhání("the message was cleared while the evaluation is open")
    return hráč, deska


# The evaluation's Ok, in the window: the evaluation (315 x 201, its frame
# 4 pixels wide with a title bar of 22 above) opens over the window's middle
# with its frame's top at the window's; Ok is at 120, 168 in it, 73 x 25.
OK_VYHODNOCENÍ = ((ŠÍŘKA - 323) // 2 + 4 + 120 + 36, 26 + 168 + 12)


def zavři_vyhodnocení(p, rub, klikem=False):
    """Enter on Ok, or a click on it; then the new deal, every card face
    down, the cursor in the corner."""
    if klikem:
        p.klik(*OK_VYHODNOCENÍ)
    else:
        p.klávesa("Enter")
    čekej(lambda: p.buňka(0, 0) == rub and
          all(p.buňka(a, b) == p.buňka(0, 1) for a, b in ((2, 5), (3, 6), (5, 11))),
          "a new deal, all cards face down")


def test_nacteni(p, server, **_):
    p.otevři(server.adresa)
    p.čti_události()
    if p.chyby:
        raise Selhání("console errors: " + " | ".join(p.chyby))
    obrazy = [p.buňka(a, b) for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)]
    rub = obrazy[1]
    # The cursor cell has its own background; every other cell the same face.
    if obrazy.count(rub) != 71 or obrazy[0] == rub:
        raise Selhání(f"{obrazy.count(rub)} cells look face down beside the cursor, not 71")
    # A face-up card beeps when chosen again (a Web Audio tone).
    hráč = Hráč(p)
    hráč.otoč(0, 0)
    tónů = p.js("window.dvojkarModul.dvojkarTonu || 0")
    p.klávesa("Enter")
    čekej(lambda: p.js("window.dvojkarModul.dvojkarTonu || 0") == tónů + 1, "a beep")
    # Esc ends the game the way a page can: the window gives way to the ending.
    p.klávesa("Escape")
    čekej(lambda: p.js("document.getElementById('konec').style.display === 'block' && "
                       "document.getElementById('hra').style.display === 'none'"),
          "the ending after Esc")
    text = p.js("document.getElementById('konec').innerText")
    if "Hra skončila" not in text or "Hrát znovu" not in text:
        raise Selhání(f"the ending reads {text!r}")
    # Play again: the window is back with a fresh board.
    p.nová_stránka(lambda: p.js("document.getElementById('znovu').click()"))
    # Konec does the same as Esc.
    p.klik(96 + 48, 144 + 12)
    čekej(lambda: p.js("document.getElementById('konec').style.display === 'block'"),
          "the ending after Konec")
    stránka = p.js("document.body.innerText")
    if "Čtečky obrazovky" not in stránka or "Linux nebo Windows" not in stránka:
        raise Selhání("the page does not tell the screen-reader limit")
    p.čti_události()
    if p.chyby:
        raise Selhání("console errors: " + " | ".join(p.chyby))


def test_hra(p, server, **_):
    p.otevři(server.adresa)
    rub = p.buňka(0, 0)
    hráč, deska = hraj_hru(p)
    for druh, n in hráč.vstupy.items():
        if n == 0:
            raise Selhání(f"no card turned by {druh}")
    if hráč.pokusy < 36:
        raise Selhání(f"36 pairs in {hráč.pokusy} moves")
    zavři_vyhodnocení(p, rub, klikem=True)
    if p.snímek(*DESKA, BUŇKA[0] * SLOUPCŮ, BUŇKA[1] * ŘÁDKŮ) != deska:
        raise Selhání("the new deal does not look like the first")
    # The next game goes on as the first.
    Hráč(p).otoč(2, 3)
    p.čti_události()
    if p.chyby:
        raise Selhání("console errors: " + " | ".join(p.chyby))


def stáhni(p, složka):
    for f in os.listdir(složka):
        os.unlink(os.path.join(složka, f))
    p.js("document.getElementById('stahnout').click()")
    cesta = os.path.join(složka, "Dvojkar.historie.txt")
    čekej(lambda: os.path.isfile(cesta) and not any(f.endswith(".crdownload")
                                                    for f in os.listdir(složka)),
          "the download")
    with open(cesta, "rb") as f:
        return f.read()


def čas_prohlížeče(p):
    return p.js("Date.now()") / 1000


def očekávaný_blok(blok_historie, kdy, pokusy):
    """The desktop writer's block for one player's whole game at any minute
    between the two moments."""
    bloky = []
    t = int(kdy[0] // 60) * 60
    while t <= kdy[1]:
        utc = time.gmtime(t)
        bloky.append(subprocess.run(
            [blok_historie, time.strftime("%Y-%m-%d", utc), time.strftime("%H:%M", utc), "cs_CZ",
             "1", "36", str(pokusy)], check=True, stdout=subprocess.PIPE,
            env=dict(os.environ, TZ="UTC")).stdout)
        t += 60
    return bloky


# The size of the history file as the browser's storage holds it (what a
# reload or the next visit reads), or -1.
ULOŽENO = """new Promise(hotovo => {
  const r = indexedDB.open('/dvojkar');
  r.onerror = () => hotovo(-1);
  r.onsuccess = () => {
    const db = r.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return hotovo(-1); }
    const g = db.transaction('FILE_DATA').objectStore('FILE_DATA')
      .get('/dvojkar/Dvojkar.historie.txt');
    g.onsuccess = () => { db.close(); hotovo(g.result && g.result.contents ?
                                             g.result.contents.length : -1); };
    g.onerror = () => { db.close(); hotovo(-1); };
  };
})"""


def uloženo(p):
    return p.js(ULOŽENO)


def jedna_hra(p, blok_historie):
    rub = p.buňka(0, 0)
    od = čas_prohlížeče(p)
    hráč, _ = hraj_hru(p)
    do = čas_prohlížeče(p)
    bloky = očekávaný_blok(blok_historie, (od, do), hráč.pokusy)
    zavři_vyhodnocení(p, rub)
    return bloky


def test_historie(p, server, blok_historie, stahování, **_):
    p.otevři(server.adresa)
    první = jedna_hra(p, blok_historie)
    čekej(lambda: uloženo(p) == len(první[0]), "the history in the browser's storage")
    soubor = stáhni(p, stahování)
    if soubor not in první:
        raise Selhání(f"the history is {soubor!r}, the desktop writes one of {první!r}")
    if b"\r\n" not in soubor or soubor.replace(b"\r\n", b"").count(b"\n"):
        raise Selhání("the history's lines do not end in CR LF")
    # Saved to the storage: a reload keeps it, and the next game is appended.
    p.nová_stránka(lambda: p.pošli("Page.reload", ignoreCache=True))
    if stáhni(p, stahování) != soubor:
        raise Selhání("the history did not survive a reload")
    druhý = jedna_hra(p, blok_historie)
    čekej(lambda: uloženo(p) == len(soubor) + len(druhý[0]), "the second block stored")
    oba = stáhni(p, stahování)
    if not any(oba == soubor + b for b in druhý):
        raise Selhání(f"after the second game the history is {oba!r}")
    p.čti_události()
    if p.chyby:
        raise Selhání("console errors: " + " | ".join(p.chyby))


# Two pieces of the evaluation's list below its lines, plain alike: the
# warning opens over the first and leaves the second free.
POD_VAROVÁNÍM = (200, 100, 14, 20)
VEDLE_VAROVÁNÍ = (341, 100, 14, 20)

# IndexedDB refused, as in a private window or with the storage turned off.
BEZ_ÚLOŽIŠTĚ = """
Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException(
  'The user denied permission to access the database.', 'SecurityError'); } });
"""


def test_uloziste(p, server, **_):
    p.pošli("Page.addScriptToEvaluateOnNewDocument", source=BEZ_ÚLOŽIŠTĚ)
    p.otevři(server.adresa)
    rub = p.buňka(0, 0)
    hráč, _ = hraj_hru(p)
    čekej(lambda: p.js("!!window.dvojkarModul.dvojkarChybaUlozeni"), "the storage refusing")
    chyba = p.js("window.dvojkarModul.dvojkarChybaUlozeni")
    if "SecurityError" not in chyba and "denied" not in chyba:
        raise Selhání(f"the storage failed for another reason: {chyba}")
    # The warning is over the evaluation and has the keys: the first Enter
    # closes it (Zavřít), the second the evaluation. Without the warning the
    # second would turn the corner card of the new deal.
    čekej(lambda: p.snímek(*POD_VAROVÁNÍM) != p.snímek(*VEDLE_VAROVÁNÍ), "the warning shown")
    p.klávesa("Enter")
    čekej(lambda: p.snímek(*POD_VAROVÁNÍM) == p.snímek(*VEDLE_VAROVÁNÍ), "the warning closed")
    zavři_vyhodnocení(p, rub)
    # Play goes on.
    Hráč(p).otoč(1, 1)
    p.čti_události()
    jiné = [c for c in p.chyby if "denied permission" not in c and "SecurityError" not in c]
    if jiné:
        raise Selhání("console errors: " + " | ".join(jiné))


def test_offline(p, server, **_):
    p.otevři(server.adresa)
    čekej(lambda: p.js("navigator.serviceWorker.getRegistration().then(r => !!r && "
                       "!!r.active && caches.keys().then(k => k.length === 1))"),
          "the site cached")
    server.zastav()
    p.nová_stránka(lambda: p.pošli("Page.reload"))
    Hráč(p).otoč(0, 5)


def zkontroluj_měřítko(p, šířka, výška, hustota):
    l, t, š, v = p.obdélník
    platno = p.js("[document.getElementById('hra').width, document.getElementById('hra').height]")
    if abs(š / v - ŠÍŘKA / PLÁTNO) > 0.01:
        raise Selhání(f"{šířka}x{výška}: the window is {š}x{v}, not in proportion")
    if l < 0 or t < 0 or l + š > šířka + 0.5 or t + v > výška + 0.5:
        raise Selhání(f"{šířka}x{výška}: the window at {p.obdélník} does not fit")
    if š < 0.85 * min(šířka, (výška - 120) * ŠÍŘKA / PLÁTNO):
        raise Selhání(f"{šířka}x{výška}: the window is only {š} wide")
    # Sharp: one canvas pixel for each pixel of the screen.
    if abs(platno[0] - š * hustota) > 1 or abs(platno[1] - v * hustota) > 1:
        raise Selhání(f"{šířka}x{výška}@{hustota}: canvas {platno}, shown {š}x{v}")
    # Clicks and taps land on the card under them.
    hráč = Hráč(p)
    hráč.otoč(0, 1)
    hráč.otoč(4, 10)
    hráč.otoč(5, 6)


def test_meritko(p, server, **_):
    for šířka, výška, hustota in ((390, 844, 3), (1280, 700, 1), (800, 1280, 2)):
        p.pošli("Emulation.setDeviceMetricsOverride", width=šířka, height=výška,
                deviceScaleFactor=hustota, mobile=False)
        p.otevři(server.adresa)
        zkontroluj_měřítko(p, šířka, výška, hustota)
        # The keys stay with the game, also after a click beside it.
        if not p.js("document.activeElement === document.getElementById('hra')"):
            raise Selhání("the game does not have the keyboard focus")
        for druh in ("mousePressed", "mouseReleased"):
            p.pošli("Input.dispatchMouseEvent", type=druh, x=5, y=výška - 5, button="left",
                    clickCount=1)
        čekej(lambda: p.js("document.activeElement === document.getElementById('hra')"),
              "the keys back with the game after a click beside it")
    # The browser's window changes without a reload (a phone turned): the
    # window follows it.
    p.pošli("Emulation.setDeviceMetricsOverride", width=700, height=420, deviceScaleFactor=2,
            mobile=False)
    před = p.obdélník
    čekej(lambda: p.js("document.getElementById('obal').getBoundingClientRect().width")
          != před[2], "the window scaled again")
    p.čekej_na_hru()
    zkontroluj_měřítko(p, 700, 420, 2)


TESTY = {"nacteni": test_nacteni, "hra": test_hra, "historie": test_historie,
         "uloziste": test_uloziste, "offline": test_offline, "meritko": test_meritko}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in TESTY:
        sys.exit(__doc__)
    test, stránka, web_server, blok_historie = sys.argv[1:]
    if not shutil.which(os.environ.get("DVOJKAR_CHROMIUM", "/usr/bin/chromium")):
        print("skipped: no Chromium")
        return PŘESKOČENO
    with tempfile.TemporaryDirectory(prefix="dvojkar-web-") as tmp:
        profil = os.path.join(tmp, "profil")
        stahování = os.path.join(tmp, "stazene")
        os.makedirs(stahování)
        server = Server(web_server, stránka)
        p = None
        try:
            p = Prohlížeč(profil, stahování=stahování)
            TESTY[test](p, server, blok_historie=blok_historie, stahování=stahování)
        except Selhání as e:
            print(f"FAIL web.{test}: {e}")
            return 1
        except (StopIteration, websocket.WebSocketException, OSError) as e:
            print(f"FAIL web.{test}: {type(e).__name__}: {e}")
            return 1
        finally:
            if p:
                p.zavři()
            server.zastav()
    print(f"ok web.{test}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
