"""The factory around the game: floor, backdrops, dropper machine, rails, cables, doors, blasts,
the title, the studio logo and the application icon."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import random

from palette import *
from svgkit import *
import crates
import hero


def ground():
    """Floor slab / conveyor belt: only horizontal bands, so any horizontal stretch looks right."""
    b = rect(0, 0, 250, 250, STEEL_DARK)
    b += rect(0, 0, 250, 46, INK_SOFT)  # rubber belt on top
    b += rect(0, 8, 250, 8, STEEL_DEEP)
    b += rect(0, 46, 250, 14, YELLOW)
    b += rect(0, 60, 250, 10, INK)
    b += rect(0, 70, 250, 120, STEEL)
    for y in (96, 126, 156):
        b += rect(0, y, 250, 6, STEEL_DARK)
        b += rect(0, y + 6, 250, 3, STEEL_LIGHT)
    b += rect(0, 190, 250, 10, INK)
    b += rect(0, 200, 250, 50, STEEL_DEEP)
    b += rect(0, 0, 250, 6, INK) + rect(0, 244, 250, 6, INK)
    return doc(250, 250, b)


def explosion():
    """A round spiky blast in three heats; it spins in the game, so it is drawn radially."""
    b = poly(star(150, 150, 146, 96, 12), ORANGE, sw=8)
    b += poly(star(150, 150, 112, 74, 10, 18), YELLOW, sw=6)
    b += poly(star(150, 150, 70, 48, 8, 8), WHITE, sw=5)
    for a in range(0, 360, 60):
        x = 150 + 112 * math.cos(math.radians(a + 20))
        y = 150 + 112 * math.sin(math.radians(a + 20))
        b += circle(x, y, 12, INK_SOFT, sw=5)
    return doc(300, 300, b)


def blood():
    """A flat splat that lies on a crate's top face."""
    b = ellipse(125, 52, 100, 24, RED, sw=6)
    for cx, cy, r in ((32, 40, 16), (210, 44, 18), (100, 30, 20), (160, 66, 14), (60, 66, 12)):
        b += circle(cx, cy, r, RED, sw=6)
    b += ellipse(125, 52, 96, 20, RED)
    for cx, cy, r in ((32, 40, 12), (210, 44, 14), (100, 30, 16), (160, 66, 10), (60, 66, 8)):
        b += circle(cx, cy, r, RED)
    b += circle(236, 20, 7, RED, sw=4) + circle(12, 70, 6, RED, sw=4)
    b += ellipse(90, 44, 26, 6, "#ff8a80")
    return doc(250, 80, b)


def lava_splash():
    """Molten drops thrown up where the hero drops into the lava: a crown over a ring."""
    b = ellipse(150, 170, 120, 22, LAVA_DARK, sw=6)
    b += ellipse(150, 166, 104, 16, LAVA)
    for x, top, w in ((60, 70, 34), (110, 30, 40), (150, 10, 44), (190, 34, 40), (240, 74, 34)):
        b += path(f"M {x - w / 2} 170 Q {x - w / 4} {top + 40} {x} {top} Q {x + w / 4} {top + 40} "
                  f"{x + w / 2} 170 Z", fill=LAVA, stroke=INK, sw=6)
        b += path(f"M {x - w / 5} 160 Q {x} {top + 50} {x + w / 5} 160 Z", fill=LAVA_HOT)
    for cx, cy, r in ((40, 36, 10), (100, 14, 8), (205, 16, 9), (262, 42, 11)):
        b += circle(cx, cy, r, LAVA_HOT, stroke=INK, sw=4)
    return doc(300, 200, b)


def crate_warning():
    """A falling crate out of sight above the hero: a warning sign pointing down at him."""
    b = poly([(20, 20), (180, 20), (100, 170)], YELLOW, stroke=INK, sw=12)
    b += rect(88, 44, 24, 64, INK, rx=10)
    b += circle(100, 130, 13, INK)
    return doc(200, 200, b)


def pipes(w, y, colour, dark, r=14):
    return rect(0, y - r, w, 2 * r, colour, sw=5) + rect(0, y - r + 5, w, 5, STEEL_LIGHT, opacity=0.35)


