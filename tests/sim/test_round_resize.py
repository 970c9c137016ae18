"""The round's overlay follows a window resized during the round (or switched to fullscreen)."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import subprocess
import tempfile
import time
import unittest

import roundlib as rl
import simlib


OVERLAY = ("healthBack", "textTime", "textScore", "healthBar", "healthBarBack")


def fresh_round(w, h):
    """A dump of a round started on a w x h screen, at frame 10 (its layout is in
    test_round_setup's Overlay)."""
    return rl.Script().add(10, "dump").run(11, screen=(w, h))[10]


class OverlayFollowsTheWindow(unittest.TestCase):
    def test_frame_clock_and_score_move_with_the_screen_size(self):
        s = rl.Script().add(10, "dump").add(20, "screen 1920 1080").add(20, "dump")
        s.add(30, "screen 800 600").add(30, "dump")
        d = s.run(31)
        # Laid out as a round started at that size lays them out.
        for frame, (w, h) in ((10, (1136, 640)), (20, (1920, 1080)), (30, (800, 600))):
            fresh = fresh_round(w, h)
            for name in OVERLAY:
                o, want = simlib.obj(d[frame], name), simlib.obj(fresh, name)
                with self.subTest(frame=frame, name=name):
                    simlib.assert_approx(self, o["localScale"][:2], want["localScale"][:2], tol=1e-4)
                    simlib.assert_approx(self, o["localPosition"][:2], want["localPosition"][:2],
                                         tol=1e-4)
        # The bar keeps filling its band at the new size.
        bar = simlib.obj(d[30], "healthBar")
        simlib.assert_approx(self, bar["localScale"][0], 2.5 * 600 / 640, tol=1e-3)


class FontsOverAResizeSoak(unittest.TestCase):
    """Every height of the window draws the texts at a pixel size of its own: the open files
    must not grow with the sizes seen."""

    @staticmethod
    def descriptors(pid):
        return len(os.listdir("/proc/%d/fd" % pid))

    @staticmethod
    def wait_blocked(proc):
        """Until the runner sleeps (on its full output pipe) for a while."""
        deadline, calm = time.monotonic() + 60, 0
        while calm < 10 and time.monotonic() < deadline and proc.poll() is None:
            with open("/proc/%d/stat" % proc.pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            calm = calm + 1 if state == "S" else 0
            time.sleep(0.03)

    def test_open_files_stay_flat(self):
        s = rl.Script()
        frame = 0
        for phase, heights in enumerate((range(300, 340, 2), range(340, 1100, 4))):
            for h in heights:
                s.add(frame, "screen %d %d" % (h * 16 // 9, h)).add(frame, "draw")
                frame += 1
            for _ in range(30):  # enough output to fill the pipe nobody reads yet
                s.add(frame, "dump")
                frame += 1
        with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
            f.write(s.text())
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(simlib._command(f.name, frame, 0.02, 1, (1136, 640), "round", ()),
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        try:
            counts = []
            for phase in range(2):
                self.wait_blocked(proc)
                self.assertIsNone(proc.poll())
                counts.append(self.descriptors(proc.pid))
                # Read the phase's dumps, and no further, so that the next phase runs.
                while phase == 0:
                    d = json.loads(proc.stdout.readline())
                    if d["frame"] == 20 + 29:
                        break
            proc.stdout.read()
            self.assertEqual(proc.wait(60), 0)
        finally:
            os.unlink(f.name)
            if proc.poll() is None:
                proc.kill()
        # 20 sizes, then 190 more: not one more file open.
        self.assertEqual(counts[1], counts[0], counts)


if __name__ == "__main__":
    unittest.main()
