"""Round clock and score, camera follow, intro zoom, floor clamp and the health bar."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import re
import unittest

import design
import roundlib as rl
import simlib


def bar(dump):
    return simlib.obj(dump, "healthBar"), simlib.obj(dump, "healthBarBack")


def span(o):
    """Left and right edge of an overlay element, in pixels from the screen's centre (an element
    is 100 pixels wide at scale 1)."""
    x, half = o["localPosition"][0], 50 * o["localScale"][0]
    return x - half, x + half


# The bar's colour at full health, half and none; it changes evenly in between.
GREEN, YELLOW, RED = [0, 1, 0, 0.5], [1, 1, 0, 0.5], [1, 0, 0, 0.5]


def bar_colour(h):
    a, b, t = (YELLOW, GREEN, (h - 50) / 50) if h > 50 else (RED, YELLOW, h / 50)
    return [p + (q - p) * t for p, q in zip(a, b)]


class Clock(unittest.TestCase):
    def test_clock_texts(self):
        # Each set happens before its frame; the frame then adds its 0.02 s.
        cases = [(59.48, "TIME: 0:59"), (60.99, "TIME: 1:01"), (599.99, "TIME: 10:00"),
                 (9.97, "TIME: 0:09"), (9.98, "TIME: 0:10"), (0, "TIME: 0:00")]
        s = rl.Script()
        for i, (t, _) in enumerate(cases):
            s.add(5 + i, "set Script_Game.roundTime %r" % t).add(5 + i, "dump")
        d = s.run(5 + len(cases))
        for i, (_, text) in enumerate(cases):
            self.assertEqual(rl.text_of(d[5 + i], "textTime"), text)

    def test_absurd_times_stay_in_range(self):
        # The clock is shown for any time a frame or a setting can bring, up to 99999999:59.
        s = rl.Script()
        cases = [("set Script_Game.roundTime 1e38", "TIME: 99999999:59"),
                 ("set Script_Game.roundTime 3e10", "TIME: 99999999:59"),
                 ("set Script_Game.roundTime 2147483648", "TIME: 35791394:08"),
                 ("set Script_Game.roundTime 1e9", "TIME: 16666666:40"),
                 ("set Script_Game.roundTime -1e38", "TIME: 0:00"),
                 ("dt 1e30", "TIME: 99999999:59"),
                 ("dt 3.4e38", "TIME: 99999999:59")]
        for i, (command, _) in enumerate(cases):
            s.add(5 + 2 * i, "set Script_Game.roundTime 0").add(5 + 2 * i, command)
            s.add(5 + 2 * i, "dump")
        d = s.run(5 + 2 * len(cases))
        for i, (command, text) in enumerate(cases):
            self.assertEqual(rl.text_of(d[5 + 2 * i], "textTime"), text, command)
            self.assertRegex(rl.text_of(d[5 + 2 * i], "textScore"), r"^SCORE: -?\d+$", command)

    def test_a_minute_of_play(self):
        d = rl.Script().dump_range(0, 3060, 10).add(3049, "dump").add(499, "dump").run(3060)
        self.assertEqual(rl.text_of(d[499], "textScore"), "SCORE: 40")
        self.assertEqual(rl.text_of(d[3049], "textTime"), "TIME: 1:01")
        for f, dump in d.items():
            self.assertRegex(rl.text_of(dump, "textTime"), r"^TIME: \d+:\d\d$", "frame %d" % f)
            self.assertTrue(re.match(r"^SCORE: \d+$", rl.text_of(dump, "textScore")))


class Camera(unittest.TestCase):
    def test_intro_zoom_follow_and_floor_clamp(self):
        d = rl.Script().dump_range(0, 100).run(100)
        # Zoom 20 + 10 less one frame of the intro: half-height 32 / 29.73.
        simlib.assert_approx(self, d[1]["camera"]["halfHeight"], 32 / (10 + 20 - 0.02 * 20 / 1.5), 1e-3)
        self.assertAlmostEqual(d[1]["camera"]["halfHeight"], 1.07, delta=0.01)
        hero = rl.hero(d[99])
        simlib.assert_approx(self, hero["position"][1], 1)
        simlib.assert_approx(self, d[99]["camera"]["halfHeight"], design.DESIGN_HALF_HEIGHT)
        simlib.assert_approx(self, d[99]["camera"]["position"],
                             [hero["position"][0], design.DESIGN_HALF_HEIGHT, -10])
        # The view's lower edge never goes below y = 0.
        for f in range(1, 100):
            cam = d[f]["camera"]
            self.assertGreaterEqual(cam["position"][1] - cam["halfHeight"], -1e-5, "frame %d" % f)
        lava = simlib.obj(d[99], "Lava")
        simlib.assert_approx(self, lava["position"][0], hero["position"][0] / 2)


class HealthBar(unittest.TestCase):
    def check_bar(self, dump, h, w=rl.W, hh=rl.H):
        """The band, 30 pixels in from the screen's left edge and 250 x 50 design pixels, filled
        from the left in the health's colour for h percent of its width, dark for the rest."""
        front, back = bar(dump)
        s = hh / design.SCREEN_H
        left, width = 30 - w / 2, 250 * s
        (fl, fr), (bl, br) = span(front), span(back)
        simlib.assert_approx(self, [fl, fr], [left, left + width * h / 100], 1e-3)
        simlib.assert_approx(self, [bl, br], [fr, left + width], 1e-3)
        simlib.assert_approx(self, [front["localScale"][1], back["localScale"][1]], [0.5 * s] * 2, 1e-4)
        simlib.assert_approx(self, front["color"], bar_colour(h), 1e-4)
        simlib.assert_approx(self, back["color"], [0.05, 0.05, 0.05, 0.5])

    def test_full_health(self):
        for size in ((1136, 640), (1280, 720)):
            with self.subTest(screen=size):
                d = rl.Script().add(20, "dump").run(21, screen=size)
                self.assertEqual(rl.hero(d[20])["localScale"][2], 100)
                self.check_bar(d[20], 100, *size)
                front, _ = bar(d[20])
                simlib.assert_approx(self, front["localPosition"][1], size[1] / 2 - 20 - 25 * size[1] / 640)

    def test_burning_hero(self):
        # An InstaBomb resting next to the hero goes off at once; the blast burns him.
        x = rl.hero_start_x()
        lane = x + 1 if x < 3.5 else x - 1
        d = rl.Script().spawn(60, lane, 1, "Box22 - InstaBomb").dump_range(60, 140).run(140)
        seen = set()
        for f in range(60, 140):
            hero = rl.hero(d[f])
            if not hero["active"]:
                continue
            h = hero["localScale"][2]
            self.check_bar(d[f], h)
            seen.add("green" if h > 50 else "red")
        self.assertEqual(seen, {"green", "red"}, "the burn passes through both halves")

    def test_empty_bar_after_death(self):
        x = rl.hero_start_x()
        d = rl.Script().spawn(60, x, 4).dump_range(60, 120).run(120)
        dead = next(f for f in range(60, 120) if not rl.hero(d[f])["active"])
        self.assertLessEqual(rl.hero(d[dead])["localScale"][2], 0)
        front, back = bar(d[dead])
        simlib.assert_approx(self, front["localScale"][:2], [0, 0.5])
        simlib.assert_approx(self, front["localPosition"][0], 30 - rl.W / 2)
        simlib.assert_approx(self, front["color"], [1, 0, 0, 0.5])
        simlib.assert_approx(self, back["localScale"][:2], [2.5, 0.5])
        simlib.assert_approx(self, back["localPosition"][0], 30 - rl.W / 2 + 125)
        # The clock stops with the hero.
        self.assertEqual(rl.text_of(d[dead], "textTime"), rl.text_of(d[119], "textTime"))


if __name__ == "__main__":
    unittest.main()
