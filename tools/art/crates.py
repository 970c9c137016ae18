"""Crate looks: 18 plain crates that get sturdier with their strength, and the special kinds."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

from palette import *
from svgkit import *
import robots

S = 250  # crate images are 250 px square (1 world unit at the game's 0.4 scale)
OW = 10  # outline width
IN = OW / 2


def frame(fill, inner=None, rx=16):
    """Outer crate body with the bold outline; inner is an optional recessed panel colour."""
    out = rect(IN, IN, S - OW, S - OW, fill, rx=rx, sw=OW)
    if inner:
        out += rect(34, 34, S - 68, S - 68, inner, rx=8, sw=6)
    return out


def number_plate(n, y=125, w=92, h=70, fill=WHITE, ink=INK):
    """The printed strength: a small stencilled label in the middle of the crate."""
    return (rect(125 - w / 2, y - h / 2, w, h, fill, rx=10, sw=6, stroke=ink) +
            text(125, y + 23, str(n), 62, fill=ink))


def cardboard(n):
    # Lighter, flimsier boxes for the weakest strengths; the tape gets wider as they get sturdier.
    shade = [CARD_LIGHT, CARD_LIGHT, CARD, CARD, CARD][n]
    body = frame(shade, rx=10)
    body += path("M 12 70 L 238 70", stroke=CARD_DARK, sw=5)  # box flaps
    body += rect(105 - n * 3, 8, 40 + n * 6, 62, TAPE, sw=0)
    body += path(f"M {105 - n * 3} 10 L {105 - n * 3} 70 M {145 + n * 3} 10 L {145 + n * 3} 70", stroke=CARD_DARK, sw=3)
    # dents and creases on the weakest ones
    if n <= 1:
        body += path("M 30 190 L 55 175 L 70 200", stroke=CARD_DARK, sw=4)
        body += path("M 190 95 L 215 115", stroke=CARD_DARK, sw=4)
    body += "".join(path(f"M {x} 196 L {x + 14} 212", stroke=CARD_DARK, sw=4) for x in (190, 205))
    body += number_plate(n, y=135)
    return body


def wood(n, plate=True):
    k = n - 5
    body = frame(WOOD, rx=12)
    # three planks, a Z brace and nails; later ones get a darker stain
    stain = [WOOD_LIGHT, WOOD_LIGHT, WOOD, WOOD, WOOD_DARK][k]
    for y in (8, 86, 164):
        body += rect(12, y + 4, 226, 70, stain, rx=4)
        body += path(f"M 20 {y + 30} Q 90 {y + 20} 150 {y + 34} T 232 {y + 28}", stroke=WOOD_DARK, sw=3, opacity=0.6)
    body += path("M 12 86 L 238 86 M 12 164 L 238 164", stroke=INK, sw=6)
    body += rect(IN, IN, S - OW, S - OW, "none", rx=12, sw=OW)
    body += path("M 28 222 L 222 28", stroke=INK, sw=30)
    body += path("M 28 222 L 222 28", stroke=WOOD_LIGHT if k < 3 else WOOD, sw=18)
    for x, y in ((26, 26), (224, 26), (26, 224), (224, 224)):
        body += circle(x, y, 6, STEEL_DARK, sw=3)
    if plate:
        body += number_plate(n, y=125)
    return body


def reinforced(n):
    k = n - 10
    body = wood(7 + min(k, 2), plate=False)
    # metal corner brackets and a band through the middle
    band = STEEL if k < 2 else STEEL_DARK
    body += rect(8, 100, 234, 50, band, sw=7)
    for i in range(6):
        body += circle(24 + i * 40.4, 125, 6, STEEL_LIGHT, sw=3)
    for cx, cy, sx, sy in ((0, 0, 1, 1), (250, 0, -1, 1), (0, 250, 1, -1), (250, 250, -1, -1)):
        pts = [(cx + sx * 5, cy + sy * 5), (cx + sx * 70, cy + sy * 5), (cx + sx * 70, cy + sy * 26),
               (cx + sx * 26, cy + sy * 26), (cx + sx * 26, cy + sy * 70), (cx + sx * 5, cy + sy * 70)]
        body += poly(pts, STEEL_LIGHT if k < 2 else STEEL, sw=6)
        body += circle(cx + sx * 16, cy + sy * 16, 5, STEEL_DARK, sw=2.5)
    body += number_plate(n, y=125, fill=YELLOW)
    return body


def steel(n):
    k = n - 14
    plate = [STEEL_LIGHT, STEEL, STEEL, STEEL_DARK][k]
    body = frame(plate, inner=[STEEL, STEEL_DARK, STEEL_DARK, STEEL_DEEP][k], rx=14)
    # embossed X brace across the panel
    body += path("M 40 40 L 210 210 M 210 40 L 40 210", stroke=INK, sw=24)
    body += path("M 40 40 L 210 210 M 210 40 L 40 210", stroke=plate, sw=13)
    # rivets round the border; the strongest get a hazard band on top
    for i in range(7):
        t = 22 + i * 34.3
        for x, y in ((t, 20), (t, 230), (20, t), (230, t)):
            body += circle(x, y, 5.5, STEEL_LIGHT if k < 3 else STEEL, sw=2.5)
    if k >= 2:
        body += hazard_band(36, 20, 214, 14 if k == 2 else 20)
    body += number_plate(n, y=125, fill=YELLOW if k < 3 else RED, ink=INK)
    return body


def hazard_band(x1, y, x2, h):
    """Yellow and black diagonal stripes inside a thin outlined strip."""
    cid = f"hz{int(x1)}{int(y)}{int(h)}"
    stripes = "".join(poly([(x, y), (x + 14, y), (x + 14 - h, y + h), (x - h, y + h)], INK) for x in range(int(x1), int(x2) + 40, 28))
    return (f'<clipPath id="{cid}"><rect x="{x1}" y="{y}" width="{x2 - x1}" height="{h}"/></clipPath>' +
            rect(x1, y, x2 - x1, h, YELLOW) + group(stripes, clip_path=f"url(#{cid})") +
            rect(x1, y, x2 - x1, h, "none", sw=4))


def plain(n):
    if n < 5:
        return cardboard(n)
    if n < 10:
        return wood(n)
    if n < 14:
        return reinforced(n)
    return steel(n)


# --- special crates: a metal frame with a coloured panel and one big symbol -------------------


def special_frame(panel, edge=STEEL):
    out = rect(IN, IN, S - OW, S - OW, edge, rx=16, sw=OW)
    out += rect(28, 28, S - 56, S - 56, panel, rx=10, sw=6)
    for x, y in ((17, 17), (233, 17), (17, 233), (233, 233)):
        out += circle(x, y, 5, STEEL_LIGHT, sw=2.5)
    return out


def driller():
    body = special_frame(YELLOW)
    body += hazard_band(28, 28, 222, 26)
    # a drill bit pointing down: chuck, spiral cone
    body += rect(95, 52, 60, 40, STEEL_DARK, rx=6, sw=6)
    cone = [(78, 92), (172, 92), (125, 232)]
    body += poly(cone, STEEL_LIGHT, sw=7)
    for i in range(4):
        y = 108 + i * 28
        half = 47 * (232 - y) / 140
        body += path(f"M {125 - half} {y} L {125 + half * 0.8} {y + 20}", stroke=STEEL_DARK, sw=6)
    body += poly(cone, "none", sw=7)
    return body


def fragile():
    body = frame(CARD, rx=10)
    body += path("M 12 70 L 238 70", stroke=CARD_DARK, sw=5)
    # a red warning sign with the broken-glass goblet
    body += rect(52, 58, 146, 146, WHITE, rx=12, sw=7, stroke=RED)
    body += path("M 92 84 L 158 84 Q 160 138 125 146 Q 90 138 92 84 Z", fill=RED, stroke=INK, sw=5)
    body += path("M 125 146 L 125 178 M 102 182 L 148 182", stroke=INK, sw=7)
    body += path("M 120 86 L 112 104 L 126 114 L 118 132", stroke=WHITE, sw=5)
    # cracks across the cardboard
    body += path("M 12 150 L 40 160 L 36 182 L 60 200 L 56 236", stroke=INK, sw=5)
    body += path("M 238 120 L 214 128 L 220 150 L 200 160", stroke=INK, sw=5)
    body += path("M 150 238 L 162 214 L 190 220 L 196 200", stroke=INK, sw=5)
    return body


def glass():
    # mostly see-through: tinted body, bright frame and glare streaks
    body = rect(IN, IN, S - OW, S - OW, CYAN, rx=16, fill_opacity=0.28)
    body += rect(22, 22, S - 44, S - 44, "none", rx=8, stroke=WHITE, sw=5, stroke_opacity=0.8)
    body += path("M 50 120 L 120 50 M 60 160 L 160 60 M 150 210 L 210 150", stroke=WHITE, sw=12, opacity=0.75)
    body += rect(IN, IN, S - OW, S - OW, "none", rx=16, sw=OW, stroke=CYAN_DARK)
    body += rect(IN, IN, S - OW, S - OW, "none", rx=16, sw=3, stroke=INK)
    for x, y in ((20, 20), (230, 20), (20, 230), (230, 230)):
        body += circle(x, y, 7, STEEL_LIGHT, sw=3)
    return body


def bomb_shape(cx, cy, r, lit):
    out = path(f"M {cx + r * 0.55} {cy - r * 0.75} Q {cx + r * 0.9} {cy - r * 1.35} {cx + r * 1.25} {cy - r * 1.2}",
               stroke=INK, sw=14)
    out += path(f"M {cx + r * 0.55} {cy - r * 0.75} Q {cx + r * 0.9} {cy - r * 1.35} {cx + r * 1.25} {cy - r * 1.2}",
                stroke=CREAM_DARK, sw=7)
    out += rect(cx + r * 0.3, cy - r * 0.98, r * 0.5, r * 0.42, STEEL_DARK, sw=5,
                transform=f"rotate(40 {cx + r * 0.55} {cy - r * 0.77})")
    out += circle(cx, cy, r, INK_SOFT, sw=8)
    out += ellipse(cx - r * 0.38, cy - r * 0.38, r * 0.22, r * 0.14, WHITE, transform=f"rotate(-45 {cx - r * 0.38} {cy - r * 0.38})")
    if lit:
        sx, sy = cx + r * 1.25, cy - r * 1.2
        out += poly(star(sx, sy, 30, 12, 8), YELLOW, sw=4)
        out += poly(star(sx, sy, 16, 7, 8, 22), WHITE)
    return out


def bomb():
    body = special_frame(RED)
    body += hazard_band(28, 196, 222, 26)
    body += bomb_shape(118, 122, 58, lit=False)
    return body


def instabomb():
    body = special_frame(YELLOW, edge=RED)
    body += bomb_shape(112, 140, 62, lit=True)
    # a lightning bolt: it goes off straight away
    bolt = [(58, 40), (98, 40), (80, 88), (104, 88), (50, 150), (64, 100), (42, 100)]
    body += poly(bolt, WHITE, sw=6)
    return body


def flame_shape(cx, cy, s):
    outer = (f"M {cx} {cy - 70 * s} C {cx + 20 * s} {cy - 36 * s} {cx + 56 * s} {cy - 20 * s} {cx + 52 * s} {cy + 22 * s} "
             f"C {cx + 50 * s} {cy + 56 * s} {cx + 22 * s} {cy + 70 * s} {cx} {cy + 70 * s} "
             f"C {cx - 24 * s} {cy + 70 * s} {cx - 52 * s} {cy + 54 * s} {cx - 50 * s} {cy + 20 * s} "
             f"C {cx - 48 * s} {cy - 6 * s} {cx - 30 * s} {cy - 20 * s} {cx - 26 * s} {cy - 44 * s} "
             f"C {cx - 8 * s} {cy - 26 * s} {cx - 4 * s} {cy - 46 * s} {cx} {cy - 70 * s} Z")
    inner = (f"M {cx} {cy - 10 * s} C {cx + 12 * s} {cy + 8 * s} {cx + 28 * s} {cy + 18 * s} {cx + 26 * s} {cy + 38 * s} "
             f"C {cx + 24 * s} {cy + 58 * s} {cx - 24 * s} {cy + 58 * s} {cx - 26 * s} {cy + 38 * s} "
             f"C {cx - 26 * s} {cy + 20 * s} {cx - 8 * s} {cy + 10 * s} {cx} {cy - 10 * s} Z")
    return path(outer, fill=ORANGE, sw=7) + path(inner, fill=YELLOW, sw=4)


def flamable():
    body = special_frame(RED, edge=RED_DARK)
    # the hazard diamond with a flame in it
    body += poly([(125, 40), (210, 125), (125, 210), (40, 125)], WHITE, sw=8)
    body += flame_shape(125, 128, 0.95)
    return body


def enemy_crate(faces, bars=(60, 102, 144, 186)):
    """A caged crate with robot faces peering out: many small, a few medium or one large."""
    body = special_frame(STEEL_DEEP, edge=STEEL_DARK)
    for cx, cy, r in faces:
        body += robots.face(cx, cy, r)
    for x in bars:
        body += rect(x - 5, 28, 10, 194, STEEL_LIGHT, sw=4)
    body += rect(28, 28, S - 56, S - 56, "none", rx=10, sw=6)
    return body


def health():
    body = rect(IN, IN, S - OW, S - OW, WHITE, rx=16, sw=OW)
    body += rect(24, 24, S - 48, S - 48, "none", rx=10, stroke=GREEN, sw=8)
    cross = [(95, 45), (155, 45), (155, 95), (205, 95), (205, 155), (155, 155), (155, 205),
             (95, 205), (95, 155), (45, 155), (45, 95), (95, 95)]
    body += poly(cross, GREEN, sw=9)
    body += path("M 106 60 L 106 106 L 60 106", stroke=WHITE, sw=7, opacity=0.6)
    return body


SPECIALS = {
    "Box18 - Driller": driller,
    "Box19 - Fragile": fragile,
    "Box20 - Glass": glass,
    "Box21 - Bomb": bomb,
    "Box22 - InstaBomb": instabomb,
    "Box23 - Flamable": flamable,
    "Box25 - SmallEnemies": lambda: enemy_crate([(x, y, 27) for y in (88, 170) for x in (70, 125, 180)], bars=(97, 153)),
    "Box26 - MediumEnemies": lambda: enemy_crate([(80, 132, 44), (170, 132, 44)]),
    "Box27 - LargeEnemy": lambda: enemy_crate([(125, 140, 68)]),
    "Box28 - Health": health,
}


def assets():
    out = [(f"Boxes/Box{n}", S, S, doc(S, S, plain(n))) for n in range(18)]
    out += [(f"Boxes/{name}", S, S, doc(S, S, fn())) for name, fn in SPECIALS.items()]
    return out
