"""Robots released by enemy crates: homing, top speeds, shots, kills and the score."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import herolib
import roundlib as rl
import simlib
import viewlib

# The hero stands still on the floor from this frame on; robots are released here.
S = 90
SEED = 11
SCORE = "Script_Game.scoreTotal"


def hero_at(seed=SEED):
    return rl.settled_hero(seed, S - 1)


def room(seed=SEED):
    """+1 when the floor has more room right of the hero, else -1."""
    return 1 if hero_at(seed)[0] < 0 else -1


def robots(dump):
    return [o for o in dump["objects"] if o["tag"] == "Enemy" and o["visible"]]


def robot(dump, robot_id):
    o = simlib.by_id(dump, robot_id)
    return o if o and o["visible"] else None


def fields(o):
    return simlib.behaviour(o, "Actions_Enemy")


def shots(dump):
    return [o for o in dump["objects"] if o["name"] == "Enemy_PlasmaShot" and o["visible"]]


def release_large(script, x, y):
    """A large enemy crate at (x, y) with sixteen crates resting on it, all made at S: the top one
    overloads it (strength 15) in that frame's crate pass. The crates above are made first so
    that they rest on it even where it hangs in the air and falls; its robot comes out exactly
    at (x, y)."""
    for k in range(1, 17):
        script.spawn(S, x, y + k)
    return script.spawn(S, x, y, "Box27 - LargeEnemy")


def release_large_below(script, hx, y, side):
    """A large enemy crate at (hx, y) below the floor's top, overloaded at S by a tower leaning on
    it from beside the hero's lane (`side` is +1 or -1, towards the room): its robot comes out
    straight below him."""
    for k in range(8):
        script.spawn(S, hx + 0.9 * side, 1 + k)
    script.spawn(S, hx + 0.45 * side, 9)
    return script.spawn(S, hx, y, "Box27 - LargeEnemy")


def release_near(script, entry, above):
    """An enemy crate hanging just above the hero's head, off to the roomy side, under `above`
    crates resting on it from one lane further over: it breaks at S and its robots come out
    about a unit from the hero, whom none of these crates touch."""
    hx, hy, _ = hero_at()
    s = room()
    for k in range(above):
        script.spawn(S, hx + 0.8 * s, hy + 2 + k)
    script.spawn(S, hx + 0.35 * s, hy + 1, entry)
    return script


def homing(robot_pos, hero_pos):
    """The heading a homing robot takes: the 3D angle to +x, mirrored when above the hero."""
    v = [h - r for h, r in zip(hero_pos, robot_pos)]
    a = math.degrees(math.acos(v[0] / math.sqrt(sum(c * c for c in v))))
    return 360 - a if robot_pos[1] > hero_pos[1] else a


class Homing(unittest.TestCase):
    def test_heads_for_the_hero_in_three_dimensions(self):
        hx, hy, _ = hero_at()
        s = room()
        # A robot 8 units left at the same height, 8 above, 8 below (there a crate resting
        # beside the hero's head lists the large crate far below in its column test). Later
        # frames keep homing from wherever the robot has got to: level with the hero it rises
        # a hair and then heads at 360 - 1.4 degrees.
        cases = [("left", (hx - 8, hy), 1.4321),
                 ("above", (hx, hy + 8), 270.0),
                 ("below", (hx, hy - 8), 90.0)]
        for name, (x, y), heading in cases:
            with self.subTest(name):
                sc = rl.Script()
                if name == "below":
                    release_large_below(sc, hx, y, s)
                else:
                    release_large(sc, x, y)
                d = sc.dump_range(S, S + 12).run(S + 12, seed=SEED)
                (r,) = robots(d[S])
                simlib.assert_approx(self, r["position"][:2], [x, y], 1e-5)
                for f in range(S + 1, S + 12):
                    r = robot(d[f], r["id"])
                    simlib.assert_approx(self, r["position"][2], -0.7)
                    expected = homing(r["position"], rl.hero(d[f])["position"])
                    simlib.assert_approx(self, fields(r)["direction"], expected, 1e-3)
                    if f == S + 1:
                        simlib.assert_approx(self, fields(r)["direction"], heading, 2e-3)

    def test_wanders_one_degree_a_frame_within_seven_units(self):
        d = release_near(rl.Script(), "Box25 - SmallEnemies", 1).dump_range(S, S + 120).run(
            S + 120, seed=SEED)
        ids = [o["id"] for o in robots(d[S])]
        self.assertEqual(len(ids), 8)
        turns = set()
        for f in range(S + 2, S + 120):
            for i in ids:
                before, now = fields(robot(d[f - 1], i)), fields(robot(d[f], i))
                turn = now["direction"] - before["direction"]
                self.assertEqual(turn, before["torque"], "robot %d frame %d" % (i, f))
                # The torque is 0 only before its first draw.
                if before["torque"] != 0:
                    self.assertIn(now["torque"], (-1, 1))
                turns.add(turn)
                self.assertLess(math.dist(robot(d[f], i)["position"],
                                          rl.hero(d[f])["position"]), 7)
        self.assertLessEqual({-1, 1}, turns)


class Speed(unittest.TestCase):
    def test_top_speeds_and_when_they_are_reached(self):
        # (dt, size, top speed, updates to reach it): 0.3 x dt per frame, one step over at most.
        table = [(0.02, 3, 3, 500), (0.02, 5, 2, 334), (0.02, 30, 0.2, 34),
                 (0.04, 3, 3, 250), (0.04, 30, 0.2, 17)]
        for dt in (0.02, 0.04):
            sc = rl.Script()
            release_near(sc, "Box25 - SmallEnemies", 1)
            hx, hy, _ = hero_at()
            release_large(sc, hx - room() * 1.5, hy)
            if dt == 0.02:
                sc.spawn(S, hx + room() * 3, hy, "Box26 - MediumEnemies")
                for k in range(1, 5):
                    sc.spawn(S, hx + room() * 3, hy + k)
            frames = max(n for t, _, _, n in table if t == dt) + 5
            d = sc.dump_range(S, S + frames).run(S + frames, dt=dt, seed=SEED)
            for _, size, top, updates in (row for row in table if row[0] == dt):
                with self.subTest(dt=dt, size=size):
                    r0 = next(o for o in robots(d[S + 1]) if fields(o)["size"] == size)
                    speeds = [fields(robot(d[S + n], r0["id"]))["speed"]
                              for n in range(1, frames)]
                    reached = next(n for n, v in enumerate(speeds, 1) if v >= top)
                    self.assertIn(reached, (updates, updates + 1))
                    simlib.assert_approx(self, reached * dt, top / 0.3, 2 * dt)
                    self.assertTrue(all(v == speeds[reached - 1] for v in speeds[reached - 1:]))
                    self.assertLess(speeds[reached - 1], top + 0.3 * dt + 1e-6)
                    for n in range(2, frames):
                        self.motion_per_frame(d[S + n - 1], d[S + n], r0["id"])

    def motion_per_frame(self, before, now, robot_id):
        """The move of a frame: speed / 100 units along the heading turned by the torque, both
        as they were after the frame before; not scaled by the frame time."""
        b = robot(before, robot_id)
        fb = fields(b)
        heading = math.radians(fb["direction"] + fb["torque"])
        step = fb["speed"] / 100
        p0, p1 = b["position"], robot(now, robot_id)["position"]
        simlib.assert_approx(self, p1[0] - p0[0], math.cos(heading) * step, 1e-5)
        simlib.assert_approx(self, p1[1] - p0[1], math.sin(heading) * step, 1e-5)


class Shots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        hx, hy, _ = hero_at()
        # Twelve units above: still more than seven away when it fires, so it keeps homing
        # straight down. Slow crates, so the broken stack is far from the hero all the while.
        sc = release_large(rl.Script(speed=0.05), hx, hy + 12)
        cls.frames = 420
        cls.d = sc.dump_range(S, S + cls.frames).run(S + cls.frames, seed=SEED)
        cls.robot_id = robots(cls.d[S])[0]["id"]
        cls.fired = [f for f in range(S + 1, S + cls.frames)
                     if {o["id"] for o in shots(cls.d[f])} - {o["id"] for o in shots(cls.d[f - 1])}]

    def test_fires_every_four_seconds(self):
        first, second = self.fired[:2]
        self.assertEqual(len(self.fired), 2)
        # The first frame step is at S + 1; 200 steps of 0.02 s make 4 s (one more if the sum
        # falls a hair short).
        self.assertIn(first - S, (200, 201))
        self.assertIn(second - first, (199, 200, 201))
        wait = fields(robot(self.d[first], self.robot_id))["waitTime"]
        self.assertLess(wait, 0.02)
        self.assertGreaterEqual(fields(robot(self.d[first - 1], self.robot_id))["waitTime"], 3.98)

    def test_shot_aims_at_the_hero_within_ten_degrees(self):
        for f in self.fired:
            d = self.d[f]
            old = {o["id"] for o in shots(self.d[f - 1])}
            (shot,) = [o for o in shots(d) if o["id"] not in old]
            r = robot(d, self.robot_id)
            h = rl.hero(d)["position"]
            self.assertEqual(shot["tag"], "Projectile")
            self.assertEqual(shot["sprite"], "Weapons/EnemyShot")
            self.assertEqual([abs(shot["localScale"][0]), shot["localScale"][1]], [2, 2])
            simlib.assert_approx(self, shot["position"], [r["position"][0], r["position"][1], -0.9])
            heading = shot["localScale"][2]
            # The hero is straight below: a = 90, the heading 360 - (90 + r) with |r| <= 10.
            self.assertGreaterEqual(heading, 260)
            self.assertLessEqual(heading, 280)
            a = herolib.angle((h[0] - r["position"][0], h[1] - r["position"][1]))
            self.assertLessEqual(abs(heading - (360 - a)), 10 + 1e-3)
            # Damage by size: 20 x the shot's scale, 40 from a large robot.
            nxt = [o for o in shots(self.d[f + 1]) if o["id"] == shot["id"]][0]
            simlib.assert_approx(self, simlib.behaviour(nxt, "Actions_Projectile")["damage"], 40)

    def test_shot_trails_fade_out_in_a_second(self):
        trails = {}
        for f in range(S, S + self.frames):
            for o in self.d[f]["objects"]:
                if o["name"] == "ShotTrail" and o["visible"]:
                    trails.setdefault(o["id"], []).append((f, o["color"][3]))
        self.assertTrue(trails)
        for life in trails.values():
            (f0, a0), rest = life[0], life[1:]
            self.assertEqual(a0, 1)
            for k, (f, a) in enumerate(rest, 1):
                self.assertEqual(f, f0 + k)
                simlib.assert_approx(self, a, 1 - 0.02 * k, 1e-5)
        done = [life for life in trails.values() if life[-1][0] < S + self.frames - 1]
        self.assertTrue(done)
        for life in done:
            self.assertIn(len(life), (50, 51), "gone once the alpha reaches 0")


def throws(script, first, targets, dump):
    """Secondary presses, one a frame from `first`, each towards a target position from where
    the dump's camera draws the hero."""
    hero_pos = rl.hero(dump)["position"]
    q = viewlib.View(dump, rl.W, rl.H).px(*hero_pos[:2])
    for k, (x, y) in enumerate(targets):
        dx, dy = x - hero_pos[0], y - hero_pos[1]
        n = math.hypot(dx, dy)
        script.add(first + k, "pointer %r %r" % (q[0] + 100 * dx / n, q[1] + 100 * dy / n))
        script.add(first + k, "down2")
    return script


