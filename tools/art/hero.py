"""Tavik the Ninja: one jointed figure (dark suit, red headband, eye slit) posed for every frame.

Angles are degrees measured from straight down, turning towards his facing (he faces right):
0 hangs down, 90 points forward, 180 points up, -90 points back.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math

from palette import *
from svgkit import *

OUT = 4.0  # outline width around every part
ARM_W, LEG_W, TORSO_W = 15.0, 19.0, 40.0
UPPER_ARM, FORE_ARM = 30.0, 28.0
THIGH, SHIN = 40.0, 40.0
TORSO = 58.0
HEAD_R = 29.0


def along(p, angle, length):
    a = math.radians(angle)
    return (p[0] + length * math.sin(a), p[1] + length * math.cos(a))


def limb(points, width, colour):
    """A limb as a round-capped stroke with the dark outline drawn underneath."""
    return polyline(points, INK, width + 2 * OUT) + polyline(points, colour, width)


class Pose:
    """Joint angles of one frame. hip is where the figure stands in the image."""

    def __init__(self, hip, torso=0.0, head=0.0, arm_f=(10, 20), arm_b=(-10, -5), leg_f=(8, -4), leg_b=(-6, -8),
                 tails=-70.0, breathe=0.0, sword="back", back_view=False, hand_f_item=None, rotate=0.0,
                 hands_together=False, centre=True, arm_behind_head=False, reach=1.0):
        self.hip = hip
        self.torso = torso
        self.head = head
        self.arm_f, self.arm_b = arm_f, arm_b
        self.leg_f, self.leg_b = leg_f, leg_b
        self.tails = tails
        self.breathe = breathe
        self.sword = sword
        self.back_view = back_view
        self.item = hand_f_item
        self.rotate = rotate
        self.hands_together = hands_together
        self.arm_behind_head = arm_behind_head  # raised front arm passes behind so the face stays visible
        self.reach = reach  # arms stretch when he hangs, so his hands show clearly above his head
        self.centre = centre  # False keeps the hip where given (frames of one loop must not jitter)


def shuriken_shape(cx, cy, r, sw=3.0, rot=0.0):
    pts = star(cx, cy, r, r * 0.36, 4, rot)
    return poly(pts, STEEL_LIGHT, sw=sw) + circle(cx, cy, r * 0.2, INK)


def katana(hilt, angle, blade=62.0, sw=3.0):
    """Sword from the hilt end along angle: wrapped grip, guard, long bright blade."""
    grip_end = along(hilt, angle, 16)
    guard = along(hilt, angle, 18)
    tip = along(hilt, angle, 18 + blade)
    out = polyline([guard, tip], INK, 8 + 2 * sw) + polyline([guard, tip], STEEL_LIGHT, 8)
    out += polyline([along(guard, angle, 4), along(tip, angle, -8)], WHITE, 2.5)
    out += polyline([hilt, grip_end], INK, 9 + 2 * sw) + polyline([hilt, grip_end], BAND_DARK, 9)
    gx, gy = guard
    out += ellipse(gx, gy, 9, 4, YELLOW_DARK, sw=sw, transform=f"rotate({-angle} {gx} {gy})")
    return out


def head(c, tilt, tails, back_view):
    cx, cy = c
    out = ""
    # headband tails stream behind the head
    knot = (cx - HEAD_R * 0.85, cy - HEAD_R * 0.25) if not back_view else (cx, cy - HEAD_R * 0.2)
    t1 = along(knot, tails - 12, 30)
    t2 = along(knot, tails + 14, 26)
    for t in (t1, t2):
        mid = ((knot[0] + t[0]) / 2 + 3, (knot[1] + t[1]) / 2 + 3)
        out += polyline([knot, mid, t], INK, 7 + 2 * OUT) + polyline([knot, mid, t], BAND, 7)
    out += circle(cx, cy, HEAD_R, SUIT, sw=OUT)
    band_y = cy - HEAD_R * 0.38
    clip = f'<clipPath id="hc{int(cx)}{int(cy)}"><circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(HEAD_R - 1)}"/></clipPath>'
    inner = rect(cx - HEAD_R, band_y - 7, HEAD_R * 2, 13, BAND) + line(cx - HEAD_R, band_y + 6, cx + HEAD_R, band_y + 6, INK, 2.5)
    if not back_view:
        # the eye slit and the eyes, on the side he faces
        inner += rect(cx - HEAD_R * 0.1, cy - HEAD_R * 0.1, HEAD_R * 1.3, HEAD_R * 0.6, SKIN, rx=8, sw=2.5)
        for ex in (cx + HEAD_R * 0.28, cx + HEAD_R * 0.78):
            inner += ellipse(ex, cy + HEAD_R * 0.2, 5.2, 6.2, WHITE, sw=2)
            inner += circle(ex + 1.8, cy + HEAD_R * 0.22, 2.8, INK)
        inner += path(f"M {cx + HEAD_R * 0.08} {cy - HEAD_R * 0.16} L {cx + HEAD_R * 0.5} {cy - HEAD_R * 0.04}", stroke=INK, sw=3)
    else:
        inner += circle(cx, band_y, 6, BAND_DARK, sw=2.5)
    out += f"{clip}<g clip-path=\"url(#hc{int(cx)}{int(cy)})\">{inner}</g>"
    out += circle(cx, cy, HEAD_R, "none", sw=OUT)
    return group(out, transform=f"rotate({-tilt} {fmt(cx)} {fmt(cy)})")


def figure(p, w=100, h=230, grounded=False):
    """The posed figure, moved (and if need be shrunk) so that all of him fits the w x h frame;
    `grounded` puts the soles of his feet on the frame's bottom edge, where the game's floor and
    crate tops meet the bottom of his collider."""
    pts = []  # (x, y, radius) of every part, for fitting
    hip = p.hip
    neck = along(hip, 180 + p.torso, TORSO)
    shoulder = along(hip, 180 + p.torso, TORSO * 0.82)
    head_c = along(neck, 180 + p.torso + p.head, HEAD_R * 0.72)

    def arm(angles, shade):
        elbow = along(shoulder, angles[0], UPPER_ARM * p.reach)
        hand = along(elbow, angles[1], FORE_ARM * p.reach)
        pts.extend([(*elbow, ARM_W / 2 + OUT), (*hand, 8 + OUT)])
        return limb([shoulder, elbow, hand], ARM_W, shade) + circle(hand[0], hand[1], 8, WRAP, sw=OUT - 1), hand

    def leg(angles, shade):
        knee = along(hip, angles[0], THIGH)
        foot = along(knee, angles[1], SHIN)
        toe = along(foot, angles[1] + 90 if not p.back_view else angles[1], 7)
        pts.extend([(*knee, LEG_W / 2 + OUT), (*foot, LEG_W / 2 + OUT), (*toe, LEG_W / 2 + OUT)])
        wrap = polyline([foot, toe], WRAP, LEG_W - 4)
        return limb([hip, knee, foot, toe], LEG_W, shade) + wrap, foot

    back_arm, hand_b = arm(p.arm_b, SUIT_DARK)
    back_leg, _ = leg(p.leg_b, SUIT_DARK)
    front_leg, _ = leg(p.leg_f, SUIT)
    front_arm, hand_f = arm(p.arm_f, SUIT)

    pts.extend([(*hip, TORSO_W / 2 + OUT), (*neck, TORSO_W / 2), (*head_c, HEAD_R + OUT)])
    if not p.back_view and p.tails > 90:  # tails streaming upwards must not be cut off
        pts.append((*along((head_c[0] - HEAD_R * 0.85, head_c[1] - HEAD_R * 0.25), p.tails, 26), 6))
    if p.sword == "hands":
        pts.append((*along(hand_f, p.arm_f[1], 96), 8))
    out = ""
    out += back_arm + back_leg
    torso_w = TORSO_W + p.breathe
    out += limb([hip, along(hip, 180 + p.torso, TORSO * 0.55)], torso_w, SUIT)
    out += limb([along(hip, 180 + p.torso, TORSO * 0.55), neck], torso_w - 8, SUIT)
    # belt sash in the headband's red
    bc = along(hip, 180 + p.torso, 9)
    half = torso_w / 2 + OUT / 2
    b1, b2 = along(bc, 90 + p.torso, half), along(bc, -90 + p.torso, half)
    out += line(b1[0], b1[1], b2[0], b2[1], INK, 12, cap="butt") + line(b1[0], b1[1], b2[0], b2[1], BAND, 7, cap="butt")
    if p.back_view and p.sword == "back":
        # seen from behind, the sword strapped across his back
        out += katana(along(neck, 160, 4), 20, blade=62)
    out += front_leg
    if p.arm_behind_head:
        out += front_arm
    out += head(head_c, p.head + p.torso, p.tails, p.back_view)
    if not p.arm_behind_head:
        out += front_arm
    if p.sword == "hands":
        out += katana(hand_f, p.arm_f[1], blade=78)
        out += circle(hand_f[0], hand_f[1], 8, WRAP, sw=OUT - 1)
    if p.item == "shuriken":
        hx, hy = along(hand_f, p.arm_f[1], 8)
        out += shuriken_shape(hx, hy, 12)
    if p.item == "thrown":
        hx, hy = along(hand_f, p.arm_f[1], 10)
        pts.append((hx + 8, hy - 4, 13))
        out += shuriken_shape(hx + 8, hy - 4, 11, rot=20)
        out += line(hx - 14, hy + 2, hx - 4, hy - 1, WHITE, 3) + line(hx - 14, hy - 8, hx - 4, hy - 6, WHITE, 3)
    x0 = min(x - r for x, y, r in pts)
    x1 = max(x + r for x, y, r in pts)
    y0 = min(y - r for x, y, r in pts)
    y1 = max(y + r for x, y, r in pts)
    k = min(1.0, (w - 6) / (x1 - x0), (h - 4) / (y1 - y0))
    # centre horizontally; keep his height unless he would leave the frame
    cx = (x0 + x1) / 2 if p.centre else w / 2
    ty = 0.0
    if y1 > h - 2:
        ty = h - 2 - y1
    if y0 + ty < 2:
        ty = 2 - y0
    if grounded:
        ty = h - (y0 + y1) / 2 - (y1 - y0) / 2 * k
    cy = (y0 + y1) / 2 + ty
    t = f"translate({fmt(w / 2)} {fmt(cy)}) scale({fmt(k)}) translate({fmt(-cx)} {fmt(-(y0 + y1) / 2)})"
    return group(out, transform=t)


# A light trim around his dark outline, so that he stays a clear shape when the camera is zoomed
# out over dark red brick and lava.
TRIM = halo("trim", 3.5, CREAM, 0.85)


def trimmed(body):
    return group(body, filter="url(#trim)")


def frame(p, w=100, h=230, grounded=False):
    return doc(w, h, trimmed(figure(p, w, h, grounded)), TRIM)


# The standing images are 250 pixels high, his collider's 2.3 units plus twice its 0.1 unit drop
# below the body's centre: drawn centred, their bottom edge is the collider's.
STAND_H = 250
STAND_HIP = (50, 132)


def standing(i):
    # breathing: chest swells, arms and headband sway a little
    k = math.sin(i * math.pi / 2)
    return Pose((STAND_HIP[0], STAND_HIP[1] + 0.8 * k), torso=2, head=-2 + k, arm_f=(12 + 3 * k, 28 + 3 * k),
                arm_b=(-10 - 2 * k, -2 - 2 * k), leg_f=(14, -4), leg_b=(-10, -6), tails=-72 + 6 * k, breathe=1.6 * k, centre=False)


def poses():
    out = {}
    for i in range(4):
        out[f"Character - Standing/Standing{i}"] = frame(standing(i), h=STAND_H, grounded=True)
    # throwing: wind-up behind the head, then the arm snaps forward and the star leaves
    out["Character - Standing_attack/Standing_attack0"] = frame(Pose(
        (54, 132), torso=-6, head=4, arm_f=(-150, -110), arm_b=(40, 80), leg_f=(22, 2), leg_b=(-16, -10),
        tails=-60, hand_f_item="shuriken"), h=STAND_H, grounded=True)
    out["Character - Standing_attack/Standing_attack1"] = frame(Pose(
        (42, 132), torso=12, head=-8, arm_f=(100, 92), arm_b=(-40, -10), leg_f=(24, 6), leg_b=(-22, -14),
        tails=-85, hand_f_item="thrown"), h=STAND_H, grounded=True)
    out["Character - Jumping_attack/Jumping_attack0"] = frame(Pose(
        (54, 116), torso=-8, head=4, arm_f=(-150, -110), arm_b=(50, 90), leg_f=(60, -10), leg_b=(-20, 30),
        tails=-40, hand_f_item="shuriken"))
    out["Character - Jumping_attack/Jumping_attack1"] = frame(Pose(
        (42, 116), torso=10, head=-6, arm_f=(100, 92), arm_b=(-50, -20), leg_f=(70, 0), leg_b=(-30, 20),
        tails=-60, hand_f_item="thrown"))
    # jumping: straight up or down, a diagonal leap, a sideways dash
    out["Character - Jumping/Jumping0"] = frame(Pose(
        (50, 128), torso=0, head=-6, arm_f=(168, 176), arm_b=(-160, -172), leg_f=(8, -2), leg_b=(-4, 12),
        tails=-10, arm_behind_head=True, reach=1.25))
    out["Character - Jumping/Jumping1"] = frame(Pose(
        (44, 132), torso=24, head=-6, arm_f=(135, 145), arm_b=(-60, -30), leg_f=(30, -20), leg_b=(-30, -10),
        tails=-40))
    out["Character - Jumping/Jumping2"] = frame(Pose(
        (46, 136), torso=48, head=-26, arm_f=(95, 100), arm_b=(-60, -30), leg_f=(20, -50), leg_b=(-40, -100),
        tails=-100))
    # tucked into a ball for the flip
    out["Character - Jumping_flip/Jumping_flip0"] = frame(Pose(
        (46, 140), torso=34, head=18, arm_f=(90, 150), arm_b=(70, 140), leg_f=(135, 10), leg_b=(125, 0),
        tails=-120))
    # the sword dive: knees up, both hands on the hilt, blade straight down
    out["Character - Jumping_smash/Jumping_smash0"] = doc(230, 230, speed_lines() + trimmed(figure(w=230, h=230, p=Pose(
        (115, 108), torso=10, head=-10, arm_f=(20, 0), arm_b=(10, 0), leg_f=(95, -5), leg_b=(70, -10),
        tails=150, sword="hands"))), TRIM)
    # pulling himself over a crate's top edge: leaning over it on straight arms, one knee up
    out["Character - Climbing_top/Climbing_top0"] = frame(CLIMB_TOP)
    # climbing, seen from behind: arms up in a V, one knee raised
    out["Character - Climbing_front/Climbing_front0"] = frame(Pose(
        (50, 140), torso=0, head=0, arm_f=(150, 170), arm_b=(-140, -175), leg_f=(40, -10), leg_b=(-6, 0),
        tails=0, back_view=True, reach=1.3))
    for i in range(4):
        # gripping the crate's side in front of him, hands and feet climbing in turn
        j = i % 2
        out[f"Character - Climbing_side/Climbing_side{i}"] = frame(Pose(
            (44, 140 - 4 * i), torso=8, head=-10, arm_f=(135 - 30 * j, 160 - 35 * j), arm_b=(105 + 30 * j, 130 + 35 * j),
            leg_f=(55 - 35 * j, 0), leg_b=(20 + 35 * j, -5), tails=-50, arm_behind_head=True, reach=1.12))
    for i in range(5):
        # hanging under a crate, hand over hand, legs swinging
        s = math.sin(i * 2 * math.pi / 5)
        out[f"Character - Climbing_under/Climbing_under{i}"] = frame(Pose(
            (50, 150), torso=6 * s, head=-4, arm_f=(168 - 18 * s, 178 - 14 * s), arm_b=(-172 - 18 * s, -176 + 8 * s),
            leg_f=(20 + 25 * s, -10 + 15 * s), leg_b=(-10 + 20 * s, -20 + 12 * s), tails=-40 + 10 * s, arm_behind_head=True, reach=1.4))
    for i in range(2):
        # hanging on the crate's front by both hands, feet dangling
        s = 1 if i else -1
        out[f"Character - Hanging_front/Hanging_front{i}"] = frame(Pose(
            (50 + s, 146), torso=3 * s, head=0, arm_f=(150, 170), arm_b=(-150, -170), leg_f=(6 + 8 * s, 2 + 4 * s),
            leg_b=(-6 + 8 * s, -2 + 4 * s), tails=-10, back_view=True, centre=False, reach=1.4))
    return out


CLIMB_TOP = Pose((44, 138), torso=-30, head=-14, arm_f=(20, 6), arm_b=(34, 14), leg_f=(105, 20), leg_b=(-8, 4),
                 tails=-70)


def speed_lines():
    return "".join(line(x, 6, x, 6 + ln, WHITE, 5, opacity=0.7) for x, ln in ((40, 60), (66, 36), (170, 50), (192, 30)))


def assets():
    base = "Characters/Tavik_the_Ninja/"
    out = []
    for name, svg in poses().items():
        w = 230 if "smash" in name else 100
        h = STAND_H if "Standing" in name else 230
        out.append((base + name, w, h, svg))
        if name == "Character - Standing/Standing0":
            out.append(("Character/Character - Standing/Standing0", 100, h, svg))
    return out + weapon_assets()


def shot(trail=False):
    """His shuriken, 60 px: four blades with a bright edge; the trail is a faint blurred copy."""
    b = poly(star(30, 30, 28, 9, 4, 15), STEEL_LIGHT, sw=4)
    b += "".join(path(f"M 30 30 L {x:.1f} {y:.1f}", stroke=WHITE, sw=2.5) for x, y in star(30, 30, 22, 9, 4, 15)[::2])
    b += circle(30, 30, 6, INK) + circle(30, 30, 2.5, STEEL)
    defs = ""
    if trail:
        defs = blur("soft", 2.5)
        b = group(b, filter="url(#soft)", opacity=0.45)
    return doc(60, 60, b, defs)


def weapon_assets():
    return [("Weapons/Shot", 60, 60, shot()), ("Weapons/ShotTrail", 60, 60, shot(trail=True))]
