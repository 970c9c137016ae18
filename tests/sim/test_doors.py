"""The door transition of the main menu: closing, the change to a round, and the way out."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import simlib
from menu_path import CUSTOM, EXIT, MENU_FIRST_FRAME as M, PLAY, near, px, to_menu

START = design.SUB_START
PRESS = M + 4       # Start is pressed in this frame
CX, CY = design.MENU_CENTRE


def status(d):
    return d["settings"]["Script_Menu.DoorStatus"]


class ToRound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = to_menu()
        s.press(M + 2, *PLAY)
        s.press(PRESS, *START)
        s.press(PRESS + 10, 3.98, -3.5)  # Difficulty, ignored: the doors are closing
        for f in range(PRESS, PRESS + 40):
            s.dump(f)
        cls.d = {x["frame"]: x for x in simlib.run(s.text(), PRESS + 40)}
        cls.change = min(f for f, x in cls.d.items() if simlib.obj(x, "Script_Game"))

    def test_closing_takes_a_third_of_a_second(self):
        self.assertTrue(self.d[PRESS]["settings"]["Script_Menu.IsChanging"])
        self.assertEqual(status(self.d[PRESS]), 0)
        self.assertTrue(near(status(self.d[PRESS + 1]), 0.06))
        closed = min(f for f, x in self.d.items() if status(x) == 1)
        self.assertEqual(closed - PRESS, 17)  # 16 frames of 0.06, then exactly 1
        for x in self.d.values():
            self.assertGreaterEqual(status(x), 0)
            self.assertLessEqual(status(x), 1)

    def test_doors_follow_the_status(self):
        x = self.d[PRESS + 8]
        self.assertIsNone(simlib.obj(self.d[PRESS + 1], "TransDoorTop"))  # made once above 0
        top, bottom = simlib.obj(x, "TransDoorTop"), simlib.obj(x, "TransDoorBottom")
        camera = simlib.obj(x, "Main Camera")
        off = design.DOOR_OPEN + (design.DOOR_SHUT - design.DOOR_OPEN) * status(x)
        self.assertTrue(near(top["position"], [CX, CY + off, -3], 1e-3))
        self.assertTrue(near(bottom["position"], [CX, CY - off, -3], 1e-3))
        self.assertEqual(top["parent"], camera["id"])
        self.assertEqual(bottom["parent"], camera["id"])
        self.assertEqual(top["sprite"], "Background/TransDoor")
        self.assertTrue(near(bottom["euler"], [0, 0, 180]))

    def test_closed_for_0_3_s_then_the_round(self):
        closed = min(f for f, x in self.d.items() if status(x) == 1)
        self.assertIn(self.change - closed, (14, 15))
        x = self.d[self.change]
        st = x["settings"]
        self.assertFalse(st["Script_Menu.IsChanging"])
        self.assertEqual(st["Script_Menu.DoorStatus"], 1)
        self.assertEqual(st["Script_Menu.DoorWait"], 0)
        self.assertFalse(x["audio"]["music"]["playing"])
        for gone in ("Script_Menu", "Menu", "Title", "Dropper", "buttonPlay", "buttonCustom",
                     "buttonCredits", "buttonExit"):
            self.assertIsNone(simlib.obj(x, gone), gone)
        self.assertIsNone(simlib.obj(x, "Box"))
        # The doors stay closed for the round to open.
        top = simlib.obj(x, "TransDoorTop")
        self.assertTrue(near(top["position"][1], CY + design.DOOR_SHUT, 1e-3))

    def test_presses_ignored_while_closing(self):
        x = self.d[PRESS + 11]
        self.assertIsNotNone(simlib.obj(x, "Menu"))
        self.assertIsNone(simlib.obj(x, "SubMenu"))


class Exit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = to_menu()
        s.press(M + 2, *EXIT)
        s.press(M + 30, *PLAY)  # ignored
        for f in range(M + 2, M + 80):
            s.dump(f)
        cls.dumps = simlib.run(s.text(), M + 80)
        cls.d = {x["frame"]: x for x in cls.dumps}

    def test_close_fade_and_quit(self):
        closed = min(f for f, x in self.d.items() if status(x) == 1)
        self.assertEqual(closed - (M + 2), 16)  # the press frame already closes by 0.06
        fade = self.d[closed]["settings"]["Script_Menu.ExitFade"]
        self.assertTrue(near(fade, 0.97))
        self.assertTrue(near(simlib.obj(self.d[closed], "Transition")["color"], [0, 0, 0, 0.03]))
        last = self.dumps[-1]
        self.assertTrue(last["quit"])
        self.assertFalse(any(x["quit"] for x in self.dumps[:-1]))
        # 2/3 s of fading: 34 frames of 0.03.
        self.assertIn(last["frame"] - closed, (33, 34))
        self.assertGreaterEqual(simlib.obj(last, "Transition")["color"][3], 1)

    def test_no_menu_opens_during_the_exit(self):
        self.assertIsNone(simlib.obj(self.d[M + 30], "Menu"))
        self.assertEqual(self.d[M + 30]["settings"]["Script_Menu.menuCurr"], 0)


class BackFromRound(unittest.TestCase):
    """A round asked to change (as its death screen's menu button does) hands closed doors back."""

    @staticmethod
    def script(extra=()):
        s = to_menu()
        s.press(M + 2, *CUSTOM)
        s.press(M + 4, 7.38, -4)   # the crate page
        s.press(M + 6, 3.43, -2.1)  # Driller off
        s.press(M + 8, 8.38, -5)   # Done
        s.press(M + 10, *START)
        s.at(M + 60, "set Script_Menu.IsChanging true")
        for f, cmd in extra:
            s.at(f, cmd)
        return s

    @classmethod
    def setUpClass(cls):
        s = cls.script()
        for f in range(M + 100, M + 140):
            s.dump(f)
        cls.d = {x["frame"]: x for x in simlib.run(s.text(), M + 140)}
        cls.start = min(f for f, x in cls.d.items() if simlib.obj(x, "Script_Menu"))

    def test_new_menu_opens_the_doors_it_finds(self):
        first = self.d[self.start + 1]  # its creation step has run
        fields = simlib.behaviour(simlib.obj(first, "Script_Menu"), "Script_Menu")
        self.assertEqual(fields["doorTop"], simlib.obj(first, "TransDoorTop")["id"])
        self.assertEqual(fields["doorBottom"], simlib.obj(first, "TransDoorBottom")["id"])
        self.assertTrue(near(status(first), 0.94))
        opened = min(f for f in range(self.start, self.start + 30) if status(self.d[f]) == 0)
        self.assertEqual(opened - self.start, 17)
        self.assertIsNotNone(simlib.obj(self.d[opened], "TransDoorTop"))
        self.assertIsNone(simlib.obj(self.d[opened + 1], "TransDoorTop"))

    def test_buttons_again_and_choices_kept(self):
        first = self.d[self.start + 1]
        self.assertGreater(simlib.obj(first, "buttonPlay")["position"][0], 2 * CX)
        self.assertEqual(first["settings"]["Script_Menu.Hazards"],
                         ["Box19 - Fragile", "Box21 - Bomb", "Box22 - InstaBomb"])
        self.assertEqual(len(first["settings"]["Script_Menu.iniHazards"]), 4)

    def test_presses_taken_while_the_doors_open(self):
        s = self.script([(self.start + 3, "pointer %s %s" % px(*PLAY)), (self.start + 3, "down"),
                         (self.start + 3, "dump")])
        x = simlib.run(s.text(), self.start + 4)[-1]
        self.assertGreater(status(x), 0)
        self.assertIsNotNone(simlib.obj(x, "Menu"))


if __name__ == "__main__":
    unittest.main()
