"""Fair deaths: a crate crushes the hero only when it comes down on him from above while he
stands; rides, drops and landings hold in long frames; a spent robot stays spent."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import herolib as hl
import simlib

T = hl.SETTLE


class TwoShurikensOneStep(unittest.TestCase):
    def test_a_robot_killed_once_takes_no_second_hit(self):
        # Small robots (health 25) crowd round the hero; two shurikens reach them in the same
        # physics step (a frame of no time between the throws). The first kills one robot; the
        # second must not strike that robot again: every "-25" shown is a robot killed.
        x0 = hl.start_x()
        probe = hl.Script().dump_range(T - 2, T - 1).run(T - 1)
        qx, qy = hl.screen_point(probe[T - 2])
        s = hl.Script()
        s.add(T, "spawn %r 1 Box25 - SmallEnemies" % x0)
        for k in (1, 2):
            s.add(T, "spawn %r %r Box0" % (x0, 1.0 + k))
        for f in (T + 1, T + 2):
            s.add(f, "pointer %r %r" % (qx + 200, qy))
            s.add(f, "down2")
        s.add(T + 2, "dt 0")
        s.dump_range(T, T + 8)
        d = s.run(T + 8)
        released = len(simlib.objs(d[T + 1], tag="Enemy"))
        self.assertEqual(released, 8)
        for f in range(T + 1, T + 8):
            for r in simlib.objs(d[f], tag="Enemy"):
                self.assertGreaterEqual(r["localScale"][2], 0, f)
        end = d[T + 7]
        killed = released - len(simlib.objs(end, tag="Enemy"))
        bubbles = simlib.objs(end, name="textBubble")
        self.assertEqual(len(bubbles), killed)
        self.assertEqual(killed, 2)
        self.assertEqual(simlib.objs(end, name="Player_Shuriken"), [])


def caught_crate_scene(entry, dive, below=False, frames=None):
    """He jumps straight up and catches the underside of a crate coming down in his lane, hangs
    on as it falls, then dives straight down from it at frame `dive`; with `below`, a crate
    rests under him by then, which he lands on."""
    x0 = hl.start_x()
    s = hl.Script()
    s.click(T, 568, 620)
    s.spawn(T, x0, 5.85, entry)
    if below:
        s.spawn(T + 30, x0, 1.0, "Box17")
    s.click(dive, 568, 20)
    frames = frames or dive + 60
    s.dump_range(T, frames)
    return s.run(frames)


class NoCrushByWhatHeHeld(unittest.TestCase):
    def check_lives(self, d, dive, end):
        self.assertEqual(hl.state(d[dive - 2]), "hanging_front")
        self.assertEqual(hl.state(d[dive]), "jumping_smash")
        landed = hl.first(range(dive, end), lambda f: hl.marker(d[f])["parent"] is not None)
        self.assertIsNotNone(landed, "never landed")
        for f in range(dive, end):
            self.assertTrue(hl.hero(d[f])["active"], f)
            self.assertEqual(hl.health(d[f]), 100, f)
        self.assertFalse(simlib.objs(d[end - 1], name="Blood"))

    def test_diving_off_a_caught_crate_onto_the_floor(self):
        # The crate he caught overhead, hung from and dived off lies around him as he lands: it
        # came down past his head long before, not onto him now. A plain crate and a Driller.
        for entry in ("Box9", "Box18 - Driller"):
            with self.subTest(entry=entry):
                d = caught_crate_scene(entry, T + 70)
                self.check_lives(d, T + 70, T + 130)

    def test_diving_from_hanging_onto_the_crate_below(self):
        # Hanging in front of a falling crate, he dives onto the crate resting below; the crate
        # he hung from comes down in front of him onto that crate, and he climbs it.
        d = caught_crate_scene("Box9", T + 55, below=True, frames=T + 140)
        self.check_lives(d, T + 55, T + 140)
        self.assertEqual(hl.state(d[T + 139]), "standing")
        self.assertAlmostEqual(hl.pos(d[T + 139])[1], 3, places=4)

    def test_still_crushed_by_a_crate_from_above_after_the_dive(self):
        # Standing on top of the crate he hung from, a new crate comes down onto him.
        x0 = hl.start_x()
        s = hl.Script()
        s.click(T, 568, 620)
        s.spawn(T, x0, 5.85, "Box9")
        s.spawn(T + 30, x0, 1.0, "Box17")
        s.click(T + 55, 568, 20)
        s.spawn(T + 140, x0, 6.0, "Box9")
        s.dump_range(T + 130, T + 220)
        d = s.run(T + 220)
        self.assertEqual(hl.state(d[T + 139]), "standing")
        dead = hl.first(range(T + 140, T + 220), lambda f: hl.health(d[f]) <= 0)
        self.assertIsNotNone(dead, "never crushed")
        blood = simlib.objs(d[dead], name="Blood")
        self.assertEqual(len(blood), 1)
        self.assertEqual(blood[0]["parent"], hl.support(d[dead - 1])["id"])


class LongFrames(unittest.TestCase):
    """Frames of 0.34 s (the most physics the engine runs in one frame) and of 1 s."""

    def test_ride_never_carries_him_under_the_floor(self):
        # He climbs a crate resting on the floor; a crate falls in its lane, timed so that after
        # a long frame it hangs within that frame's probe above his crate. He is not handed over
        # to it while it falls, and its landing does not carry him into the floor.
        x0 = hl.start_x()
        for dt, y in ((1.0, 7.9), (0.34, 3.92)):
            with self.subTest(dt=dt):
                s = hl.Script()
                s.spawn(T - 20, x0 + 0.8, 1.0, "Box17")
                s.click(T, 700, 330)  # into the crate's side
                s.spawn(T + 5, x0 + 0.8, y, "Box9")
                for f in range(T + 5, T + 8):
                    s.add(f, "dt %r" % dt)
                s.dump_range(T + 3, T + 40)
                d = s.run(T + 40)
                self.assertEqual(hl.support(d[T + 4])["id"], hl.crates(d[T + 4])[0]["id"])
                top = 0.5
                for f in range(T + 4, T + 40):
                    self.assertTrue(hl.hero(d[f])["active"], f)
                    self.assertGreaterEqual(hl.hero(d[f])["collider"][1], top - 1e-3, f)
                    a, b = hl.support(d[f - 1]), hl.support(d[f])
                    if a and b and a["id"] != b["id"] and a["tag"] == "Box":
                        # Handed over only to a crate resting on his own.
                        self.assertAlmostEqual(b["position"][1], a["position"][1] + 1, places=4)
                # He climbs on over both, up to the top of the one that came down.
                self.assertAlmostEqual(hl.support(d[T + 39])["position"][1], 2, places=4)
                self.assertIn(hl.state(d[T + 39]), ("climbing_top", "standing"))

    def test_same_lane_drop_never_rests_on_a_falling_crate(self):
        # A crate falling in a lane and one dropped over it in the same lane, close enough for a
        # long frame's probe from the upper one to reach the lower one while it still falls.
        x = 0.5 if hl.start_x() < 0 else -0.5
        for dt, gap in ((1.0, 2.6), (0.34, 0.9)):
            with self.subTest(dt=dt):
                s = hl.Script()
                s.spawn(T, x, 6.0 + 1 + gap, "Box9")  # made first: treated first
                s.spawn(T, x, 6.0, "Box9")
                for f in range(T + 1, T + 12):
                    s.add(f, "dt %r" % dt)
                s.dump_range(T, T + 14)
                d = s.run(T + 14)
                for f in range(T + 1, T + 14):
                    ys = sorted(c["position"][1] for c in hl.crates(d[f]))
                    game = simlib.behaviour(simlib.obj(d[f], "Script_Game"), "Script_Game")
                    # The dropper climbs only above crates at rest: at most the finished tower.
                    self.assertLessEqual(game["topHeight"], 12, f)
                    self.assertGreaterEqual(ys[1] - ys[0], 1 - 1e-4, f)
                    self.assertLessEqual(simlib.obj(d[f], "Dropper")["position"][1], 12, f)
                self.assertEqual(sorted(c["position"][1] for c in hl.crates(d[T + 13])), [1, 2])


def depth(a, b):
    """How far two [x, y, w, h] boxes overlap (the smaller of the two axes; negative apart)."""
    return min(min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]),
               min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]))


class FloorEndFace(unittest.TestCase):
    def test_caught_by_the_end_face_he_never_enters_the_slab(self):
        # He hops off the floor's right end, drops below its top and somersaults back into its
        # end face. He climbs up in front of the face and is pushed onto the floor only once he
        # is above it; a jump straight up from the face, or from the floor, lands him on top.
        s = hl.Script().click(T, 900, 620).dump_range(T, T + 120)
        d = s.run(T + 120)
        stand = hl.first(range(T + 5, T + 120), lambda f: hl.state(d[f]) == "standing") + 5
        qx, qy = hl.screen_point(d[stand])
        s.click(stand + 1, qx + 50, qy + 300)  # up and a little to the right: off the end
        s.dump_range(T + 120, T + 200)
        d = s.run(T + 200)
        back = hl.first(range(stand + 2, T + 200), lambda f: hl.hero(d[f])["collider"][1] < 0.15)
        self.assertIsNotNone(back)
        qx, qy = hl.screen_point(d[back - 1])
        s.click(back, qx - 300, qy + 60)  # back to the left, into the end face
        for up in (12, 60):
            with self.subTest(jump_after=up):
                s2 = hl.Script()
                s2.lines = list(s.lines)
                s2.click(back + up, 568, 620)
                s2.dump_range(T + 200, back + up + 120)
                d = s2.run(back + up + 120)
                caught = hl.first(range(back, back + up),
                               lambda f: (hl.support(d[f]) or {}).get("name") == "Ground")
                self.assertIsNotNone(caught, "never caught the end face")
                ground = simlib.obj(d[caught], "Ground")["collider"]
                self.assertLess(hl.hero(d[caught])["collider"][1], ground[1] + ground[3])
                self.assertGreater(hl.hero(d[caught])["collider"][0], ground[0] + ground[2] - 0.2)
                for f in range(caught, back + up + 120):
                    hb = hl.hero(d[f])["collider"]
                    self.assertTrue(hl.hero(d[f])["active"], f)
                    self.assertLessEqual(depth(hb, ground), 0.01, f)
                # Both jumps come down on the floor's top.
                end = d[back + up + 119]
                self.assertEqual(hl.support(end)["name"], "Ground")
                self.assertEqual(hl.state(end), "standing")


class StandsOnlyOverHisSupport(unittest.TestCase):
    def test_dive_caught_by_a_crate_corner(self):
        # A dive straight down beside a crate: the sword's wide box comes down on the crate's
        # corner and lands him on it. Standing, his body is over the crate from the first step.
        x0 = hl.start_x()
        for off in (0.9, -0.95):
            with self.subTest(offset=off):
                s = hl.Script()
                s.spawn(T - 20, x0 + off, 1.0, "Box17")
                s.click(T, 568, 620)
                s.click(T + 12, 568, 20)
                s.dump_range(T, T + 50)
                d = s.run(T + 50)
                landed = hl.first(range(T + 12, T + 50), lambda f: (hl.support(d[f]) or {}).get("name") == "Box")
                self.assertIsNotNone(landed, "never landed on the crate")
                self.assertEqual(hl.state(d[landed - 1]), "jumping_smash")
                stood = [f for f in range(landed, T + 50) if hl.state(d[f]) == "standing"]
                self.assertTrue(stood)
                for f in stood:
                    hb = hl.hero(d[f])["collider"]
                    cb = hl.support(d[f])["collider"]
                    over = min(hb[0] + hb[2], cb[0] + cb[2]) - max(hb[0], cb[0])
                    self.assertGreater(over, 0.15, f)
                # The shuffle takes him to the middle as before.
                dx = hl.pos(d[T + 49])[0] - hl.support(d[T + 49])["position"][0]
                self.assertLess(abs(dx), 0.2 + 1e-4)


class StepFromARiddenCrate(unittest.TestCase):
    def test_onto_the_tower_beside_it(self):
        # Jumping straight up, he catches the underside of a crate coming down just beside his
        # lane and rides it down on its side, his body over the tower beside it; he steps onto
        # the tower's top and stands there while the crate he rode goes on down past him.
        x0 = hl.start_x()
        s = hl.Script()
        s.click(T, 568, 620)
        s.spawn(T, x0 - 0.6, 5.3, "Box9")
        s.spawn(T + 18, x0 + 0.5, 1.0, "Box17")
        s.spawn(T + 18, x0 + 0.5, 2.0, "Box17")
        s.dump_range(T, T + 90)
        d = s.run(T + 90)
        rode = hl.crates(d[T])[0]["id"]
        held = hl.first(range(T, T + 90), lambda f: (hl.support(d[f]) or {}).get("id") == rode)
        self.assertIsNotNone(held, "never caught the crate")
        stepped = hl.first(range(held, T + 90),
                        lambda f: hl.support(d[f])["id"] != rode and hl.state(d[f]) == "standing")
        self.assertIsNotNone(stepped, "never stepped over")
        self.assertAlmostEqual(hl.support(d[stepped])["position"][1], 2, places=4)
        for f in range(stepped, T + 90):
            self.assertTrue(hl.hero(d[f])["active"], f)
            self.assertEqual(hl.health(d[f]), 100, f)
        self.assertEqual(simlib.by_id(d[T + 89], rode)["position"][1], 1)


if __name__ == "__main__":
    unittest.main()
