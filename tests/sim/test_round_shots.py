"""Screenshots of a round to look at: after 30 s of drops, and the death screen fading in and shown.

The pictures land in <build>/shots/ (or the system's temporary folder without a build folder).
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import tempfile
import unittest

import roundlib as rl
import simlib

OUT = os.path.join(os.environ.get("TAVIK_BUILD") or tempfile.gettempdir(), "shots")


def png_ok(test, path):
    with open(path, "rb") as f:
        test.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n", path)


class Shots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUT, exist_ok=True)

    def test_round_after_thirty_seconds(self):
        path = os.path.join(OUT, "round_30s.png")
        # Towerfall keeps the drops between x = -2 and 2; with this seed the hero starts at
        # x = -2.46, beside the towers, and lives through the 30 s.
        s = rl.Script(quiet=False).add(0, "set Script_Menu.customGame true")
        s.add(0, "set Script_Menu.towerfall true").add(1500, "dump").add(1500, "shot " + path)
        d = s.run(1501, seed=10)
        png_ok(self, path)
        self.assertTrue(rl.hero(d[1500])["active"])
        self.assertGreater(len(rl.crates(d[1500])), 10)

    def test_death_screen(self):
        fading = os.path.join(OUT, "death_fading.png")
        shown = os.path.join(OUT, "death_shown.png")
        x = rl.hero_start_x()
        s = rl.Script().spawn(60, x, 4).dump_range(60, 300, 2)
        d = s.run(300)
        built = next(f for f in sorted(d) if rl.game(d[f])["deathScreen"])
        s.add(built + 24, "shot " + fading).add(built + 70, "shot " + shown)
        s.run(built + 71)
        png_ok(self, fading)
        png_ok(self, shown)


if __name__ == "__main__":
    unittest.main()
