"""Helpers of the hero and projectile tests: a quiet round (no drops) and the hero's state.

A test builds a Script of (frame, command) lines in any order, runs it in a round and reads the
hero from the dumps:

    s = herolib.Script()
    s.dump_range(0, 100)
    dumps = s.run(100)
    herolib.state(dumps[-1])  # "standing"
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math

import simlib
import viewlib
from design import SCREEN_H as H, SCREEN_W as W  # noqa: F401

# By this frame the round's intro zoom is over and a hero left alone stands still on the floor.
SETTLE = 90


# The shared round script builder.
Script = simlib.RoundScript


def first(frames, pred):
    """The first of `frames` (dumps) for which `pred` holds, or None."""
    for f in frames:
        if pred(f):
            return f
    return None


def hero(d):
    return simlib.obj(d, "Player")


def anim(d):
    return simlib.children(d, hero(d))[0] if hero(d) else None


def state(d):
    return anim(d)["name"]


def velocity(d):
    s = anim(d)["localScale"]
    return s[0], s[1]


def stored_frame(d):
    return anim(d)["localScale"][2]


def health(d):
    return hero(d)["localScale"][2]


def pos(d, o=None):
    return (o or hero(d))["position"]


def fields(d):
    return simlib.behaviour(hero(d), "Actions_Player")


def marker(d):
    found = simlib.objs(d, name="Player_contact")
    return found[-1] if found else None


def support(d):
    m = marker(d)
    return simlib.by_id(d, m["parent"]) if m else None


def facing(d):
    return 1 if hero(d)["localScale"][0] > 0 else -1


def screen_point(d, screen=(W, H)):
    """The pixel the dump's camera draws the hero's position at on a screen of that size."""
    return viewlib.View(d, *screen).px(*pos(d)[:2])


def angle(v):
    """Unsigned angle in degrees between +x and v."""
    return math.degrees(math.acos(max(-1.0, min(1.0, v[0] / math.hypot(*v)))))


_START = {}


def start_x(seed=1):
    """The hero's starting x in a round with this seed (the round draws it at random)."""
    if seed not in _START:
        s = Script()
        s.add(2, "dump")
        _START[seed] = pos(s.run(3, seed=seed)[2])[0]
    return _START[seed]


def ride_script(t=SETTLE):
    """A round in which, at frame `t`, the hero jumps by a swipe under a crate falling onto his
    place, catches it and rides it down; dumps frames t to t + 199."""
    s = Script()
    s.add(0, "set Script_Logo.INPUT_METHOD 1")
    s.add(t - 30, "spawn %r 7.5 Box5" % start_x())
    s.swipe(t, (500, 300), (500, 400))
    s.dump_range(t, t + 200)
    return s


def box(d, object_id):
    return simlib.by_id(d, object_id)


def crates(d):
    return simlib.objs(d, tag="Box")
