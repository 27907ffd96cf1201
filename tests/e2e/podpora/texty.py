"""What the game says to a screen reader, and what a player who only hears
it knows of the board."""

from .deska import ŘÁDKŮ, SLOUPCŮ

SYMBOL = r"[0-9A-Z]"
RUBEM = "rubem nahoru"
ÚVOD = ("6 řádků po 12 kartách, na tahu hráč 1; šipky a Enter otáčejí karty, S řekne stav hry, "
        "N rozdá znovu, Esc hru ukončí.")
NÁVOD = "Řádky výsledků projdou šipky nahoru a dolů, Enter začne novou hru."
ZPĚT = "Obě karty zase rubem nahoru."
ZÁMEK = "Počet hráčů zůstane až do nové hry stejný."


def počet_bodů(n):
    return f"{n} " + ("bod" if n == 1 else "body" if 2 <= n <= 4 else "bodů")


def text_buňky(a, b, znak):
    return f"Řádek {a + 1}, sloupec {b + 1}: " + (RUBEM if znak is None else f"karta {znak}")


def řádek_výsledku(začátek, body, pokusy, čárka="."):
    """A line of the evaluation (and of the history): `začátek` is
    "N. hráč:" or "Celkem :"; the rate rounded half up to tenths."""
    if pokusy:
        desetiny, zbytek = divmod(body * 1000, pokusy)
        if 2 * zbytek >= pokusy:
            desetiny += 1
        úspěšnost = f"{desetiny // 10}{čárka}{desetiny % 10}"
    else:
        úspěšnost = "–"
    return f"{začátek}  body: {body:>2} / pokusy: {pokusy:>3} = úspěšnost:{úspěšnost:>5} %"


def krok_k(kurzor, cíl):
    """The next key on the way from kurzor to cíl (an arrow, Home, End, Page Up
    or Page Down) and the cell it moves the cursor to."""
    a, b = kurzor
    if a != cíl[0]:
        if cíl[0] == 0 and a > 2:
            return "Page_Up", (0, b)
        if cíl[0] == ŘÁDKŮ - 1 and a < 3:
            return "Page_Down", (ŘÁDKŮ - 1, b)
        if (cíl[0] - a) % ŘÁDKŮ <= ŘÁDKŮ // 2:
            return "Down", ((a + 1) % ŘÁDKŮ, b)
        return "Up", ((a - 1) % ŘÁDKŮ, b)
    if cíl[1] == 0 and b > 3:
        return "Home", (a, 0)
    if cíl[1] == SLOUPCŮ - 1 and b < 8:
        return "End", (a, SLOUPCŮ - 1)
    if (cíl[1] - b) % SLOUPCŮ <= SLOUPCŮ // 2:
        return "Right", (a, (b + 1) % SLOUPCŮ)
    return "Left", (a, (b - 1) % SLOUPCŮ)


def dojdi(model, klávesa, cíl):
    """The arrows (and Home, End, Page Up, Page Down) to cell cíl:
    klávesa(key, cell) presses each key and moves model.kurzor to the cell."""
    while model.kurzor != cíl:
        klávesa(*krok_k(model.kurzor, cíl))


class Model:
    """What the player knows: only what was told of cards face up, and the
    rules."""

    def __init__(self, hráčů):
        self.hráčů = hráčů
        self.znám = {}          # cell -> symbol, for every card seen face up
        self.lícem = set()      # cells face up now
        self.kurzor = (0, 0)
        self.hráč = 0
        self.body = [0] * hráčů
        self.pokusy = [0] * hráčů
        self.první = None       # first card of the turn
        self.neshoda = None     # the two cards of a mismatch, shown until the next input
        self.volič = True       # the players selector still enabled
        self.nalezeno = 0

    def znak(self, buňka):
        return self.znám[buňka] if buňka in self.lícem else None

    def usaď(self):
        """What any input first does to a shown mismatch: its sentences."""
        if self.neshoda is None:
            return []
        self.lícem -= set(self.neshoda)
        self.neshoda = None
        self.hráč = (self.hráč + 1) % self.hráčů
        return [ZPĚT, f"Na tahu hráč {self.hráč + 1}, má {počet_bodů(self.body[self.hráč])}."]

    def po_kartě(self, znak):
        """The sentences after the cell of a card turned face down to `znak`."""
        if self.první is None:
            return [ZÁMEK] if self.volič else []
        if self.znám[self.první] == znak:
            return [f"Shoda, {znak} a {znak}.",
                    f"Hráč {self.hráč + 1} má {počet_bodů(self.body[self.hráč] + 1)}."]
        return [f"Neshoda: {self.znám[self.první]} a {znak}."]

    def otočena(self, buňka, znak):
        """The card at `buňka` turned up showing `znak`: the rules follow."""
        self.znám[buňka] = znak
        self.lícem.add(buňka)
        self.volič = False
        if self.první is None:
            self.první = buňka
            return
        self.pokusy[self.hráč] += 1
        if self.znám[self.první] == znak:
            self.body[self.hráč] += 1
            self.nalezeno += 1
        else:
            self.neshoda = (self.první, buňka)
        self.první = None

    def dvojice_známá(self):
        """Two face-down cards known to match, if any."""
        podle = {}
        for c, z in self.znám.items():
            if c not in self.lícem:
                podle.setdefault(z, []).append(c)
        for z, cells in sorted(podle.items()):
            if len(cells) >= 2:
                return cells[0], cells[1]
        return None

    def neznámá(self, kromě=()):
        """The first cell never seen face up, other than those of `kromě`."""
        for a in range(ŘÁDKŮ):
            for b in range(SLOUPCŮ):
                if (a, b) not in self.znám and (a, b) not in kromě:
                    return (a, b)
        return None

    def odehraj_tah(self, otoč, klikem, po_první=None):
        """One turn of a player who remembers every card told: a pair known
        to match if there is one, else the first card never seen, then its
        partner if it was seen, or the next card never seen. otoč(cell,
        klikem) turns a card, by a click or by the keys, and returns its
        symbol; po_první(cell) comes between a first card never seen and the
        second. The second card goes the other way than the first."""
        dvojice = self.dvojice_známá()
        if dvojice:
            otoč(dvojice[0], klikem)
            otoč(dvojice[1], not klikem)
            return
        první = self.neznámá()
        znak = otoč(první, klikem)
        if po_první:
            po_první(první)
        partner = [c for c, z in self.znám.items() if z == znak and c != první
                   and c not in self.lícem]
        otoč(partner[0] if partner else self.neznámá((první,)), not klikem)

    def vítěz(self):
        """The evaluation's sentence of who won."""
        body = max(self.body)
        vítězové = [str(i + 1) for i, b in enumerate(self.body) if b == body]
        if len(vítězové) == 1:
            return f"Vítěz: hráč {vítězové[0]}, {počet_bodů(body)}."
        return (f"Nerozhodně: hráči {', '.join(vítězové[:-1])} a {vítězové[-1]}, "
                f"každý {počet_bodů(body)}.")

    def řádky_výsledků(self):
        """The evaluation's lines: each player's, then the total."""
        return ([řádek_výsledku(f"{i + 1}. hráč:", self.body[i], self.pokusy[i])
                 for i in range(self.hráčů)]
                + [řádek_výsledku("Celkem :", sum(self.body), sum(self.pokusy))])
