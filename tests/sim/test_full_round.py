"""Five minutes of play on "overload" with Hazardzone and every special crate: a scripted bot
jumps and throws; nothing crashes, the crate pass keeps its grid and the scene does not grow."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest

import design
import simlib

W, H = design.SCREEN_W, design.SCREEN_H
FRAMES = 15000  # five minutes at 50 frames a second
EVERY = 300  # a pair of dumps (two consecutive frames) every six seconds
LANES = set(design.LANES)
PLAY_AGAIN = design.DEATH_PLAY_AGAIN_PX


def bot_script(retry):
    """The bot: a jump every second, up and to alternate sides, so he climbs and rarely stands
    where crates land; a throw every fifth of a second, sweeping round the sky where robots fly.
    With `retry` it also presses where the death screen's play-again button stands every 2.5 s
    (while he lives that press is one more jump, down and to the right)."""
    lines = [(0, "set Script_Menu.customGame true"), (0, "set Script_Menu.difficulty overload"),
             (0, "set Script_Menu.hazardzone true")]

    def press(f, x, y, command="down"):
        lines.append((f, "pointer %.1f %.1f" % (x, y)))
        lines.append((f, command))
        if command == "down":
            lines.append((f + 1, "up"))

    for f in range(60, FRAMES - 1):
        if f % 50 == 0:
            a = math.radians((60, 120, 75, 105, 45, 135)[(f // 50) % 6])
            press(f, W / 2 + 250 * math.cos(a), H / 2 + 250 * math.sin(a))
        elif f % 10 == 5:
            a = math.radians(20 + (f * 37) % 140)
            press(f, W / 2 + 200 * math.cos(a), H / 2 + 200 * math.sin(a), "down2")
        elif retry and f % 125 == 7:
            press(f, *PLAY_AGAIN)
    for f in range(EVERY - 1, FRAMES, EVERY):
        lines += [(f - 1, "dump"), (f, "dump")]
    lines.sort(key=lambda line: line[0])
    return "".join("%d %s\n" % line for line in lines)


def live(dump, tag=None):
    return [o for o in dump["objects"] if o["visible"] and (tag is None or o["tag"] == tag)]


class FullRound(unittest.TestCase):
    def check_crates(self, before, now):
        """Crates stay in their lanes and above the floor; one that did not move between two
        consecutive frames rests, and resting crates stand at whole heights."""
        earlier = {o["id"]: o["position"] for o in live(before, "Box")}
        for o in live(now, "Box"):
            x, y, _ = o["position"]
            where = "frame %d: %s at (%r, %r)" % (now["frame"], o["name"], x, y)
            self.assertIn(round(x, 4), LANES, where + " is off the lanes")
            self.assertGreaterEqual(y, 1, where + " is below y = 1")
            if earlier.get(o["id"]) == o["position"]:
                self.assertEqual(y, round(y), where + " rests off the grid")

    def play(self, retry, seed):
        dumps = simlib.run(bot_script(retry), FRAMES, scene="round", seed=seed, timeout=120)
        self.assertEqual(len(dumps), 2 * (FRAMES // EVERY))
        self.assertAlmostEqual(dumps[-1]["time"], FRAMES * 0.02, places=3)
        for before, now in zip(dumps[0::2], dumps[1::2]):
            self.assertEqual(now["frame"], before["frame"] + 1)
            self.check_crates(before, now)
        return dumps[1::2]

    def test_rounds_retried_for_five_minutes(self):
        dumps = self.play(retry=True, seed=3)
        counts = [len(live(d)) for d in dumps]
        rounds = {o["id"] for d in dumps for o in d["objects"] if o["name"] == "Script_Game"}
        self.assertGreater(len(rounds), 1, "the bot died and played again")
        # A restart clears robots, shots and particles: the scene stays small throughout. The
        # busiest round of this run lives 24 s and ends with 42 robots and their shots' trails.
        self.assertLess(max(counts), 600)
        third = len(counts) // 3
        self.assertLessEqual(max(counts[-third:]), 2 * max(counts[:third]) + 50)
        self.assertLess(max(len(live(d, "Box")) for d in dumps), 200)

    def test_one_round_for_five_minutes(self):
        dumps = self.play(retry=False, seed=5)
        rounds = {o["id"] for d in dumps for o in d["objects"] if o["name"] == "Script_Game"}
        self.assertEqual(len(rounds), 1)
        # Crates break under load and blasts, so the towers stay short; shots and particles
        # die out. Robots are the one thing that piles up once the hero is gone: they fly on
        # round his last position until the round ends, and nothing else removes them.
        for d in dumps:
            others = [o for o in live(d) if o["tag"] != "Enemy"]
            self.assertLess(len(others), 300, "frame %d" % d["frame"])
            self.assertLess(len(live(d, "Box")), 200)
        robots = [len(live(d, "Enemy")) for d in dumps]
        # At most eight robots per enemy crate, and at most one crate drops every 0.35 s.
        for d, n in zip(dumps, robots):
            self.assertLessEqual(n, 8 * d["time"] / 0.35)


if __name__ == "__main__":
    unittest.main()
