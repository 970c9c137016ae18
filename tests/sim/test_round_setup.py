"""The round's set-up: settings and modes, the hero's start, the arena's placement, the overlay and
the special crates the dropper may choose from."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import roundlib as rl
import simlib


def first_frame(*sets, seed=1, frames=1, screen=(rl.W, rl.H)):
    s = rl.Script(quiet=False)
    for command in sets:
        s.add(0, "set " + command)
    s.dump_range(0, frames)
    return s.run(frames, seed=seed, screen=screen)


class Hero(unittest.TestCase):
    def test_start_within_the_floor_and_camera_on_him(self):
        xs = []
        for seed in range(1, 13):
            d = first_frame(seed=seed)[0]
            hero = rl.hero(d)
            x = hero["position"][0]
            xs.append(x)
            self.assertTrue(-4.5 <= x <= 4.5, x)
            simlib.assert_approx(self, hero["position"][1:], [1, -0.5])
            self.assertEqual(hero["localScale"], [0.4, 0.4, 100])
            simlib.assert_approx(self, d["camera"]["position"], [x, design.DESIGN_HALF_HEIGHT, -10])
            (anim,) = [o for o in d["objects"] if o["tag"] == "animation"]
            self.assertEqual(anim["parent"], hero["id"])
        self.assertGreater(max(xs) - min(xs), 3, "spread over the floor")


class Arena(unittest.TestCase):
    def placement(self, d, w):
        want = {"Ground": ([0, 0, -0.3], [4, 0.4, 0]), "Dropper": ([0, 10, -0.3], [w, 0, 0.14]),
                "Lava": ([0, 2.25, -0.1], [(10 * 0.125 + 10) / 7.5, 1.5, 0]),
                "RailLeft": ([-5 * w + 0.5, 50.5, -0.2], [0.2, 20, 0]),
                "RailRight": ([5 * w - 0.5, 50.5, -0.2], [0.2, 20, 0])}
        for name, (position, scale) in want.items():
            o = simlib.obj(d, name)
            self.assertEqual(o["tag"], "Game")
            simlib.assert_approx(self, o["position"], position, 1e-4, name)
            simlib.assert_approx(self, o["localScale"], scale, 1e-4, name)
        cables = simlib.obj(d, "Cables")
        self.assertEqual(cables["parent"], simlib.obj(d, "Dropper")["id"])
        simlib.assert_approx(self, cables["position"][:2], [5 * w - 1.5, 25.7], 1e-4)

    def test_full_width(self):
        self.placement(first_frame()[0], 1.0)

    def test_towerfall(self):
        d = first_frame("Script_Menu.customGame true", "Script_Menu.towerfall true")[0]
        self.placement(d, 0.4)
        self.assertEqual(simlib.obj(d, "RailRight")["position"][0], 1.5)

    def test_play_resets_the_custom_choices(self):
        d = first_frame("Script_Menu.towerfall true", "Script_Menu.hazardzone true",
                        "Script_Menu.Enemies []", "Script_Menu.floorSize 20", "Script_Menu.swipeMax 9")[0]
        self.placement(d, 1.0)
        for name, value in (("towerfall", False), ("hazardzone", False), ("floorSize", 10),
                            ("swipeMax", 3), ("specialPropability", 4), ("dropDelay", 0.85)):
            simlib.assert_approx(self, simlib.setting(d, "Script_Menu." + name), value, 1e-6, name)
        self.assertEqual(len(simlib.setting(d, "Script_Menu.Enemies")), 3)


class SpecialCrates(unittest.TestCase):
    def drops(self, *sets, frames=120):
        d = first_frame("Script_Menu.customGame true", "Script_Menu.dropDelay 0.02",
                        "Script_Menu.difficulty test", *sets, frames=frames)
        names = {}
        for f in range(1, frames):
            for o in rl.crates(d[f]):
                names.setdefault(o["id"], (o["name"], o["sprite"], o["localScale"][2]))
        return d, list(names.values())

    def test_custom_hazardzone_makes_every_drop_special(self):
        d = first_frame("Script_Menu.customGame true", "Script_Menu.hazardzone true",
                        "Script_Menu.difficulty safe")[0]
        self.assertEqual(simlib.setting(d, "Script_Menu.specialPropability"), 1)
        simlib.assert_approx(self, simlib.setting(d, "Script_Menu.dropDelay"), 1)

    def test_groups_present(self):
        d = first_frame("Script_Menu.customGame true", "Script_Menu.Enemies []")[0]
        g = rl.game(d)
        self.assertEqual(g["specialInc"], [0, 2])
        self.assertEqual(g["specialCrates"], ["Box18 - Driller", "Box19 - Fragile", "Box21 - Bomb",
                                              "Box22 - InstaBomb", "Box28 - Health"])

    def test_no_lists_means_plain_crates(self):
        _, crates = self.drops("Script_Menu.hazardzone true", "Script_Menu.Hazards []",
                               "Script_Menu.Enemies []", "Script_Menu.Powerups []")
        self.assertGreater(len(crates), 50)
        for name, sprite, strength in crates:
            self.assertEqual(name, "Box")
            self.assertEqual(sprite, "Boxes/Box%d" % strength)
            self.assertIn(strength, range(18))

    def test_only_health_crates(self):
        _, crates = self.drops("Script_Menu.hazardzone true", "Script_Menu.Hazards []",
                               "Script_Menu.Enemies []", "Script_Menu.Powerups [\"Box28 - Health\"]")
        self.assertGreater(len(crates), 50)
        self.assertEqual({c for c in crates}, {("Health", "Boxes/Box28 - Health", 3)})


class Overlay(unittest.TestCase):
    def test_layout(self):
        for w, h in ((1136, 640), (1280, 720), (1920, 1080), (800, 600)):
            with self.subTest(screen=(w, h)):
                d = first_frame(screen=(w, h))[0]
                s = h / 640
                canvas = simlib.obj(d, "Canvas")
                self.assertEqual(canvas["tag"], "UI")
                want = {"healthBack": ([27 - w / 2 + 128 * h / 640, h / 2 - 17 - 78 * h / 640], [2.56 * s, 1.56 * s]),
                        "textTime": ([30 - w / 2 + 125 * h / 640, h / 2 - 200 * h / 640], [2.5 * s, 2.5 * s]),
                        "textScore": ([30 - w / 2 + 125 * h / 640, h / 2 - 250 * h / 640], [2.5 * s, 2.5 * s])}
                for name, (position, scale) in want.items():
                    o = simlib.obj(d, name)
                    self.assertEqual(o["parent"], canvas["id"])
                    simlib.assert_approx(self, o["localPosition"][:2], position, 1e-3, name)
                    simlib.assert_approx(self, o["localScale"][:2], scale, 1e-4, name)
                self.assertEqual(simlib.obj(d, "textTime")["text"], "TIME: 0:00")
                self.assertEqual(simlib.obj(d, "textScore")["text"], "SCORE: 0")
                self.assertEqual(simlib.obj(d, "textTime")["textColor"], [0, 0, 0, 1])
                simlib.assert_approx(self, simlib.obj(d, "healthBack")["color"], [1, 1, 1, 0.5])


if __name__ == "__main__":
    unittest.main()
