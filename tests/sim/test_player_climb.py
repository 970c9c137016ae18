"""Holding on: climbing a resting tower, riding a falling crate, the floor's edges, hanging."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import herolib as hl
import simlib

T = hl.SETTLE
C = 0.05  # the climb step with movementSpeed 0.5


def tower_x():
    """A lane 1.2 units beside the hero, on the side with more floor."""
    x0 = hl.start_x()
    return x0 + 1.2 if x0 < 0 else x0 - 1.2, (1 if x0 < 0 else -1)


class ClimbTower(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        tx, side = tower_x()
        cls.tx, cls.side = tx, side
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        for y in (1, 2, 3):
            s.add(1, "spawn %r %d Box9" % (tx, y))
        s.swipe(T, (500, 300), (500 + side * 100, 330))
        s.dump_range(T, T + 120)
        cls.d = s.run(T + 120)
        tower = sorted(hl.crates(cls.d[T]), key=lambda o: o["position"][1])
        cls.ids = [o["id"] for o in tower]

    def landing_frame(self):
        for f in range(T + 2, T + 40):
            if hl.marker(self.d[f])["parent"] is not None:
                return f
        self.fail("never caught the tower")

    def test_landing_stops_dead_low_on_the_tower(self):
        f = self.landing_frame()
        self.assertEqual(hl.velocity(self.d[f]), (0, 0))
        self.assertLess(hl.pos(self.d[f])[1], 1.5)

    def test_passed_up_the_tower_one_crate_a_frame(self):
        # Caught on the bottom crate, his first support step passes him to the second crate
        # (in the frame of the catch when a contact step caught him, in the next one when his
        # flight ran into the crate), the next to the third.
        f = self.landing_frame()
        if hl.marker(self.d[f])["parent"] == self.ids[0]:
            f += 1
        self.assertEqual(hl.marker(self.d[f])["parent"], self.ids[1])
        self.assertEqual(hl.marker(self.d[f + 1])["parent"], self.ids[2])

    def test_climbs_at_c_per_frame_and_turns_to_the_tower(self):
        f = self.landing_frame()
        for g in range(f + 3, f + 30):
            a, b = self.d[g - 1], self.d[g]
            self.assertIn("climbing", hl.state(b))
            self.assertAlmostEqual(hl.pos(b)[1] - hl.pos(a)[1], C, places=4)
            self.assertEqual(hl.facing(b), self.side)

    def test_ends_standing_on_the_top_crate(self):
        end = self.d[T + 119]
        self.assertEqual(hl.state(end), "standing")
        self.assertEqual(hl.marker(end)["parent"], self.ids[2])
        self.assertAlmostEqual(hl.pos(end)[1], 4, places=4)
        self.assertLess(abs(hl.pos(end)[0] - self.tx), 0.2 + 1e-4)
        self.assertEqual(hl.fields(end)["swipesCnt"], 0)
        self.assertEqual(hl.health(end), 100)

    def test_side_image_follows_the_offset(self):
        images = hl.fields(self.d[T])["sprite_climbing_side"]
        seen = False
        for f in range(T, T + 119):
            a, b = self.d[f], self.d[f + 1]
            if hl.state(b) != "climbing_side":
                continue
            seen = True
            top = hl.box(b, self.ids[2])
            # The pose was picked from the offset before this frame's climb step.
            dx = hl.pos(a)[0] - top["position"][0]
            frame = 3 - abs(round(dx * 3))
            self.assertEqual(hl.stored_frame(b), frame, "frame %d" % (f + 1))
            self.assertEqual(hl.hero(b)["sprite"],
                             images[min(max(frame, 0), len(images) - 1)])
        self.assertTrue(seen)


class ClimbingHeroNotCrushed(unittest.TestCase):
    def test_falling_crate_beside_him_becomes_his_support(self):
        tx, side = tower_x()
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        for y in (1, 2, 3):
            s.add(1, "spawn %r %d Box9" % (tx, y))
        s.swipe(T, (500, 300), (500 + side * 100, 330))
        s.add(T + 6, "spawn %r 6 Box3" % (tx - side * 0.8))
        s.dump_range(T, T + 90)
        d = s.run(T + 90)
        falling = [o["id"] for o in hl.crates(d[T + 6]) if o["position"][1] > 5][0]
        caught = [f for f in range(T + 6, T + 90) if hl.marker(d[f])["parent"] == falling]
        self.assertTrue(caught, "never changed over to the falling crate")
        for f in range(T, T + 90):
            self.assertEqual(hl.health(d[f]), 100)
        self.assertFalse(simlib.objs(d[T + 89], name="Blood"))


class RideFallingCrate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.d = hl.ride_script(T).run(T + 200)

    def test_from_under_to_hanging_then_set_down_and_on_top(self):
        states = [hl.state(self.d[f]) for f in range(T, T + 200)]
        self.assertIn("climbing_under", states)
        self.assertIn("hanging_front", states)
        under = states.index("climbing_under")
        hang = states.index("hanging_front")
        self.assertLess(under, hang)
        # Under the crate the image index comes from the depth: 4 - |round(dy x 4)|.
        for f in range(T + under, T + hang):
            d = self.d[f]
            if hl.state(d) != "climbing_under":
                continue
            crate = hl.support(d)
            dy = hl.pos(d)[1] - crate["position"][1] - C
            self.assertEqual(hl.stored_frame(d), 4 - abs(round(dy * 4)))
        # Hanging, he rides: he moves exactly as the crate does.
        f = T + hang + 2
        a, b = self.d[f], self.d[f + 1]
        if hl.state(b) == "hanging_front":
            moved = hl.pos(b)[1] - hl.pos(a)[1]
            crate_moved = hl.support(b)["position"][1] - hl.support(a)["position"][1]
            self.assertAlmostEqual(moved, crate_moved, places=4)
            self.assertLess(moved, 0)
        end = self.d[T + 199]
        self.assertEqual(hl.state(end), "standing")
        self.assertAlmostEqual(hl.support(end)["position"][1], 1, places=4)
        self.assertAlmostEqual(hl.pos(end)[1], 2, places=4)


class HangingJumps(unittest.TestCase):
    def test_any_direction_from_hanging_front(self):
        x0 = hl.start_x()
        for direction, state in [((0, -100), "jumping_smash"), ((100, 0), "jumping"),
                                 ((-100, -20), "jumping")]:
            with self.subTest(direction=direction):
                s = hl.Script()
                s.add(0, "set Script_Logo.INPUT_METHOD 1")
                s.add(T - 30, "spawn %r 7.5 Box5" % x0)
                s.swipe(T, (500, 300), (500, 400))
                s.dump_range(T, T + 120)
                probe = s.run(T + 120)
                hang = [f for f in range(T, T + 120) if hl.state(probe[f]) == "hanging_front"]
                self.assertTrue(hang)
                j = hang[len(hang) // 2]
                s.swipe(j - 1, (500, 300), (500 + direction[0], 300 + direction[1]), frames=1)
                d = s.run(j + 2)
                self.assertEqual(hl.state(d[j]), state)
                self.assertIsNone(hl.marker(d[j])["parent"])
                self.assertEqual(hl.fields(d[j])["swipesCnt"], 1)
                if state == "jumping_smash":
                    # A first jump: the full 0.2, less one frame of the dive's pull.
                    self.assertAlmostEqual(hl.velocity(d[j])[1], -0.2 - 0.0054, places=5)


class FloorEdges(unittest.TestCase):
    def test_pushed_back_inside_the_floor(self):
        # A steep jump towards the nearer end that lands 0.15 units from it.
        x0 = hl.start_x()
        side = -1 if x0 < 0 else 1
        reach = 4.85 - side * x0
        # Range on level ground: v^2 / g x sin(2a), with v = 9 units/s and g = 0.36 x 45.
        a = math.pi / 2 - 0.5 * math.asin(reach / (81 / 16.2))
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.swipe(T, (500, 300), (500 + side * 100 * math.cos(a), 300 + 100 * math.sin(a)))
        s.dump_range(T, T + 150)
        d = s.run(T + 150)
        pushed = 0
        for f in range(T + 1, T + 150):
            a, b = d[f - 1], d[f]
            if hl.support(a) is None or hl.support(b) is None:
                continue
            x = hl.pos(a)[0]
            if side * x >= 4.7 - 1e-5:
                pushed += 1
                self.assertAlmostEqual(hl.pos(b)[0] - x, -side * C, places=4)
            else:
                self.assertAlmostEqual(hl.pos(b)[0], x, places=5)
        self.assertGreater(pushed, 0, "never landed beyond 4.7")
        end = hl.pos(d[T + 149])[0]
        self.assertLess(side * end, 4.7)
        self.assertGreater(side * end, 4.7 - C - 1e-4)
        self.assertEqual(hl.state(d[T + 149]), "standing")


if __name__ == "__main__":
    unittest.main()
