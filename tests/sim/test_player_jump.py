"""Jumps: refusals and acceptances, the three speeds, the dive angles, jumping images, the flip."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import struct
import unittest

import herolib as hl
import simlib

T = hl.SETTLE  # first frame of the scenes below


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def engine_angle(vx, vy):
    """The frame step's flight angle: computed in double from the stored floats, kept as float."""
    return f32(math.degrees(math.acos(vx / math.sqrt(vx * vx + vy * vy))))


def swipe_scene(swipes, frames, fall=None, extra=()):
    """A round in the swipe scheme with swipes (release frame, (dx, dy)) from the screen centre."""
    s = hl.Script()
    s.add(0, "set Script_Logo.INPUT_METHOD 1")
    if fall is not None:
        s.add(1, "set Script_Menu.playerFall %r" % fall)
    for release, (dx, dy) in swipes:
        s.swipe(release - 2, (500, 300), (500 + dx, 300 + dy))
    for frame, command in extra:
        s.add(frame, command)
    s.dump_range(T - 1, frames)
    return s.run(frames)


class HoldingOn(unittest.TestCase):
    def test_refused_downwards_or_flat_from_the_floor(self):
        for direction in [(0, -100), (100, 0), (-100, 0), (80, -60)]:
            with self.subTest(direction=direction):
                d = swipe_scene([(T + 2, direction)], T + 4)
                after = d[T + 3]
                self.assertEqual(hl.state(after), "standing")
                self.assertEqual(hl.velocity(after), (0, 0))
                self.assertEqual(hl.fields(after)["swipesCnt"], 0)
                self.assertEqual(hl.support(after)["name"], "Ground")
                self.assertEqual(simlib.sounding(after, "hero"), [])

    def test_upwards_jump_at_nine_units_a_second(self):
        d = swipe_scene([(T + 2, (0, 100))], T + 4)
        j = d[T + 2]
        self.assertEqual(hl.state(j), "jumping")
        self.assertIsNone(hl.marker(j)["parent"])
        self.assertEqual(hl.fields(j)["swipesCnt"], 1)
        self.assertEqual(simlib.started(j, "hero"), ["Sounds/SwipeAttack"])
        vx, vy = hl.velocity(j)
        # 0.2 units per 1/45 s, less this frame's pull of 0.006 x 60 x 0.02.
        self.assertAlmostEqual(vx, 0, places=6)
        self.assertAlmostEqual(vy, 0.2 - 0.0072, places=5)
        # He moved by 45 x dt x v this very frame.
        self.assertAlmostEqual(hl.pos(j)[1] - hl.pos(d[T + 1])[1], 0.9 * vy, places=4)


