"""What the player sees and hears of harm: the hurt sound and red flash of every hit, the splash
of a drop into the lava, the death screen's line saying what ended the round, and the marks over
crates falling out of sight onto the hero."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import herolib as hl
import simlib

T = hl.SETTLE


def hurt_frames(d, frames):
    return [f for f in frames if f - 1 in d and hl.hero(d[f])["active"]
            and hl.health(d[f]) < hl.health(d[f - 1])]


def red(d):
    return hl.hero(d)["color"]


class HurtSoundAndFlash(unittest.TestCase):
    def check_hits(self, d, hits):
        self.assertTrue(hits, "never hurt")
        for f in hits:
            # On the hero's own channels, beside a jump's sound of the same frame.
            self.assertIn("Sounds/Hurt", simlib.sounding(d[f], "hero"), f)
            c = red(d[f])
            self.assertEqual(c[0], 1, f)
            self.assertLess(c[1], 0.5, f)

    def test_a_blast_at_his_side(self):
        # The blast's edge reaches him for a few steps before he jumps clear of it: every step
        # that burns him sounds and shows; a third of a second after the last he is his own
        # colour again.
        x0 = hl.start_x()
        s = hl.Script()
        s.add(T, "spawn %r 1 Box22 - InstaBomb" % (x0 + 1.42))
        s.click(T + 6, 100, 620)
        s.add(T + 4, "shot /tmp/tavik-flash.png")
        s.dump_range(T, T + 60)
        d = s.run(T + 60)
        hits = hurt_frames(d, range(T, T + 60))
        self.assertGreater(len(hits), 3)
        self.check_hits(d, hits)
        after = hits[-1] + 16
        self.assertTrue(hl.hero(d[after])["active"])
        self.assertEqual(red(d[after]), [1, 1, 1, 1])
        # One sound for the burn, not one per step.
        starts = [f for f in hits[1:] if f < T + 6 and "Sounds/Hurt" in simlib.started(d[f], "hero")]
        self.assertEqual(starts, [])

    def test_robots_plasma_shots(self):
        x0 = hl.start_x()
        rx = x0 + 2.5 if x0 < 0 else x0 - 2.5
        s = hl.Script()
        s.add(T - 40, "spawn %r 1 Box25 - SmallEnemies" % rx)
        s.add(T - 40, "spawn %r 2 Box0" % rx)
        s.dump_range(T - 1, T + 400)
        d = s.run(T + 400)
        hits = hurt_frames(d, range(T, T + 400))
        self.check_hits(d, hits)

    def test_crushed(self):
        # A lethal hit: the hurt sound and the death sound start together on the hero's
        # channels; the blood mark and the death screen's line (below) show what it was.
        x0 = hl.start_x()
        s = hl.Script().add(T, "spawn %r 3.5 Box9" % x0).dump_range(T, T + 60)
        d = s.run(T + 60)
        dead = hl.first(range(T, T + 60), lambda f: hl.health(d[f]) <= 0)
        self.assertIsNotNone(dead)
        self.assertIn("Sounds/PlayerDeath", simlib.started(d[dead], "hero"))
        self.assertIn("Sounds/Hurt", simlib.started(d[dead], "hero"))
        self.assertEqual(len(simlib.objs(d[dead], name="Blood")), 1)


def fall_off_scene(frames, extra=()):
    """He jumps up and away to the right and comes down beyond the floor's end, into the lava."""
    s = hl.Script()
    s.click(T, 900, 620)
    s.click(T + 25, 1100, 560)  # a somersault on, beyond the floor's end
    for f, c in extra:
        s.add(f, c)
    s.dump_range(T, frames)
    return s.run(frames)


class LavaSplash(unittest.TestCase):
    def test_splash_and_sound_where_he_drops_in(self):
        d = fall_off_scene(T + 130, extra=[(T + 71, "shot /tmp/tavik-splash.png")])
        made = hl.first(range(T, T + 130), lambda f: simlib.objs(d[f], name="LavaSplash"))
        self.assertIsNotNone(made, "no splash")
        self.assertIn("Sounds/LavaSplash", simlib.started(d[made], "hero"))
        sp = simlib.objs(d[made], name="LavaSplash")[0]
        self.assertEqual(sp["tag"], "Particle")
        self.assertEqual(sp["sprite"], "Sprites/LavaSplash")
        hero = hl.hero(d[made])
        hx, hy, hw, _ = hero["collider"]
        ground = simlib.obj(d[made], "Ground")
        gx, gy, gw, gh = ground["collider"]
        # Beyond the floor's end, his feet just under its top, the splash over him and on screen.
        self.assertTrue(hx >= gx + gw or hx + hw <= gx)
        self.assertLess(hy, gy + gh)
        # Made where he was as the round's step began, before his own step moved him on.
        px, _, pw, _ = hl.hero(d[made - 1])["collider"]
        self.assertAlmostEqual(sp["position"][0], px + pw / 2, places=4)
        cam = d[made]["camera"]
        self.assertGreater(sp["position"][1], cam["position"][1] - cam["halfHeight"])
        self.assertTrue(hero["active"])
        self.assertEqual(hl.health(d[made]), 100)
        # One splash, which fades and goes.
        total = {o["id"] for f in range(made, T + 130) for o in simlib.objs(d[f], name="LavaSplash")}
        self.assertEqual(len(total), 1)
        self.assertFalse(simlib.objs(d[T + 129], name="LavaSplash"))


