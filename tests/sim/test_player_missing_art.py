"""The hero with image sets shorter than his poses expect: he still plays, drawn without an image."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import shutil
import tempfile
import unittest

import herolib as hl
import simlib

T = hl.SETTLE
HERO = "Characters/Tavik_the_Ninja/Character - "


def assets_dir():
    if os.environ.get("TAVIK_ASSETS"):
        return os.environ["TAVIK_ASSETS"]
    return os.path.join(os.path.dirname(simlib.sim_path()), "assets")


class ShortImageSets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tavik-art-")
        cls.assets = os.path.join(cls.tmp, "assets")
        shutil.copytree(assets_dir(), cls.assets)
        # Only the first jumping image, no climbing-under images, no hanging images.
        for name in ("Jumping/Jumping1.png", "Jumping/Jumping2.png"):
            os.remove(os.path.join(cls.assets, HERO + name))
        for folder in ("Climbing_under", "Hanging_front"):
            shutil.rmtree(os.path.join(cls.assets, HERO + folder))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_sideways_jump_and_ride_without_images(self):
        d = hl.ride_script(T).run(T + 200, extra_args=("--assets", self.assets))
        f = hl.fields(d[T])
        self.assertEqual(len(f["sprite_jumping"]), 1)
        self.assertEqual(f["sprite_climbing_under"], [])
        self.assertEqual(f["sprite_hanging_front"], [])
        seen = set()
        for g in range(T, T + 200):
            st = hl.state(d[g])
            seen.add(st)
            img = hl.hero(d[g])["sprite"]
            if st in ("climbing_under", "hanging_front"):
                self.assertIsNone(img)
            if st == "jumping":
                # Only image 0 exists: straight up shows it, other angles show nothing.
                self.assertIn(img, (HERO + "Jumping/Jumping0", None))
        self.assertTrue({"climbing_under", "hanging_front"} <= seen, seen)
        # The ride ends as it would with every image: standing on the set-down crate.
        self.assertEqual(hl.state(d[T + 199]), "standing")
        self.assertAlmostEqual(hl.pos(d[T + 199])[1], 2, places=4)

    def test_flat_jump_without_its_image(self):
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.swipe(T, (500, 300), (600, 310))
        s.dump_range(T, T + 6)
        d = s.run(T + 6, extra_args=("--assets", self.assets))
        self.assertEqual(hl.state(d[T + 3]), "jumping")
        self.assertEqual(hl.stored_frame(d[T + 3]), 2)
        self.assertIsNone(hl.hero(d[T + 3])["sprite"])


if __name__ == "__main__":
    unittest.main()
