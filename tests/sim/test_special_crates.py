"""Special crates in a round: fragile rows of glass, bombs and their blasts, robot releases."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import roundlib as rl
import simlib

LANES = design.LANES
# The hero stands still on the floor from this frame on; scenes are built here.
S = 90
SEED = 11
GLASS = "Boxes/Box20 - Glass"


def hero_at(seed=SEED):
    """Where the hero of a quiet round stands once he has settled."""
    return rl.settled_hero(seed, S - 1)


def free_lanes(seed=SEED):
    """Lanes whose crates at floor level keep clear of the hero's body (0.2 units each side)."""
    hx = hero_at(seed)[0]
    return [x for x in LANES if abs(x - hx) >= 0.75]


def at(dump, x, y, tol=1e-4):
    """The active crates whose centre is at (x, y)."""
    return [o for o in rl.crates(dump)
            if abs(o["position"][0] - x) < tol and abs(o["position"][1] - y) < tol]


def one_at(test, dump, x, y):
    found = at(dump, x, y)
    test.assertEqual(len(found), 1, "one crate at (%g, %g)" % (x, y))
    return found[0]


def stack(script, frame, x, bottom, count, entry="Box17"):
    """`count` crates resting on one another in the lane at x, the lowest at y = bottom."""
    for k in range(count):
        script.spawn(frame, x, bottom + k, entry)
    return script


def robots(dump):
    return [o for o in dump["objects"] if o["tag"] == "Enemy" and o["visible"]]


def blasts(dump):
    return [o for o in dump["objects"] if o["name"] == "Explosion" and o["visible"]]


class FragileRow(unittest.TestCase):
    """A fragile crate in a row at floor level, a crate put straight on it, a falling crate
    crossing the row's line, a second row above, and later a crate landing on a glass column."""

    @classmethod
    def setUpClass(cls):
        lanes = free_lanes()
        cls.fragile, cls.falling, cls.loaded = lanes[2], lanes[5], lanes[7]
        cls.row = [x for x in lanes if x not in (cls.fragile, cls.falling)]
        s = rl.Script()
        for x in cls.row:
            s.spawn(S, x, 1)
        s.spawn(S, cls.fragile, 1, "Box19 - Fragile")
        s.spawn(S, cls.fragile, 2)  # strength 0 under a resting crate: listed at once
        s.spawn(S, cls.falling, 1.3)  # falls across y = 1 in this frame
        s.spawn(S, cls.loaded, 2)  # rests on a row crate from the start
        cls.lander_frame = S + 40
        s.spawn(cls.lander_frame, cls.loaded, 5)
        cls.d = s.dump_range(S - 1, S + 120).run(S + 120, seed=SEED)

    def test_whole_row_turns_to_glass(self):
        d = self.d[S]
        for x in self.row + [self.falling]:
            crates = [o for o in rl.crates(d) if abs(o["position"][0] - x) < 1e-4
                      and o["position"][1] < 1.75]
            self.assertEqual(len(crates), 1, "lane %g" % x)
            g = crates[0]
            self.assertEqual(g["name"], "Glass", "lane %g" % x)
            self.assertEqual(g["sprite"], GLASS)
            self.assertEqual(g["localScale"], [0.4, 0.4, 17])
        self.assertEqual(at(d, self.fragile, 1), [], "the fragile crate breaks")

    def test_crates_off_the_line_stay_plain(self):
        d = self.d[S]
        for x, y in ((self.fragile, 2), (self.loaded, 2)):
            c = one_at(self, d, x, y)
            self.assertEqual(c["name"], "Box")
            self.assertEqual(c["sprite"], "Boxes/Box17")
            self.assertEqual(c["localScale"][2], 17)
        self.assertEqual(rl.hero(d)["name"], "Player")
        self.assertEqual(rl.hero(d)["localScale"][2], 100)

    def test_glass_breaks_when_a_crate_lands_above_not_while_one_rests(self):
        def glass_under_loaded(f):
            return [o for o in at(self.d[f], self.loaded, 1) if o["name"] == "Glass"]

        landed = next(f for f in range(self.lander_frame, S + 120)
                      if at(self.d[f], self.loaded, 3))
        # Bearing a resting crate for the 40 frames before and while the lander falls.
        for f in range(S, landed):
            self.assertEqual(len(glass_under_loaded(f)), 1, "frame %d" % f)
        self.assertEqual(glass_under_loaded(landed), [], "breaks in the landing frame")
        # Strength 17 does not matter: two crates on it. The rest of the row stays.
        others = [o for o in rl.crates(self.d[landed]) if o["name"] == "Glass"]
        self.assertEqual(len(others), len(self.row) + 1 - 1)
        # The two crates above then fall onto the floor and rest there.
        self.assertEqual(rl.crate_ys(self.d[S + 119], self.loaded), [1.0, 2.0])


