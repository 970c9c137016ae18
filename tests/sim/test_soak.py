"""Short soak: random input on every difficulty, and the object count and memory over restarts.

This runs the tavik-sim of the build it belongs to, so in the sanitizer build every run is under
AddressSanitizer and UndefinedBehaviorSanitizer. A failure names its seed; replay it with
    tools/soak.py --sim BUILD/tavik-sim --seed SEED --runs 1 --minutes 2
TAVIK_SOAK_SEED picks other seeds, TAVIK_SOAK_MINUTES longer runs.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import random
import sys
import tempfile
import time
import unittest

import roundlib as rl
import simlib
import viewlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import soak  # noqa: E402

FIRST_SEED = int(os.environ.get("TAVIK_SOAK_SEED", "7100"))
MINUTES = float(os.environ.get("TAVIK_SOAK_MINUTES", "2"))


class RandomInput(unittest.TestCase):
    def test_every_difficulty_and_mode_survives_random_input(self):
        # Four seeds in a row cover the four difficulties; each mode is on in two of the runs.
        mode_sets = [[], ["hazardzone", "towerfall"], ["disguise", "offgrid"], soak.MODES]
        for i, modes in enumerate(mode_sets):
            seed = FIRST_SEED + i
            with self.subTest(seed=seed, modes=modes):
                frames = int(MINUTES * 60 * soak.FPS)
                r = soak.run(simlib.sim_path(), seed, frames, os.environ.get("TAVIK_ASSETS", ""),
                             modes=modes, timeout=600)
                self.assertEqual(r.problems, [], "soak seed %d" % seed)
                # Every frame played (no quit), each about 0.02 s of game time.
                self.assertEqual(r.frames, frames)
                self.assertGreater(r.seconds, MINUTES * 60 * 0.9)
                self.assertTrue(r.counts)


def counted_rounds(rounds, seed=3, round_seconds=30, assets=""):
    """Plays `rounds` rounds of random input restarted by the key "0"; returns (object counts
    at the end of each round, peak RSS in KB)."""
    rng = random.Random(seed)
    frames = int(round_seconds * soak.FPS)
    script, _ = soak.make_script(rng, rounds * frames, frames, "standard", soak.MODES[:2],
                                 round_frames=frames)
    code, out, err, peak, _ = soak.run_sim(
        simlib.sim_path(), ["--scene", "round", "--frames", str(rounds * frames), "--seed",
                            str(seed)], script, assets)
    if code != 0:
        raise simlib.SimError("tavik-sim exited with %d:\n%s" % (code, err[-3000:]))
    return [len(json.loads(line)["objects"]) for line in out.splitlines()], peak


def fake_sim(folder, body):
    """An executable standing in for tavik-sim: a Python program of `body`, with `dump(frame,
    quit)` printing a minimal dump line."""
    path = os.path.join(folder, "fake-sim")
    with open(path, "w") as f:
        f.write("#!%s\nimport json, sys, time\n"
                "def dump(frame, quit=False, objects=0):\n"
                "    o = {'name': 'o', 'id': 1, 'position': [0, 0, 0], 'localPosition': [0, 0, 0],\n"
                "         'localScale': [1, 1, 1], 'euler': [0, 0, 0]}\n"
                "    print(json.dumps({'frame': frame, 'time': frame * 0.02,\n"
                "                      'objects': [o] * objects,\n"
                "                      'camera': {'position': [0, 0, 0], 'halfHeight': 1},\n"
                "                      'quit': quit}), flush=True)\n%s\n"
                % (sys.executable, body))
    os.chmod(path, 0o755)
    return path


class Driver(unittest.TestCase):
    """The soak tells what was played: runners that stop early, hang or grow are failures."""

    def check(self, body, needle, **kwargs):
        with tempfile.TemporaryDirectory() as tmp:
            r = soak.run(fake_sim(tmp, body), 1, 1000, **kwargs)
        self.assertTrue([p for p in r.problems if needle in p], r.problems)
        return r

    def test_an_early_quit_fails_and_counts_the_frames_played(self):
        r = self.check("dump(499); dump(611, quit=True)", "quit at frame 611")
        self.assertEqual(r.frames, 612)
        self.assertAlmostEqual(r.seconds, 611 * 0.02)  # the time the last dump gives
        # Asked for, the quit is no failure, but the frames still count.
        with tempfile.TemporaryDirectory() as tmp:
            r = soak.run(fake_sim(tmp, "dump(611, quit=True)"), 1, 1000, quit_allowed=True)
        self.assertEqual([p for p in r.problems if "quit" in p], [])

    def test_a_run_that_stops_short_fails(self):
        self.check("dump(499)", "played 500 of 1000 frames")

    def test_a_run_that_hangs_is_stopped(self):
        started = time.monotonic()
        self.check("dump(0); time.sleep(600)", "no end within 2 s", timeout=2)
        self.assertLess(time.monotonic() - started, 30)

    def test_objects_piling_up_fail_but_one_busy_round_does_not(self):
        # Eight objects left behind by each of 40 rounds, against the same rounds with one
        # round of 250 robots in the last quarter.
        self.check("for i in range(40): dump(24 * i + 23, objects=30 + 8 * i)\ndump(999)",
                   "live objects keeps growing")
        with tempfile.TemporaryDirectory() as tmp:
            r = soak.run(fake_sim(tmp, "for i in range(40): dump(24 * i + 23, "
                                       "objects=250 if i == 35 else 30 + i % 5)\ndump(999)"),
                         1, 1000)
        self.assertEqual(r.problems, [])

    def test_memory_growing_over_the_run_fails(self):
        # 8 MB more every 0.15 s for 6 s: about 24 samples, the quarters' medians 160 MB apart.
        self.check("keep = []\nfor i in range(40):\n"
                   "    keep.append(bytearray(8 << 20)); time.sleep(0.15)\ndump(999)",
                   "resident memory keeps growing")

    def test_a_short_swing_of_memory_is_no_growth(self):
        # A 2 s run whose last samples are 40 MB higher: too few samples to call it growth.
        with tempfile.TemporaryDirectory() as tmp:
            r = soak.run(fake_sim(tmp, "keep = []\nfor i in range(7):\n"
                                       "    time.sleep(0.25)\n"
                                       "    if i == 6: keep.append(bytearray(b'x') * (40 << 20))\n"
                                       "time.sleep(0.3)\ndump(999)"), 1, 1000)
        self.assertEqual([p for p in r.problems if "memory" in p], [])


class LeavingButton(unittest.TestCase):
    """The soak's clicks stay off the death screen's way back to the menu, on every screen: the
    button's pressable area is computed here from the dump's camera and the button's transform
    (3 x 0.8 design units at the button's scale, around its centre)."""

    SCREENS = [(1136, 640), (640, 1136), (3840, 2160), (2160, 3840), (1, 640), (2560, 1080),
               (333, 777), (800, 600)]

    def test_clicks_stay_off_the_button_on_every_screen(self):
        # The hero is crushed at frame 60; his death screen is up by frame 200. Then the screen
        # changes every 20 frames, dumped 10 frames after each change.
        script = rl.Script().spawn(60, rl.hero_start_x(), 4)
        for i, (w, h) in enumerate(self.SCREENS):
            script.add(200 + 20 * i, "screen %d %d" % (w, h)).add(210 + 20 * i, "dump")
        d = script.run(200 + 20 * len(self.SCREENS))
        rng = random.Random(5)
        for i, (w, h) in enumerate(self.SCREENS):
            with self.subTest(screen=(w, h)):
                dump = d[210 + 20 * i]
                button = simlib.obj(dump, "buttonToMenu")
                self.assertIsNotNone(button)
                to_px = viewlib.View(dump, w, h).px

                k = button["localScale"][0]
                bx, by = button["position"][:2]
                x0, y0 = to_px(bx - 1.5 * k, by - 0.4 * k)
                x1, y1 = to_px(bx + 1.5 * k, by + 0.4 * k)
                lx0, ly0, lx1, ly1 = soak.leaving_button(w, h, margin=0)
                for got, want in ((lx0, x0), (ly0, y0), (lx1, x1), (ly1, y1)):
                    self.assertAlmostEqual(got, want, delta=0.5 + 1e-3 * max(w, h))
                for _ in range(2000):
                    x, y = soak.safe_pointer(rng, w, h)
                    self.assertFalse(x0 <= x <= x1 and y0 <= y <= y1, (x, y))


class Restarts(unittest.TestCase):
    # A restart after the hero's death must clear his inactive object and the hidden overlay too.
    def test_live_objects_stay_bounded_over_ten_rounds(self):
        counts, _ = counted_rounds(10, assets=os.environ.get("TAVIK_ASSETS", ""))
        self.assertEqual(len(counts), 10)
        # Each count is taken just before a restart; rounds differ in their crates and robots,
        # but ten rounds may not pile up what one leaves.
        self.assertLessEqual(max(counts), counts[0] + 40, counts)

    def test_memory_after_ten_rounds_within_two_megabytes_of_one(self):
        if soak.sanitized(simlib.sim_path()):
            self.skipTest("the sanitizers' quarantine makes resident memory meaningless")
        assets = os.environ.get("TAVIK_ASSETS", "")
        # Each peak is the lower of two runs, and nine more rounds may add 2 MB: the mixer's
        # thread runs by the wall clock, and on a busy machine ten rounds have been seen to peak
        # 1.1 to 1.7 MB over one (never on a quiet one); a leak of 200 KB a round still fails.
        one = min(counted_rounds(1, assets=assets)[1] for _ in range(2))
        ten = min(counted_rounds(10, assets=assets)[1] for _ in range(2))
        self.assertLessEqual(ten - one, 2048, "peak RSS %d KB after one round, %d KB after ten"
                             % (one, ten))


if __name__ == "__main__":
    unittest.main()
