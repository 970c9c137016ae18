"""Contacts and health: crushing and the blood mark, the dive strike, burning, healing."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import herolib as hl
import simlib

T = hl.SETTLE


class CrushedOnTheFloor(unittest.TestCase):
    def test_falling_crate_on_a_standing_hero(self):
        x0 = hl.start_x()
        s = hl.Script()
        s.add(T, "spawn %r 3.5 Box9" % x0)
        s.dump_range(T, T + 60)
        d = s.run(T + 60)
        f = hl.first(range(T, T + 60), lambda f: hl.health(d[f]) <= 0)
        self.assertIsNotNone(f, "never crushed")
        self.assertEqual(hl.health(d[f]), 0)
        self.assertEqual(hl.health(d[f - 1]), 100)
        blood = simlib.objs(d[f], name="Blood")
        self.assertEqual(len(blood), 1)
        b = blood[0]
        self.assertEqual(b["tag"], "UI")
        self.assertIsNone(b["parent"])
        self.assertEqual(b["sprite"], "Sprites/Blood")
        simlib.assert_approx(self, b["position"], [hl.pos(d[f - 1])[0], 0.5, -0.4], 1e-4)
        simlib.assert_approx(self, b["localScale"], [0.4, 0.4, 0.4])
        # The round takes him out of play.
        self.assertFalse(hl.hero(d[T + 59])["active"])


class CrushedOnACrate(unittest.TestCase):
    def test_blood_mark_on_the_crate_he_stood_on(self):
        x0 = hl.start_x()
        tx = x0 + 1.2 if x0 < 0 else x0 - 1.2
        side = 1 if x0 < 0 else -1
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.add(1, "spawn %r 1 Box9" % tx)
        s.swipe(T, (500, 300), (500 + side * 100, 330))
        s.dump_range(T, T + 160)
        probe = s.run(T + 160)
        stand = hl.first(range(T + 5, T + 160),
                      lambda f: hl.state(probe[f]) == "standing" and
                      hl.support(probe[f])["name"] == "Box")
        self.assertIsNotNone(stand, "never stood on the crate")
        hx = hl.pos(probe[stand + 5])[0]
        s.add(stand + 5, "spawn %r 5 Box9" % hx)
        d = s.run(T + 160)
        f = hl.first(range(stand + 5, T + 160), lambda f: hl.health(d[f]) <= 0)
        self.assertIsNotNone(f, "never crushed")
        blood = simlib.objs(d[f], name="Blood")[0]
        crate = hl.support(d[f - 1])
        self.assertEqual(blood["parent"], crate["id"])
        simlib.assert_approx(self, blood["position"],
                             [crate["position"][0], 1.5, crate["position"][2] - 0.1], 1e-4)
        simlib.assert_approx(self, blood["localScale"], [1, 1, 1])


class Burning(unittest.TestCase):
    def test_blast_burns_300_a_second(self):
        x0 = hl.start_x()
        s = hl.Script()
        s.add(T, "spawn %r 1 Box22 - InstaBomb" % (x0 + 0.6))
        s.dump_range(T, T + 30)
        d = s.run(T + 30)
        blast = hl.first(range(T, T + 30), lambda f: simlib.objs(d[f], name="Explosion"))
        self.assertIsNotNone(blast)
        healths = [hl.health(d[f]) for f in range(blast, T + 30) if hl.hero(d[f])["active"]]
        drops = [round(a - b, 3) for a, b in zip(healths, healths[1:]) if a != b]
        self.assertTrue(drops)
        # 6 a physics step of 0.02 s; a third of a second takes him from 100 to 0.
        self.assertTrue(all(x == 6 for x in drops), drops)
        self.assertLessEqual(hl.health(d[T + 29]), 0)


class Healing(unittest.TestCase):
    def test_holding_a_health_crate_heals_up_to_100(self):
        # Singed first by a blast for a few steps, then off to ride a falling health crate.
        x0 = hl.start_x()
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.add(T - 60, "spawn %r 9.5 Box28 - Health" % x0)
        # The blast's edge only just reaches him: a few steps of burning before he is away.
        s.add(T - 8, "spawn %r 1 Box22 - InstaBomb" % (x0 + 1.42))
        s.swipe(T - 8, (500, 300), (500, 400))
        s.dump_range(T - 10, T + 200)
        d = s.run(T + 200)
        hold = [f for f in range(T - 10, T + 200)
                if hl.support(d[f]) and hl.support(d[f])["name"] == "Health"
                and ("climbing" in hl.state(d[f]) or "hanging" in hl.state(d[f]))]
        self.assertTrue(hold, "never held on to the health crate")
        low = min(hl.health(d[f]) for f in range(T - 10, T + 200))
        self.assertLess(low, 90)
        for f in hold:
            before, after = hl.health(d[f - 1]), hl.health(d[f])
            if before < 100 - 0.4:
                self.assertAlmostEqual(after - before, 0.4, places=3)
            self.assertLessEqual(after, 100)
        self.assertEqual(max(hl.health(d[f]) for f in hold), 100)


class DiveStrike(unittest.TestCase):
    def test_first_jump_dive_straight_down_strikes_for_120(self):
        # He hangs from a falling crate that breaks a small-robot crate on the floor below; the
        # dive from there is his first jump since holding on. Without the pull, vy stays -0.2.
        x0 = hl.start_x()
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.add(T - 30, "spawn %r 7.5 Box5" % x0)
        s.swipe(T, (500, 300), (500, 400))
        s.add(T + 12, "spawn %r 1 Box25 - SmallEnemies" % x0)
        s.add(T + 13, "set Script_Menu.playerFall 0")
        s.dump_range(T, T + 150)
        probe = s.run(T + 150)
        freed = hl.first(range(T, T + 150), lambda f: simlib.objs(probe[f], tag="Enemy"))
        self.assertIsNotNone(freed, "no robots")
        j = freed + 2
        s.swipe(j - 1, (500, 300), (500, 200), frames=1)
        d = s.run(j + 30)
        self.assertIn(hl.state(d[j - 1]), ("hanging_front", "climbing_front"))
        self.assertEqual(hl.state(d[j]), "jumping_smash")
        self.assertEqual(hl.fields(d[j])["swipesCnt"], 1)
        hit = hl.first(range(j, j + 30), lambda f: simlib.objs(d[f], name="textBubble"))
        self.assertIsNotNone(hit, "no robot struck")
        texts = {o["text"] for f in range(j, j + 30) for o in simlib.objs(d[f], name="textBubble")}
        self.assertEqual(texts, {"-120"})
        b = simlib.objs(d[hit], name="textBubble")[0]
        self.assertEqual(b["tag"], "Particle")
        # Opaque red when made; the round has faded it by one frame since.
        self.assertEqual(b["textColor"][:3], [1, 0, 0])
        self.assertGreater(b["textColor"][3], 0.95)
        simlib.assert_approx(self, b["localScale"], [0.2, 0.2, 0.2])
        # The dive goes on through them: no bounce, no change of speed.
        self.assertEqual(hl.velocity(d[hit])[1], -0.2)
        self.assertEqual(hl.state(d[hit]), "jumping_smash")
        # Landing from a dive rings once.
        land = hl.first(range(hit, j + 30), lambda f: hl.marker(d[f])["parent"] is not None)
        self.assertIsNotNone(land)
        self.assertEqual(simlib.started(d[land], "hero"), ["Sounds/SwipeAttackLand"])
        self.assertEqual(hl.velocity(d[land]), (0, 0))


if __name__ == "__main__":
    unittest.main()


class CrushNeedsTheCrateToReachHim(unittest.TestCase):
    def test_crate_falling_close_beside_him(self):
        # A crate falls past the standing hero with its box this far from his (from the dump's
        # collider bounds); only one that really overlaps him crushes him.
        x0 = hl.start_x()
        probe = hl.Script().add(T - 1, "dump").run(T)
        bx, _, bw, _ = hl.hero(probe[T - 1])["collider"]
        for gap, crushed in ((0.03, False), (0.01, False), (-0.01, True)):
            for side in (-1, 1):
                with self.subTest(gap=gap, side=side):
                    edge = bx + bw if side > 0 else bx
                    cx = edge + side * (gap + 0.5)
                    s = hl.Script().add(T, "spawn %r 4 Box9" % cx).dump_range(T, T + 60)
                    d = s.run(T + 60)
                    # The crate has passed him and rests on the floor.
                    crate = hl.crates(d[T + 59])[0]
                    self.assertEqual(crate["position"][1], 1)
                    dead = any(hl.health(d[f]) <= 0 for f in range(T, T + 60))
                    self.assertEqual(dead, crushed)
                    self.assertEqual(len(simlib.objs(d[T + 59], name="Blood")), int(crushed))
        self.assertEqual(abs(hl.pos(probe[T - 1])[0] - x0) < 1e-6, True)


class DiveStrikesAsItLands(unittest.TestCase):
    def test_strike_and_landing_in_one_step(self):
        # A large robot (radius 1.5) sits under the floor to one side, its circle a hair above
        # the floor's top where the edge of the diving hero's sword box comes down: his sword
        # meets it in the step in which he lands. The strike takes the dive's speed, not the 0 of
        # the landing. The crates that release it stand in a lane clear of his sword.
        r = 1.5

        def scene(release=None, frames=T + 40):
            s = hl.Script()
            s.click(T, 568, 620)  # straight up: the hero's screen point is (568, 100)
            s.click(T + 8, 568, 20)  # straight down: the dive
            if release is not None:
                x, y = release[1:]
                for k in range(1, 17):
                    s.spawn(release[0], x, y + k)
                s.spawn(release[0], x, y, "Box27 - LargeEnemy")
            s.dump_range(T, frames)
            return s.run(frames)

        d = scene()
        self.assertEqual(hl.state(d[T + 9]), "jumping_smash")
        # The frame whose flight brings his box down to the floor's top.
        landed = next(f for f in range(T + 9, T + 40) if hl.hero(d[f])["collider"][1] <= 0.5001)
        last = d[landed - 1]
        bx, by, _, _ = hl.hero(last)["collider"]
        self.assertGreater(by, 0.52, "not a clean same-step case")
        edge = 0.6
        X = bx - edge
        Y = 0.5 + 0.002 - math.sqrt(r * r - edge * edge)
        d = scene(release=(landed - 3, X, Y))
        numbers = [o for f in range(landed - 3, T + 40)
                   for o in simlib.objs(d[f], name="textBubble")]
        self.assertTrue(numbers, "no strike")
        texts = {o["text"] for o in numbers}
        self.assertEqual(len(texts), 1)
        (text,) = texts
        vy = hl.velocity(last)[1]
        self.assertNotEqual(text, "0")
        self.assertLessEqual(abs(-int(text) - round(abs(vy) * 600)), 5, text)
