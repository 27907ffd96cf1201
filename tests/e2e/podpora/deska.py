"""The game's window as pixels: its colours, the board and its cells."""

from .procesy import Selhání

MODRÁ = (0, 0, 255)
AZUROVÁ = (0, 255, 255)
PURPUROVÁ = (255, 0, 255)
ŽLUTÁ = (255, 255, 0)
ČERVENÁ = (255, 0, 0)

PLOCHA_X, PLOCHA_Y = 96, 8  # the board surface inside the window's client area
PLOCHA_Š, PLOCHA_V = 177, 129
ŠÍŘKA, VÝŠKA = 14, 20  # one cell
ŘÁDKŮ, SLOUPCŮ = 6, 12
OKNO_Š, OKNO_V = 422, 217
ZPRÁVA = (284, 12)  # a point of the message area's background


class Okno:
    """The game window as it appears in one screenshot."""

    def __init__(self, snímek, x, y):
        self.š, self.v, self.pixely = snímek
        self.x, self.y = x, y

    def bod(self, x, y):
        """RGB of the pixel at (x, y) of the window's client area."""
        sx, sy = self.x + x, self.y + y
        if not (0 <= sx < self.š and 0 <= sy < self.v):
            raise Selhání(f"window pixel ({x}, {y}) is off the screen")
        o = 3 * (sy * self.š + sx)
        return tuple(self.pixely[o:o + 3])

    def bod_plochy(self, x, y):
        return self.bod(PLOCHA_X + x, PLOCHA_Y + y)

    def buňka(self, a, b):
        """The 14 x 20 pixels of the cell in row a, column b."""
        return [self.bod_plochy(b * ŠÍŘKA + dx, a * VÝŠKA + dy)
                for dy in range(VÝŠKA) for dx in range(ŠÍŘKA)]

    def zpráva(self):
        """The message area's background."""
        return self.bod(*ZPRÁVA)


def střed_buňky(a, b):
    """The middle of the cell in row a, column b, in the client area."""
    return PLOCHA_X + b * ŠÍŘKA + ŠÍŘKA // 2, PLOCHA_Y + a * VÝŠKA + VÝŠKA // 2


def popis_buňky(body):
    počty = {}
    for p in body:
        počty[p] = počty.get(p, 0) + 1
    nejčastější = sorted(počty.items(), key=lambda kv: -kv[1])[:4]
    return ", ".join(f"{barva}x{n}" for barva, n in nejčastější)


def zkontroluj_buňku(okno, a, b, pozadí, znak):
    """The cell is filled with `pozadí` and carries glyph pixels in `znak`.

    Glyph edges are anti-aliased, so only pixels of exactly one of the two
    colours are counted; the cell must be mostly its fill, hold some pixels of
    the glyph colour, and nothing of any other pure board colour.
    """
    body = okno.buňka(a, b)
    cizí = {MODRÁ, AZUROVÁ, PURPUROVÁ, ŽLUTÁ} - {pozadí, znak}
    výplň = sum(p == pozadí for p in body)
    písmo = sum(p == znak for p in body)
    chyby = []
    if výplň < len(body) // 2:
        chyby.append(f"only {výplň} of {len(body)} pixels are {pozadí}")
    if písmo < 5:
        chyby.append(f"only {písmo} glyph pixels are {znak}")
    for barva in cizí:
        n = sum(p == barva for p in body)
        if n:
            chyby.append(f"{n} pixels are {barva}")
    # The fill covers the whole cell: its four corners are never glyph pixels.
    for dx, dy in ((0, 0), (ŠÍŘKA - 1, 0), (0, VÝŠKA - 1), (ŠÍŘKA - 1, VÝŠKA - 1)):
        p = okno.bod_plochy(b * ŠÍŘKA + dx, a * VÝŠKA + dy)
        if p != pozadí:
            chyby.append(f"corner ({dx}, {dy}) is {p}")
    if chyby:
        return [f"cell ({a}, {b}): " + "; ".join(chyby) + f" [{popis_buňky(body)}]"]
    return []


def buňky_desky(stav):
    """Every cell as (row, column, fill, glyph colour): `stav` maps (row,
    column) to (fill, glyph colour), the other cells are face down."""
    return [(a, b, *stav.get((a, b), (MODRÁ, AZUROVÁ)))
            for a in range(ŘÁDKŮ) for b in range(SLOUPCŮ)]


def zkontroluj_desku(okno, stav):
    """`stav` maps (row, column) to (fill, glyph colour); other cells are face down."""
    chyby = []
    for a, b, pozadí, znak in buňky_desky(stav):
        chyby += zkontroluj_buňku(okno, a, b, pozadí, znak)
    # The rest of the surface belongs to no cell and stays blue.
    for y in range(PLOCHA_V):
        for x in range(PLOCHA_Š):
            if (x >= SLOUPCŮ * ŠÍŘKA or y >= ŘÁDKŮ * VÝŠKA) and okno.bod_plochy(x, y) != MODRÁ:
                chyby.append(f"surface pixel ({x}, {y}) outside the cells is "
                             f"{okno.bod_plochy(x, y)}")
                break
    # The surface ends where it should: the window around it is not blue.
    for x, y in ((PLOCHA_X - 1, PLOCHA_Y + 60), (PLOCHA_X + PLOCHA_Š, PLOCHA_Y + 60),
                 (PLOCHA_X + 80, PLOCHA_Y + PLOCHA_V)):
        if okno.bod(x, y) == MODRÁ:
            chyby.append(f"window pixel ({x}, {y}) next to the surface is blue")
    return chyby


def rozdáno(okno, kurzor=(0, 0)):
    """The board dealt face down with the highlight on `kurzor`."""
    return zkontroluj_desku(okno, {kurzor: (PURPUROVÁ, AZUROVÁ)})


def zkontroluj_zprávu(okno, barvy):
    """The message area (280, 8, 129 x 41) has one of `barvy` as its background."""
    p = okno.zpráva()
    if p not in barvy:
        return [f"message background is {p}, expected one of {sorted(barvy)}"]
    return []
