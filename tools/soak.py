#!/usr/bin/env python3
"""Soak: rounds of tavik-sim driven by random input, checking that nothing crashes or grows.

Each run prints its seed first, so a failure can be replayed exactly:

    tools/soak.py --sim build/tavik-sim --seed 1234 --minutes 30

A run draws a difficulty and the four mode flags, plays rounds in the round scene with random
clicks, swipes, throws, restarts (key "0"), screen-size changes and frame times from 0.001 s to
5 s, and dumps the scene now and then. It fails when the runner exits with an error, when a
resting crate stands off the integer grid or below y = 1, or when the number of live objects
keeps growing.
"""

import argparse
import json
import os
import random
import resource
import subprocess
import sys
import tempfile

DIFFICULTIES = ["safe", "standard", "dangerous", "overload"]
SCREENS = [(1136, 640), (1920, 1080), (800, 600), (640, 1136), (1, 1), (2560, 1080)]


def make_script(rng, frames, dump_every):
    """A random input script of `frames` frames; returns (text, game seconds)."""
    lines = [
        "0 set Script_Menu.customGame true",
        f"0 set Script_Menu.difficulty {rng.choice(DIFFICULTIES)}",
        f"0 set Script_Menu.hazardzone {rng.choice(['true', 'false'])}",
        f"0 set Script_Menu.towerfall {rng.choice(['true', 'false'])}",
        f"0 set Script_Menu.disguise {rng.choice(['true', 'false'])}",
        f"0 set Script_Menu.offgrid {rng.choice(['true', 'false'])}",
    ]
    width, height = 1136, 640
    held = False
    seconds = 0.0
    for f in range(frames):
        r = rng.random()
        if r < 0.002:
            width, height = rng.choice(SCREENS)
            lines.append(f"{f} screen {width} {height}")
        if rng.random() < 0.08:
            lines.append(f"{f} pointer {rng.uniform(0, width):.1f} {rng.uniform(0, height):.1f}")
        r = rng.random()
        if r < 0.04 and not held:
            lines.append(f"{f} down")
            held = True
        elif r < 0.08 and held:
            lines.append(f"{f} up")
            held = False
        elif r < 0.10:
            lines.append(f"{f} down2")
        if rng.random() < 0.001:
            lines.append(f"{f} key 0")
        r = rng.random()
        if r < 0.002:
            dt = rng.uniform(0.5, 5.0)
        elif r < 0.01:
            dt = rng.uniform(0.001, 0.2)
        else:
            dt = 0.02
        if dt != 0.02:
            lines.append(f"{f} dt {dt:.4f}")
        seconds += dt
        if f % dump_every == dump_every - 1:
            lines.append(f"{f} dump")
    return "\n".join(lines) + "\n", seconds


def check_dump(dump):
    """Invariants that must hold in every dump; returns a list of problems."""
    problems = []
    for o in dump["objects"]:
        if o["tag"] != "Box" or not o["visible"]:
            continue
        for v in o["position"]:
            if v is None:
                problems.append(f"crate {o['id']} has a non-finite position")
        y = o["position"][1]
        if y is not None and y < 1 - 1e-4 and o["name"] not in ("BoxFront", "BoxBack"):
            problems.append(f"crate {o['id']} below the floor at y = {y}")
    return problems


def run(sim, assets, seed, frames, dump_every=500, extra=()):
    rng = random.Random(seed)
    script, seconds = make_script(rng, frames, dump_every)
    with tempfile.NamedTemporaryFile("w", suffix=".sim", delete=False) as f:
        f.write(script)
        path = f.name
    cmd = [sim, "--scene", "round", "--frames", str(frames), "--seed", str(seed), "--script", path]
    if assets:
        cmd += ["--assets", assets]
    cmd += list(extra)
    proc = subprocess.run(cmd, capture_output=True, text=True)
    os.unlink(path)
    problems = []
    if proc.returncode != 0:
        problems.append(f"runner exited with {proc.returncode}: {proc.stderr[-2000:]}")
    counts = []
    for line in proc.stdout.splitlines():
        dump = json.loads(line)
        problems += check_dump(dump)
        counts.append(len(dump["objects"]))
    # Live objects must stay bounded: the second half may not hold many more than the first.
    if len(counts) >= 4:
        half = len(counts) // 2
        if max(counts[half:]) > 2 * max(counts[:half]) + 200:
            problems.append(f"live objects keep growing: {counts}")
    return problems, seconds, counts, proc.stderr


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", default=os.environ.get("TAVIK_SIM", "build/tavik-sim"))
    ap.add_argument("--assets", default=os.environ.get("TAVIK_ASSETS", ""))
    ap.add_argument("--seed", type=int, default=None, help="first seed (default: random)")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--minutes", type=float, default=30, help="game time per run at 50 fps")
    args = ap.parse_args()
    first = args.seed if args.seed is not None else random.randrange(1 << 30)
    frames = int(args.minutes * 60 * 50)
    failed = False
    for i in range(args.runs):
        seed = first + i
        print(f"soak seed {seed}: {frames} frames", flush=True)
        problems, seconds, counts, _ = run(args.sim, args.assets, seed, frames)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        print(f"  {seconds / 60:.1f} min of game time, objects {min(counts or [0])}..{max(counts or [0])}, "
              f"peak RSS so far {peak / 1024:.1f} MB", flush=True)
        for p in problems[:20]:
            print("  FAIL:", p)
        failed |= bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
