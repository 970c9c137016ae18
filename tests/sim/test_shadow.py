"""Fair warning: a falling crate's shade on what it will land on, darker as it nears; drawn only,
so no dump changes with it, and the settings file turns it off."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import struct
import tempfile
import unittest

import roundlib as rl
import simlib
import viewlib

SCREEN = (1000, 700)  # neither 16:9 nor 640 high
LANE = -2.5  # the falling crate's lane, away from the hero (who starts near 0.6)


def home_with(shadow):
    """A home folder whose settings file turns the shade on or off."""
    tmp = tempfile.TemporaryDirectory(prefix="tavik-shadow-")
    path = os.path.join(tmp.name, "config", "tavik")
    os.makedirs(path)
    with open(os.path.join(path, "settings"), "w") as f:
        f.write("crate_shadow = %s\n" % ("yes" if shadow else "no"))
    return tmp


def to_pixel(dump, x, y, w, h):
    """Screen pixel (from the left, from the top) of world point (x, y) under the dump's camera."""
    sx, sy = viewlib.View(dump, w, h).image_px(x, y)
    return round(sx), round(sy)


def floor_top(dump):
    """The floor's top edge in world units, from its position, scale and its picture's size."""
    ground = simlib.obj(dump, "Ground")
    with open(os.path.join(simlib.assets_dir(), "Sprites", "Ground.png"), "rb") as f:
        ph = struct.unpack(">II", f.read(24)[16:24])[1]
    return ground["position"][1] + ph / 100 * ground["localScale"][1] / 2


def mean_luminance(pixel, box):
    x0, y0, x1, y1 = box
    values = [simlib.luminance(pixel(x, y)) for x in range(x0, x1) for y in range(y0, y1)]
    return sum(values) / len(values)


class Shadow(unittest.TestCase):
    def shots(self, shadow, frames=(130, 175)):
        """Shots of a crate falling from y 7 in LANE from frame 100, and the dump of each."""
        s = rl.Script().spawn(100, LANE, 7)
        out = {}
        with home_with(shadow) as home, tempfile.TemporaryDirectory() as shots:
            for f in frames:
                s.add(f, "shot %s/%d.png" % (shots, f)).add(f, "dump")
            dumps = s.run(max(frames) + 1, screen=SCREEN, home=home)
            for f in frames:
                out[f] = (simlib.read_png("%s/%d.png" % (shots, f))[2], dumps[f])
        return out

    def test_shade_on_the_floor_under_the_falling_crate_darker_as_it_nears(self):
        on, off = self.shots(True), self.shots(False)
        w, h = SCREEN
        darkening = []
        for f in sorted(on):
            pixel_on, dump = on[f]
            pixel_off, dump_off = off[f]
            self.assertEqual(dump, dump_off)
            top = floor_top(dump)
            crate_y = [o for o in rl.crates(dump)][0]["position"][1]
            self.assertGreater(crate_y - 0.5, top + 0.5, "still falling")
            # The band just under the floor's top edge, across the middle of the lane.
            x0, y0 = to_pixel(dump, LANE - 0.35, top - 0.02, w, h)
            x1, y1 = to_pixel(dump, LANE + 0.35, top - 0.2, w, h)
            box = (x0, y0, x1, y1)
            darkening.append(mean_luminance(pixel_off, box) - mean_luminance(pixel_on, box))
            # Elsewhere on the floor, away from every crate, nothing differs.
            ex0, ey0 = to_pixel(dump, 3.5, top - 0.02, w, h)
            ex1, ey1 = to_pixel(dump, 4.2, top - 0.2, w, h)
            self.assertEqual(mean_luminance(pixel_on, (ex0, ey0, ex1, ey1)),
                             mean_luminance(pixel_off, (ex0, ey0, ex1, ey1)))
        self.assertGreater(darkening[0], 0.01)
        self.assertGreater(darkening[1], darkening[0] * 1.3)

    def test_no_dump_changes_with_the_shade(self):
        # A busy round of the real dropper, death, death screen and restart included.
        s = rl.Script(quiet=False).add(0, "set Script_Menu.difficulty overload")
        s.add(450, "key 0")
        for f in range(0, 600, 3):
            s.add(f, "dump")
        outputs = []
        for shadow in (True, False):
            with home_with(shadow) as home:
                code, out, err = simlib.run_status(s.text(), 600, scene="round", seed=5,
                                                   home=home)
                self.assertEqual(code, 0, err)
                outputs.append(out)
        self.assertEqual(outputs[0], outputs[1])
        self.assertGreater(len(outputs[0].splitlines()), 150)


if __name__ == "__main__":
    unittest.main()
