"""The way in from the main menu: the round takes over the closed doors, opens them only on
short frames, and lets the round begin on those same frames."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import roundlib as rl
import simlib
from menu_path import MENU_FIRST_FRAME as M, PLAY, to_menu

START = design.SUB_START
PRESS = M + 4


def menu_to_round(extra=()):
    s = to_menu()
    s.press(M + 2, *PLAY)
    s.press(PRESS, *START)
    for frame, command in extra:
        s.at(frame, command)
    return s


def run(s, frames, dump_frames):
    for f in dump_frames:
        s.dump(f)
    return {d["frame"]: d for d in simlib.run(s.text(), frames)}


def status(d):
    return simlib.setting(d, "Script_Menu.DoorStatus")


class WayIn(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        probe = run(menu_to_round(), PRESS + 40, range(PRESS, PRESS + 40))
        cls.made = min(f for f, x in probe.items() if rl.game_obj(x))
        first = cls.made + 1  # the round's creation step and first frame step
        # The round's first two frames are long (loading): the doors wait, the round too.
        s = menu_to_round([(first, "dt 0.5"), (first + 1, "dt 0.5")])
        cls.first = first
        cls.d = run(s, first + 30, range(first - 1, first + 30))

    def test_doors_picked_up_and_held_on_long_frames(self):
        d, first = self.d, self.first
        top = simlib.obj(d[first - 1], "TransDoorTop")
        self.assertEqual(rl.game(d[first])["doorTop"], top["id"])
        for f in (first, first + 1):
            self.assertFalse(rl.game(d[f])["loaded"], "frame %d" % f)
            self.assertEqual(status(d[f]), 1)
        self.assertTrue(rl.game(d[first + 2])["loaded"])
        simlib.assert_approx(self, status(d[first + 2]), 1 - 0.06)

    def test_doors_open_scaled_with_the_view_then_go(self):
        d, first = self.d, self.first
        for f in range(first, first + 12):
            top = simlib.obj(d[f], "TransDoorTop")
            bottom = simlib.obj(d[f], "TransDoorBottom")
            cam, h = d[f]["camera"]["position"], d[f]["camera"]["halfHeight"]
            k = h / design.DESIGN_HALF_HEIGHT
            off = (design.DOOR_OPEN + (design.DOOR_SHUT - design.DOOR_OPEN) * status(d[f])) * k
            simlib.assert_approx(self, top["position"], [cam[0], cam[1] + off, -3], 1e-3, "frame %d" % f)
            simlib.assert_approx(self, bottom["position"], [cam[0], cam[1] - off, -3], 1e-3)
            simlib.assert_approx(self, top["localScale"], [k, k, k], 1e-4)
        opened = min(f for f in range(first, first + 30) if status(d[f]) == 0)
        self.assertEqual(opened - (first + 2), 16)  # 16 frames of 0.06 from 1, then exactly 0
        self.assertIsNotNone(simlib.obj(d[opened], "TransDoorTop"))
        self.assertIsNone(simlib.obj(d[opened + 1], "TransDoorTop"), "removed once fully open")

    def test_round_from_play_uses_every_crate_and_no_mode(self):
        g = rl.game(self.d[self.first])
        self.assertEqual(g["specialInc"], [0, 1, 2])
        self.assertEqual(len(g["specialCrates"]), 8)
        self.assertEqual(g["specialCrates"][0], "Box18 - Driller")
        self.assertEqual(g["specialCrates"][-1], "Box28 - Health")
        music = self.d[self.first]["audio"]["music"]
        self.assertEqual(music["clip"], "Music/Tetris Theme (Korobeiniki ) - Metal Remix")
        self.assertTrue(music["playing"])


if __name__ == "__main__":
    unittest.main()
