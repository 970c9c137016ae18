"""Crafted asset files (tests/sim/crafted.py) in place of real ones: each asks a decoder for
something absurd. The game must refuse each as an empty resource with one line naming the file,
and go on without a crash, an abort, a stall or a gigabyte."""

import os
import tempfile
import unittest

import crafted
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


if __name__ == "__main__":
    unittest.main()
