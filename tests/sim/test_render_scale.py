"""The internal picture (render_scale): a round drawn at half the screen's pixels each way and
scaled once to the screen is the same picture as the native one, softer; the overlay keeps its
place; the setting's file values."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import tempfile
import unittest

import simlib

# A screen neither 16:9 nor 640 high.
W, H = 1000, 740


def shots(*scales):
    """A round at frame 200, shot at each render scale (percent) in turn, the same frame."""
    with tempfile.TemporaryDirectory() as tmp:
        lines = []
        for i, scale in enumerate(scales):
            path = os.path.join(tmp, "%d.png" % i)
            lines += ["%d set UserSettings.renderScale %d" % (200 + 2 * i, scale),
                      "%d shot %s" % (201 + 2 * i, path)]
        simlib.run("\n".join(lines) + "\n", 200 + 2 * len(scales), scene="round", dt=0,
                   screen=(W, H))
        return [simlib.read_png(os.path.join(tmp, "%d.png" % i)) for i in range(len(scales))]


class InternalPicture(unittest.TestCase):
    def test_half_scale_is_the_native_picture_softened_at_the_screens_size(self):
        (w1, h1, native), (w2, h2, half), (w3, h3, again) = shots(100, 50, 100)
        self.assertEqual((w1, h1), (W, H))
        self.assertEqual((w2, h2), (W, H))
        # Back at 100 the picture is exactly the native one again.
        for x, y in ((10, 10), (W // 2, H // 2), (W - 3, H - 3), (123, 456)):
            self.assertEqual(native(x, y), again(x, y))
        # Compared over 16 x 16 blocks (what scaling cannot move), the two agree closely
        # everywhere: nothing shifted, the overlay (health bar, texts) where it was. The worst
        # block is a text's edge: letters rasterised at the internal picture's whole-pixel font
        # size run up to a pixel or two narrower.
        worst = 0
        for by in range(0, H - 16, 16):
            for bx in range(0, W - 16, 16):
                a = [0, 0, 0]
                b = [0, 0, 0]
                for y in range(by, by + 16, 2):
                    for x in range(bx, bx + 16, 2):
                        pa, pb = native(x, y), half(x, y)
                        for c in range(3):
                            a[c] += pa[c]
                            b[c] += pb[c]
                worst = max(worst, max(abs(a[c] - b[c]) / 64 for c in range(3)))
        self.assertLess(worst, 64)
        # ... and yet they are two pictures: the scaled one is not the native one.
        differ = sum(native(x, y) != half(x, y) for y in range(0, H, 7) for x in range(0, W, 7))
        self.assertGreater(differ, 100)

    def test_the_settings_file_takes_auto_or_a_percentage(self):
        for value, kept in (("auto", "auto"), ("50", "50"), ("75%", "75"), ("100", "100"),
                            ("10", None), ("half", None), ("101", None)):
            with self.subTest(value=value), tempfile.TemporaryDirectory() as home:
                folder = os.path.join(home, "config", "tavik")
                os.makedirs(folder)
                path = os.path.join(folder, "settings")
                with open(path, "w") as f:
                    f.write("render_scale = %s\nmute = yes\n" % value)
                code, _, err = simlib.run_status("3 key m\n", 5, home=home,
                                                 extra_args=["--user-files"])
                self.assertEqual(code, 0, err)
                if kept is None:
                    self.assertIn("render_scale", err)
                else:
                    self.assertNotIn("render_scale", err)
                    with open(path) as f:
                        self.assertIn("render_scale = %s\n" % kept, f.read())


if __name__ == "__main__":
    unittest.main()
