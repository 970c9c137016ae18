#!/usr/bin/env python3
"""Hero check: random-input rounds (the soak's scripts) dumped after every frame, checking that
the hero never ends a step inside the floor or a crate and never dies with health left except
by falling off the floor's ends (that is, without ever going down through the floor's top).

    tools/hero_check.py --sim build/tavik-sim --seed 1 --runs 8 --minutes 4 --jobs 4

Each run is one seed of tools/soak.py's script maker (a difficulty by the seed, the mode flags
drawn from it, random clicks, swipes, throws, restarts, screen sizes and frame times). A step
counts as "inside" when the hero's collider overlaps the floor's, or a crate's, by more than
TOLERANCE units on both axes. Allowed: the crates he has held since he last landed
and the crates sharing their width (he climbs in front of them, and leaves them in front of them), the floor while he climbs up in front of one of its ends (and leaves it again), and for any crate
its own fall of that step, or his own move in it (the next contact step catches or crushes him).

Deaths are checked too. A death by a crate (the step that leaves a blood mark) is fair only when
a crate that overlaps him at his death lay over his head (its bottom at or above his head, their
widths overlapping) in one of the few dumps before, while it could not yet reach him: it came
down onto him from above. No death of any kind may find him inside the floor. The deaths are
counted by cause: crushed, blast (a blast touching him), shot (anything else that took his
health) and off the ends.
Prints the figures of each run and every fault found, and exits 1 on a fault.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the script maker and runner settings are shared)

TOLERANCE = 0.01


def box(o):
    x, y, w, h = o["collider"]
    return x, y, x + w, y + h


def depth(a, b):
    return min(min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1]))


class Checker:
    def __init__(self):
        self.steps = 0          # dumps with the hero in play
        self.airborne = 0       # of which airborne
        self.deaths = {"crushed": 0, "blast": 0, "shot": 0, "off the ends": 0}
        self.history = []       # the last few dumps' (hero box, crate boxes by id), oldest first
        self.landings = 0
        self.faults = []
        self.prev = None        # (hero id, active, health, box, x, marker parent, crate ys)
        self.worst = 0.0        # deepest overlap seen within the tolerance rules
        self.climbed = set()    # ids of the crates he held since he last landed
        self.floor_end = False  # holding the floor since he caught one of its ends
        self.through = False    # this hero went down through the floor's top
        self.floor_depth = 0.0  # his overlap with the floor in the previous airborne step
        self.blood = 0          # blood marks seen in the previous dump

    def health_death(self, dump, objs, hero, ground, crates):
        """A death by health: which cause, and whether a crate that killed him came from above
        and he was not inside the floor."""
        hb = box(hero)
        if depth(hb, box(ground)) > TOLERANCE:
            self.fault(dump, f"died inside the floor, box {hb}")
        blood = [o for o in objs if o["name"] == "Blood"]
        blasts = [o for o in objs if o["tag"] == "Explosion" and "collider" in o]
        crushed = len(blood) > self.blood
        self.blood = len(blood)
        if not crushed:
            burnt = any(depth(hb, box(b)) > -0.05 for b in blasts)
            self.deaths["blast" if burnt else "shot"] += 1
            return
        self.deaths["crushed"] += 1
        now = {c["id"]: box(c) for c in crates}

        def from_above(cid):
            # Over his head, widths overlapping, in a dump before the one he died in; or made
            # since by the dropper, high above, and come down on him within one long frame.
            earlier = self.history[:-1] or self.history
            if all(cid not in was_crates for _, _, was_crates in earlier):
                return True
            for _, was_hero, was_crates in earlier:
                cb = was_crates.get(cid)
                if cb and cb[1] >= was_hero[3] - TOLERANCE and \
                        min(cb[2], was_hero[2]) - max(cb[0], was_hero[0]) > 0:
                    return True
            return False

        killers = [cid for cid, cb in now.items() if depth(hb, cb) > 0]
        if not any(from_above(cid) for cid in killers):
            self.fault(dump, f"crushed by a crate that did not come down on him from above "
                             f"(overlapping: {killers}), box {hb}")

    def fault(self, dump, text):
        if len(self.faults) < 50:
            self.faults.append(f"frame {dump['frame']}: {text}")

    def check(self, dump):
        objs = dump["objects"]
        if not any(o["name"] == "Blood" for o in objs):
            self.blood = 0
        by_id = {o["id"]: o for o in objs}
        hero = next((o for o in objs if o["name"] == "Player" and o["tag"] == "Player"), None)
        ground = next((o for o in objs if o["name"] == "Ground" and "collider" in o), None)
        marker = next((o for o in objs if o["name"] == "Player_contact" and o["visible"]), None)
        crates = [o for o in objs if o["tag"] == "Box" and o["visible"] and "collider" in o]
        ys = {o["id"]: o["position"][1] for o in crates}
        prev = self.prev
        if hero is None or ground is None:
            self.prev = None
            return
        active = hero["active"]
        if prev and prev[0] == hero["id"] and prev[1] and not active:
            # He died in this step: with health left only by falling past the floor's ends.
            if hero["localScale"][2] > 0:
                if self.through:
                    self.fault(dump, f"died with health {hero['localScale'][2]} after going "
                                     f"down through the floor")
                else:
                    self.deaths["off the ends"] += 1
            else:
                self.health_death(dump, objs, hero, ground, crates)
        if not active or "collider" not in hero or hero["localScale"][2] <= 0:
            self.prev = (hero["id"], active, 0, None, 0, None, ys)
            self.history = []
            return
        if self.history and self.history[-1][0] != hero["id"]:
            self.history = []
        self.history = (self.history + [(hero["id"], box(hero),
                                         {c["id"]: box(c) for c in crates})])[-4:]
        self.steps += 1
        hb = box(hero)
        fb = box(ground)
        parent = marker["parent"] if marker else None
        if parent is None:
            self.airborne += 1
        elif prev and prev[0] == hero["id"] and prev[5] is None:
            self.landings += 1
        support = by_id.get(parent)
        if parent is not None and prev and prev[5] is None:
            # A new landing: of the crates held before, only those he is still in front of count.
            self.climbed = {i for i in self.climbed
                            if i in by_id and "collider" in by_id[i]
                            and depth(hb, box(by_id[i])) > 0}
            self.floor_end = False
        if support and support["tag"] == "Box":
            self.climbed.add(support["id"])
        d = depth(hb, fb)
        if parent is not None and hb[1] < fb[3] and (hb[0] < fb[0] or hb[2] > fb[2]):
            # Caught the floor or a crate beside the floor's end, below its top: he climbs up in
            # front of the end.
            self.floor_end = True
        climbing_the_end = parent is not None and self.floor_end
        if prev and prev[0] == hero["id"] and prev[3]:
            # Down past the floor's top while over the floor: through it, not off its ends.
            was, top = prev[3], fb[3]
            if was[1] >= top - TOLERANCE and hb[1] < top - TOLERANCE:
                # Where his box was when its bottom passed the top's level (frames are straight).
                t = (was[1] - top) / (was[1] - hb[1])
                x0 = was[0] + t * (hb[0] - was[0])
                x1 = was[2] + t * (hb[2] - was[2])
                over = min(x1, fb[2]) - max(x0, fb[0]) > TOLERANCE
            else:
                over = False
            if over and not climbing_the_end:
                self.through = True
                self.fault(dump, f"went down through the floor's top, box {was} -> {hb}")
        elif not prev or prev[0] != hero["id"]:
            self.through = False
        # Jumping off the floor's end he climbed: leaving it, in front of it, is no sinking.
        took_off = prev is not None and prev[5] is not None
        leaving_the_end = (parent is None and self.floor_end
                           and (took_off or d <= self.floor_depth + TOLERANCE))
        self.floor_depth = d if parent is None else 0.0
        if d > TOLERANCE and not climbing_the_end and not leaving_the_end:
            self.fault(dump, f"inside the floor by {d:.3f} ({'airborne' if parent is None else 'holding ' + str(support and support['name'])}), box {hb}")
        for c in crates:
            if c["id"] == parent:
                continue
            d = depth(hb, box(c))
            if d <= TOLERANCE:
                continue
            cb = box(c)
            # Its tower: it shares lane width with a crate he held (off the grid, towers lean).
            held = [box(by_id[i]) for i in self.climbed if i in by_id and "collider" in by_id[i]]
            climbed = any(min(cb[2], h[2]) - max(cb[0], h[0]) > TOLERANCE for h in held)
            if parent is not None and climbed:
                continue  # a tower he climbs or climbed: he climbs in front of it
            if climbed:
                continue  # leaving a tower he climbed, in front of it
            fell = 0.0
            if prev and prev[6] is not None and c["id"] in prev[6]:
                fell = max(0.0, prev[6][c["id"]] - c["position"][1])
            elif prev and prev[6] is not None:
                fell = float("inf")  # dropped and come down on him within this one step
            # Or he came down into it riding his crate: the next contact step changes him over.
            rode = abs(hb[1] - prev[3][1]) if prev and prev[0] == hero["id"] and prev[3] else 0.0
            if d > fell + rode + TOLERANCE:  # the two close in on each other
                self.fault(dump, f"inside crate {c['name']} ({c['id']}) by {d:.3f} "
                                 f"({'airborne' if parent is None else 'holding'}), box {hb}")
            else:
                self.worst = max(self.worst, d)
        self.prev = (hero["id"], active, hero["localScale"][2], hb, hero["position"][0], parent,
                     ys)


def run(sim, seed, frames, assets=""):
    rng = random.Random(seed)
    difficulty = soak.DIFFICULTIES[seed % len(soak.DIFFICULTIES)]
    modes = [m for m in soak.MODES if rng.random() < 0.5]
    script, seconds = soak.make_script(rng, frames, 1, difficulty, modes)
    fd, path = tempfile.mkstemp(prefix="tavik-hero-", suffix=".sim", text=True)
    with os.fdopen(fd, "w") as f:
        f.write(script)
    cmd = [sim, "--scene", "round", "--frames", str(frames), "--seed", str(seed), "--script", path]
    if assets:
        cmd += ["--assets", assets]
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "dummy")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    checker = Checker()
    try:
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                text=True)
        for line in proc.stdout:
            checker.check(json.loads(line))
        err = proc.stderr.read()
        code = proc.wait()
    finally:
        os.unlink(path)
    if code != 0:
        checker.faults.append(f"runner exited with {code}: {err[-2000:]}")
    return seed, difficulty, modes, seconds, checker


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", default=os.environ.get("TAVIK_SIM", "build/tavik-sim"))
    ap.add_argument("--assets", default=os.environ.get("TAVIK_ASSETS", ""))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--runs", type=int, default=8)
    ap.add_argument("--minutes", type=float, default=4, help="frames of 0.02 s per run")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    frames = int(args.minutes * 60 * soak.FPS)
    seeds = [args.seed + i for i in range(args.runs)]
    total = 0.0
    failed = False
    deaths = {}
    with ThreadPoolExecutor(args.jobs) as pool:
        for seed, difficulty, modes, seconds, c in pool.map(
                lambda s: run(args.sim, s, frames, args.assets), seeds):
            total += seconds
            for k, v in c.deaths.items():
                deaths[k] = deaths.get(k, 0) + v
            print(f"seed {seed} ({difficulty}, modes {'+'.join(modes) or 'none'}): "
                  f"{seconds / 60:.1f} min of game time, {c.steps} steps in play, "
                  f"{c.airborne} airborne, {c.landings} landings, deaths: crushed "
                  f"{c.deaths['crushed']}, blast {c.deaths['blast']}, shot {c.deaths['shot']}, "
                  f"off the ends {c.deaths['off the ends']}, deepest "
                  f"allowed overlap {c.worst:.3f}, faults {len(c.faults)}", flush=True)
            for f in c.faults[:20]:
                print("  FAIL:", f)
            failed |= bool(c.faults)
    print(f"total {total / 60:.1f} min of game time; deaths: "
          + ", ".join(f"{k} {v}" for k, v in deaths.items()))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
