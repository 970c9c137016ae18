"""The hero catches what he touches: shallow jumps along the floor, jumps from a climbing pose
into the crate he climbs, and long frames in mid-jump beside a tower."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import herolib as hl
import simlib

T = hl.SETTLE
FLOOR_TOP = 0.5
EPS = 1e-4


def box(o):
    """An object's collider bounds from the dump: (x0, y0, x1, y1)."""
    x, y, w, h = o["collider"]
    return x, y, x + w, y + h


def depth(a, b):
    """How deep two boxes overlap: the smaller overlap of the two axes, <= 0 when apart."""
    return min(min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1]))


def jump_scene(scheme, direction, frames, before=(), extra=()):
    """A quiet round; at T a jump in `direction` (a unit vector): a click 200 pixels from the
    hero's screen point in the pointer scheme, a drag of 100 pixels in the swipe scheme."""
    s = hl.Script()
    for f, c in extra:
        s.add(f, c)
    for f, c in before:
        s.add(f, c)
    if scheme == "swipe":
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.swipe(T - 2, (500, 300), (500 + 100 * direction[0], 300 + 100 * direction[1]))
    else:
        probe = hl.Script()
        for f, c in before:
            probe.add(f, c)
        probe.add(T - 1, "dump")
        qx, qy = hl.screen_point(probe.run(T)[T - 1])
        s.click(T, qx + 200 * direction[0], qy + 200 * direction[1])
    s.dump_range(T - 1, frames)
    return s.run(frames)


class ShallowJumpsAlongTheFloor(unittest.TestCase):
    def test_lands_on_the_floor_and_never_sinks(self):
        for scheme in ("pointer", "swipe"):
            for degrees in (1, 3, 6):
                for side in (-1, 1):
                    with self.subTest(scheme=scheme, degrees=degrees, side=side):
                        a = math.radians(degrees)
                        d = jump_scene(scheme, (side * math.cos(a), math.sin(a)), T + 60)
                        self.assertIn("jumping", hl.state(d[T]))
                        for f in range(T, T + 60):
                            self.assertTrue(hl.hero(d[f])["active"], "dead at %d" % f)
                            self.assertGreaterEqual(box(hl.hero(d[f]))[1], FLOOR_TOP - EPS,
                                                    "inside the floor at %d" % f)
                        self.assertEqual(hl.support(d[T + 59])["name"], "Ground")
                        self.assertEqual(hl.state(d[T + 59]), "standing")
                        self.assertEqual(hl.health(d[T + 59]), 100)


class JumpIntoTheClimbedCrate(unittest.TestCase):
    def test_catches_it_again_from_each_pose(self):
        # Climbing the side or the top of a crate resting beside him, and hanging under a crate
        # falling onto him (reached by a jump straight up), he jumps into that crate: he catches
        # it again at once and never comes out on its far side.
        x0 = hl.start_x()
        side = 1 if x0 < 0 else -1
        cx = x0 + 1.2 * side
        resting = [(1, "spawn %r 1 Box9" % cx)]
        above = [(T - 30, "spawn %r 4 Box9" % x0)]
        cases = [("climbing_side", resting, (side, 0.1), (side, 0.3)),
                 ("climbing_top", resting, (side * 0.35, 0.3), (side, 0.3)),
                 ("climbing_under", above, (0, 1), (0, 1))]
        for pose, crates, first, into in cases:
            with self.subTest(pose=pose):
                d = jump_scene("pointer", first, T + 80, before=crates)
                frames = [f for f in range(T + 1, T + 79)
                          if hl.state(d[f]) == pose and hl.state(d[f - 1]) == pose
                          and hl.support(d[f])["tag"] == "Box"]
                self.assertTrue(frames, "never in %s" % pose)
                f = frames[0]
                crate_id = hl.support(d[f])["id"]
                qx, qy = hl.screen_point(d[f])
                u = math.hypot(*into)
                s = hl.Script()
                for g, c in crates:
                    s.add(g, c)
                s.click(T, *self.click_of(d, first))
                s.click(f + 1, qx + 200 * into[0] / u, qy + 200 * into[1] / u)
                s.dump_range(T - 1, f + 12)
                e = s.run(f + 12)
                self.assertIn("jumping", hl.state(e[f + 1]), "the jump was refused")
                self.assertEqual(hl.fields(e[f + 1])["swipesCnt"], 1)
                caught = [g for g in range(f + 1, f + 4)
                          if hl.marker(e[g])["parent"] == crate_id]
                self.assertTrue(caught, "did not catch the crate again")
                crate = box(simlib.by_id(e[caught[0]], crate_id))
                for g in range(f + 1, f + 12):
                    hx = hl.pos(e[g])[0]
                    self.assertTrue(crate[0] - 0.5 <= hx <= crate[2] + 0.5, "passed through")

    @staticmethod
    def click_of(d, first):
        qx, qy = hl.screen_point(d[T - 1])
        u = math.hypot(*first)
        return qx + 200 * first[0] / u, qy + 200 * first[1] / u