class Kills(unittest.TestCase):
    """Shurikens kill robots; each kill while the hero lives adds size x size x 10."""

    def play(self, build, aims, frames, extra=None):
        """Releases robots with `build`, looks where they are, then throws at them."""
        base = build(rl.Script())
        first = base.dump_range(S, S + 2).run(S + 2, seed=SEED)
        start = first[S + 1]
        targets = [p for o in robots(start) for p in [o["position"][:2]] * aims]
        sc = build(rl.Script())
        throws(sc, S + 2, targets, start)
        if extra:
            extra(sc)
        return sc.dump_range(S, S + frames).run(S + frames, seed=SEED)

    def check_score(self, d, first, last, value):
        """Frame by frame: 4 points a second alive plus `value` per robot gone in that frame."""
        kills = 0
        for f in range(first, last):
            gone = len({o["id"] for o in robots(d[f - 1])} - {o["id"] for o in robots(d[f])})
            alive = rl.hero(d[f])["active"]
            gain = d[f]["settings"][SCORE] - d[f - 1]["settings"][SCORE]
            expected = (0.08 if alive else 0) + (value * gone if alive else 0)
            simlib.assert_approx(self, gain, expected, 1e-2, "frame %d" % f)
            kills += gone
        return kills

    def test_small_and_medium_kills(self):
        # (crate, crates above it, throws per robot, robots, points per kill)
        table = [("Box25 - SmallEnemies", 1, 3, 8, 90), ("Box26 - MediumEnemies", 4, 10, 5, 250)]
        for entry, above, aims, count, value in table:
            with self.subTest(entry):
                d = self.play(lambda sc: release_near(sc, entry, above), aims, 120)
                self.assertEqual(len(robots(d[S + 1])), count)
                self.assertEqual(self.check_score(d, S + 2, S + 120, value), count)
                self.assertEqual(robots(d[S + 119]), [])

    def test_large_kill_takes_eighty_shurikens(self):
        hx, hy, _ = hero_at()
        build = lambda sc: release_large(sc, hx - 1.3 * room(), hy)  # noqa: E731
        d = self.play(build, 80, 100)
        r = robots(d[S + 1])[0]
        for f in range(S + 3, S + 81):
            hits = f - (S + 2)
            simlib.assert_approx(self, robot(d[f], r["id"])["localScale"][2], 2000 - 25 * hits)
        self.assertEqual(self.check_score(d, S + 2, S + 100, 9000), 1)

    def test_no_points_once_the_hero_is_dead(self):
        # A blast beside the hero burns him to death; the last of the eighty shurikens is thrown
        # in his last frame alive and strikes after he is gone.
        hx, hy, _ = hero_at()

        def blast(sc):
            return sc.spawn(S + 95, hx + 1.0 * room(), 1.02, "Box22 - InstaBomb")

        def build(sc):
            return blast(release_large(sc, hx - 1.3 * room(), hy))

        probe = build(rl.Script()).dump_range(S, S + 140).run(S + 140, seed=SEED)
        dead = next(f for f in range(S, S + 140) if not rl.hero(probe[f])["active"])
        base = build(rl.Script()).dump_range(S, S + 2).run(S + 2, seed=SEED)[S + 1]
        target = robots(base)[0]["position"][:2]
        sc = build(rl.Script())
        throws(sc, S + 2, [target] * 79, base)
        throws(sc, dead - 1, [target], base)
        self.assertLess(S + 2 + 79, dead - 1)
        d = sc.dump_range(S, S + 140).run(S + 140, seed=SEED)
        self.assertEqual(next(f for f in range(S, S + 140) if not rl.hero(d[f])["active"]), dead)
        self.assertEqual(robots(d[S + 139]), [], "the robot dies all the same")
        self.assertEqual(self.check_score(d, S + 2, S + 140, 9000), 1)

    def test_damage_numbers_rise_and_fade(self):
        hx, hy, _ = hero_at()
        d = self.play(lambda sc: release_large(sc, hx - 1.3 * room(), hy), 1, 70)
        (bubble,) = [o for o in d[S + 3]["objects"] if o["name"] == "textBubble"]
        self.assertEqual(bubble["text"], "-25")
        self.assertEqual(bubble["tag"], "Particle")
        life = [o for f in range(S + 3, S + 70) for o in d[f]["objects"]
                if o["id"] == bubble["id"]]
        for k, o in enumerate(life[1:], 1):
            simlib.assert_approx(self, o["textColor"][3], life[0]["textColor"][3] - 0.02 * k, 1e-5)
            simlib.assert_approx(self, o["position"][1], life[0]["position"][1] + 0.04 * k, 1e-4)
        self.assertIn(len(life), (50, 51))


if __name__ == "__main__":
    unittest.main()


class FacingStraightUpOrDown(unittest.TestCase):
    def test_faces_right_heading_exactly_90_or_270(self):
        # A large robot 8 units straight below (above) the hero homes in at exactly 90 (270)
        # degrees; while its torque is still 0 it keeps that heading into the next frame's facing.
        hx, hy, _ = hero_at()
        s = room()
        for name, y, heading in (("below", hy - 8, 90.0), ("above", hy + 8, 270.0)):
            with self.subTest(name):
                sc = rl.Script()
                if name == "below":
                    release_large_below(sc, hx, y, s)
                else:
                    release_large(sc, hx, y)
                d = sc.dump_range(S, S + 40).run(S + 40, seed=SEED)
                (r,) = robots(d[S])
                seen = 0
                for f in range(S + 1, S + 39):
                    now = fields(robot(d[f], r["id"]))
                    if (now["direction"] + now["torque"]) % 360 != heading:
                        continue
                    seen += 1
                    self.assertGreater(robot(d[f + 1], r["id"])["localScale"][0], 0,
                                       "frame %d" % (f + 1))
                self.assertGreater(seen, 0, "never headed exactly %g" % heading)
