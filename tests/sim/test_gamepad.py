"""A game controller: the stick moves the pointer (across the screen in the menus, around the
hero in a round), A presses, X or the right shoulder throws, B goes back, Start pauses; plugged in
and out while the game runs. Played with the runner's virtual controller."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import menu_path as mp
import roundlib as rl
import simlib

STEP = 0.9 * 640 * 0.02  # pixels a frame at full tilt on a 640-pixel-high screen


class PadScript:
    """A script that steers the virtual controller's cursor from where it is to targets."""

    def __init__(self):
        self.s = mp.Script()
        self.at = self.s.at
        self.dump = self.s.dump
        self.cursor = (0.0, 0.0)

    def move_to(self, frame, x, y):
        """Tilts the stick fully towards screen pixel (x, y) from `frame` on and lets go on
        arrival; returns the frame after."""
        dx, dy = x - self.cursor[0], y - self.cursor[1]
        dist = math.hypot(dx, dy)
        n = round(dist / STEP)
        self.at(frame, "pad stick %r %r" % (dx / dist, dy / dist))
        self.at(frame + n, "pad stick 0 0")
        self.cursor = (self.cursor[0] + dx / dist * STEP * n, self.cursor[1] + dy / dist * STEP * n)
        return frame + n + 1

    def press(self, frame, button="a"):
        self.at(frame, "pad down " + button).at(frame + 1, "pad up " + button)
        return frame + 2


def by_frame(dumps):
    return {d["frame"]: d for d in dumps}


class GamepadPlaysFromTheTitle(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        p = PadScript()
        p.at(0, "pad plug").at(0, "dt 3").at(1, "dt 2")  # the logo, quickly
        f = p.move_to(3, *mp.px(*mp.TITLE_START))
        f = p.press(f)
        p.at(f, "dt 1.5")  # the title's animation in one frame
        f = p.move_to(f + 2, *mp.px(*mp.PLAY))
        cls.play = f
        f = p.press(f)
        f = p.move_to(f + 2, *mp.px(7.38, -5))  # Start on the Play sub-menu
        cls.start = f
        f = p.press(f)
        cls.round_from = f + 120  # doors closed, the round loaded
        f = cls.round_from
        # In the round: up and to the right of the hero, a jump; then a throw with X, one with
        # the right shoulder; unplugged and plugged again; Start pauses, B resumes.
        p.at(f, "pad stick 0.6 0.8")
        p.dump(f + 1)
        cls.jump = f + 3
        p.press(cls.jump)
        p.dump(cls.jump + 1)
        p.dump(cls.jump + 12)
        cls.throw = cls.jump + 20
        p.press(cls.throw, "x")
        p.dump(cls.throw + 1)
        cls.replug = cls.throw + 10
        p.at(cls.replug, "pad unplug").at(cls.replug + 5, "pad plug")
        cls.throw2 = cls.replug + 8
        p.press(cls.throw2, "rb")
        p.dump(cls.throw2 - 1)
        p.dump(cls.throw2 + 1)
        cls.pause = cls.throw2 + 10
        p.press(cls.pause, "start")
        p.dump(cls.pause + 1)
        p.press(cls.pause + 10, "b")
        p.dump(cls.pause + 11)
        p.dump(cls.pause + 13)
        for g in (cls.play + 1, cls.start + 1, cls.start + 40):
            p.dump(g)
        cls.end = cls.pause + 14
        cls.d = by_frame(mp.run(p.s, cls.end))

    def test_menus_are_pressed_with_the_stick_and_a(self):
        d = self.d
        self.assertIsNotNone(simlib.obj(d[self.play + 1], "Script_Menu"))
        self.assertIsNotNone(simlib.obj(d[self.start + 1], "Menu"))
        self.assertTrue(d[self.start + 1]["settings"]["Script_Menu.IsChanging"])
        self.assertIsNotNone(rl.game_obj(d[self.round_from + 1]))

    def test_the_hero_jumps_and_throws(self):
        d = self.d
        before = rl.hero(d[self.jump + 1])["position"]
        after = rl.hero(d[self.jump + 12])["position"]
        # Up and to the right, where the stick points.
        self.assertGreater(after[1], before[1] + 0.3)
        self.assertGreater(after[0], before[0] + 0.1)
        shots = lambda dump: [o for o in dump["objects"] if o["name"] == "Player_Shuriken" or
                              (o["tag"] == "Projectile" and o["visible"])]
        self.assertTrue(shots(d[self.throw + 1]))
        # After a replug the right shoulder throws as well.
        self.assertGreater(len(shots(d[self.throw2 + 1])), len(shots(d[self.throw2 - 1])))

    def test_start_pauses_and_b_resumes(self):
        d = self.d
        self.assertIsNotNone(simlib.obj(d[self.pause + 1], "PauseBack"))
        self.assertIsNone(simlib.obj(d[self.pause + 13], "PauseBack"))
        self.assertGreater(d[self.pause + 13]["settings"]["Script_Game.roundTime"],
                           d[self.pause + 11]["settings"]["Script_Game.roundTime"])


class GamepadInMenus(unittest.TestCase):
    def test_b_goes_back(self):
        s = mp.open_sub(mp.to_menu(), mp.MENU_FIRST_FRAME + 2, mp.PLAY)
        f = mp.MENU_FIRST_FRAME
        s.at(f, "pad plug").at(f + 5, "pad down b").at(f + 6, "pad up b").dump(f + 4).dump(f + 7)
        d = by_frame(mp.run(s, f + 8))
        self.assertIsNotNone(simlib.obj(d[f + 4], "Menu"))
        self.assertIsNone(simlib.obj(d[f + 7], "Menu"))

    def test_no_controller_changes_nothing(self):
        # A resting stick leaves the mouse's pointer alone, and unplugged nothing is read.
        base = rl.Script().click(30, 900, 500).dump_range(25, 60, 5)
        plain = base.run(60)
        s = rl.Script().add(0, "pad plug").click(30, 900, 500).dump_range(25, 60, 5)
        self.assertEqual(s.run(60), plain)

    def test_bad_pad_lines_are_refused(self):
        for line in ("0 pad", "0 pad stick 2 0", "0 pad down y", "0 pad plug 1", "0 pad wiggle"):
            with self.subTest(line=line):
                code, _, err = simlib.run_status(line + "\n", 1)
                self.assertEqual(code, 2, err)


if __name__ == "__main__":
    unittest.main()