class InTheAir(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Four upward swipes in quick succession: three jumps, the fourth refused.
        cls.d = swipe_scene([(T + 2, (0, 100)), (T + 6, (0, 100)), (T + 10, (0, 100)),
                             (T + 14, (0, 100))], T + 16)

    def test_speeds_fall_with_each_jump(self):
        for frame, state, speed, pull in [(T + 2, "jumping", 0.2, 0.0072),
                                          (T + 6, "jumping_flip", 0.2 / 1.5, 0.0054),
                                          (T + 10, "jumping_flip", 0.1, 0.0054)]:
            with self.subTest(frame=frame):
                j = self.d[frame]
                self.assertEqual(hl.state(j), state)
                self.assertAlmostEqual(hl.velocity(j)[1], speed - pull, places=5)

    def test_fourth_jump_refused(self):
        before, after = self.d[T + 13], self.d[T + 14]
        self.assertEqual(hl.fields(after)["swipesCnt"], 3)
        self.assertAlmostEqual(hl.velocity(after)[1], hl.velocity(before)[1] - 0.0054, places=5)


class DiveAngles(unittest.TestCase):
    def test_dive_only_between_45_exclusive_and_135_inclusive_below(self):
        cases = [((100, -100), "jumping_flip"),   # a = 45: no dive
                 ((-100, -100), "jumping_smash"),  # a = 135: a dive
                 ((50, -math.sqrt(3) * 50), "jumping_smash"),  # a = 60
                 ((math.sqrt(3) * 50, -50), "jumping_flip"),   # a = 30
                 ((0, -100), "jumping_smash"),
                 ((100, -101), "jumping_smash"),   # a just over 45
                 ((101, -100), "jumping_flip"),
                 ((-100, -101), "jumping_smash"),  # a just under 135
                 ((-100, -99), "jumping_flip")]
        for direction, state in cases:
            with self.subTest(direction=direction):
                d = swipe_scene([(T + 2, (0, 100)), (T + 6, direction)], T + 8)
                self.assertEqual(hl.state(d[T + 6]), state)

    def test_no_jump_out_of_a_dive(self):
        d = swipe_scene([(T + 2, (0, 100)), (T + 6, (0, -100)), (T + 9, (0, 100))], T + 12)
        self.assertEqual(hl.state(d[T + 9]), "jumping_smash")
        self.assertEqual(hl.fields(d[T + 9])["swipesCnt"], 2)
        self.assertLess(hl.velocity(d[T + 9])[1], 0)

    def test_dive_speed_and_sword_reach(self):
        d = swipe_scene([(T + 2, (0, 100)), (T + 6, (0, -100))], T + 8)
        j = d[T + 6]
        self.assertAlmostEqual(hl.velocity(j)[1], -0.2 / 1.5 - 0.0054, places=5)
        self.assertEqual(hl.hero(j)["sprite"],
                         "Characters/Tavik_the_Ninja/Character - Jumping_smash/Jumping_smash0")
        self.assertEqual(hl.fields(j)["currentFrame"], 0)


class JumpingImage(unittest.TestCase):
    def test_image_by_flight_angle(self):
        # Without the pull the flight keeps the jump's direction exactly.
        for deg in [0, 22.49, 22.5, 22.51, 45, 67.49, 67.5, 90, 112.49, 112.5, 135, 157.49,
                    157.5, 180]:
            with self.subTest(angle=deg):
                r = math.radians(deg)
                dx, dy = 200 * math.cos(r), 200 * math.sin(r)
                if deg in (0, 180):
                    dy = 0.001  # just above flat, or the jump from the floor is refused
                d = swipe_scene([(T + 2, (dx, dy))], T + 4, fall=0)
                j = d[T + 3]
                # The boundaries are judged on the angle the game computes from the stored
                # single-precision velocity, which may sit a hair either side of the degree.
                a = engine_angle(*hl.velocity(j))
                expected = 2 if (a < 22.5 or a >= 157.5) else 1 if (a < 67.5 or a >= 112.5) else 0
                if deg in (22.5, 67.5, 112.5, 157.5):
                    self.assertEqual(a, deg)  # this drag length lands exactly on the boundary
                self.assertEqual(hl.stored_frame(j), expected)
                images = hl.fields(j)["sprite_jumping"]
                self.assertEqual(hl.hero(j)["sprite"], images[expected])
                self.assertEqual(hl.fields(j)["currentFrame"], 0)


class Somersault(unittest.TestCase):
    def check_flip(self, direction, sign):
        d = swipe_scene([(T + 2, (0, 100)), (T + 6, direction)], T + 60)
        end = None
        for f in range(T + 6, T + 60):
            st = hl.state(d[f])
            cf = hl.fields(d[f])["currentFrame"]
            rot = hl.hero(d[f])["euler"][2]
            if st == "jumping_flip":
                self.assertAlmostEqual(rot, sign * -90 * cf, places=3)
                self.assertLess(cf, 4)
                self.assertEqual(hl.hero(d[f])["sprite"],
                                 "Characters/Tavik_the_Ninja/Character - Jumping_flip/"
                                 "Jumping_flip0")
            else:
                end = f
                break
        self.assertIsNotNone(end)
        self.assertEqual(hl.state(d[end]), "jumping")
        self.assertGreaterEqual(hl.fields(d[end])["currentFrame"], 4)
        # About 0.8 s after the jump: the 40th or 41st frame.
        self.assertIn(end - (T + 6), (39, 40, 41))
        # Upright again from the next frame's rotation reset.
        self.assertEqual(hl.hero(d[end + 1])["euler"][2], 0)

    def test_forward_flip_to_the_right_or_straight_up(self):
        self.check_flip((30, 100), 1)
        self.check_flip((0, 100), 1)

    def test_forward_flip_to_the_left(self):
        self.check_flip((-30, 100), -1)


if __name__ == "__main__":
    unittest.main()
