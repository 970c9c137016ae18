"""Disguise and OffGrid in a custom round, and neither in a round started from Play."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import re
import unittest

import design
import simlib

# The special crates' own names: "Box18 - Driller" is "Driller".
SPECIAL_NAMES = {n.split(" - ")[1] for names in design.GROUPS.values() for n in names}
PLAIN_LOOK = re.compile(r"^Boxes/Box([0-9]|1[0-7])$")
LANES = design.LANES


def group_lists(prefix=""):
    """Script lines setting every crate group (or, with prefix "ini", its choice) to all its crates."""
    return ["0 set Script_Menu.%s%s %s" % (prefix, g, json.dumps(names, separators=(",", ":")))
            for g, names in design.GROUPS.items()]


ALL_LISTS = group_lists()


def round_dumps(lines, frames, every=25, seed=1):
    script = list(lines) + ["%d dump" % f for f in range(every - 1, frames, every)]
    return simlib.run("\n".join(script) + "\n", frames, seed=seed, scene="round")


def crates(dumps):
    """Every crate seen in the dumps, by id, as first seen."""
    seen = {}
    for d in dumps:
        for o in simlib.objs(d, tag="Box"):
            seen.setdefault(o["id"], o)
    return list(seen.values())


def on_lane(x):
    return any(abs(x - c) < 1e-4 for c in LANES)


class Disguise(unittest.TestCase):
    def test_special_crates_look_plain_and_keep_their_kind(self):
        dumps = round_dumps(["0 set Script_Menu.customGame true", "0 set Script_Menu.hazardzone true",
                             "0 set Script_Menu.disguise true", "0 set Script_Menu.difficulty overload"]
                            + ALL_LISTS, 600)
        seen = crates(dumps)
        self.assertGreater(len(seen), 10)
        for c in seen:
            self.assertIn(c["name"], SPECIAL_NAMES | {"Glass", "Box"})
            if c["name"] in SPECIAL_NAMES:
                self.assertRegex(c["sprite"], PLAIN_LOOK)
        self.assertTrue(any(c["name"] in SPECIAL_NAMES for c in seen))

    def test_a_disguised_bomb_still_explodes(self):
        # Only bombs drop, into the four Towerfall lanes: the seventh crate on a bomb sets it off.
        dumps = round_dumps(["0 set Script_Menu.customGame true", "0 set Script_Menu.hazardzone true",
                             "0 set Script_Menu.disguise true", "0 set Script_Menu.towerfall true",
                             "0 set Script_Menu.difficulty overload",
                             '0 set Script_Menu.Hazards ["Box21 - Bomb"]', "0 set Script_Menu.Enemies []",
                             "0 set Script_Menu.Powerups []"], 2500, every=5)
        bombs = [c for c in crates(dumps) if c["name"] == "Bomb"]
        self.assertTrue(bombs)
        self.assertTrue(all(PLAIN_LOOK.match(b["sprite"]) for b in bombs))
        self.assertTrue(any(simlib.objs(d, name="Explosion") for d in dumps), "no bomb went off")


class OffGrid(unittest.TestCase):
    def test_drops_spread_over_the_dropper_within_the_outer_lanes(self):
        dumps = round_dumps(["0 set Script_Menu.customGame true", "0 set Script_Menu.offgrid true",
                             "0 set Script_Menu.difficulty overload"], 1500, every=10)
        xs = [c["position"][0] for c in crates(dumps)]
        self.assertGreater(len(xs), 20)
        self.assertTrue(all(-4.5 - 1e-4 <= x <= 4.5 + 1e-4 for x in xs), xs)
        self.assertGreater(sum(not on_lane(x) for x in xs), len(xs) // 2)
        # Interleaved towers: crates also rest half over a gap, never below the floor.
        for d in dumps:
            for o in simlib.objs(d, tag="Box"):
                self.assertGreaterEqual(o["position"][1], 1 - 1e-4)

    def test_towerfall_narrows_the_spread(self):
        dumps = round_dumps(["0 set Script_Menu.customGame true", "0 set Script_Menu.offgrid true",
                             "0 set Script_Menu.towerfall true"], 800, every=10)
        xs = [c["position"][0] for c in crates(dumps)]
        self.assertTrue(xs)
        self.assertTrue(all(-1.5 - 1e-4 <= x <= 1.5 + 1e-4 for x in xs), xs)


class PlayRound(unittest.TestCase):
    def test_play_clears_both_modes(self):
        dumps = round_dumps(["0 set Script_Menu.customGame false", "0 set Script_Menu.offgrid true",
                             "0 set Script_Menu.disguise true", "0 set Script_Menu.difficulty overload"]
                            + group_lists("ini"), 1500, every=10)
        seen = crates(dumps)
        self.assertTrue(all(on_lane(c["position"][0]) for c in seen))
        specials = [c for c in seen if c["name"] in SPECIAL_NAMES]
        self.assertTrue(specials)
        for c in specials:
            self.assertFalse(PLAIN_LOOK.match(c["sprite"]), c)
        last = dumps[-1]
        self.assertFalse(simlib.setting(last, "Script_Menu.offgrid"))
        self.assertFalse(simlib.setting(last, "Script_Menu.disguise"))


if __name__ == "__main__":
    unittest.main()
