"""Crafted asset files (tests/sim/crafted.py) in place of real ones: each asks a decoder for
something absurd. The game must refuse each as an empty resource with one line naming the file,
and go on without a crash, an abort, a stall or a gigabyte."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import tempfile
import unittest

import crafted
import roundlib as rl
import simlib
from menu_path import to_menu


def menu_script():
    """The quick way to the menu (the title drawn, its start button pressed: the title image and
    the button's sound are loaded and used), with shots that draw every text."""
    s = to_menu()
    for f in (4, 8, 12):
        s.at(f, "shot %s" % os.devnull)
    return s.dump(12).text()


ROUND_SCRIPT = simlib.script("0 shot %s" % os.devnull, "10 shot %s" % os.devnull, "10 dump")
# A round whose hero is crushed at once, its death screen drawn.
DEATH_SCRIPT = rl.Script().spawn(60, rl.hero_start_x(), 4).add(299, "shot %s" % os.devnull).text()


class CraftedFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # What the same runs take with the real assets: the crafted runs may not take much more.
        _, _, _, menu_mb, _ = simlib.run_measured(menu_script(), 13)
        _, _, _, round_mb, _ = simlib.run_measured(ROUND_SCRIPT, 11, scene="round")
        cls.baseline_mb = max(menu_mb, round_mb)

    def check_refused(self, name, asset, data):
        with tempfile.TemporaryDirectory() as tmp:
            missing = simlib.linked_assets(tmp, {asset: data})
            if missing:
                self.skipTest("no %s to replace" % missing)
            args = ["--assets", tmp]
            code, out, err, mb, seconds = simlib.run_measured(menu_script(), 13, extra_args=args)
            code2, out2, err2, mb2, seconds2 = simlib.run_measured(ROUND_SCRIPT, 11, scene="round",
                                                                   extra_args=args)
        self.assertEqual((code, code2), (0, 0), err + err2)
        path = os.path.join(tmp, asset)
        # One line in each run that loaded it (the round may not need the title's art).
        counts = []
        for stderr in (err, err2):
            lines = [l for l in stderr.splitlines() if path in l]
            self.assertLessEqual(len(lines), 1, stderr)
            self.assertTrue(all("not loaded" in l for l in lines), stderr)
            counts.append(len(lines))
        self.assertGreater(sum(counts), 0, err + err2)
        self.assertLess(max(mb, mb2), self.baseline_mb + 150, "peak resident MB")
        self.assertLess(seconds + seconds2, 60)
        return [simlib.json.loads(l) for l in (out + out2).splitlines()]

    def test_each_file_is_an_empty_resource(self):
        for name, asset, make in crafted.FILES:
            with self.subTest(name):
                dumps = self.check_refused(name, asset, make())
                stem = os.path.splitext(asset)[0]
                sprites = {o["sprite"] for d in dumps for o in d["objects"]}
                clips = {(d["audio"][p] or {}).get("clip") for d in dumps
                         for p in ("music", "soundfx")}
                self.assertNotIn(stem, sprites | clips)


class ImageBudget(unittest.TestCase):
    def test_pictures_past_the_budget_are_refused(self):
        # Every crate at the size limit (4096 x 4096: 64 MB of pixels each, 28 of them) in a round
        # that drops a crate every 0.05 s: some load, the rest are refused with a line each, and
        # the round plays on without gigabytes.
        big = crafted.png(4096, 4096)
        boxes = os.path.join(simlib.assets_dir(), "Boxes")
        names = ["Boxes/" + n for n in sorted(os.listdir(boxes)) if n.endswith(".png")]
        self.assertGreater(len(names), 8)
        with tempfile.TemporaryDirectory() as tmp:
            simlib.linked_assets(tmp, {n: big for n in names})
            script = simlib.script("0 set Script_Menu.dropDelay 0.05", "300 dump")
            code, _, err, mb, seconds = simlib.run_measured(script, 301, scene="round",
                                                            extra_args=["--assets", tmp])
        self.assertEqual(code, 0, err)
        refused = [l for l in err.splitlines() if "budget" in l and "not loaded" in l]
        self.assertTrue(refused, err[-2000:])
        self.assertEqual(len(refused), len(set(refused)))
        _, _, _, baseline_mb, _ = simlib.run_measured(script, 301, scene="round")
        # The sanitizer build keeps up to 256 MB of freed memory (each picture's decoded copy)
        # in quarantine before reusing it.
        quarantine = 256 if "ASAN_OPTIONS" in os.environ else 0
        self.assertLess(mb, baseline_mb + 150 + quarantine, "peak resident MB")
        self.assertLess(seconds, 60)


class NotPlainFiles(unittest.TestCase):
    """A FIFO (which nobody ever writes), a device or a folder where an asset should be: each is
    reported in one line and skipped, never opened to be read (a FIFO would block for ever)."""

    ASSETS = [crafted.FONT, "Fonts/Arimo_Bold.ttf", crafted.IMAGE, crafted.SOUND, crafted.MUSIC]
    KINDS = [("fifo", os.mkfifo), ("folder", os.mkdir),
             ("device", lambda p: os.symlink("/dev/zero", p))]

    def test_the_runner_reports_and_skips_each(self):
        for kind, make in self.KINDS:
            for asset in self.ASSETS:
                with self.subTest(kind=kind, asset=asset), tempfile.TemporaryDirectory() as tmp:
                    simlib.linked_assets(tmp, {})
                    path = os.path.join(tmp, asset)
                    os.unlink(path)
                    make(path)
                    args = ["--assets", tmp]
                    runs = [simlib.run_measured(menu_script(), 13, extra_args=args, timeout=30),
                            simlib.run_measured(ROUND_SCRIPT, 11, scene="round", extra_args=args,
                                                timeout=30)]
                    if asset.startswith("Fonts/"):  # the death screen's bold texts, drawn
                        runs.append(simlib.run_measured(DEATH_SCRIPT, 300, scene="round",
                                                        extra_args=args, timeout=30))
                    for code, _, err, _, seconds in runs:
                        self.assertEqual(code, 0, err[-2000:])
                        self.assertLess(seconds, 30)
                    lines = [l for run in runs for l in run[2].splitlines() if path in l]
                    self.assertGreater(len(lines), 0, [run[2] for run in runs])
                    self.assertTrue(all("not a plain file" in l for l in lines), lines)
                    self.assertLessEqual(max(len([l for l in run[2].splitlines() if path in l])
                                             for run in runs), 2, lines)

    def test_the_game_refuses_a_title_picture_that_is_a_fifo_before_any_window(self):
        game = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
        if not os.path.exists(game):
            self.skipTest("needs tavik")
        with tempfile.TemporaryDirectory() as tmp:
            simlib.linked_assets(tmp, {})
            os.unlink(os.path.join(tmp, crafted.IMAGE))
            os.mkfifo(os.path.join(tmp, crafted.IMAGE))
            env = dict(os.environ, SDL_AUDIODRIVER="dummy", **simlib.user_env(tmp))
            try:
                proc = simlib.subprocess.run([game, "--data", tmp], capture_output=True,
                                             text=True, env=env, timeout=20)
            except simlib.subprocess.TimeoutExpired:
                self.fail("the game waits on the FIFO")
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn("not a plain file", proc.stderr)


if __name__ == "__main__":
    unittest.main()
