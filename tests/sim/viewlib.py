"""Where things are drawn: the view of a dump, the drawn rectangles of sprites, press points.

Everything here is computed from what a dump shows (the camera's position and half-height, the
objects' positions and scales) and from the pictures' own sizes in the assets folder (100
pixels a unit at scale 1), the way the drawing places them, so that a test can press where a
player sees a button on any screen size.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import struct

import simlib

ASSETS = os.environ.get("TAVIK_ASSETS") or os.path.join(
    os.path.dirname(os.path.abspath(simlib.sim_path())), "assets")

_SIZES = {}


def image_size(sprite):
    """(width, height) in pixels of the picture of a sprite path ("Menu/Play/ButtonBack")."""
    if sprite not in _SIZES:
        with open(os.path.join(ASSETS, sprite + ".png"), "rb") as f:
            head = f.read(24)
        _SIZES[sprite] = struct.unpack(">II", head[16:24])
    return _SIZES[sprite]


class View:
    """The main camera's view in a dump, drawn on a w x h screen."""

    def __init__(self, dump, w, h):
        self.w, self.h = w, h
        self.cx, self.cy = dump["camera"]["position"][:2]
        self.half = dump["camera"]["halfHeight"]
        self.ppu = h / (2 * self.half)  # screen pixels per world unit

    @classmethod
    def of(cls, position, half, w, h):
        """The view of a camera at `position` with that half-height (a picture line's camera)."""
        return cls({"camera": {"position": position, "halfHeight": half}}, w, h)

    def px(self, x, y):
        """The pointer pixel (origin bottom left) at which world point (x, y) is drawn."""
        return (self.w / 2 + (x - self.cx) * self.ppu, self.h / 2 + (y - self.cy) * self.ppu)

    def image_px(self, x, y):
        """The pixel of a screenshot (origin top left) at which world point (x, y) is drawn."""
        return (self.w / 2 + (x - self.cx) * self.ppu, self.h / 2 - (y - self.cy) * self.ppu)

    def world(self, sx, sy):
        """The world point drawn at pointer pixel (sx, sy)."""
        return (self.cx + (sx - self.w / 2) / self.ppu, self.cy + (sy - self.h / 2) / self.ppu)

    def bounds(self):
        """The world rectangle the view shows: left, bottom, right, top."""
        hw = self.half * self.w / self.h
        return (self.cx - hw, self.cy - self.half, self.cx + hw, self.cy + self.half)


def world_scale(dump, o):
    """The object's scale in x and y in the world: its own and its parents' local scales."""
    sx, sy = 1.0, 1.0
    while o is not None:
        sx *= o["localScale"][0]
        sy *= o["localScale"][1]
        o = simlib.by_id(dump, o["parent"])
    return sx, sy


def drawn_rect(dump, view, o):
    """Where the object's sprite is drawn: (left, bottom, right, top) in pointer pixels."""
    iw, ih = image_size(o["sprite"])
    sx, sy = world_scale(dump, o)
    cx, cy = view.px(*o["position"][:2])
    hw, hh = abs(iw / 200 * sx) * view.ppu, abs(ih / 200 * sy) * view.ppu
    return (cx - hw, cy - hh, cx + hw, cy + hh)


def press_points(rect, inset=2):
    """The drawn centre and a point `inset` pixels inside each drawn end (left, right, bottom,
    top), at the middle of the other side; a negative inset gives points just outside."""
    l, b, r, t = rect
    mx, my = (l + r) / 2, (b + t) / 2
    return {"centre": (mx, my), "left": (l + inset, my), "right": (r - inset, my),
            "bottom": (mx, b + inset), "top": (mx, t - inset)}


def outside_points(rect, gap=2):
    """Points `gap` pixels outside each drawn end."""
    pts = press_points(rect, -gap)
    del pts["centre"]
    return pts


def on_screen(rect, w, h, slack=0.5):
    """True when the rectangle lies wholly on the w x h screen."""
    l, b, r, t = rect
    return l >= -slack and b >= -slack and r <= w + slack and t <= h + slack
