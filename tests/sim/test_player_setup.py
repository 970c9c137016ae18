"""The hero after his creation step, his standing loop and the facing rule."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import herolib as hl
import simlib


class CreationStep(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = hl.Script()
        s.dump_range(0, 20)
        cls.dumps = s.run(20)

    def first_started(self):
        for f in sorted(self.dumps):
            if hl.fields(self.dumps[f])["frameRate"] == 5:
                return f
        self.fail("the hero never started")

    def test_state_after_start(self):
        d = self.dumps[self.first_started()]
        self.assertEqual(hl.state(d), "standing")
        self.assertEqual(hl.stored_frame(d), 0)
        self.assertEqual(hl.velocity(d), (0, 0))
        self.assertEqual(hl.health(d), 100)
        self.assertEqual(hl.support(d)["name"], "Ground")
        self.assertEqual(hl.marker(d)["tag"], "contact")
        f = hl.fields(d)
        self.assertEqual(f["animator"], hl.anim(d)["id"])
        self.assertEqual(f["contact"], hl.marker(d)["id"])
        self.assertEqual(f["mainCamera"], simlib.obj(d, "Main Camera")["id"])
        self.assertEqual(f["soundFX"], simlib.obj(d, "SoundFX")["id"])
        self.assertEqual(f["swipesCnt"], 0)
        # Standing on the floor: one unit above its centre line.
        self.assertAlmostEqual(hl.pos(d)[1], 1, places=5)

    def test_fields_in_table_order(self):
        f = hl.fields(self.dumps[19])
        self.assertEqual(list(f), [
            "mainCamera", "animator", "spriteRenderer", "thisCollider", "frameRate",
            "currentFrame", "sprite_standing", "sprite_jumping", "sprite_jumping_flip",
            "sprite_jumping_smash", "sprite_standing_attack", "sprite_jumping_attack",
            "sprite_climbing_front", "sprite_climbing_side", "sprite_climbing_top",
            "sprite_climbing_under", "sprite_hanging_front", "swipesCnt", "attack_cooldown",
            "iniPos", "contact", "soundFX"])

    def test_image_sets_loaded_without_gaps(self):
        f = hl.fields(self.dumps[19])
        base = "Characters/Tavik_the_Ninja/Character - "
        for field, stem in [("sprite_standing", "Standing/Standing"),
                            ("sprite_jumping", "Jumping/Jumping"),
                            ("sprite_climbing_side", "Climbing_side/Climbing_side"),
                            ("sprite_climbing_under", "Climbing_under/Climbing_under")]:
            paths = f[field]
            self.assertGreater(len(paths), 0, field)
            self.assertEqual(paths, [base + stem + str(i) for i in range(len(paths))], field)
        self.assertGreaterEqual(len(f["sprite_jumping"]), 3)
        # Its own image: the standing one sank his feet into the crate he climbed over.
        self.assertEqual(f["sprite_climbing_top"], base + "Climbing_top/Climbing_top0")


class StandingLoop(unittest.TestCase):
    def test_images_cycle_five_a_second(self):
        s = hl.Script()
        s.dump_range(0, 80)
        dumps = s.run(80)
        images = hl.fields(dumps[79])["sprite_standing"]
        n = len(images)
        for f in range(10, 80):
            d = dumps[f]
            cf = hl.fields(d)["currentFrame"]
            self.assertLess(cf, n)
            self.assertEqual(hl.hero(d)["sprite"], images[int(cf)], "frame %d" % f)
        # The counter grows by 0.1 a frame at 50 frames a second.
        a, b = hl.fields(dumps[30])["currentFrame"], hl.fields(dumps[31])["currentFrame"]
        self.assertAlmostEqual((b - a) % n, 0.1, places=4)

    def test_long_frame_wraps_to_fraction(self):
        # A 0.9 s frame moves the counter by 4.5: past the end of any short set it keeps only
        # its fraction, so the loop restarts at image 0.
        s = hl.Script()
        s.add(40, "dt 0.9")
        s.dump_range(39, 41)
        dumps = s.run(41)
        n = len(hl.fields(dumps[40])["sprite_standing"])
        before = hl.fields(dumps[39])["currentFrame"]
        after = hl.fields(dumps[40])["currentFrame"]
        expected = before + 4.5
        if int(expected) >= n:
            expected -= int(expected)
        self.assertAlmostEqual(after, expected, places=4)


if __name__ == "__main__":
    unittest.main()
