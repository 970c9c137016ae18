"""Short soak: random input on every difficulty, and the object count and memory over restarts.

This runs the tavik-sim of the build it belongs to, so in the sanitizer build every run is under
AddressSanitizer and UndefinedBehaviorSanitizer. A failure names its seed; replay it with
    tools/soak.py --sim BUILD/tavik-sim --seed SEED --runs 1 --minutes 2
TAVIK_SOAK_SEED picks other seeds, TAVIK_SOAK_MINUTES longer runs.
"""

import json
import os
import random
import sys
import unittest

import simlib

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
                problems, seconds, counts, _ = soak.run(simlib.sim_path(), seed,
                                                        int(MINUTES * 60 * soak.FPS),
                                                        os.environ.get("TAVIK_ASSETS", ""),
                                                        modes=modes)
                self.assertEqual(problems, [], "soak seed %d" % seed)
                self.assertGreater(seconds, MINUTES * 60 * 0.9)
                self.assertTrue(counts)


def counted_rounds(rounds, seed=3, round_seconds=30, assets=""):
    """Plays `rounds` rounds of random input restarted by the key "0"; returns (object counts
    at the end of each round, peak RSS in KB)."""
    rng = random.Random(seed)
    frames = int(round_seconds * soak.FPS)
    script, _ = soak.make_script(rng, rounds * frames, frames, "standard", soak.MODES[:2],
                                 round_frames=frames)
    code, out, err, peak = soak.run_sim(
        simlib.sim_path(), ["--scene", "round", "--frames", str(rounds * frames), "--seed",
                            str(seed)], script, assets)
    if code != 0:
        raise simlib.SimError("tavik-sim exited with %d:\n%s" % (code, err[-3000:]))
    return [len(json.loads(line)["objects"]) for line in out.splitlines()], peak


class Restarts(unittest.TestCase):
    # A restart after the hero's death must clear his inactive object and the hidden overlay too.
    def test_live_objects_stay_bounded_over_ten_rounds(self):
        counts, _ = counted_rounds(10, assets=os.environ.get("TAVIK_ASSETS", ""))
        self.assertEqual(len(counts), 10)
        # Each count is taken just before a restart; rounds differ in their crates and robots,
        # but ten rounds may not pile up what one leaves.
        self.assertLessEqual(max(counts), counts[0] + 40, counts)

    def test_memory_after_ten_rounds_within_a_megabyte_of_one(self):
        if soak.sanitized(simlib.sim_path()):
            self.skipTest("the sanitizers' quarantine makes resident memory meaningless")
        assets = os.environ.get("TAVIK_ASSETS", "")
        _, one = counted_rounds(1, assets=assets)
        _, ten = counted_rounds(10, assets=assets)
        self.assertLessEqual(ten - one, 1024, "peak RSS %d KB after one round, %d KB after ten"
                             % (one, ten))


if __name__ == "__main__":
    unittest.main()
