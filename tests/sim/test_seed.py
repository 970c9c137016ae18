"""Every launch of the game plays new rounds: its random seed is new unless `tavik --seed N` is
given, and the diagnostic lines (--verbose) and the runner's dumps name it, so that a round can
be replayed. The runner keeps its fixed default seed, so that its scripts replay alike."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import roundlib as rl
import simlib
from test_command_line import game


class Display:
    """An Xvfb of the test's own, for as long as the object lives."""

    def __enter__(self):
        if not shutil.which("Xvfb"):
            raise unittest.SkipTest("needs Xvfb")
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                      "1280x800x24", "-nolisten", "tcp"], pass_fds=(write,),
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as r:
            self.name = ":" + r.readline().strip()
        return self

    def __exit__(self, *exc):
        self.xvfb.terminate()
        self.xvfb.wait()


def launch_seed(display, *args):
    """The seed a windowed launch of the game reports, from a run stopped after its first
    seconds (in a home of its own, with SDL's software renderer and no sound)."""
    with tempfile.TemporaryDirectory(prefix="tavik-seed-") as home:
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(DISPLAY=display.name, SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software",
                   SDL_FRAMEBUFFER_ACCELERATION="0", **simlib.user_env(home))
        proc = subprocess.Popen([game(), "--verbose"] + list(args), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(2)
        proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=60)
    seeds = re.findall(r"^random seed (\d+)$", err, re.M)
    if not seeds:
        raise AssertionError("no seed line:\n" + err[-2000:])
    return int(seeds[0])


def first_crates(seed):
    """The kinds and lanes of a round's first crates, with the seed its dump names."""
    dumps = simlib.run(simlib.script("400 dump"), 401, seed=seed, scene="round")
    d = dumps[-1]
    return d["seed"], sorted((c["name"], round(c["position"][0], 2)) for c in rl.crates(d))


class LaunchSeed(unittest.TestCase):
    def test_two_launches_differ_and_a_given_seed_repeats(self):
        with Display() as display:
            first, second = launch_seed(display), launch_seed(display)
            self.assertNotEqual(first, second)
            self.assertEqual([launch_seed(display, "--seed", "4021"),
                              launch_seed(display, "--seed", "4021")], [4021, 4021])
        # Two seeds give two different rounds; a seed replays its round.
        seed_a, crates_a = first_crates(first)
        seed_b, crates_b = first_crates(second)
        self.assertEqual((seed_a, seed_b), (first, second))
        self.assertNotEqual(crates_a, crates_b)
        self.assertEqual(first_crates(first), (seed_a, crates_a))

    def test_the_runner_keeps_its_default_seed(self):
        code, out, err = simlib.run_status(simlib.script("0 dump"), 1, extra_args=["--verbose"])
        self.assertEqual(code, 0, err)
        self.assertEqual(simlib.json.loads(out.splitlines()[0])["seed"], 1)
        self.assertIn("random seed 1", err.splitlines())

    def test_bad_seeds_are_refused(self):
        for bad in ("-1", "4294967296", "12x", ""):
            with self.subTest(bad):
                proc = subprocess.run([game(), "--seed", bad], capture_output=True, text=True,
                                      env=dict(os.environ, SDL_VIDEODRIVER="nonexistent"),
                                      timeout=60)
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertIn("--seed", proc.stderr)


if __name__ == "__main__":
    unittest.main()
