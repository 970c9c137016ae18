"""A game controller: in the menus the D-pad and the stick move the focus and A presses; in a round
the stick aims around the hero (the aim mark shows where), A jumps, X or the right shoulder
throws, Start pauses, B goes back; plugged in and out while the game runs. Played with the
runner's virtual controller."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import design
import menu_path as mp
import roundlib as rl
import simlib

STEP = 0.9 * design.SCREEN_H * design.STEP  # pixels a frame at full tilt on the design screen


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


def focused(dump):
    """The name of the button the focus frame stands on, or None while it is not shown."""
    mark = simlib.obj(dump, "FocusMark")
    if mark is None or not mark["visible"]:
        return None
    for o in dump["objects"]:
        if ("button" in o["name"] or o["name"] == "GameStart") and o["visible"] and \
                all(abs(a - b) < 1e-3 for a, b in zip(o["position"][:2], mark["position"][:2])):
            return o["name"]
    return "?"


class Tour:
    """Presses of the virtual controller's buttons, one every few frames, with a dump after
    each: what the focus stands on and what is open, step by step."""

    def __init__(self):
        self.s = mp.Script()
        self.frame = 0
        self.steps = []  # (frame of the dump after the step, button)

    def press(self, button, wait=4):
        self.s.at(self.frame, "pad down " + button).at(self.frame + 1, "pad up " + button)
        self.frame += wait
        self.s.dump(self.frame - 1)
        self.steps.append((self.frame - 1, button))
        return self.frame - 1

    def run(self, frames):
        return by_frame(mp.run(self.s, frames))


class ControllerWalksEveryScreen(unittest.TestCase):
    """From the title to a round and its pause panel with the controller alone: the D-pad and the
    stick move the focus, A presses, B goes back, Start pauses; every sub-menu, page and the
    Options screen is opened and left."""

    @classmethod
    def setUpClass(cls):
        t = Tour()
        t.s.at(0, "pad plug").at(0, "dt 3").at(1, "dt 2")
        t.frame = 3
        marks = {}
        marks["title"] = t.press("a")  # the first press shows the focus
        t.press("a")  # and the second presses the start button
        t.s.at(t.frame, "dt 1.5")
        t.frame = mp.MENU_FIRST_FRAME + 70
        marks["menu"] = t.press("a")
        for _ in range(3):
            t.press("down")  # Custom, Credits, Exit
        marks["gear"] = t.press("down")  # the gear below them, in the corner
        marks["options"] = t.press("a")
        marks["music"] = t.press("a")  # music down
        for _ in range(4):
            marks["controls_button"] = t.press("down")
        marks["controls"] = t.press("a")
        marks["controls_back"] = t.press("b")
        marks["options_closed"] = t.press("b")
        marks["play"] = t.press("a")
        marks["difficulty"] = t.press("a")
        t.press("down")
        marks["dangerous"] = t.press("down")
        marks["chosen"] = t.press("a")
        marks["page_back"] = t.press("b")
        marks["help_button"] = t.press("right")
        marks["help"] = t.press("a")
        marks["help_back"] = t.press("b")
        marks["play_back"] = t.press("b")
        marks["custom_button"] = t.press("down")
        marks["custom"] = t.press("a")
        marks["gameplay_button"] = t.press("down")
        marks["gameplay"] = t.press("a")
        marks["mode"] = t.press("a")
        t.press("b")
        marks["hazards_button"] = t.press("right")
        marks["hazards"] = t.press("a")  # on the group's ALL button first
        marks["off"] = t.press("right")  # to the first crate
        marks["crate"] = t.press("a")
        t.press("b")
        t.press("b")
        # The stick pushed down steps the focus as the D-pad does.
        t.s.at(t.frame, "pad stick 0 -1").at(t.frame + 2, "pad stick 0 0")
        t.frame += 4
        t.s.at(t.frame, "pad stick 0 -1").at(t.frame + 2, "pad stick 0 0")
        t.frame += 4
        t.s.dump(t.frame - 1)
        marks["credits_button"] = t.frame - 1
        marks["credits"] = t.press("a")
        marks["credits_back"] = t.press("a")  # its only button, Back
        marks["play_again"] = t.press("a")  # the focus is back on Play
        t.press("down")
        marks["start_button"] = t.press("right")
        marks["start"] = t.press("a", wait=120)  # the doors, the round loads
        # In the round: the stick aims up and to the right, A jumps, X throws, Start pauses.
        t.s.at(t.frame, "pad stick 0.6 0.8")
        t.frame += 3
        t.s.dump(t.frame - 1)
        marks["aimed"] = t.frame - 1
        marks["jump"] = t.press("a", wait=12)
        marks["throw"] = t.press("x")
        t.s.at(t.frame, "pad stick 0 0")
        marks["pause"] = t.press("start")
        t.press("down")  # shows the focus on Resume
        marks["pause_options"] = t.press("down")
        marks["round_options"] = t.press("a")
        marks["round_options_back"] = t.press("b")
        marks["resumed"] = t.press("b", wait=6)
        cls.marks = marks
        cls.d = t.run(t.frame + 1)

    def at(self, mark):
        return self.d[self.marks[mark]]

    def test_the_focus_walks_the_menus(self):
        cases = [("title", "GameStart"), ("menu", "buttonPlay"), ("gear", "buttonOptions"),
                 ("options", "buttonMusicDown"), ("controls_button", "buttonControls"),
                 ("controls", "buttonKey0"), ("controls_back", "buttonMusicDown"),
                 ("options_closed", "buttonPlay"), ("play", "buttonDifficulty"),
                 ("difficulty", "buttonSafe"), ("dangerous", "buttonDangerous"),
                 ("help_button", "buttonHelp"), ("custom_button", "buttonCustom"),
                 ("gameplay_button", "buttonGameplay"), ("hazards_button", "buttonHazards"),
                 ("credits_button", "buttonCredits"), ("credits_back", "buttonPlay"),
                 ("start_button", "buttonStart")]
        for mark, name in cases:
            with self.subTest(mark=mark):
                self.assertEqual(focused(self.at(mark)), name)

    def test_a_presses_and_b_goes_back(self):
        self.assertEqual(simlib.behaviour(simlib.obj(self.at("controls"), "Options"),
                                          "Script_Options")["page"], "controls")
        self.assertIsNone(simlib.obj(self.at("options_closed"), "Options"))
        self.assertAlmostEqual(self.at("music")["audio"]["musicVolume"], 0.9, places=5)
        self.assertEqual(self.at("chosen")["settings"]["Script_Menu.difficulty"], "dangerous")
        for mark, page in (("difficulty", "SubMenu"), ("help", "SubMenu"),
                           ("gameplay", "SubMenu"), ("hazards", "SubMenu"),
                           ("credits", "Menu"), ("custom", "Menu")):
            with self.subTest(mark=mark):
                self.assertIsNotNone(simlib.obj(self.at(mark), page))
        for mark in ("page_back", "help_back"):
            self.assertIsNone(simlib.obj(self.at(mark), "SubMenu"))
        self.assertIsNone(simlib.obj(self.at("play_back"), "Menu"))
        self.assertIsNone(simlib.obj(self.at("credits_back"), "Menu"))
        self.assertTrue(self.at("mode")["settings"]["Script_Menu.hazardzone"])
        self.assertEqual(focused(self.at("off")), "buttonBoxHazards0")  # the first crate
        self.assertEqual(len(self.at("crate")["settings"]["Script_Menu.Hazards"]), 3)

    def test_the_round_with_the_aim_mark(self):
        d = self.at("aimed")
        self.assertIsNotNone(rl.game_obj(d))
        mark = simlib.obj(d, "AimMark")
        self.assertTrue(mark and mark["visible"])
        hero = rl.hero(d)["position"]
        # Where the stick points: up and to the right of the hero, a quarter of the view away.
        dx, dy = mark["position"][0] - hero[0], mark["position"][1] - hero[1]
        self.assertAlmostEqual(math.atan2(dy, dx), math.atan2(0.8, 0.6), delta=0.05)
        self.assertAlmostEqual(math.hypot(dx, dy), 0.5 * d["camera"]["halfHeight"], delta=0.05)
        before = rl.hero(self.at("aimed"))["position"]
        after = rl.hero(self.at("jump"))["position"]
        self.assertGreater(after[1], before[1] + 0.3)
        self.assertGreater(after[0], before[0] + 0.1)
        shots = lambda dump: [o for o in dump["objects"] if o["name"] == "Player_Shuriken"]
        self.assertTrue(shots(self.at("throw")))
        # No mark behind the pause panel.
        self.assertFalse(simlib.obj(self.at("pause"), "AimMark")["visible"])

    def test_start_pauses_options_and_b_resumes(self):
        self.assertIsNotNone(simlib.obj(self.at("pause"), "PauseBack"))
        self.assertEqual(focused(self.at("pause_options")), "buttonOptions")
        self.assertIsNotNone(simlib.obj(self.at("round_options"), "Options"))
        self.assertIsNone(simlib.obj(self.at("round_options_back"), "Options"))
        self.assertIsNotNone(simlib.obj(self.at("round_options_back"), "PauseBack"))
        self.assertIsNone(simlib.obj(self.at("resumed"), "PauseBack"))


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
        for line in ("0 pad", "0 pad stick 2 0", "0 pad down z", "0 pad plug 1", "0 pad wiggle"):
            with self.subTest(line=line):
                code, _, err = simlib.run_status(line + "\n", 1)
                self.assertEqual(code, 2, err)


if __name__ == "__main__":
    unittest.main()
