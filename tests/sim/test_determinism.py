"""Determinism: the same seed and script give byte-identical dumps, run after run, and the
recorded scripts in replays/ still give the dumps they gave when their hashes were recorded.

Each replays/NAME.sim starts with a line "# args: ..." holding its runner arguments; the SHA-256
of its whole dump output is in replays/SHA256SUMS. When a change of behaviour is intended,
re-record the hashes (with the normal build) and commit them with the change:

    TAVIK_BUILD=build python3 tests/sim/test_determinism.py --record
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import argparse
import hashlib
import os
import sys
import unittest

import simlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPLAYS = os.path.join(HERE, "replays")
SUMS = os.path.join(REPLAYS, "SHA256SUMS")
RECORD_HINT = ("if this change of behaviour is intended, re-record: "
               "TAVIK_BUILD=<build dir> python3 tests/sim/test_determinism.py --record")


def replays():
    return sorted(f for f in os.listdir(REPLAYS) if f.endswith(".sim"))


def replay_args(path):
    with open(path) as f:
        first = f.readline()
    if not first.startswith("# args:"):
        raise ValueError("%s: the first line must be '# args: ...'" % path)
    return first[len("# args:"):].split()


def run_replay(name):
    """The runner's whole standard output for a recorded script, as bytes."""
    path = os.path.join(REPLAYS, name)
    with open(path) as f:
        text = f.read()
    return run_text(text, replay_args(path))


def run_text(text, args, seed=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--frames", type=int, required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--scene", default="logo")
    ap.add_argument("--dt", type=float, default=0.02)
    ap.add_argument("--screen", default="1136x640")
    a = ap.parse_args(args)
    screen = tuple(int(v) for v in a.screen.split("x"))
    code, out, err = simlib.run_status(text, a.frames, dt=a.dt, seed=a.seed if seed is None
                                       else seed, screen=screen, scene=a.scene)
    if code != 0:
        raise simlib.SimError("tavik-sim exited with %d:\n%s" % (code, err))
    return out.encode()


def recorded():
    sums = {}
    if os.path.exists(SUMS):
        with open(SUMS) as f:
            for line in f:
                if line.strip():
                    digest, name = line.split(None, 1)
                    sums[name.strip()] = digest
    return sums


class Replays(unittest.TestCase):
    def test_every_replay_is_recorded(self):
        self.assertEqual(sorted(recorded()), replays(), RECORD_HINT)

    def test_recorded_dumps_unchanged(self):
        sums = recorded()
        for name in replays():
            with self.subTest(replay=name):
                out = run_replay(name)
                self.assertTrue(out, "no dump at all")
                digest = hashlib.sha256(out).hexdigest()
                self.assertEqual(digest, sums.get(name),
                                 "the dumps of %s changed; %s" % (name, RECORD_HINT))

    def test_same_seed_same_bytes_other_seed_other_round(self):
        name = "round_play.sim"
        first, second = run_replay(name), run_replay(name)
        self.assertEqual(first, second)
        path = os.path.join(REPLAYS, name)
        with open(path) as f:
            other = run_text(f.read(), replay_args(path), seed=999)
        self.assertNotEqual(other, first)


def record():
    with open(SUMS, "w") as f:
        for name in replays():
            f.write("%s  %s\n" % (hashlib.sha256(run_replay(name)).hexdigest(), name))
    print("recorded %d replays into %s" % (len(replays()), SUMS))


if __name__ == "__main__":
    if "--record" in sys.argv:
        record()
    else:
        unittest.main()