class BombWall(unittest.TestCase):
    """A bomb in the middle of a wall three lanes wide; a seventh crate lands on its column."""

    @classmethod
    def setUpClass(cls):
        lanes = free_lanes()
        cls.a = next(x for x in lanes if x - 1 in lanes and x + 1 in lanes)
        a = cls.a
        s = rl.Script()
        stack(s, S, a - 1, 1, 3)
        stack(s, S, a + 1, 1, 3)
        s.spawn(S, a, 1)
        s.spawn(S, a, 2, "Box21 - Bomb")
        stack(s, S, a, 3, 6)  # six crates: the bomb (strength 6) bears them
        s.spawn(S + 5, a, 12)  # the seventh lands at y = 9
        cls.d = s.dump_range(S, S + 90).run(S + 90, seed=SEED)
        cls.landed = next(f for f in range(S, S + 90) if at(cls.d[f], a, 9))

    def test_bomb_bears_six_and_explodes_under_the_seventh(self):
        a = self.a
        for f in range(S, self.landed):
            self.assertEqual(one_at(self, self.d[f], a, 2)["name"], "Bomb", "frame %d" % f)
            self.assertEqual(blasts(self.d[f]), [])
        (blast,) = blasts(self.d[self.landed])
        self.assertEqual(blast["position"][:2], [a, 2])
        self.assertEqual(at(self.d[self.landed], a, 2), [])

    def test_blast_takes_the_plus_and_spares_the_diagonals(self):
        a, d = self.a, self.d[self.landed + 1]
        for x, y in ((a, 1), (a - 1, 2), (a + 1, 2), (a, 3)):
            self.assertEqual(at(d, x, y), [], "(%g, %g) is blown away" % (x, y))
        for x, y in ((a - 1, 1), (a + 1, 1), (a - 1, 3), (a + 1, 3)):
            self.assertEqual(len(at(d, x, y)), 1, "(%g, %g) survives" % (x, y))
        # Nothing above the plus was touched: six crates still stand in the bomb's column.
        ys = rl.crate_ys(d, a)
        self.assertEqual(len(ys), 6)
        self.assertGreater(min(ys), 3.9)


def instabomb_side(seed=SEED):
    """An integer x with three free units either side, where 3 +- 1.19 and 3 - 1.2 (or their
    mirror images) stay exactly 1.19 and 1.2 away in single precision."""
    return 3 if hero_at(seed)[0] < 1 else -3