def gear(cx, cy, r, colour, teeth=10):
    pts = []
    for i in range(teeth * 2):
        a = math.radians(i * 180 / teeth)
        rr = r if i % 2 == 0 else r * 0.82
        pts += [(cx + rr * math.cos(a - 0.12), cy + rr * math.sin(a - 0.12)), (cx + rr * math.cos(a + 0.12), cy + rr * math.sin(a + 0.12))]
    return poly(pts, colour) + circle(cx, cy, r * 0.35, WALL_DARK)


def background():
    """Calm factory hall: wall panels, windows, big gears and pipes in soft blues, low contrast."""
    W, H = 1600, 640
    defs = linear("wallg", [(0, "#586a8a"), (1, "#3c4862")])
    b = rect(0, 0, W, H, "url(#wallg)")
    # high windows letting in light
    for x in range(60, W, 260):
        b += rect(x, 60, 150, 170, "#7895ba", rx=6, stroke=WALL_DARK, sw=10)
        b += line(x + 75, 60, x + 75, 230, WALL_DARK, 8) + line(x, 145, x + 150, 145, WALL_DARK, 8)
        b += poly([(x + 10, 220), (x + 60, 70), (x + 90, 70), (x + 40, 220)], "#a3bbd8", opacity=0.4)
    # back gears
    for cx, cy, r in ((230, 420, 120), (900, 470, 150), (1380, 400, 110)):
        b += gear(cx, cy, r, WALL_LIGHT, 12)
    # wall panels and a walkway
    b += rect(0, 300, W, 12, WALL_DARK)
    b += pipes(W, 276, "#6f7f9e", WALL_DARK)
    for x in range(0, W, 200):
        b += rect(x, 312, 200, 328, "none", stroke=WALL_DARK, sw=4, opacity=0.6)
        b += circle(x + 14, 326, 5, WALL_LIGHT) + circle(x + 186, 326, 5, WALL_LIGHT)
    for x in range(120, W, 400):
        b += rect(x, 0, 26, H, "#6f7f9e", stroke=WALL_DARK, sw=5)
    b += rect(0, 560, W, 80, WALL_DARK)
    # faint hazard strip along the floor line
    stripes = "".join(poly([(x, 560), (x + 30, 560), (x + 10, 580), (x - 20, 580)], INK, opacity=0.35) for x in range(0, W + 40, 60))
    b += rect(0, 560, W, 20, YELLOW_DARK, opacity=0.45) + stripes
    return doc(W, H, b, defs)


def background_lava():
    """Furnace wall behind the arena with a glowing lava pool at its foot; the top fades out.
    Its left and right edges meet, since the round lays copies of it side by side."""
    W, H = 1600, 400
    defs = linear("lavag", [(0, LAVA_HOT), (0.45, LAVA), (1, LAVA_DARK)])
    defs += linear("heat", [(0, LAVA_DARK, 0), (0.6, LAVA_DARK, 0.55), (1, LAVA, 0.9)])
    defs += linear("fade", [(0, "#fff", 0), (0.3, "#fff", 1), (1, "#fff", 1)])
    defs += '<mask id="topfade"><rect width="1600" height="400" fill="url(#fade)"/></mask>'
    b = rect(0, 0, W, 300, "#4a2b35")
    # brick courses
    for row, y in enumerate(range(20, 300, 40)):
        off = 0 if row % 2 else 50
        for x in range(-off, W, 100):
            b += rect(x + 4, y + 4, 92, 32, "#5d3440", rx=4, stroke="#2f1a22", sw=3)
    b += rect(0, 0, W, 300, "url(#heat)")
    # furnace mouths glowing in the wall
    for x in range(90, W, 320):
        b += rect(x, 150, 140, 110, LAVA_DARK, rx=60, stroke=INK, sw=8)
        b += rect(x + 14, 168, 112, 92, LAVA, rx=50)
        b += rect(x + 34, 196, 72, 64, LAVA_HOT, rx=34)
    # the pool
    crest = "M 0 300 " + " ".join(f"Q {x + 25} {285 if (x // 50) % 2 else 315} {x + 50} 300" for x in range(0, W, 50))
    b += path(crest + f" L {W} {H} L 0 {H} Z", fill="url(#lavag)")
    b += path(crest, stroke=INK, sw=6)  # only the crest is outlined: the side edges meet the copies
    rnd = random.Random(7)
    for _ in range(40):
        x, y, r = rnd.uniform(0, W), rnd.uniform(320, 390), rnd.uniform(5, 14)
        for wrap in (-W, 0, W):  # a bubble cut by one edge goes on at the other
            b += circle(x + wrap, y, r, LAVA_HOT, stroke=LAVA_DARK, sw=3)
    return doc(W, H, group(b, mask="url(#topfade)"), defs)