class LongFramesBesideATower(unittest.TestCase):
    def test_long_frame_in_mid_jump_never_passes_through(self):
        # A three-crate tower 1.2 units away; two frames into a jump towards it, one frame of
        # 0.1, 0.33 or 1 s. He ends that frame holding on to the tower or the floor, outside
        # both, on his own side of the tower.
        x0 = hl.start_x()
        side = 1 if x0 < 0 else -1
        tx = x0 + 1.2 * side
        tower = [(1, "spawn %r %d Box9" % (tx, y)) for y in (1, 2, 3)]
        for long in (0.1, 0.33, 1.0):
            with self.subTest(dt=long):
                extra = [(T + 2, "dt %r" % long), (T + 3, "dt 0.02")]
                d = jump_scene("pointer", (side * 0.35, 0.3), T + 30, before=tower, extra=extra)
                f = T + 2
                self.assertIsNone(hl.marker(d[f - 1])["parent"], "caught before the long frame")
                self.assertIsNotNone(hl.marker(d[f])["parent"], "still flying")
                me = box(hl.hero(d[f]))
                for o in hl.crates(d[f]) + [simlib.obj(d[f], "Ground")]:
                    self.assertLessEqual(depth(me, box(o)), EPS, o["name"])
                self.assertLessEqual(side * (hl.pos(d[f])[0] - tx), -0.5)
                for g in range(f, T + 30):
                    self.assertTrue(hl.hero(d[g])["active"])
                    self.assertGreaterEqual(box(hl.hero(d[g]))[1], FLOOR_TOP - EPS)



class CarriedAndCrushedInLongFrames(unittest.TestCase):
    def test_hanging_under_a_falling_crate_is_set_down_on_the_floor(self):
        # He jumps straight up into a crate falling onto him, hangs under it and rides it down
        # (at 0.1 s a frame the crate outruns his climb): as it comes to the floor he is set down
        # on the floor's top, never carried into it.
        x0 = hl.start_x()
        for dt in (0.02, 0.1):
            with self.subTest(dt=dt):
                extra = [(f, "dt %r" % dt) for f in range(T + 1, T + 60)]
                d = jump_scene("pointer", (0, 1), T + 60, before=[(T - 30, "spawn %r 4 Box9" % x0)],
                               extra=extra)
                held = [f for f in range(T, T + 60) if hl.state(d[f]) == "climbing_under"]
                self.assertTrue(held, "never hung under the crate")
                for f in range(T, T + 60):
                    self.assertGreaterEqual(box(hl.hero(d[f]))[1], FLOOR_TOP - EPS,
                                            "inside the floor at %d" % f)
                    self.assertTrue(hl.hero(d[f])["active"], "dead at %d" % f)

    def test_crate_falling_past_his_head_in_one_long_frame_crushes_him(self):
        # A crate well above the standing hero, overlapping his box by a few hundredths at one
        # side, comes all the way down to the floor in one frame of 1 s: it crushed him on its
        # way, though it ends level with him.
        probe = hl.Script().add(T - 1, "dump").run(T)
        bx, _, bw, _ = hl.hero(probe[T - 1])["collider"]
        for side in (-1, 1):
            with self.subTest(side=side):
                edge = bx + bw if side > 0 else bx
                cx = edge + side * (0.5 - 0.05)
                s = hl.Script().add(T, "spawn %r 3 Box9" % cx)
                s.add(T + 1, "dt 1.0").add(T + 2, "dt 0.02").dump_range(T, T + 6)
                d = s.run(T + 6)
                crate = hl.crates(d[T + 1])[0]
                self.assertEqual(crate["position"][1], 1)
                self.assertEqual(hl.health(d[T]), 100)
                self.assertTrue(any(hl.health(d[f]) <= 0 for f in range(T + 1, T + 4)),
                                "not crushed")
                self.assertEqual(len(simlib.objs(d[T + 5], name="Blood")), 1)

    def test_landing_and_crushed_in_one_long_frame(self):
        # Two frames into a jump straight up, one frame of 2 s: he comes down to the floor and a
        # crate above him comes down onto his place in that same frame. It crushes him at once,
        # though his pose was not yet picked.
        x0 = hl.start_x()
        extra = [(T - 1, "spawn %r 6 Box9" % x0), (T + 2, "dt 2.0")]
        d = jump_scene("pointer", (0, 1), T + 8, extra=extra)
        self.assertIsNotNone(hl.marker(d[T + 2])["parent"], "not landed in the long frame")
        self.assertEqual(hl.crates(d[T + 2])[0]["position"][1], 1)
        self.assertEqual(hl.health(d[T + 2]), 100)
        self.assertEqual(hl.health(d[T + 3]), 0)
        self.assertEqual(len(simlib.objs(d[T + 7], name="Blood")), 1)


if __name__ == "__main__":
    unittest.main()