class DeathCauseLine(unittest.TestCase):
    def cause_screen(self, s, frames):
        s.dump_range(frames - 1, frames)
        d = s.run(frames)[frames - 1]
        self.assertTrue(simlib.behaviour(simlib.obj(d, "Script_Game"), "Script_Game")["deathScreen"])
        return d

    def check_line(self, d, text):
        line = simlib.objs(d, name="textCause")
        self.assertEqual(len(line), 1)
        line = line[0]
        self.assertEqual(line["text"], text)
        self.assertEqual(line["tag"], "UI")
        # Inside the design area fitted to the view, between the title and the round time,
        # centred; faded in like the rows.
        cam = d["camera"]
        k = cam["halfHeight"] / design.DESIGN_HALF_HEIGHT
        top = cam["position"][1] + design.DESIGN_HALF_HEIGHT * k
        y = (top - line["position"][1]) / k
        title = (top - simlib.obj(d, "Title")["position"][1]) / k
        row = (top - simlib.obj(d, "textTitleTime")["position"][1]) / k
        self.assertGreater(y, title + 0.5)
        self.assertLess(y, row - 0.4)
        self.assertAlmostEqual(line["position"][0], cam["position"][0], places=4)
        self.assertAlmostEqual(line["textColor"][3], simlib.obj(d, "textTitleTime")["textColor"][3],
                               places=4)
        self.assertGreater(line["textColor"][3], 0.7)
        # The screen's own pieces stay where they are without the line.
        for name, at in (("textTitleTime", 2.5), ("textTitleScore", 3.5), ("buttonToMenu", 5)):
            self.assertAlmostEqual((top - simlib.obj(d, name)["position"][1]) / k, at, places=3)

    def test_each_cause(self):
        x0 = hl.start_x()
        cases = [
            ("CRUSHED BY A CRATE", [(T, "spawn %r 3.5 Box9" % x0)], T + 220),
            ("CAUGHT IN A BLAST", [(T, "spawn %r 1 Box22 - InstaBomb" % (x0 + 0.6))], T + 220),
            ("FELL INTO THE LAVA", [(T, "pointer 900 620"), (T, "down"), (T + 1, "up"),
                                    (T + 25, "pointer 1100 560"), (T + 25, "down"),
                                    (T + 26, "up")], T + 300),
        ]
        for text, lines, frames in cases:
            with self.subTest(text=text):
                s = hl.Script()
                for f, c in lines:
                    s.add(f, c)
                if text.startswith("CRUSHED"):
                    s.add(frames - 1, "shot /tmp/tavik-cause.png")
                self.check_line(self.cause_screen(s, frames), text)

    def test_shot_down(self):
        # A large robot's shots take 40 each.
        x0 = hl.start_x()
        rx = x0 + 2.5 if x0 < 0 else x0 - 2.5
        s = hl.Script()
        s.add(T - 40, "spawn %r 1 Box27 - LargeEnemy" % rx)
        for k in range(1, 17):
            s.add(T - 40, "spawn %r %r Box0" % (rx, 1.0 + k))
        s.dump_range(T, T + 1500, 10)
        d = s.run(T + 1500)
        dead = hl.first(range(T, T + 1500, 10), lambda f: not hl.hero(d[f])["active"])
        self.assertIsNotNone(dead, "never shot down")
        s.add(dead + 200, "dump")
        self.check_line(self.cause_screen(s, dead + 200), "SHOT DOWN BY A ROBOT")


class FirstCrateWarning(unittest.TestCase):
    def test_marked_or_in_sight_from_its_drop(self):
        # Seeds whose first crate drops onto the hero's place: from the frame it is made until
        # it reaches him, it is in the view or marked at the view's top edge over it.
        for seed in (3, 4, 12):
            with self.subTest(seed=seed):
                text = "".join("%d dump\n" % f for f in range(0, 130))
                d = {x["frame"]: x for x in simlib.run(text, 130, seed=seed, scene="round")}
                made = hl.first(range(130), lambda f: hl.crates(d[f]))
                crate = hl.crates(d[made])[0]["id"]
                hb = hl.hero(d[made])["collider"]
                cb = simlib.by_id(d[made], crate)["collider"]
                self.assertTrue(cb[0] < hb[0] + hb[2] and hb[0] < cb[0] + cb[2])
                reach = hl.first(range(made, 130),
                              lambda f: simlib.by_id(d[f], crate)["collider"][1] <
                              hb[1] + hb[3])
                self.assertIsNotNone(reach)
                self.assertGreater(reach - made, 25)
                for f in range(made, reach):
                    c = simlib.by_id(d[f], crate)["collider"]
                    cam = d[f]["camera"]
                    h = cam["halfHeight"]
                    w = h * 1136 / 640
                    cx, cy = cam["position"][:2]
                    seen = (c[1] < cy + h and c[1] + c[3] > cy - h and c[0] < cx + w
                            and c[0] + c[2] > cx - w)
                    marks = [m for m in simlib.objs(d[f], name="CrateWarning")
                             if c[0] <= m["position"][0] <= c[0] + c[2]
                             and cy + h - 0.15 * h <= m["position"][1] <= cy + h]
                    self.assertTrue(seen or marks, "frame %d: neither seen nor marked" % f)
                    if not seen:
                        self.assertEqual(marks[0]["sprite"], "Gui/CrateWarning")
                        self.assertGreater(marks[0]["position"][0], cx - w)
                        self.assertLess(marks[0]["position"][0], cx + w)


if __name__ == "__main__":
    unittest.main()
