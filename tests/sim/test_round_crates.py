"""The dropper and the crate pass: drops, lanes, falling, landing, breaking, long frames, restart."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import roundlib as rl
import simlib

LANES = design.LANES
TOWERFALL_LANES = [-1.5, -0.5, 0.5, 1.5]
ARENA = rl.ARENA


def new_ids(dumps, first, last):
    """For each frame in [first, last): the crates that appeared in it."""
    seen = {o["id"] for o in rl.crates(dumps[first - 1])}
    out = {}
    for f in range(first, last):
        now = rl.crates(dumps[f])
        out[f] = [o for o in now if o["id"] not in seen]
        seen |= {o["id"] for o in now}
    return out


class Dropper(unittest.TestCase):
    def test_first_crate_on_first_loaded_frame(self):
        # A long first frame (loading) keeps the gate shut; frame 1 opens it; frame 2 drops.
        s = rl.Script(quiet=False).add(0, "dt 0.5").dump_range(0, 4)
        d = s.run(4)
        self.assertFalse(rl.game(d[0])["loaded"])
        self.assertTrue(rl.game(d[1])["loaded"])
        self.assertEqual(rl.crates(d[1]), [])
        (crate,) = rl.crates(d[2])
        standard_fall = 0.02 * 6 * 0.6
        simlib.assert_approx(self, crate["position"][1], 10 - standard_fall)
        self.assertIn(round(crate["position"][0], 4), LANES)
        self.assertEqual(rl.game(d[2])["waitTime"], 0)

    def test_a_long_frame_drops_one_crate(self):
        # A drop every second; frame 5 lasts 5 s, yet makes one crate and carries nothing over.
        s = rl.Script().add(0, "set Script_Menu.dropDelay 1").add(5, "dt 5").dump_range(0, 12)
        d = s.run(12)
        made = {f: len(m) for f, m in new_ids(d, 1, 12).items()}
        self.assertEqual(made, {f: 1 if f in (1, 5) else 0 for f in range(1, 12)})
        self.assertEqual(rl.game(d[5])["waitTime"], 0)
        simlib.assert_approx(self, rl.game(d[6])["waitTime"], 0.02)

    def test_lane_centres(self):
        for towerfall, lanes in ((False, LANES), (True, TOWERFALL_LANES)):
            with self.subTest(towerfall=towerfall):
                s = rl.Script().add(0, "set Script_Menu.dropDelay 0.01")
                if towerfall:
                    s.add(0, "set Script_Menu.customGame true").add(0, "set Script_Menu.towerfall true")
                s.dump_range(0, 150)
                d = s.run(150)
                xs = {round(o["position"][0], 4) for made in new_ids(d, 1, 150).values() for o in made}
                self.assertEqual(sorted(xs), lanes)
                dropper = simlib.obj(d[149], "Dropper")
                self.assertAlmostEqual(dropper["localScale"][0], 0.4 if towerfall else 1.0, places=5)

    def test_dropper_rises_to_top_height_and_stays(self):
        s = rl.Script()
        for y in (1, 2, 3):
            s.spawn(2, 0.5, y)
        d = s.dump_range(0, 130).run(130)
        self.assertEqual(rl.game(d[2])["topHeight"], 13)
        ys = [simlib.obj(d[f], "Dropper")["position"][1] for f in range(0, 130)]
        self.assertTrue(all(b >= a for a, b in zip(ys, ys[1:])), "never descends")
        self.assertTrue(all(y <= 13 for y in ys))
        reached = ys.index(13.0)
        # 2.5 units a second: three units take 1.2 s, 60 frames after the first rise in frame 3.
        self.assertIn(reached, range(61, 64))
        self.assertTrue(all(y == 13.0 for y in ys[reached:]))
        # The cables hang from the dropper and climb with it.
        cables = [simlib.obj(d[f], "Cables")["position"][1] for f in (0, 129)]
        simlib.assert_approx(self, cables[1] - cables[0], 3)

    def test_restart_reuses_the_arena(self):
        s = rl.Script()
        for y in (1, 2, 3):
            s.spawn(2, 0.5, y)
        s.add(100, "key 0").dump_range(99, 104)
        d = s.run(104)
        before = {name: simlib.obj(d[99], name)["id"] for name in ARENA}
        after = {name: simlib.obj(d[103], name)["id"] for name in ARENA}
        self.assertEqual(before, after)
        simlib.assert_approx(self, simlib.obj(d[99], "Dropper")["position"][1], 13)
        simlib.assert_approx(self, simlib.obj(d[103], "Dropper")["position"][1], 10)
        self.assertNotEqual(rl.game_obj(d[99])["id"], rl.game_obj(d[103])["id"])
        self.assertEqual(rl.game(d[103])["topHeight"], 10)
        self.assertEqual(rl.crates(d[100]), [])
        self.assertEqual(len([o for o in d[103]["objects"] if o["name"] == "Script_Game"]), 1)


class Stacking(unittest.TestCase):
    def test_lands_exactly_on_the_floor(self):
        d = rl.Script().spawn(2, 0.5, 4, "Box5").dump_range(0, 120).run(120)
        ys = [rl.crates(d[f])[0]["position"][1] for f in range(2, 120)]
        landed = ys.index(1.0)
        self.assertTrue(all(y > 1 for y in ys[:landed]))
        self.assertTrue(all(y == 1.0 for y in ys[landed:]))
        for a, b in zip(ys[: landed - 1], ys[1 : landed - 1]):
            simlib.assert_approx(self, a - b, rl.FALL)
        self.assertEqual(rl.game(d[1])["topHeight"], 10)
        self.assertEqual(rl.game(d[119])["topHeight"], 11)

    def test_strength_two_breaks_under_the_third_crate(self):
        s = rl.Script().spawn(2, 0.5, 1, "Box2").spawn(2, 0.5, 2).spawn(2, 0.5, 3).spawn(5, 0.5, 6)
        d = s.dump_range(0, 140).run(140)

        def weak(f):
            return [o for o in rl.crates(d[f]) if o["sprite"] == "Boxes/Box2"]

        landed = next(f for f in range(5, 140) if 4.0 in rl.crate_ys(d[f], 0.5))
        self.assertEqual(len(weak(landed - 1)), 1, "bears two crates")
        self.assertEqual(weak(landed), [], "breaks in the frame the third lands")
        self.assertEqual(rl.crate_ys(d[landed], 0.5), [2.0, 3.0, 4.0])
        simlib.assert_approx(self, rl.crate_ys(d[landed + 1], 0.5), [2 - rl.FALL, 3 - rl.FALL, 4 - rl.FALL])
        self.assertEqual(rl.crate_ys(d[139], 0.5), [1.0, 2.0, 3.0])
        self.assertTrue(all(min(rl.crate_ys(d[f], 0.5)) >= 1 for f in range(landed, 140)))

    def test_two_crates_list_a_doomed_bomb_once(self):
        # Eight crates on a bomb of strength 6: the seventh and the eighth both find it overloaded.
        s = rl.Script().spawn(2, 0.5, 1, "Box21 - Bomb")
        for y in range(2, 10):
            s.spawn(2, 0.5, y)
        d = s.dump_range(1, 4).run(4)
        self.assertEqual(len(simlib.objs(d[2], name="Explosion")), 1)
        self.assertEqual([o for o in rl.crates(d[2]) if o["name"] == "Bomb"], [])
        self.assertEqual(simlib.obj(d[2], "Explosion")["position"][:2], [0.5, 1.0])

    def test_listed_crate_holds_up_the_crate_above_for_the_frame(self):
        # Visiting order is creation order: the top crate lists the strength-0 crate, then the
        # middle crate, treated later in the same pass, still rests on it.
        s = rl.Script().spawn(2, 0.5, 1, "Box0").spawn(2, 0.5, 3).spawn(2, 0.5, 2)
        d = s.dump_range(1, 5).run(5)
        self.assertEqual(rl.crate_ys(d[2], 0.5), [2.0, 3.0])
        self.assertEqual([o for o in rl.crates(d[2]) if o["sprite"] == "Boxes/Box0"], [])
        simlib.assert_approx(self, rl.crate_ys(d[3], 0.5)[0], 2 - rl.FALL)

    def test_driller_sinks_to_the_floor(self):
        s = rl.Script().spawn(2, 0.5, 1).spawn(2, 0.5, 2).spawn(2, 0.5, 3).spawn(2, 0.5, 4, "Box18 - Driller")
        d = s.dump_range(2, 80).run(80)
        # Resting on top, it breaks the crate right below it in that very frame.
        self.assertEqual(rl.crate_ys(d[2], 0.5), [1.0, 2.0, 4.0])
        drill = [[o["position"][1] for o in rl.crates(d[f]) if o["name"] == "Driller"][0] for f in range(2, 80)]
        self.assertTrue(all(b <= a for a, b in zip(drill, drill[1:])))
        self.assertEqual(drill[-1], 1.0)
        self.assertEqual(rl.crate_ys(d[79], 0.5), [1.0])

    def test_the_hero_is_no_support(self):
        x = rl.hero_start_x()
        d = rl.Script().spawn(10, x, 5).dump_range(10, 120).run(120)
        self.assertEqual(rl.crate_ys(d[119], x), [1.0])
        # It falls through the hero's body to the floor, never stopping on him.
        ys = [rl.crate_ys(d[f], x)[0] for f in range(10, 120)]
        landed = ys.index(1.0)
        for a, b in zip(ys[: landed - 1], ys[1 : landed - 1]):
            simlib.assert_approx(self, a - b, rl.FALL)

    def test_long_frames_never_tunnel(self):
        # 5 s frames: 15 units of fall each, far more than any gap.
        s = rl.Script().spawn(2, 0.5, 1).spawn(2, 0.5, 40, "Box5").spawn(2, 2.5, 40, "Box5")
        for f in range(3, 10):
            s.add(f, "dt 5")
        d = s.dump_range(2, 10).run(10)
        for f in range(2, 10):
            self.assertGreaterEqual(rl.crate_ys(d[f], 0.5)[1], 2.0, "frame %d" % f)
            self.assertGreaterEqual(rl.crate_ys(d[f], 2.5)[0], 1.0, "frame %d" % f)
        self.assertEqual(rl.crate_ys(d[9], 0.5), [1.0, 2.0])
        self.assertEqual(rl.crate_ys(d[9], 2.5), [1.0])


if __name__ == "__main__":
    unittest.main()