def dropper():
    """The crate dropper of the menus: a heavy yellow machine with a hatch in its belly."""
    W, H = 520, 120
    b = rect(6, 10, 508, 74, YELLOW, rx=14, sw=8)
    b += rect(6, 10, 508, 18, YELLOW_DARK, rx=10)
    b += rect(6, 10, 508, 74, "none", rx=14, sw=8)
    b += crates.hazard_band(20, 58, 500, 18)
    for x in (30, 490):
        b += circle(x, 34, 7, STEEL_LIGHT, sw=3)
    b += rect(180, 76, 160, 38, STEEL_DARK, rx=6, sw=7)  # the hatch crates fall from
    b += rect(196, 86, 128, 22, INK)
    for x in (100, 420):
        b += rect(x - 20, 76, 40, 22, STEEL, rx=4, sw=6)
    return doc(W, H, b)


def mat_dropper():
    """The round's dropper bar: ten 100 px tiles whose edges match, since the round repeats the
    whole strip once per ten units of bar (one tile per unit)."""
    W, H = 100, 140
    cid = "band"
    b = f'<clipPath id="{cid}"><rect x="0" y="40" width="{W}" height="60"/></clipPath>'
    for i in range(10):
        t = rect(0, 0, W, H, YELLOW)
        t += rect(0, 0, W, 14, INK) + rect(0, 14, W, 12, YELLOW_DARK)
        t += rect(0, 126, W, 14, INK) + rect(0, 114, W, 12, YELLOW_DARK)
        # diagonal stripes laid out so the tile wraps: period 50 px across a 100 px tile
        stripes = "".join(poly([(x, 40), (x + 25, 40), (x - 5, 100), (x - 30, 100)], INK)
                          for x in range(-50, 200, 50))
        t += group(stripes, clip_path=f"url(#{cid})")
        t += rect(0, 36, W, 6, INK) + rect(0, 98, W, 6, INK)
        t += circle(25, 108, 4, STEEL_LIGHT, stroke=INK, sw=2) + circle(75, 108, 4, STEEL_LIGHT, stroke=INK, sw=2)
        t += circle(25, 32, 4, STEEL_LIGHT, stroke=INK, sw=2) + circle(75, 32, 4, STEEL_LIGHT, stroke=INK, sw=2)
        b += group(t, transform=f"translate({i * W},0)")
    return doc(10 * W, H, b)


def rail():
    """A tall guide rail: vertical I-beam with bolts; drawn stretched 20 times."""
    W, H = 40, 1000
    b = rect(0, 0, W, H, STEEL_DARK)
    b += rect(4, 0, 10, H, STEEL_LIGHT) + rect(26, 0, 10, H, STEEL)
    b += rect(0, 0, 4, H, INK) + rect(36, 0, 4, H, INK) + rect(17, 0, 6, H, INK_SOFT)
    return doc(W, H, b)


def cable():
    """Hanging cable bundle that the dropper rides on. The round stretches it six times (0.06
    units a pixel) with its centre 15.7 units over the dropper's: the bottom 45 pixels stay
    empty, so the cables end 0.3 units down behind the dropper's top edge instead of hanging
    out under it."""
    W, H, END = 40, 600, 555
    b = rect(6, 0, 12, END, INK) + rect(8, 0, 8, END, STEEL_DEEP)
    b += rect(22, 0, 12, END, INK) + rect(24, 0, 8, END, RED_DARK)
    b += rect(10, 0, 3, END, STEEL, opacity=0.6) + rect(26, 0, 3, END, RED, opacity=0.7)
    return doc(W, H, b)