class InstaBomb(unittest.TestCase):
    def test_explodes_in_the_first_frame_it_rests(self):
        lanes = free_lanes()
        for on_crate in (False, True):
            with self.subTest(on_crate=on_crate):
                x = lanes[4]
                s = rl.Script()
                if on_crate:
                    s.spawn(S, x, 1)
                s.spawn(S, x, 4.3, "Box22 - InstaBomb")
                d = s.dump_range(S, S + 80).run(S + 80, seed=SEED)
                rest_y = 2 if on_crate else 1

                def insta(f):
                    return [o for o in rl.crates(d[f]) if o["name"] == "InstaBomb"]

                landed = next(f for f in range(S, S + 80) if not insta(f))
                self.assertGreater(insta(landed - 1)[0]["position"][1], rest_y)
                (blast,) = blasts(d[landed])
                self.assertEqual(blast["position"][:2], [x, rest_y])
                for f in range(S, landed):
                    self.assertEqual(blasts(d[f]), [])

    def test_reach_is_strictly_less_than_1_2(self):
        b = instabomb_side()
        s = rl.Script()
        near, far = 4.19 * (b // 3), 1.8 * (b // 3)
        s.spawn(S, near, 1).spawn(S, far, 1)
        s.spawn(S, b, 1.5, "Box22 - InstaBomb")
        d = s.dump_range(S, S + 30).run(S + 30, seed=SEED)
        landed = next(f for f in range(S, S + 30) if blasts(d[f]))
        self.assertEqual(len(at(d[landed], near, 1)), 1)
        self.assertEqual(at(d[landed + 1], near, 1), [], "1.19 units: destroyed")
        self.assertEqual(len(at(d[landed + 1], far, 1)), 1, "1.2 units: spared")

    def test_blasts_do_not_chain(self):
        # An InstaBomb lands on a large enemy crate between a bomb and a small enemy crate: its
        # blast sweeps all three, none of them has its effect, so one blast and no robots.
        b = instabomb_side()
        k = b // 3
        s = rl.Script()
        s.spawn(S, b, 1, "Box27 - LargeEnemy")
        s.spawn(S, b + k, 1).spawn(S, b + k, 2, "Box21 - Bomb")
        s.spawn(S, b - k, 1).spawn(S, b - k, 2, "Box25 - SmallEnemies")
        s.spawn(S, b, 2.5, "Box22 - InstaBomb")
        d = s.dump_range(S, S + 60).run(S + 60, seed=SEED)
        landed = next(f for f in range(S, S + 60) if blasts(d[f]))
        self.assertEqual(blasts(d[landed])[0]["position"][:2], [b, 2])
        ids = {o["id"] for f in range(S, S + 60) for o in blasts(d[f])}
        self.assertEqual(len(ids), 1)
        for f in range(S, S + 60):
            self.assertEqual(robots(d[f]), [], "frame %d" % f)
        # The two plain crates below the swept ones are diagonal neighbours (1.41) and stay.
        left = rl.crates(d[landed + 1])
        self.assertEqual(sorted((o["name"], o["position"][0]) for o in left),
                         sorted([("Box", b - k), ("Box", b + k)]))


class SweptCrates(unittest.TestCase):
    def test_swept_crates_have_no_effect_in_the_blast_frame(self):
        # A bomb at (a, 1) breaks under seven crates at S; its blast sweeps in the next frame,
        # just as a neighbour would have its own effect in that frame's crate pass: an InstaBomb
        # coming to rest, a small enemy crate that a crate lands on, a bomb a driller lands on.
        # (kind spawned beside the bomb at y, crate landing on it at S + 1 or None)
        lanes = free_lanes()
        a = next(x for x in lanes if x - 1 in lanes and x + 1 in lanes)
        table = [("Box22 - InstaBomb", 1.09, None),
                 ("Box25 - SmallEnemies", 1, "Box0"),
                 ("Box21 - Bomb", 1, "Box18 - Driller")]
        for kind, y, lander in table:
            for side in (-1, 1):
                with self.subTest(kind=kind, side=side):
                    s = rl.Script()
                    s.spawn(S, a, 1, "Box21 - Bomb")
                    stack(s, S, a, 2, 7)
                    s.spawn(S, a + side, y, kind)
                    if lander:
                        s.spawn(S, a + side, 2.09, lander)
                    d = s.dump_range(S, S + 60).run(S + 60, seed=SEED)
                    self.assertEqual(len(blasts(d[S])), 1)
                    self.assertEqual(at(d[S + 2], a + side, 1), [])
                    ids = {o["id"] for f in range(S, S + 60) for o in blasts(d[f])}
                    self.assertEqual(len(ids), 1, "one blast only")
                    self.assertEqual([f for f in range(S, S + 60) if robots(d[f])], [])

    def test_blast_made_in_a_restart_frame_is_cleared(self):
        # An InstaBomb comes to rest where the next round's hero will stand, in the very frame
        # of the key "0": the restart clears its blast with everything else.
        probe = rl.Script().add(S, "key 0").dump_range(S + 3, S + 4).run(S + 4, seed=SEED)
        nx = rl.hero(probe[S + 3])["position"][0]
        s = rl.Script().spawn(S, nx, 1, "Box22 - InstaBomb").add(S, "key 0")
        d = s.dump_range(S, S + 60).run(S + 60, seed=SEED)
        self.assertEqual(rl.hero(d[S + 3])["position"][0], nx)
        for f in range(S + 1, S + 60):
            self.assertEqual(simlib.objs(d[f], name="Explosion"), [], "frame %d" % f)
            self.assertEqual(rl.hero(d[f])["localScale"][2], 100, "frame %d" % f)


class Blast(unittest.TestCase):
    def test_lasts_51_frame_steps_whatever_the_frame_rate(self):
        x = free_lanes()[4]
        for dt in (0.02, 0.01):
            with self.subTest(dt=dt):
                s = rl.Script().spawn(S, x, 1.02, "Box22 - InstaBomb")
                d = s.dump_range(S, S + 70).run(S + 70, dt=dt, seed=SEED)
                made = next(f for f in range(S, S + 70) if blasts(d[f]))
                # Made by the crate pass; its creation step runs in the next frame.
                entry = simlib.behaviour_entry(blasts(d[made])[0], "Actions_Explosion")
                self.assertIsNotNone(entry)
                (b,) = blasts(d[made + 1])
                self.assertEqual(b["tag"], "Explosion")
                self.assertEqual(b["sprite"], "Sprites/Explosion")
                self.assertEqual(b["localScale"], [0.8, 0.8, 0.8])
                simlib.assert_approx(self, b["position"], [x, 1, -0.5])
                for k in range(1, 51):
                    (b,) = blasts(d[made + k])
                    simlib.assert_approx(self, b["color"][3], 1 - 0.02 * k, 1e-5)
                    simlib.assert_approx(self, b["euler"][2] % 360, (-3 * k) % 360, 1e-3)
                # The 50th step leaves a tiny positive alpha in single precision.
                self.assertGreater(blasts(d[made + 50])[0]["color"][3], 0)
                self.assertEqual(blasts(d[made + 51]), [])

    def test_burns_the_hero_who_touches_it(self):
        hx = hero_at()[0]
        side = 1 if hx < 0 else -1
        s = rl.Script().spawn(S, hx + side * 1.0, 1.02, "Box22 - InstaBomb")
        d = s.dump_range(S, S + 40).run(S + 40, seed=SEED)
        made = next(f for f in range(S, S + 40) if blasts(d[f]))

        def health(f):
            return rl.hero(d[f])["localScale"][2]

        burning = next(f for f in range(made, S + 40) if health(f) < 100)
        self.assertLessEqual(burning - made, 3)
        # 300 a second of contact: 6 a frame, from 100 to nothing in a third of a second.
        dead = next(f for f in range(burning, S + 40) if not rl.hero(d[f])["active"])
        for f in range(burning, dead):
            simlib.assert_approx(self, health(f), 100 - 6 * (f - burning + 1), 1e-3)
        self.assertEqual(dead - burning, 16)


class EnemyCrates(unittest.TestCase):
    def test_robot_cap_only_once_the_hero_is_dead(self):
        # Twenty small-robot crates stacked in one lane all break at once: the bottom 19 release
        # 152 robots. While the hero lives every one comes out; once a crate has crushed him the
        # round holds at most 120, and a large crate that then releases nothing leaves the other
        # large crate as it is. C is when the crates come: after the hero's death, if he dies.
        lanes = free_lanes()
        hx = hero_at()[0]
        C = S + 30
        for dead, count in ((False, 152), (True, 120)):
            with self.subTest(dead=dead):
                s = rl.Script()
                if dead:
                    s.spawn(S, hx, 2.2, "Box9")
                stack(s, C, lanes[2], 1, 20, "Box25 - SmallEnemies")
                s.spawn(C + 1, lanes[5], 1, "Box27 - LargeEnemy")
                stack(s, C + 1, lanes[5], 2, 16)
                s.spawn(C + 1, lanes[7], 1, "Box27 - LargeEnemy")
                d = s.dump_range(C, C + 2).run(C + 2, seed=SEED)
                self.assertEqual(rl.hero(d[C])["active"], not dead)
                self.assertEqual(len(robots(d[C])), count)
                other = one_at(self, d[C + 1], lanes[7], 1)["name"]
                if dead:
                    self.assertEqual(len(robots(d[C + 1])), 120)
                    self.assertEqual(other, "LargeEnemy")
                else:
                    self.assertEqual(len(robots(d[C + 1])), 153)
                    self.assertEqual(other, "Box")

    def test_cap_is_never_passed(self):
        # Once the hero is dead: 13 small crates and 3 medium ones release 119 robots, then one
        # more small crate breaks; only one of its eight robots comes out.
        s = rl.Script()
        hx = hero_at()[0]
        lanes = free_lanes()
        s.spawn(S, hx, 2.2, "Box9")
        C = S + 30
        stack(s, C, lanes[2], 1, 14, "Box25 - SmallEnemies")
        stack(s, C, lanes[4], 1, 7, "Box26 - MediumEnemies")
        stack(s, C + 1, lanes[6], 1, 2, "Box25 - SmallEnemies")
        d = s.dump_range(C, C + 2).run(C + 2, seed=SEED)
        self.assertFalse(rl.hero(d[C])["active"])
        self.assertEqual(len(robots(d[C])), 119)
        self.assertEqual(len(robots(d[C + 1])), 120)

    def test_releases_by_size_with_their_spread(self):
        lanes = free_lanes()
        small, medium, large = lanes[1], lanes[4], lanes[7]
        s = rl.Script()
        s.spawn(S, small, 1, "Box25 - SmallEnemies")
        stack(s, S, small, 2, 1)
        s.spawn(S, medium, 1, "Box26 - MediumEnemies")
        stack(s, S, medium, 2, 4)
        s.spawn(S, large, 1, "Box27 - LargeEnemy")
        stack(s, S, large, 2, 16)
        d = s.dump_range(S, S + 2).run(S + 2, seed=SEED)
        # (crate x, count, size, spread, health, top speed)
        table = [(small, 8, 3, 0.35, 25, 3), (medium, 5, 5, 0.25, 200, 2),
                 (large, 1, 30, 0.0, 2000, 0.2)]
        released = robots(d[S])
        self.assertEqual(len(released), 14)
        for x, count, size, spread, health, top in table:
            with self.subTest(size=size):
                mine = [o for o in released if abs(o["localScale"][0] - size / 25) < 1e-6]
                self.assertEqual(len(mine), count)
                for o in mine:
                    self.assertEqual(o["name"], "Enemy")
                    self.assertEqual(o["localScale"], [size / 25, size / 25, 0])
                    dx, dy = o["position"][0] - x, o["position"][1] - 1
                    self.assertLessEqual(abs(dx), spread + 1e-6)
                    self.assertLessEqual(abs(dy), spread + 1e-6)
                    simlib.assert_approx(self, o["position"][2], -0.4)
                if count > 1:
                    xs = [o["position"][0] for o in mine]
                    self.assertGreater(max(xs) - min(xs), spread / 2, "spread out")
                # After the creation step: in front of the crates, health in the z of the scale.
                ids = {o["id"] for o in mine}
                for o in robots(d[S + 1]):
                    if o["id"] not in ids:
                        continue
                    f = simlib.behaviour(o, "Actions_Enemy")
                    self.assertEqual(f["size"], size)
                    self.assertEqual(f["health"], health)
                    simlib.assert_approx(self, f["speedMax"], top)
                    self.assertEqual(o["localScale"][2], health)
                    self.assertEqual(o["sprite"], "Enemies/Enemy")
                    simlib.assert_approx(self, o["position"][2], -0.7)

    def test_driller_victims_release_nothing(self):
        lanes = free_lanes()
        for entry in ("Box25 - SmallEnemies", "Box26 - MediumEnemies", "Box27 - LargeEnemy"):
            with self.subTest(entry=entry):
                s = rl.Script()
                s.spawn(S, lanes[2], 1, entry)
                s.spawn(S, lanes[2], 2, "Box18 - Driller")
                s.spawn(S, lanes[6], 1, "Box27 - LargeEnemy")
                d = s.dump_range(S, S + 40).run(S + 40, seed=SEED)
                self.assertEqual(at(d[S], lanes[2], 1), [], "drilled at once")
                for f in range(S, S + 40):
                    self.assertEqual(robots(d[f]), [], "frame %d" % f)
                # No release, so the other large crate is left alone too.
                self.assertEqual(one_at(self, d[S], lanes[6], 1)["name"], "LargeEnemy")
                driller = [o for o in rl.crates(d[S + 39]) if o["name"] == "Driller"]
                self.assertEqual(driller[0]["position"][1], 1.0, "sinks to the floor")

    def test_one_large_robot_at_a_time(self):
        lanes = free_lanes()
        s = rl.Script()
        s.spawn(S, lanes[1], 1, "Box27 - LargeEnemy")
        stack(s, S, lanes[1], 2, 16)
        s.spawn(S, lanes[4], 1, "Box27 - LargeEnemy")
        s.spawn(S, lanes[7], 1, "Box27 - LargeEnemy")
        d = s.dump_range(S, S + 2).run(S + 2, seed=SEED)
        (robot,) = robots(d[S])
        self.assertEqual(robot["localScale"], [1.2, 1.2, 0])
        self.assertEqual(robot["position"][:2], [lanes[1], 1])
        for x in (lanes[4], lanes[7]):
            c = one_at(self, d[S], x, 1)
            self.assertEqual(c["name"], "Box")
            self.assertEqual(c["sprite"], "Boxes/Box15")
            self.assertEqual(c["localScale"][2], 15)
        self.assertEqual(len(robots(d[S + 1])), 1)


if __name__ == "__main__":
    unittest.main()
