"""Helpers of the round tests: a round started at once, crates, the round's fields and the hero.

Timeline of a round scene at the default 0.02 s frames: frame 0 runs the round's creation step
and opens the load gate at its end, so frame 1 is the first loaded frame. Crates placed with
`spawn` before a frame's steps take part in that frame's crate pass.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import simlib
from design import FALL, SCREEN_H as H, SCREEN_W as W  # noqa: F401


# The shared round script builder.
Script = simlib.RoundScript

# The arena's fixed objects, made once a round.
ARENA = ["Ground", "Dropper", "Lava", "RailLeft", "RailRight", "Cables"]


def game_obj(dump):
    """The active round object (the newest "Script_Game" that is active)."""
    games = [o for o in dump["objects"] if o["name"] == "Script_Game" and o["active"]]
    return games[-1] if games else None


def game(dump):
    """The fields of the round's Script_Game."""
    return simlib.behaviour(game_obj(dump), "Script_Game")


def crates(dump):
    """Active crates, in creation order."""
    return [o for o in dump["objects"] if o["tag"] == "Box" and o["visible"]]


def crate_ys(dump, x):
    """Heights of the crates in the lane at x, lowest first."""
    return sorted(o["position"][1] for o in crates(dump) if abs(o["position"][0] - x) < 1e-4)


def hero(dump):
    """The active hero's object, or the last one made when none is active."""
    heroes = [o for o in dump["objects"] if o["name"] == "Player"]
    active = [o for o in heroes if o["active"]]
    return (active or heroes)[-1]


def camera(dump):
    return simlib.obj(dump, "Main Camera")


def text_of(dump, name):
    """The text of the newest object of that name."""
    found = [o for o in dump["objects"] if o["name"] == name and "text" in o]
    return found[-1]["text"] if found else None


_SETTLED = {}


def settled_hero(seed=1, frame=89):
    """Where the hero of a quiet round with this seed stands in `frame`, once settled on the
    floor (cached: many scenes are built around him)."""
    if (seed, frame) not in _SETTLED:
        dumps = Script().add(frame, "dump").run(frame + 1, seed=seed)
        _SETTLED[seed, frame] = hero(dumps[frame])["position"]
    return _SETTLED[seed, frame]


def hero_start_x(seed=1):
    """Where the hero of a quiet round with this seed starts (his x is drawn in the set-up)."""
    dumps = Script().add(0, "dump").run(1, seed=seed)
    return hero(dumps[0])["position"][0]
