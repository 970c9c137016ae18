"""A chosen option is shown by a tick badge at its left end as well as by its tint, so that it
reads without telling colours apart: in the dump, and in the picture under simulations of the
three kinds of colour blindness (protanopia, deuteranopia, tritanopia)."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import simlib
from menu_path import px, to_menu
from test_pages import CUSTOM, DIFFICULTY, FIRST, GAMEPLAY, MODES, OPEN, PAGE, page

# Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
SIMULATIONS = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb, matrix):
    """Relative luminance of a pixel as the simulated viewer sees it."""
    lin = [linear(v) for v in rgb]
    seen = [max(0.0, min(1.0, sum(m * v for m, v in zip(row, lin)))) for row in matrix]
    return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2]


def contrast(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def marks(d):
    """The active tick badges and their positions."""
    return [o for o in simlib.objs(d, name="markChosen") if o["active"]]


def button(d, name):
    return simlib.obj(d, name)


class Marks(unittest.TestCase):
    def test_each_chosen_mode_carries_a_mark_and_only_those(self):
        towerfall, disguise = MODES[1], MODES[2]
        ds = page(GAMEPLAY, presses=[towerfall[2], disguise[2], towerfall[2]])
        self.assertEqual(marks(ds[0]), [])
        for d, chosen in ((ds[1], [towerfall]), (ds[2], [towerfall, disguise]),
                          (ds[3], [disguise])):
            found = marks(d)
            self.assertEqual(len(found), len(chosen))
            for mark, (name, _, _) in zip(sorted(found, key=lambda o: -o["position"][1]), chosen):
                b = button(d, name)
                # At the button's left end (a 4-unit wide button), in front of it.
                self.assertAlmostEqual(mark["position"][1], b["position"][1], places=4)
                self.assertLess(mark["position"][0], b["position"][0] - 1.4)
                self.assertGreater(mark["position"][0], b["position"][0] - 2)
                self.assertLess(mark["position"][2], b["position"][2])

    def test_difficulty_page_marks_the_one_chosen(self):
        ds = page(DIFFICULTY, presses=[(2.98, -4)])
        for d, chosen in ((ds[0], "buttonStandard"), (ds[1], "buttonDangerous")):
            (mark,) = marks(d)
            self.assertAlmostEqual(mark["position"][1], button(d, chosen)["position"][1], places=4)

    def test_the_mark_reads_under_every_colour_blindness(self):
        shot = "/tmp/tavik-chosen-mode.png"
        towerfall, hazardzone = MODES[1], MODES[0]
        ds = page(GAMEPLAY, presses=[towerfall[2]])
        (mark,) = marks(ds[1])
        # The same run again, with a picture of the page after the press.
        s = to_menu()
        s.press(OPEN, *CUSTOM).press(PAGE, *GAMEPLAY[1]).press(FIRST, *towerfall[2])
        s.at(FIRST + 2, "shot " + shot)
        simlib.run(s.text(), FIRST + 3)
        w, h, pixel = simlib.read_png(shot)
        # The mark's centre and the same place on a plain button (Hazard Zone, on the row of
        # Towerfall), in pixels from the dump's positions.
        # The badge's dark disc, below and left of its centre, clear of the tick (0.6 units
        # for its 64 pixels), against the same place on the plain button.
        off = 0.6 / 64 * 14
        at = (mark["position"][0] - off, mark["position"][1] - off)
        dx = at[0] - button(ds[1], towerfall[0])["position"][0]
        plain = button(ds[1], hazardzone[0])["position"]
        spots = {"mark": at, "plain": (plain[0] + dx, at[1])}

        def patch(where):
            x, y = px(where[0], where[1])
            return [pixel(int(x) + i, int(h - y) + j) for i in range(-2, 3) for j in range(-2, 3)]

        for kind, matrix in SIMULATIONS.items():
            with self.subTest(kind):
                seen = {k: sum(luminance(p, matrix) for p in patch(v)) / 25
                        for k, v in spots.items()}
                self.assertGreater(contrast(seen["mark"], seen["plain"]), 3, seen)


if __name__ == "__main__":
    unittest.main()
