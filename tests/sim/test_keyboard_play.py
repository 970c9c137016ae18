"""A whole game with the keyboard alone: Enter on the title, the arrows and Enter through the menus
(Overload chosen on the Difficulty page), a round aimed with the arrow keys (Space jumps, X
throws, Esc pauses and resumes), the death screen's Menu, and Exit, which ends the game."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import menu_path as mp
import roundlib as rl
import simlib
from test_gamepad import focused

LIMIT = 4000  # frames: the hero, left standing, is crushed well before


class KeyboardAlone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = mp.Script()
        s.at(0, "dt 3").at(1, "dt 2")
        marks = {}
        f = 3

        def key(name, wait=3):
            nonlocal f
            s.at(f, "key " + name)
            f += wait
            s.dump(f - 1)
            return f - 1

        marks["title"] = key("return")
        key("return")
        s.at(f, "dt 1.5")
        f = mp.MENU_FIRST_FRAME + 70
        marks["menu"] = key("return")
        marks["play"] = key("return")
        marks["difficulty"] = key("return")
        for _ in range(3):
            key("down")
        marks["overload"] = key("return")
        key("escape")  # back to the Play sub-menu
        key("down")
        marks["start"] = key("right")
        key("return", wait=140)  # the doors, the round loads
        # Aimed up and to the right with two arrows held, a jump; then a throw along the aim.
        s.dump(f)
        marks["before_jump"] = f
        f += 1
        s.at(f, "keydown up").at(f, "keydown right")
        marks["aimed"] = key("space", wait=10)
        s.at(f, "keyup up").at(f, "keyup right")
        marks["throw"] = key("x")
        marks["pause"] = key("escape")
        marks["resume"] = key("escape", wait=5)
        cls.after_resume = f
        # A first run finds when the hero's death screen takes presses; the second goes on from
        # there with the keys.
        first = mp.Script()
        first.lines = list(s.lines)
        for frame in range(f, LIMIT, 10):
            first.dump(frame)
        d = mp.by_frame(mp.run(first, LIMIT))
        ready = None
        for frame in range(f, LIMIT, 10):
            game = rl.game_obj(d[frame])
            if game and simlib.behaviour(game, "Script_Game")["deathScreen"] and \
                    simlib.behaviour(game, "Script_Game")["deathWait"] == 0:
                ready = frame + 60
                break
        assert ready is not None, "the hero did not die"
        f = ready
        marks["death"] = key("down")  # shows the focus on the death screen's first button
        marks["to_menu"] = key("return", wait=150)  # the doors, the buttons slide in
        for _ in range(3):
            key("down")
        marks["exit"] = key("down")
        marks["exit_pressed"] = key("return", wait=3)
        cls.marks = marks
        cls.d = mp.by_frame(mp.run(s, f + 200))
        cls.end = max(cls.d)

    def at(self, mark):
        return self.d[self.marks[mark]]

    def test_through_the_menus(self):
        self.assertEqual(focused(self.at("title")), "GameStart")
        self.assertEqual(focused(self.at("menu")), "buttonPlay")
        self.assertIsNotNone(simlib.obj(self.at("play"), "Menu"))
        self.assertIsNotNone(simlib.obj(self.at("difficulty"), "SubMenu"))
        self.assertEqual(self.at("overload")["settings"]["Script_Menu.difficulty"], "overload")
        self.assertEqual(focused(self.at("start")), "buttonStart")

    def test_the_round_aimed_with_the_arrows(self):
        d = self.at("aimed")
        self.assertIsNotNone(rl.game_obj(d))
        mark = simlib.obj(d, "AimMark")
        self.assertTrue(mark["visible"])
        hero = rl.hero(d)["position"]
        self.assertAlmostEqual(math.degrees(math.atan2(mark["position"][1] - hero[1],
                                                       mark["position"][0] - hero[0])),
                               45, delta=3)
        before = rl.hero(self.at("before_jump"))["position"]
        self.assertGreater(hero[1], before[1] + 0.2)
        self.assertGreater(hero[0], before[0] + 0.1)
        self.assertTrue([o for o in self.at("throw")["objects"] if o["name"] == "Player_Shuriken"])
        self.assertIsNotNone(simlib.obj(self.at("pause"), "PauseBack"))
        self.assertIsNone(simlib.obj(self.at("resume"), "PauseBack"))

    def test_the_death_screen_and_exit(self):
        self.assertEqual(focused(self.at("death")), "buttonToMenu")
        self.assertIsNotNone(simlib.obj(self.at("to_menu"), "Script_Menu"))
        self.assertEqual(focused(self.at("exit")), "buttonExit")
        self.assertTrue(self.d[self.end]["settings"]["Script_Menu.IsExiting"])
        self.assertTrue(self.d[self.end]["quit"])


if __name__ == "__main__":
    unittest.main()
