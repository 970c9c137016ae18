"""The rogue factory robots: the flying enemy, its plasma bolt and the faces on enemy crates."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

from palette import *
from svgkit import *


def eye(cx, cy, r):
    """The robot's one big glowing eye."""
    return (circle(cx, cy, r, INK) + circle(cx, cy, r * 0.78, PINK) +
            circle(cx, cy, r * 0.4, WHITE) + circle(cx - r * 0.32, cy - r * 0.32, r * 0.16, WHITE))


def face(cx, cy, r):
    """A robot head seen from the front, for the crates that hold robots."""
    sw = max(3, r * 0.14)
    out = line(cx, cy - r, cx, cy - r * 1.35, sw=sw * 1.6)
    out += circle(cx, cy - r * 1.4, r * 0.2, PINK, sw=sw * 0.7)
    out += circle(cx - r * 1.02, cy, r * 0.25, ROBOT_DARK, sw=sw * 0.8)
    out += circle(cx + r * 1.02, cy, r * 0.25, ROBOT_DARK, sw=sw * 0.8)
    out += circle(cx, cy, r, ROBOT, sw=sw)
    out += ellipse(cx, cy + r * 0.05, r * 0.72, r * 0.5, INK)
    out += eye(cx, cy + r * 0.05, r * 0.42)
    out += path(f"M {cx - r * 0.55} {cy - r * 0.68} Q {cx} {cy - r * 0.9} {cx + r * 0.55} {cy - r * 0.68}",
                stroke=ROBOT_LIGHT, sw=sw * 0.9)
    return out


def enemy():
    """Flying robot facing right: round shell, eye to the front, blaster below, jet underneath."""
    W = 250
    b = ""
    # jet flame under the body
    b += path("M 96 196 Q 118 250 140 196 Z", fill=ORANGE, stroke=INK, sw=6)
    b += path("M 108 198 Q 118 230 128 198 Z", fill=YELLOW)
    b += rect(92, 176, 52, 26, STEEL_DARK, rx=8, sw=7)
    # back fin and antenna
    b += poly([(40, 96), (8, 70), (18, 132), (46, 140)], ROBOT_DARK, sw=7)
    b += line(118, 48, 104, 14, sw=9)
    b += circle(102, 12, 10, PINK, sw=6)
    # shell
    b += circle(118, 116, 76, ROBOT, sw=9)
    b += path("M 62 84 Q 92 50 134 48", stroke=ROBOT_LIGHT, sw=10)
    b += path("M 52 150 Q 100 196 170 168", stroke=ROBOT_DARK, sw=10)
    # visor band and eye on the front
    b += path("M 120 84 L 190 84 Q 206 116 190 148 L 120 148 Z", fill=INK, stroke=INK, sw=6)
    b += eye(160, 116, 30)
    # blaster arm pointing forward
    b += rect(150, 160, 72, 26, STEEL, rx=8, sw=7)
    b += rect(214, 156, 22, 34, STEEL_DARK, rx=5, sw=7)
    b += circle(136, 172, 16, ROBOT_DARK, sw=7)
    return doc(W, W, b)


def plasma(trail=False):
    """A spinning plasma bolt: hot white core, pink glow, curled arms that show the spin."""
    W = 60
    defs = radial("glow", [(0, WHITE), (0.35, PINK), (0.75, PINK_DARK, 0.6), (1, PINK_DARK, 0)])
    b = circle(30, 30, 29, "url(#glow)")
    arms = "".join(path(f"M 30 30 Q {30 + dx} {30 + dy} {30 + ex} {30 + ey}", stroke=PINK, sw=5)
                   for dx, dy, ex, ey in ((16, -14, 22, 4), (-16, 14, -22, -4), (14, 16, -4, 22), (-14, -16, 4, -22)))
    b += arms
    b += circle(30, 30, 12, WHITE, stroke=PINK_DARK, sw=3)
    if trail:
        defs += blur("soft", 3)
        b = group(b, filter="url(#soft)", opacity=0.45)
    return doc(W, W, b, defs)


def assets():
    return [("Enemies/Enemy", 250, 250, enemy()),
            ("Weapons/EnemyShot", 60, 60, plasma()),
            ("Weapons/EnemyShotTrail", 60, 60, plasma(trail=True))]
