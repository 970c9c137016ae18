#!/usr/bin/env python3
"""Soak: rounds of tavik-sim driven by random input, checking that nothing crashes or grows.

Every run prints its seed first; the same seed gives the same script and the same game, so a
failure is replayed exactly with that one seed:

    tools/soak.py --sim build-asan/tavik-sim --seed 1234 --runs 1 --minutes 30

One run per seed: a difficulty (the seeds cycle through all four) and the four mode flags (drawn
from the seed), then rounds in the round scene with random clicks, swipes, throws, restarts (key
"0"), screen-size changes (down to 1 x 1) and frame times from 0.001 s to 5 s (and now and then
0), dumping the scene every few hundred frames. A run fails when the runner exits with an error
(a crash, a sanitizer report, a failed check), when a dumped transform holds a NaN or infinity,
or when the number of live objects keeps growing. With --memory it also plays one round and ten
rounds of the same length and fails when the peak memory of the ten is more than 1 MB above that
of the one.

Nightly size: `tools/soak.py --sim build-asan/tavik-sim --runs 8 --minutes 30` (every difficulty
twice, 30 minutes of game time each) and `--memory` with the normal build.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

DIFFICULTIES = ["safe", "standard", "dangerous", "overload"]
MODES = ["hazardzone", "towerfall", "disguise", "offgrid"]
SCREENS = [(1136, 640), (1920, 1080), (800, 600), (640, 1136), (1, 1), (1, 640), (2560, 1080)]
FPS = 50  # the game's own frame rate: "minutes of game time" count 0.02 s frames
TRANSFORM_KEYS = ("position", "localPosition", "localScale", "euler")


def settings_lines(difficulty, modes):
    lines = ["0 set Script_Menu.customGame true", f"0 set Script_Menu.difficulty {difficulty}"]
    for m in MODES:
        lines.append(f"0 set Script_Menu.{m} {'true' if m in modes else 'false'}")
    return lines


def make_script(rng, frames, dump_every, difficulty, modes, round_frames=None):
    """A random input script of `frames` frames; returns (text, game seconds).

    With `round_frames`, the key "0" restarts the round every that many frames and the random
    restarts are left out, so the script plays a known number of rounds."""
    lines = settings_lines(difficulty, modes)
    width, height = 1136, 640
    held = False
    seconds = 0.0
    for f in range(frames):
        if round_frames is None and rng.random() < 0.002:
            width, height = rng.choice(SCREENS)
            lines.append(f"{f} screen {width} {height}")
        if rng.random() < 0.08:
            # Counted rounds keep the pointer above the death screen's buttons, so that no
            # press leaves the round for the menu (and perhaps quits).
            low = 0.0 if round_frames is None else 0.45 * height
            lines.append(f"{f} pointer {rng.uniform(0, width):.1f} "
                         f"{rng.uniform(low, height):.1f}")
        r = rng.random()
        if r < 0.04 and not held:
            lines.append(f"{f} down")
            held = True
        elif r < 0.08 and held:  # a release after pointer moves is a swipe
            lines.append(f"{f} up")
            held = False
        elif r < 0.10:
            lines.append(f"{f} down2")
        if round_frames is None:
            if rng.random() < 0.001:
                lines.append(f"{f} key 0")
        elif f % round_frames == round_frames - 1:
            lines.append(f"{f} key 0")
        dt = 0.02
        if round_frames is None:
            r = rng.random()
            if r < 0.002:
                dt = rng.uniform(0.5, 5.0)
            elif r < 0.01:
                dt = rng.uniform(0.001, 0.2)
            elif r < 0.0105:
                dt = 0.0
        if dt != 0.02:
            lines.append(f"{f} dt {dt:.4f}")
            dt = float(f"{dt:.4f}")
        seconds += dt
        if f % dump_every == dump_every - 1:
            lines.append(f"{f} dump")
    return "\n".join(lines) + "\n", seconds


def check_dump(dump):
    """Invariants that must hold in every dump; returns a list of problems."""
    problems = []
    for o in dump["objects"]:
        for key in TRANSFORM_KEYS:
            if any(v is None for v in o[key]):
                problems.append(f"frame {dump['frame']}: {o['name']} ({o['id']}) has a "
                                f"non-finite {key} {o[key]}")
    cam = dump["camera"]
    if any(v is None for v in cam["position"]) or cam["halfHeight"] is None:
        problems.append(f"frame {dump['frame']}: non-finite camera {cam}")
    return problems


def run_sim(sim, args, script, assets=""):
    """Runs tavik-sim on a script text; returns (status, stdout, stderr, peak RSS in KB)."""
    fd, path = tempfile.mkstemp(prefix="tavik-soak-", suffix=".sim", text=True)
    with os.fdopen(fd, "w") as f:
        f.write(script)
    cmd = [sim] + list(args) + ["--script", path]
    if assets:
        cmd += ["--assets", assets]
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "dummy")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    # The rounds' best scores and settings go to a folder of their own, not the user's.
    home = tempfile.TemporaryDirectory(prefix="tavik-soak-home-")
    env.update(XDG_DATA_HOME=os.path.join(home.name, "data"),
               XDG_CONFIG_HOME=os.path.join(home.name, "config"))
    try:
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            proc = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
            # wait4 gives this one child's own peak resident size, not the maximum of all.
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            err.seek(0)
            return (proc.returncode, out.read().decode(), err.read().decode(errors="replace"),
                    usage.ru_maxrss)
    finally:
        os.unlink(path)
        home.cleanup()


def run(sim, seed, frames, assets="", dump_every=500, difficulty=None, modes=None):
    """One soak run; returns (problems, game seconds, object counts, peak RSS in KB)."""
    rng = random.Random(seed)
    if difficulty is None:
        difficulty = DIFFICULTIES[seed % len(DIFFICULTIES)]
    if modes is None:
        modes = [m for m in MODES if rng.random() < 0.5]
    script, seconds = make_script(rng, frames, dump_every, difficulty, modes)
    code, out, err, peak = run_sim(
        sim, ["--scene", "round", "--frames", str(frames), "--seed", str(seed)], script, assets)
    problems = []
    if code != 0:
        problems.append(f"runner exited with {code}: {err[-3000:]}")
    counts = []
    for line in out.splitlines():
        dump = json.loads(line)
        problems += check_dump(dump)
        counts.append(len(dump["objects"]))
    # Live objects must stay bounded: the second half may not hold many more than the first.
    if len(counts) >= 4:
        half = len(counts) // 2
        if max(counts[half:]) > 2 * max(counts[:half]) + 200:
            problems.append(f"live objects keep growing: {counts}")
    if counts and max(counts) > 5000:
        problems.append(f"too many live objects: {max(counts)}")
    return problems, seconds, counts, peak


def sanitized(sim):
    """True when the runner is built with AddressSanitizer (its memory figures mean little)."""
    try:
        libs = subprocess.run(["ldd", sim], capture_output=True, text=True).stdout
    except OSError:
        return False
    return "libasan" in libs


def memory_growth(sim, seed, round_seconds=60, assets=""):
    """Peak RSS (KB) of one round and of ten rounds of `round_seconds` each, same seed."""
    round_frames = int(round_seconds * FPS)
    peaks = []
    for rounds in (1, 10):
        rng = random.Random(seed)
        script, _ = make_script(rng, rounds * round_frames, 10 ** 9, "standard", MODES[:2],
                                round_frames=round_frames)
        code, _, err, peak = run_sim(
            sim, ["--scene", "round", "--frames", str(rounds * round_frames), "--seed",
                  str(seed)], script, assets)
        if code != 0:
            raise RuntimeError(f"runner exited with {code}: {err[-3000:]}")
        peaks.append(peak)
    return peaks[0], peaks[1]


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", default=os.environ.get("TAVIK_SIM", "build/tavik-sim"))
    ap.add_argument("--assets", default=os.environ.get("TAVIK_ASSETS", ""))
    ap.add_argument("--seed", type=int, default=None, help="first seed (default: random)")
    ap.add_argument("--runs", type=int, default=4, help="runs, seeds counting up from --seed")
    ap.add_argument("--minutes", type=float, default=30, help="game time per run")
    ap.add_argument("--memory", action="store_true",
                    help="also compare the peak memory of one round and of ten")
    args = ap.parse_args()
    first = args.seed if args.seed is not None else random.randrange(1 << 30)
    frames = int(args.minutes * 60 * FPS)
    failed = False
    for i in range(args.runs):
        seed = first + i
        print(f"soak seed {seed}: {frames} frames, "
              f"{DIFFICULTIES[seed % len(DIFFICULTIES)]}", flush=True)
        problems, seconds, counts, peak = run(args.sim, seed, frames, args.assets)
        print(f"  {seconds / 60:.1f} min of game time, objects {min(counts or [0])}.."
              f"{max(counts or [0])}, peak RSS {peak / 1024:.1f} MB", flush=True)
        for p in problems[:20]:
            print("  FAIL:", p)
        failed |= bool(problems)
    if args.memory:
        one, ten = memory_growth(args.sim, first, assets=args.assets)
        grew = (ten - one) / 1024
        print(f"memory seed {first}: peak RSS {one / 1024:.1f} MB after one round, "
              f"{ten / 1024:.1f} MB after ten ({grew:+.2f} MB)", flush=True)
        if sanitized(args.sim):
            print("  (sanitizer build: memory figures include the sanitizer's quarantine)")
        elif grew > 1.0:
            print("  FAIL: memory grows by more than 1 MB over ten rounds")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
