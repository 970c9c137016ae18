"""Pointer input: the pointer scheme, the swipe scheme's threshold, and builds with neither."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import herolib as hl
import simlib

T = hl.SETTLE


def shurikens(d):
    return simlib.objs(d, name="Player_Shuriken")


def run(commands, frames, platform=None, method=None):
    s = hl.Script()
    if platform is not None:
        s.add(0, "set Script_Logo.PLATFORM %s" % platform)
    if method is not None:
        s.add(0, "set Script_Logo.INPUT_METHOD %d" % method)
    for frame, command in commands:
        s.add(frame, command)
    s.dump_range(T - 1, frames)
    return s.run(frames)


class SwipeThreshold(unittest.TestCase):
    def test_35_pixels_taps_36_swipes_on_1136_by_640(self):
        # (1136 + 640) / 50 = 35.52 pixels.
        for length, jumps in [(35, False), (36, True)]:
            with self.subTest(length=length):
                s = hl.Script()
                s.add(0, "set Script_Logo.INPUT_METHOD 1")
                s.swipe(T, (500, 300), (500, 300 + length))
                s.dump_range(T - 1, T + 4)
                d = s.run(T + 4)
                after = d[T + 2]
                self.assertEqual(hl.marker(after)["parent"] is None, jumps)
                self.assertEqual(bool(shurikens(after)), not jumps)
                self.assertEqual(hl.state(after), "jumping" if jumps else "standing_attack")
                self.assertEqual(hl.fields(after)["iniPos"], [500, 300])
                # Nothing happens on the press itself.
                self.assertEqual(hl.state(d[T]), "standing")

    def test_tap_throws_towards_the_touch_point(self):
        s = hl.Script()
        s.add(0, "set Script_Logo.INPUT_METHOD 1")
        s.dump_range(T - 2, T - 1)
        qx, qy = hl.screen_point(s.run(T - 1)[T - 2])
        s.swipe(T, (qx - 300, qy + 10), (qx - 300, qy))
        s.dump_range(T, T + 4)
        d = s.run(T + 4)
        heading = shurikens(d[T + 2])[0]["localScale"][2]
        self.assertLessEqual(abs(heading - 180), 10 + 1e-4)


class Schemes(unittest.TestCase):
    def test_pointer_scheme_jumps_then_throws_in_one_frame(self):
        d = run([(T - 2, "dump")], T - 1)
        qx, qy = hl.screen_point(d[T - 2])
        d = run([(T, "pointer %r %r" % (qx + 100, qy + 200)), (T, "down"), (T, "down2")], T + 2)
        j = d[T]
        self.assertIsNone(hl.marker(j)["parent"])
        self.assertEqual(len(shurikens(j)), 1)
        self.assertEqual(hl.state(j), "jumping_attack")
        self.assertEqual(simlib.started(j, "hero"), ["Sounds/SwipeAttack", "Sounds/TapAttack"])

    def test_swipe_scheme_on_phones_whatever_the_method(self):
        for platform in ("ANDROID_OS", "APPLE_IOS", "WINDOWS_MOB"):
            with self.subTest(platform=platform):
                d = run([(T, "pointer 500 300"), (T, "down"), (T + 2, "pointer 500 400"),
                         (T + 2, "up")], T + 3, platform=platform, method=0)
                self.assertEqual(hl.state(d[T]), "standing")
                self.assertEqual(hl.state(d[T + 2]), "jumping")

    def test_no_scheme_no_input(self):
        for platform, method in [("LINUX", 0), ("WINDOWS_OS", 2), ("MAC_OSX", 5)]:
            with self.subTest(platform=platform, method=method):
                d = run([(T, "pointer 500 600"), (T, "down"), (T, "down2"),
                         (T + 2, "pointer 500 100"), (T + 2, "up")], T + 3,
                        platform=platform, method=method)
                for f in (T, T + 1, T + 2):
                    self.assertEqual(hl.state(d[f]), "standing")
                    self.assertFalse(shurikens(d[f]))


if __name__ == "__main__":
    unittest.main()
