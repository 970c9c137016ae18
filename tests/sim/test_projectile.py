"""Shurikens and plasma shots: throw angles, flight, spin, mirroring, trails, range and hits."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import herolib as hl
import simlib

T = hl.SETTLE


def throw_scene(offsets, frames, seed=1, extra=()):
    """Pointer scheme: secondary clicks at the hero's screen point plus each offset, one per
    listed frame (frame, (dx, dy))."""
    s = hl.Script()
    s.dump_range(T - 2, T - 1)
    probe = s.run(T - 1, seed=seed)
    qx, qy = hl.screen_point(probe[T - 2])
    s = hl.Script()
    for frame, (dx, dy) in offsets:
        s.add(frame, "pointer %r %r" % (qx + dx, qy + dy))
        s.add(frame, "down2")
    for frame, command in extra:
        s.add(frame, command)
    s.dump_range(T - 1, frames)
    return s.run(frames, seed=seed)


def shurikens(d):
    return simlib.objs(d, name="Player_Shuriken")


class ThrowAngles(unittest.TestCase):
    def test_angles_with_their_spread(self):
        cases = [((200, 0), 0), ((0, -200), 270), ((-200, 0), 180), ((200, 200), 45),
                 ((-200, -200), 225)]
        for offset, centre in cases:
            for seed in (1, 2, 3):
                with self.subTest(offset=offset, seed=seed):
                    d = throw_scene([(T, offset)], T + 1, seed=seed)
                    sh = shurikens(d[T])
                    self.assertEqual(len(sh), 1)
                    heading = sh[0]["localScale"][2]
                    self.assertLessEqual(abs(heading - centre), 10 + 1e-4)
                    self.assertEqual(sh[0]["tag"], "Projectile")
                    self.assertEqual(sh[0]["sprite"], "Weapons/Shot")
                    simlib.assert_approx(self, sh[0]["position"],
                                         [*hl.pos(d[T])[:2], hl.pos(d[T])[2] - 0.2], 1e-4)
                    self.assertEqual(simlib.started(d[T], "hero"), ["Sounds/TapAttack"])


class Pose(unittest.TestCase):
    def test_attack_pose_lasts_20_frames_and_faces_the_throw(self):
        d = throw_scene([(T, (-200, 0))], T + 25)
        self.assertEqual(hl.facing(d[T]), -1)
        for f in range(T, T + 20):
            self.assertEqual(hl.state(d[f]), "standing_attack", f)
        self.assertEqual(hl.state(d[T + 20]), "standing")
        self.assertEqual(hl.fields(d[T + 20])["attack_cooldown"], 0)
        images = hl.fields(d[T])["sprite_standing_attack"]
        self.assertIn(hl.hero(d[T + 3])["sprite"], images)


class Flight(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.right = throw_scene([(T, (200, 0))], T + 240)
        cls.left = throw_scene([(T, (-200, 0))], T + 30)

    def test_speed_and_spin(self):
        for d, sign in [(self.right, 1), (self.left, -1)]:
            a, b = shurikens(d[T + 5])[0], shurikens(d[T + 6])[0]
            fields = simlib.behaviour(b, "Actions_Projectile")
            self.assertEqual(fields["speed"], 4.8)
            self.assertEqual(fields["damage"], 25)
            self.assertEqual(fields["posesser"], "Player")
            theta = math.radians(b["localScale"][2])
            step = [b["position"][i] - a["position"][i] for i in range(2)]
            simlib.assert_approx(self, step, [4.8 * 0.02 * math.cos(theta),
                                              4.8 * 0.02 * math.sin(theta)], 1e-4)
            # Clockwise flying right, counter-clockwise flying left: 756 degrees a second.
            spin = b["euler"][2] - a["euler"][2]
            self.assertAlmostEqual(spin, -sign * 15.12, places=3)
            # Mirrored when flying left.
            self.assertEqual(b["localScale"][0] > 0, sign > 0)
            self.assertAlmostEqual(abs(b["localScale"][0]), 2 / 3, places=5)

    def test_trail_every_tenth_or_eleventh_frame(self):
        d = self.right
        made = []
        seen = set()
        for f in range(T, T + 120):
            for o in simlib.objs(d[f], name="ShotTrail"):
                if o["id"] not in seen:
                    seen.add(o["id"])
                    made.append(f)
                    sh = shurikens(d[f])[0]
                    simlib.assert_approx(self, o["position"][:2], sh["position"][:2], 1e-5)
                    self.assertAlmostEqual(o["position"][2], sh["position"][2] + 0.1, places=5)
                    self.assertEqual(o["tag"], "Particle")
                    self.assertEqual(o["sprite"], "Weapons/ShotTrail")
        gaps = [b - a for a, b in zip(made, made[1:])]
        self.assertGreater(len(gaps), 5)
        self.assertTrue(all(g in (10, 11) for g in gaps), gaps)

    def test_removed_past_20_units_from_the_camera(self):
        d = self.right
        gone = None
        for f in range(T + 1, T + 240):
            if not shurikens(d[f]):
                gone = f
                break
        self.assertIsNotNone(gone)
        last = shurikens(d[gone - 1])[0]["position"]
        cam = d[gone - 1]["camera"]["position"]
        self.assertLessEqual(math.hypot(last[0] - cam[0], last[1] - cam[1]), 20)
        v = simlib.behaviour(shurikens(d[gone - 1])[0], "Actions_Projectile")["velocity"]
        nxt = [last[0] + v[0] * 0.02, last[1] + v[1] * 0.02]
        self.assertGreater(math.hypot(nxt[0] - cam[0], nxt[1] - cam[1]), 20)


class Robots(unittest.TestCase):
    """Robots come out of a small-enemies crate broken by the crate that lands on it."""

    def robot_scene(self, frames, throws=()):
        x0 = hl.start_x()
        rx = x0 + 2.5 if x0 < 0 else x0 - 2.5
        extra = [(T - 40, "spawn %r 1 Box25 - SmallEnemies" % rx),
                 (T - 40, "spawn %r 2 Box0" % rx)]
        return throw_scene(throws, frames, extra=extra), rx

    def test_shuriken_kills_a_small_robot_with_minus_25(self):
        x0 = hl.start_x()
        side = 1 if x0 < 0 else -1
        d, rx = self.robot_scene(T + 60, throws=[(T + f, (side * 250, 0)) for f in range(0, 40, 4)])
        hits = [f for f in range(T, T + 60) if simlib.objs(d[f], name="textBubble")]
        self.assertTrue(hits, "no robot hit")
        # A hit clanks, unless a throw later in the same frame replaced the sound.
        quiet = [f for f in hits if (f - T) % 4 != 0]
        self.assertTrue(quiet)
        for f in quiet:
            if len(simlib.objs(d[f], name="textBubble")) > len(simlib.objs(d[f - 1], name="textBubble")):
                self.assertIn("Sounds/EnemyHit", simlib.started(d[f], "projectile"))
        texts = {o["text"] for f in hits for o in simlib.objs(d[f], name="textBubble")}
        self.assertEqual(texts, {"-25"})

    def test_plasma_shot_hurts_the_hero_quietly(self):
        d, rx = self.robot_scene(T + 400)
        drops = []
        for f in range(T, T + 400):
            a, b = hl.health(d[f - 1]), hl.health(d[f])
            if b < a:
                drops.append((f, a - b))
        self.assertTrue(drops, "never shot")
        for f, amount in drops:
            # 20 x 3 / 15 from a small robot; two shots may land in one frame.
            self.assertAlmostEqual(amount / 4, round(amount / 4), places=3)
            self.assertFalse(simlib.objs(d[f], name="textBubble"))
            self.assertNotIn("Sounds/EnemyHit", simlib.started(d[f]))

class OneHitOnly(unittest.TestCase):
    def test_shuriken_among_overlapping_robots_hurts_one(self):
        # A medium-enemies crate breaks at the hero's own place: its five robots (health 200)
        # crowd round him, and a shuriken thrown from there touches several in its first
        # physics step. It hurts one of them, once.
        x0 = hl.start_x()
        extra = [(T, "spawn %r 1 Box26 - MediumEnemies" % x0)]
        extra += [(T, "spawn %r %r Box0" % (x0, 1.0 + k)) for k in range(1, 5)]
        d = throw_scene([(T + 1, (200, 0))], T + 8, extra=extra)
        robots = simlib.objs(d[T + 7], tag="Enemy")
        self.assertEqual(len(robots), 5)
        lost = sorted(200 - o["localScale"][2] for o in robots)
        self.assertEqual(lost, [0, 0, 0, 0, 25])
        self.assertEqual(len(simlib.objs(d[T + 7], name="textBubble")), 1)
        self.assertEqual(shurikens(d[T + 7]), [])


if __name__ == "__main__":
    unittest.main()
