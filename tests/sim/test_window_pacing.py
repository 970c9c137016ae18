"""The real window loop under Xvfb, where nothing waits for the display (SDL's software
renderer): its pictures come at the display's rate from the first one, none in a burst."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import shutil
import subprocess
import tempfile
import unittest

import simlib


class WindowPacing(unittest.TestCase):
    def test_no_burst_of_pictures_at_the_start(self):
        timer = os.path.join(os.path.dirname(simlib.sim_path()), "tavik-frametimes")
        if not os.path.exists(timer) or not shutil.which("xvfb-run"):
            self.skipTest("needs tavik-frametimes and xvfb-run")
        with tempfile.TemporaryDirectory() as home:
            intervals = os.path.join(home, "intervals.txt")
            env = {k: v for k, v in os.environ.items()
                   if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER")}
            env.update(SDL_AUDIODRIVER="dummy", **simlib.user_env(home))
            run = subprocess.run(
                ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", timer, "--seconds", "2",
                 "--assets",
                 os.environ.get("TAVIK_ASSETS", os.path.join(os.path.dirname(timer), "assets")), "--intervals", intervals],
                env=env, capture_output=True, text=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr[-2000:])
            self.assertIn("renderer software", run.stdout)
            with open(intervals) as f:
                ms = [float(line) for line in f if line.strip()]
        self.assertGreater(len(ms), 60, run.stdout)
        # A late picture is followed by one on time, never by one a few milliseconds after it:
        # an interval under half a period is a picture the display never showed.
        bursts = [x for x in ms if x < 1000 / 60 / 2]
        self.assertEqual(bursts, [], "pictures closer than half a period (ms): %s" % bursts[:20])


if __name__ == "__main__":
    unittest.main()
