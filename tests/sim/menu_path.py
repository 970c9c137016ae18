"""Shared steps for the screen tests: scripted presses and the quick way to the main menu.

The menu view maps world (x, y) to screen pixels (x * 100, 640 + y * 100) on the default
1136 x 640 screen; on any other screen a press goes where the dump's camera draws the point.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import simlib
import viewlib
from design import BASE, CREDITS, CUSTOM, DIMMED, EXIT, HIGHLIGHT, MENU_CENTRE, PLAY, TITLE_START  # noqa: F401
from design import DESIGN_HALF_HEIGHT, SCREEN_H, SCREEN_W


def px(x, y, height=SCREEN_H, width=SCREEN_W, dump=None):
    """Screen pixels (origin bottom left) of world point (x, y) in the menu view, as the camera of
    `dump` draws it on a width x height screen. Without a dump, the menu camera at the design
    centre with the design half-height: the menu view of a screen at least 1136:640 wide. A
    narrower screen shows more height, which only its dump tells: pass one."""
    if dump is None:
        if width * SCREEN_H < SCREEN_W * height:
            raise ValueError("a screen narrower than 1136:640 needs the dump's camera: px(..., dump=d)")
        dump = {"camera": {"position": list(MENU_CENTRE), "halfHeight": DESIGN_HALF_HEIGHT}}
    sx, sy = viewlib.View(dump, width, height).px(x, y)
    return (round(sx, 4), round(sy, 4))


class Script:
    """Builds a tavik-sim script; commands may be added in any frame order."""

    def __init__(self):
        self.lines = []

    def at(self, frame, command):
        self.lines.append((frame, len(self.lines), command))
        return self

    def press(self, frame, x, y):
        """Primary press at world (x, y) in `frame`, released in the next frame."""
        sx, sy = px(x, y)
        self.at(frame, f"pointer {sx} {sy}")
        self.at(frame, "down")
        self.at(frame + 1, "up")
        return self

    def press_px(self, frame, sx, sy):
        self.at(frame, f"pointer {sx} {sy}")
        self.at(frame, "down")
        self.at(frame + 1, "up")
        return self

    def dump(self, frame):
        return self.at(frame, "dump")

    def text(self):
        # Same-frame commands keep the order they were added in.
        return "".join(f"{f} {c}\n" for f, _, c in sorted(self.lines))


# Frames of the quick way: two long frames end the logo (frame 1 hands over), the title starts
# in frame 2, Start is pressed in frame 3 and one 1.5 s frame (4) runs the whole title animation;
# the main menu starts in frame 5.
MENU_FIRST_FRAME = 5


def to_menu(script=None):
    """Adds the quick way from the logo to a running main menu; returns the script."""
    s = script or Script()
    s.at(0, "dt 3")
    s.at(1, "dt 2")
    s.press(3, *TITLE_START)
    s.at(4, "dt 1.5")
    return s


def open_sub(script, frame, button):
    """Presses a main menu button; its sub-menu runs from frame + 1."""
    return script.press(frame, *button)


def run(script, frames, **kw):
    return simlib.run(script.text(), frames, **kw)


def obj(dump, name):
    return simlib.obj(dump, name)


def fields(dump, name, behaviour):
    o = simlib.obj(dump, name)
    return None if o is None else simlib.behaviour(o, behaviour)


def near(a, b, tol=1e-4):
    if isinstance(a, (list, tuple)):
        return len(a) == len(b) and all(abs(x - y) <= tol for x, y in zip(a, b))
    return abs(a - b) <= tol


def by_frame(dumps):
    return {d["frame"]: d for d in dumps}


def clicked(dump):
    """True when the click started in the frame of this dump (it restarts from 0 on a press)."""
    fx = dump["audio"]["soundfx"]
    return fx is not None and fx["clip"] == "Sounds/ButtonPress" and fx["playing"] and fx["time"] <= 0.021
