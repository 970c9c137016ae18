#!/usr/bin/env python3
"""Soak: rounds of tavik-sim driven by random input, checking that nothing crashes or grows.

Every run prints its seed first; the same seed gives the same script and the same game, so a
failure is replayed exactly with that one seed:

    tools/soak.py --sim build-asan/tavik-sim --seed 1234 --runs 1 --minutes 30

One run per seed: a difficulty (the seeds cycle through all four) and the four mode flags (drawn
from the seed, or all sixteen combinations with --all-modes), then rounds in the round scene with
random clicks, swipes, throws, restarts (key "0"), screen-size changes (from 1 x 1 to
3840 x 2160) and frame times from 0.001 s to 5 s (and now and then 0), drawing every few frames
and dumping the scene every few hundred. Clicks never land on the death screen's way back to the
menu, the one button that leaves the round (and from the menu random clicks could quit).

A run fails when the runner exits with an error (a crash, a sanitizer report, a failed check) or
does not end within its time limit; when it stops before its last frame (a quit the script did
not ask for); when a dumped transform holds a NaN or infinity; or when the live objects or the
runner's resident memory, sampled over the whole run, keep growing. It reports the frames and the
game time actually played. With --memory it also plays one round and ten rounds of the same length
and fails when the peak memory of the ten is more than 1 MB above that of the one.

Nightly size: `tools/soak.py --sim build-asan/tavik-sim --minutes 30 --all-modes` (every difficulty
with every mode combination, 30 minutes of game time each: 64 runs) and `--memory` with the normal
build.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import argparse
import itertools
import json
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

DIFFICULTIES = ["safe", "standard", "dangerous", "overload"]
MODES = ["hazardzone", "towerfall", "disguise", "offgrid"]
SCREENS = [(1136, 640), (1920, 1080), (800, 600), (640, 1136), (1, 1), (1, 640), (2560, 1080),
           (3840, 2160), (2160, 3840), (1280, 720), (3840, 1), (333, 777)]
FPS = 50  # the game's own frame rate: "minutes of game time" count frames of STEP
STEP = 0.02  # seconds of game time in one frame at FPS, the runner's default frame
TRANSFORM_KEYS = ("position", "localPosition", "localScale", "euler")
DRAW_EVERY = 10  # frames between drawn frames
RSS_EVERY = 0.25  # seconds between samples of the runner's resident memory


def settings_lines(difficulty, modes):
    lines = ["0 set Script_Menu.customGame true", f"0 set Script_Menu.difficulty {difficulty}"]
    for m in MODES:
        lines.append(f"0 set Script_Menu.{m} {'true' if m in modes else 'false'}")
    return lines


def leaving_button(width, height, margin=0.3):
    """The death screen's "to the menu" button on a screen of that size, in pixels from the lower
    left (x0, y0, x1, y1), grown by `margin` design units on each side. The death screen's
    design area (11.36 x 6.4 units) fits the screen, centred; the button's centre lies 1.7 units
    left of the middle and 1.8 below it, 3 x 0.8 units large."""
    unit = min(height / 6.4, width / 11.36)  # pixels per design unit
    cx, cy = width / 2 - 1.7 * unit, height / 2 - 1.8 * unit
    hw, hh = (1.5 + margin) * unit, (0.4 + margin) * unit
    return cx - hw, cy - hh, cx + hw, cy + hh


def safe_pointer(rng, width, height, low=0.0):
    """A random pointer position on the screen that is not on the button that leaves."""
    x0, y0, x1, y1 = leaving_button(width, height)
    while True:
        x, y = rng.uniform(0, width), rng.uniform(low * height, height)
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return x, y


def make_script(rng, frames, dump_every, difficulty, modes, round_frames=None,
                draw_every=DRAW_EVERY):
    """A random input script of `frames` frames; returns (text, game seconds).

    With `round_frames`, the key "0" restarts the round every that many frames and the random
    restarts and screen changes are left out, so the script plays a known number of rounds.
    The last frame is always dumped, so that a run shows how far it got."""
    lines = settings_lines(difficulty, modes)
    width, height = 1136, 640
    held = False
    seconds = 0.0
    for f in range(frames):
        resized = round_frames is None and rng.random() < 0.002
        if resized:
            width, height = rng.choice(SCREENS)
            lines.append(f"{f} screen {width} {height}")
        # The pointer moves with each new screen too: where it was may be the button now.
        if resized or rng.random() < 0.08:
            # Counted rounds also keep the pointer above the death screen's buttons, so that
            # the rounds they count are not restarted by PLAY AGAIN.
            x, y = safe_pointer(rng, width, height, 0.0 if round_frames is None else 0.45)
            lines.append(f"{f} pointer {x:.1f} {y:.1f}")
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
        dt = STEP
        if round_frames is None:
            r = rng.random()
            if r < 0.002:
                dt = rng.uniform(0.5, 5.0)
            elif r < 0.01:
                dt = rng.uniform(0.001, 0.2)
            elif r < 0.0105:
                dt = 0.0
        if dt != STEP:
            lines.append(f"{f} dt {dt:.4f}")
            dt = float(f"{dt:.4f}")
        seconds += dt
        if draw_every and f % draw_every == draw_every - 1:
            lines.append(f"{f} draw")
        if f % dump_every == dump_every - 1 or f == frames - 1:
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


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_sim(sim, args, script, assets="", timeout=None):
    """Runs tavik-sim on a script text; returns (status, stdout, stderr, peak RSS in KB, resident
    KB sampled over the run). A run past `timeout` seconds is killed: status None."""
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
            start = time.monotonic()
            samples, killed = [], False
            while True:
                # wait4 gives this one child's own peak resident size, not the maximum of all.
                pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
                if pid:
                    break
                kb = resident_kb(proc.pid)
                if kb:
                    samples.append(kb)
                if timeout and time.monotonic() - start > timeout and not killed:
                    proc.kill()
                    killed = True
                time.sleep(RSS_EVERY)
            proc.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            err.seek(0)
            return (None if killed else proc.returncode, out.read().decode(),
                    err.read().decode(errors="replace"), usage.ru_maxrss, samples)
    finally:
        os.unlink(path)
        home.cleanup()


def growth_problems(what, series, slack, unit="", measure=max, least=8):
    """A series that keeps growing: its last quarter above its second quarter (the first is
    warm-up) by more than `slack`, each quarter taken by `measure`. A series of fewer than
    `least` samples is too short to tell. Returns a list of problems."""
    if len(series) < max(least, 8):
        return []
    q = len(series) // 4
    early, late = measure(series[q:2 * q]), measure(series[3 * q:])
    if late > early + slack:
        return [f"{what} keeps growing: {early}{unit} in the second quarter of the run, "
                f"{late}{unit} in the last ({measure.__name__})"]
    return []


class Result:
    """What one soak run played and found."""

    def __init__(self):
        self.problems = []
        self.frames = 0  # frames actually played
        self.seconds = 0.0  # game time actually played
        self.counts = []  # live objects in each dump
        self.peak_kb = 0
        self.rss = []  # resident KB, sampled over the run
        self.wall = 0.0


def run(sim, seed, frames, assets="", dump_every=500, difficulty=None, modes=None,
        timeout=None, quit_allowed=False):
    """One soak run of `frames` frames; returns a Result."""
    rng = random.Random(seed)
    if difficulty is None:
        difficulty = DIFFICULTIES[seed % len(DIFFICULTIES)]
    if modes is None:
        modes = [m for m in MODES if rng.random() < 0.5]
    script, _ = make_script(rng, frames, dump_every, difficulty, modes)
    result = Result()
    start = time.monotonic()
    code, out, err, result.peak_kb, result.rss = run_sim(
        sim, ["--scene", "round", "--frames", str(frames), "--seed", str(seed)], script, assets,
        timeout)
    result.wall = time.monotonic() - start
    if code is None:
        result.problems.append(f"no end within {timeout:.0f} s: {err[-2000:]}")
    elif code != 0:
        result.problems.append(f"runner exited with {code}: {err[-3000:]}")
    last = None
    for line in out.splitlines():
        dump = json.loads(line)
        result.problems += check_dump(dump)
        result.counts.append(len(dump["objects"]))
        last = dump
    if last is not None:
        result.frames = last["frame"] + 1
        result.seconds = last["time"]
        if last["quit"] and not quit_allowed:
            result.problems.append(f"the game quit at frame {last['frame']} of {frames}")
    if code == 0 and result.frames < frames:
        result.problems.append(f"played {result.frames} of {frames} frames")
    # Live objects and memory must stay bounded over the whole run.
    # Objects by the quarters' medians: one busy round (robots fly on after the hero's death)
    # is no growth, a round that leaves objects behind raises every later count.
    q = len(result.counts) // 4
    second = statistics.median(result.counts[q:2 * q]) if q else 0
    result.problems += growth_problems("the number of live objects", result.counts,
                                       max(30, second / 2), measure=statistics.median)
    if result.counts and max(result.counts) > 5000:
        result.problems.append(f"too many live objects: {max(result.counts)}")
    # The sanitizers' quarantine fills up over a run: only a gross growth counts there.
    # The picture of a larger screen is a larger surface (a 3840 x 2160 frame is 32 MB), so a
    # run whose last quarter plays on a larger screen than its second holds that much more: two
    # frames of the largest screen the script sets are no growth.
    largest = max([1136 * 640] + [int(w) * int(h) for w, h in
                                  re.findall(r"^\d+ screen (\d+) (\d+)$", script, re.M)])
    slack_kb = 256 * 1024 if sanitized(sim) else 16 * 1024 + 2 * largest * 4 // 1024
    # Memory by the quarters' medians too, and only over a dozen samples (3 s) or more: a round
    # that frees what it took swings the resident size by tens of MB within a second, and on a
    # loaded machine one such swing can be the whole last quarter of a short run.
    result.problems += growth_problems("resident memory", result.rss, slack_kb, " KB",
                                       measure=statistics.median, least=12)
    return result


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
        code, _, err, peak, _ = run_sim(
            sim, ["--scene", "round", "--frames", str(rounds * round_frames), "--seed",
                  str(seed)], script, assets)
        if code != 0:
            raise RuntimeError(f"runner exited with {code}: {err[-3000:]}")
        peaks.append(peak)
    return peaks[0], peaks[1]


def plan(first, runs, all_modes, difficulties=DIFFICULTIES):
    """(seed, difficulty, modes) of each run: seeds counting up from `first`, the difficulties in
    turn; with `all_modes`, each of `difficulties` with each of the sixteen mode combinations
    (and `runs` is not used)."""
    if not all_modes:
        return [(first + i, None, None) for i in range(runs)]
    combos = [[m for m, on in zip(MODES, bits) if on]
              for bits in itertools.product((False, True), repeat=len(MODES))]
    return [(first + i, difficulty, modes)
            for i, (difficulty, modes) in enumerate(itertools.product(difficulties, combos))]


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", default=os.environ.get("TAVIK_SIM", "build/tavik-sim"))
    ap.add_argument("--assets", default=os.environ.get("TAVIK_ASSETS", ""))
    ap.add_argument("--seed", type=int, default=None, help="first seed (default: random)")
    ap.add_argument("--runs", type=int, default=4, help="runs, seeds counting up from --seed")
    ap.add_argument("--minutes", type=float, default=30, help="game time per run")
    ap.add_argument("--all-modes", action="store_true",
                    help="one run for each difficulty and each of the sixteen mode combinations")
    ap.add_argument("--difficulty", choices=DIFFICULTIES, action="append",
                    help="with --all-modes: only this difficulty (may be given again)")
    ap.add_argument("--share", default=None, metavar="K/N",
                    help="only every N-th run of the plan, from the K-th (0-based): to spread "
                         "the runs over N processes")
    ap.add_argument("--timeout", type=float, default=None,
                    help="wall seconds a run may take (default: 4 x its game time, at least 120)")
    ap.add_argument("--memory", action="store_true",
                    help="also compare the peak memory of one round and of ten")
    args = ap.parse_args()
    first = args.seed if args.seed is not None else random.randrange(1 << 30)
    runs = plan(first, args.runs, args.all_modes, args.difficulty or DIFFICULTIES)
    if args.share:
        k, n = (int(v) for v in args.share.split("/"))
        runs = runs[k::n]
    frames = int(args.minutes * 60 * FPS)
    timeout = args.timeout or max(120.0, 4 * args.minutes * 60)
    failed = False
    total_frames = total_seconds = 0
    for seed, difficulty, modes in runs:
        shown = DIFFICULTIES[seed % len(DIFFICULTIES)] if difficulty is None else difficulty
        print(f"soak seed {seed}: {frames} frames, {shown}"
              + ("" if modes is None else f", modes {'+'.join(modes) or 'none'}"), flush=True)
        r = run(args.sim, seed, frames, args.assets, difficulty=difficulty, modes=modes,
                timeout=timeout)
        total_frames += r.frames
        total_seconds += r.seconds
        rss = f"{min(r.rss) / 1024:.0f}..{max(r.rss) / 1024:.0f}" if r.rss else "?"
        print(f"  played {r.frames} frames, {r.seconds / 60:.1f} min of game time in "
              f"{r.wall:.0f} s; objects {min(r.counts or [0])}..{max(r.counts or [0])}; "
              f"resident {rss} MB, peak {r.peak_kb / 1024:.1f} MB", flush=True)
        for p in r.problems[:20]:
            print("  FAIL:", p)
        failed |= bool(r.problems)
    print(f"soak: {len(runs)} runs, {total_frames} frames played, "
          f"{total_seconds / 60:.1f} min of game time, {'FAILED' if failed else 'all passed'}",
          flush=True)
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
