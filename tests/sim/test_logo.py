"""Start-up: the first scene, the logo's fade in, hold and fade out, and the hand-over to the title."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import simlib
from menu_path import by_frame, near


def alpha(dump):
    return simlib.obj(dump, "Transition")["color"][3]


class FirstScene(unittest.TestCase):
    def test_objects_of_the_first_scene(self):
        d = simlib.run("0 dump\n", 1)[0]
        camera = simlib.obj(d, "Main Camera")
        self.assertTrue(near(camera["position"], [*design.MENU_CENTRE, -10]))
        self.assertEqual(d["camera"]["halfHeight"], design.DESIGN_HALF_HEIGHT)
        logo = simlib.obj(d, "Logo")
        self.assertEqual(logo["sprite"], "Sprites/Logo")
        self.assertTrue(near(logo["position"], [*design.MENU_CENTRE, -0.2]))
        self.assertTrue(near(logo["localScale"][:2], [1.5, 1.5]))
        # The overlay and the backdrop ride with the camera: nearest and farthest of all.
        transition = simlib.obj(d, "Transition")
        self.assertEqual(transition["parent"], camera["id"])
        self.assertTrue(near(transition["position"][2], -9.5))
        background = simlib.obj(d, "Background")
        self.assertEqual(background["parent"], camera["id"])
        self.assertTrue(near(background["position"][2], 10))
        self.assertIsNone(background["sprite"])
        # The font source hands its material over and goes.
        self.assertIsNone(simlib.obj(d, "FontSource"))
        self.assertIsNotNone(d["settings"]["Script_Logo.fontMaterial"])
        music = d["audio"]["music"]
        self.assertEqual(music["clip"], "Music/Sad Tetris")
        self.assertTrue(music["loop"])
        self.assertEqual(music["volume"], 1)
        self.assertGreaterEqual(music["time"], 30.7 - 1e-3)


class LogoTimeline(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        script = "".join(f"{f} dump\n" for f in range(310))
        cls.d = by_frame(simlib.run(script, 310))

    def test_fade_in_takes_two_seconds(self):
        # 0.01 less alpha a frame at 50 frames a second.
        self.assertTrue(near(alpha(self.d[0]), 0.99))
        self.assertTrue(near(alpha(self.d[49]), 0.5, 1e-3))
        first_clear = min(f for f, d in self.d.items() if alpha(d) == 0)
        self.assertIn(first_clear, (98, 99, 100))

    def test_hold_then_fade_to_black_then_title(self):
        logo = lambda f: simlib.behaviour(simlib.obj(self.d[f], "Script_Logo"), "Script_Logo")
        first_clear = min(f for f, d in self.d.items() if alpha(d) == 0)
        # The hold counts from the first clear frame, its own dt included: 100 frames.
        goto = min(f for f in self.d if simlib.obj(self.d[f], "Script_Logo") and logo(f)["GotoTitle"])
        self.assertIn(goto - first_clear, (99, 100))
        self.assertEqual(alpha(self.d[goto]), 0)
        # Then 2 s back to black; the title takes over in the frame the alpha reaches 1.
        handover = min(f for f, d in self.d.items() if simlib.obj(d, "Script_Title"))
        self.assertIn(handover - goto, (100, 101))
        self.assertGreaterEqual(alpha(self.d[handover]), 1 - 0.5 * 0.02)
        self.assertLess(alpha(self.d[handover - 1]), 1)
        self.assertIsNotNone(simlib.obj(self.d[handover - 1], "Script_Logo"))

    def test_hand_over_objects(self):
        handover = min(f for f, d in self.d.items() if simlib.obj(d, "Script_Title"))
        d = self.d[handover + 1]
        self.assertIsNone(simlib.obj(d, "Script_Logo"))
        self.assertIsNone(simlib.obj(d, "Logo"))
        title = simlib.obj(d, "Title")
        self.assertEqual(title["sprite"], "GameTitle")
        self.assertTrue(near(title["localScale"][:2], [1.125, 1.125]))
        self.assertTrue(near(title["position"], [5.68, -2.7, -0.3]))
        self.assertEqual(simlib.obj(d, "Background")["sprite"], "Background/Background")
        ground = simlib.obj(d, "Ground")
        self.assertEqual(ground["sprite"], "Sprites/Ground")
        self.assertTrue(near(ground["localScale"][:2], [4.544, 0.4544]))
        self.assertTrue(near(ground["position"], [5.68, -5.832, -0.1]))
        start = simlib.obj(d, "GameStart")
        self.assertEqual(start["sprite"], "Menu/Play/ButtonStart")
        self.assertTrue(near(start["position"], [5.68, -5.4, -0.4]))
        fx = simlib.obj(d, "SoundFX")
        self.assertEqual(fx["parent"], simlib.obj(d, "Main Camera")["id"])
        self.assertTrue(near(fx["position"], [*design.MENU_CENTRE, -10]))
        self.assertFalse(d["audio"]["soundfx"]["loop"])
        self.assertTrue(d["audio"]["music"]["playing"])


class LongFrames(unittest.TestCase):
    def test_long_first_frame_clears_and_counts_toward_the_hold(self):
        d = simlib.run("0 dt 2.5\n0 dump\n", 1)[0]
        self.assertEqual(alpha(d), 0)
        fields = simlib.behaviour(simlib.obj(d, "Script_Logo"), "Script_Logo")
        self.assertEqual(fields["waitTime"], 2.5)
        self.assertTrue(fields["GotoTitle"])

    def test_alpha_may_pass_one_at_the_hand_over(self):
        # 0.5 * 2.4 = 1.2 over black in one frame; the title starts from there.
        d = simlib.run("0 dt 3\n1 dt 2.4\n1 dump\n", 2)[0]
        self.assertTrue(near(alpha(d), 1.2))
        self.assertIsNotNone(simlib.obj(d, "Script_Title"))


if __name__ == "__main__":
    unittest.main()
