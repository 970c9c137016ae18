"""The title screen: conveyor crates, the start button's hit area and the animation into the menu."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import simlib
from menu_path import Script, TITLE_START, by_frame, near, px

# Two long frames finish the logo; the title runs from frame 2.
LOGO_DONE = "0 dt 3\n1 dt 2\n"
CATALOGUE = [f"Box{i}" for i in range(18)] + [
    "Box18 - Driller", "Box19 - Fragile", "Box20 - Glass", "Box21 - Bomb", "Box22 - InstaBomb",
    "Box23 - Flamable", "Box25 - SmallEnemies", "Box26 - MediumEnemies", "Box27 - LargeEnemy",
    "Box28 - Health"]


def title_fields(d):
    return simlib.behaviour(simlib.obj(d, "Script_Title"), "Script_Title")


def crates(d, name):
    return [o for o in d["objects"] if o["name"] == name]


class Waiting(unittest.TestCase):
    def test_start_records_screen_and_catalogue(self):
        d = simlib.run(LOGO_DONE + "2 dump\n", 3, screen=(1280, 720))[0]
        self.assertEqual(d["settings"]["Script_Title.crateNames"], CATALOGUE)
        self.assertEqual(d["settings"]["Script_Title.screen"], [0, 0, 1280, 720])
        f = title_fields(d)
        self.assertEqual(f["delayTime"], 3)
        self.assertFalse(f["GameStart"])

    def test_conveyor_rows(self):
        script = LOGO_DONE + "2 dump\n" + "".join(f"{f} dump\n" for f in (151, 154, 209, 210, 300))
        d = by_frame(simlib.run(script, 301))
        front, back = crates(d[2], "BoxFront"), crates(d[2], "BoxBack")
        self.assertEqual((len(front), len(back)), (1, 1))
        # Made and moved in the same frame: 3 units/s right, 2.55 units/s left.
        self.assertTrue(near(front[0]["position"], [-0.568 + 0.06, 1.136 - 5.832, -0.2]))
        self.assertTrue(near(back[0]["position"], [12.212 - 0.051, 1.136 - 5.974, -0.1]))
        self.assertTrue(near(front[0]["localScale"][:2], [0.4544, 0.4544]))
        self.assertTrue(near(back[0]["localScale"][:2], [0.3408, 0.3408]))
        self.assertEqual(front[0]["tag"], "Box")
        self.assertIn(front[0]["sprite"][len("Boxes/"):], CATALOGUE)
        # A new pair every 3 s (150 frames, one more as 0.02 s steps sum just short of 3).
        self.assertEqual(len(crates(d[151], "BoxFront")), 1)
        self.assertEqual(len(crates(d[154], "BoxFront")), 2)
        # BoxFront leaves past x 11.928 after 208 frames of 0.06, BoxBack below -0.284 after 4.9 s.
        self.assertEqual(len(crates(d[209], "BoxFront")), 2)
        self.assertEqual(len(crates(d[210], "BoxFront")), 1)
        self.assertLessEqual(len(crates(d[300], "BoxBack")), 2)

    def test_mass_production_pace(self):
        script = "0 set Script_Logo.MASS_PRODUCTION true\n" + LOGO_DONE + "2 dump\n33 dump\n"
        d = by_frame(simlib.run(script, 34))
        self.assertTrue(near(title_fields(d[2])["delayTime"], 0.6))
        self.assertEqual(len(crates(d[33], "BoxFront")), 2)


class StartButton(unittest.TestCase):
    def press_at(self, x, y):
        s = Script()
        s.at(0, "dt 3").at(1, "dt 2").press(3, x, y).dump(3)
        d = simlib.run(s.text(), 4)[0]
        return title_fields(d)["GameStart"], d

    def test_hit_rectangle_edges(self):
        # x 4.18 to 7.18, y -5.8 to -5.0, edges included.
        cases = [((4.18, -5.0), True), ((7.18, -5.8), True), ((5.68, -5.4), True),
                 ((4.17, -5.4), False), ((7.19, -5.4), False), ((5.68, -4.99), False),
                 ((5.68, -5.81), False)]
        for (x, y), hit in cases:
            with self.subTest(x=x, y=y):
                started, d = self.press_at(x, y)
                self.assertEqual(started, hit)
                self.assertEqual(simlib.obj(d, "Dropper") is not None, hit)

    def test_press_makes_the_dropper_and_clicks(self):
        _, d = self.press_at(*TITLE_START)
        dropper = simlib.obj(d, "Dropper")
        self.assertEqual(dropper["sprite"], "Background/Dropper")
        self.assertTrue(near(dropper["localScale"][:2], [1.2, 1.5]))
        self.assertTrue(near(dropper["position"], [3.5, 0.85, -0.1]))
        self.assertEqual(dropper["color"], [1, 1, 1, 0])
        self.assertEqual(d["audio"]["soundfx"]["clip"], "Sounds/ButtonPress")

    def test_press_while_the_overlay_still_fades_in(self):
        _, d = self.press_at(*TITLE_START)
        self.assertGreater(simlib.obj(d, "Transition")["color"][3], 0.9)
        self.assertTrue(title_fields(d)["GameStart"])

    def test_start_pressed_on_a_narrow_screen_through_its_dumps_camera(self):
        # 800 x 640 is narrower than the design: the view shows more height, so a press goes
        # where the dump's camera draws Start. Its top and bottom edges, a pixel inside, start
        # the game; a pixel outside does not.
        size = (800, 640)
        s = Script()
        s.at(0, "dt 3").at(1, "dt 2").dump(2)
        view = simlib.run(s.text(), 3, screen=size)[0]
        with self.assertRaises(ValueError):
            px(*TITLE_START, height=640, width=800)
        x = TITLE_START[0]
        for y_edge, inside in ((-5.0, True), (-5.8, True), (-4.9, False), (-5.9, False)):
            sx, sy = px(x, y_edge, height=640, width=800, dump=view)
            sy += -1 if y_edge == -5.0 else 1 if y_edge == -5.8 else 0
            with self.subTest(y=y_edge):
                s = Script()
                s.at(0, "dt 3").at(1, "dt 2")
                s.press_px(3, sx, sy).dump(3)
                d = simlib.run(s.text(), 4, screen=size)[0]
                self.assertEqual(title_fields(d)["GameStart"], inside)

    def test_resized_window_keeps_the_button_pressable(self):
        # The title recorded 1136 x 640; the window then doubles.
        s = Script()
        s.at(0, "dt 3").at(1, "dt 2").at(3, "screen 2272 1280")
        sx, sy = px(*TITLE_START, height=1280, width=2272)
        s.press_px(3, sx, sy).dump(3)
        d = simlib.run(s.text(), 4)[0]
        self.assertTrue(title_fields(d)["GameStart"])
        self.assertEqual(d["settings"]["Script_Title.screen"], [0, 0, 2272, 1280])


class Animation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = Script()
        s.at(0, "dt 3").at(1, "dt 2").press(3, *TITLE_START)
        s.press(40, *TITLE_START)  # ignored: the animation runs
        for f in (38, 41, 79, 80):
            s.dump(f)
        cls.d = by_frame(simlib.run(s.text(), 81))

    def test_half_way(self):
        d = self.d[41]  # 38 frames of 0.02 s after the press
        s = 38 * 0.02 / 1.5
        self.assertTrue(near(simlib.obj(d, "GameStart")["color"][3], 1 - s, 1e-3))
        self.assertTrue(near(simlib.obj(d, "Dropper")["position"][1], 0.85 - 1.5 * s, 1e-3))
        self.assertTrue(near(simlib.obj(d, "Ground")["position"][1], -5.832 - 1.136 * s, 1e-3))
        for crate in crates(d, "BoxFront") + crates(d, "BoxBack"):
            self.assertTrue(near(crate["color"][3], 1 - s, 1e-3))

    def test_second_press_ignored(self):
        self.assertEqual(len([o for o in self.d[41]["objects"] if o["name"] == "Dropper"]), 1)

    def test_hand_over_to_the_menu(self):
        # 1.5 s is 75 frames: the frames 4..78 animate, the button's alpha reaches 0 in 78 or 79.
        # Summed steps can leave the button a hair above 0, which costs one more frame: allow
        # the title and dropper one frame's step past their marks.
        end = min(f for f in (79, 80) if simlib.obj(self.d[f], "Script_Menu"))
        d = self.d[end]
        title = simlib.obj(d, "Title")
        self.assertTrue(near(title["localScale"][:2], [1.125 - 300 / 797, 1.125 - 150 / 396], 0.0055))
        self.assertTrue(near(title["position"][:2], [3.5, -3.0], 0.03))
        self.assertTrue(near(title["color"][3], 0.85, 0.0021))
        dropper = simlib.obj(d, "Dropper")
        self.assertTrue(near(dropper["position"][1], -0.65, 0.021))
        self.assertTrue(near(dropper["color"][3], 1, 0.014))
        self.assertIsNone(simlib.obj(d, "Script_Title"))
        self.assertIsNone(simlib.obj(d, "Ground"))
        self.assertIsNone(simlib.obj(d, "GameStart"))
        self.assertEqual([o for o in d["objects"] if o["tag"] == "Box"], [])



class AnimationCrates(unittest.TestCase):
    def test_crates_made_during_the_animation_start_lower_and_fade(self):
        # At the fast pace the second pair comes 0.6 s after the first (frame 2), in frame 33
        # (the summed 0.02 s steps fall just short in 32): 30 animation frames after the press.
        s = Script()
        s.at(0, "set Script_Logo.MASS_PRODUCTION true").at(0, "dt 3").at(1, "dt 2")
        s.press(3, *TITLE_START).dump(33)
        d = simlib.run(s.text(), 34)[0]
        step = 0.02 / 1.5
        a = 1 - 30 * step
        newest = crates(d, "BoxFront")[-1]
        self.assertTrue(near(newest["position"][1], a * 1.136 - 5.832 - 1.136 * step, 1e-3))
        self.assertTrue(near(newest["color"][3], a, 1e-3))
        self.assertTrue(near(newest["position"][0], -0.568 + 0.06, 1e-3))


class ConveyorAcrossTheView(unittest.TestCase):
    def test_floor_and_crates_reach_both_edges_at_every_shape(self):
        # Wider than 16:9 (21:9 and 43:18), as wide, and narrower: the floor covers the view
        # from edge to edge, and the crates come in from beyond one edge and leave beyond the
        # other, over the floor wherever they are in sight.
        for w, h in ((2560, 1080), (3440, 1440), (1136, 640), (1024, 768)):
            with self.subTest(screen=(w, h)):
                frames = [2] + list(range(60, 420, 30))
                lines = [(f, "dump") for f in frames] + [(300, f"shot /tmp/tavik-conveyor-{w}x{h}.png")]
                script = LOGO_DONE + "".join(f"{f} {c}\n" for f, c in sorted(lines))
                d = by_frame(simlib.run(script, 421, screen=(w, h)))
                for f in frames:
                    cam = d[f]["camera"]
                    half_h = cam["halfHeight"]
                    half_w = half_h * w / h
                    left, right = cam["position"][0] - half_w, cam["position"][0] + half_w
                    ground = simlib.obj(d[f], "Ground")
                    half_ground = 2.5 * ground["localScale"][0] / 2
                    self.assertLessEqual(ground["position"][0] - half_ground, left + 1e-3, f)
                    self.assertGreaterEqual(ground["position"][0] + half_ground, right - 1e-3, f)
                    # A crate in sight rides on the floor.
                    for c in crates(d[f], "BoxFront") + crates(d[f], "BoxBack"):
                        x = c["position"][0]
                        if left <= x <= right:
                            self.assertGreaterEqual(x, ground["position"][0] - half_ground, f)
                            self.assertLessEqual(x, ground["position"][0] + half_ground, f)
                # Each row starts out of sight.
                first_front = crates(d[2], "BoxFront")[0]["position"][0]
                first_back = crates(d[2], "BoxBack")[0]["position"][0]
                cam = d[2]["camera"]
                half_w = cam["halfHeight"] * w / h
                self.assertLess(first_front + 0.2272, cam["position"][0] - half_w + 0.1)
                self.assertGreater(first_back - 0.1704, cam["position"][0] + half_w - 0.1)


if __name__ == "__main__":
    unittest.main()