def trans_door():
    """A heavy sliding door panel. The bottom edge is where the two doors meet: hazard stripes."""
    W, H = 2800, 378
    b = rect(0, 0, W, H, STEEL)
    b += rect(0, 0, W, 30, STEEL_DARK)
    # riveted panels
    for x in range(0, W, 280):
        b += rect(x + 12, 40, 256, 230, STEEL_LIGHT, rx=8, stroke=INK, sw=6)
        b += rect(x + 34, 62, 212, 186, STEEL, rx=6, stroke=STEEL_DARK, sw=4)
        for cx, cy in ((x + 24, 52), (x + 256, 52), (x + 24, 258), (x + 256, 258)):
            b += circle(cx, cy, 6, STEEL_DARK, sw=2.5)
    b += rect(0, 276, W, 12, INK)
    stripes = "".join(poly([(x, 288), (x + 45, 288), (x - 20, 370), (x - 65, 370)], INK) for x in range(0, W + 90, 90))
    b += rect(0, 288, W, 82, YELLOW) + f'<clipPath id="dz"><rect x="0" y="288" width="{W}" height="82"/></clipPath>'
    b += group(stripes, clip_path="url(#dz)")
    b += rect(0, 368, W, 10, INK)  # the seam
    return doc(W, H, b)


def title():
    """TAVIK in big bold crate-coloured letters with a shuriken and 'the Ninja' underneath."""
    W, H = 797, 396
    b = ""
    # a crate and a shuriken behind the word
    b += group(crates.plain(15), transform="translate(640 40) rotate(14) scale(0.44)")
    b += group(crates.SPECIALS["Box21 - Bomb"](), transform="translate(90 250) rotate(-12) scale(0.42)")
    b += text(400, 252, "TAVIK", 210, fill=INK, stroke=INK, sw=26, letter_spacing=6)  # drop shadow
    b += text(400, 238, "TAVIK", 210, fill=YELLOW, stroke=INK, sw=26, letter_spacing=6)
    b += text(400, 238, "TAVIK", 210, fill=YELLOW, letter_spacing=6)
    b += rect(230, 268, 340, 76, RED, rx=18, sw=9)
    b += text(400, 324, "the Ninja", 58, fill=WHITE, stroke=INK, sw=8)
    b += group(hero.shot()[hero.shot().index(">") + 1:-7], transform="translate(640 270) scale(1.6)")
    return doc(W, H, b)


def logo():
    """Our studio mark: 'Crate Forge Games', an anvil-shaped crate with sparks."""
    W, H = 500, 300
    b = ""
    # crate with a hammer strike
    b += group(crates.plain(12), transform="translate(175 12) scale(0.6)")
    b += poly(star(250, 40, 46, 16, 8), YELLOW, sw=5, opacity=0.95)
    b += poly(star(250, 40, 22, 8, 8, 22), WHITE)
    b += text(250, 230, "CRATE FORGE", 62, fill=WHITE, stroke=INK, sw=10)
    b += text(250, 280, "G A M E S", 36, fill=YELLOW)
    return doc(W, H, b)


def icon():
    """Application icon: Tavik's head peering over a crate, on a yellow rounded square."""
    S = 256
    defs = '<clipPath id="ic"><rect x="12" y="12" width="232" height="232" rx="44"/></clipPath>'
    inner = rect(0, 0, S, S, YELLOW)
    inner += group(hero.head((118, 100), 0, -70, False), transform="translate(-108 -92) scale(2)")
    inner += group(crates.plain(7), transform="translate(58 150) scale(0.56)")
    b = group(inner, clip_path="url(#ic)")
    b += rect(12, 12, 232, 232, "none", rx=44, sw=12)
    return doc(S, S, b, defs)


def assets():
    return [
        ("Sprites/Ground", 250, 250, ground()),
        ("Sprites/Explosion", 300, 300, explosion()),
        ("Sprites/Blood", 250, 80, blood()),
        ("Sprites/LavaSplash", 300, 200, lava_splash()),
        ("Gui/CrateWarning", 200, 200, crate_warning()),
        ("Sprites/Logo", 500, 300, logo()),
        ("Background/Background", 1600, 640, background()),
        ("Background/BackgroundLava", 1600, 400, background_lava()),
        ("Background/Dropper", 520, 120, dropper()),
        ("Background/Rail", 40, 1000, rail()),
        ("Background/Cable", 40, 600, cable()),
        ("Background/TransDoor", 2800, 378, trans_door()),
        ("MAT_DROPPER", 1000, 140, mat_dropper()),
        ("GameTitle", 797, 396, title()),
        ("Icons/tavik", 256, 256, icon()),
    ]
