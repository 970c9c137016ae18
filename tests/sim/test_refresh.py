"""tavik-sim --refresh HZ: pictures at a display's rate between steps at 50 a second.

Screen positions are worked out here from each picture's drawn camera and the screen size, on a
screen that is neither 16:9 nor 640 pixels tall."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import tempfile
import unittest

import design
import roundlib as rl
import simlib
import viewlib

SCREEN = (1000, 700)
RATES = (50, 60, 75, 120, 144)


def run_display(script, frames, hz, screen=SCREEN):
    """(dump lines as text, traced pictures as dicts) of a round at `hz` (None: no display)."""
    extra = ("--refresh", str(hz)) if hz else ()
    code, out, err = simlib.run_status(script.text(), frames, scene="round", screen=screen,
                                       extra_args=extra)
    if code != 0:
        raise simlib.SimError(err)
    lines = [l for l in out.splitlines() if l.strip()]
    pictures = [json.loads(l) for l in lines if l.startswith('{"refresh"')]
    dumps = [l for l in lines if not l.startswith('{"refresh"')]
    return dumps, pictures


def screen_y(picture, y, height=SCREEN[1]):
    """Pixel row (from the top) where world height y is drawn in that picture."""
    cx, cy, half = picture["camera"]
    return viewlib.View.of((cx, cy), half, SCREEN[0], height).image_px(cx, y)[1]


def screen_x(picture, x, width=SCREEN[0], height=SCREEN[1]):
    cx, cy, half = picture["camera"]
    return viewlib.View.of((cx, cy), half, width, height).px(x, cy)[0]


def evenness(steps):
    """Largest over smallest of the moves between pictures (inf when one picture shows none)."""
    moves = [abs(s) for s in steps]
    return max(moves) / min(moves) if min(moves) > 0 else float("inf")


def falling_crate(frames_traced=40):
    # The hero stands still by frame 90, so the camera rests; the crate falls 3 units a second.
    s = rl.Script().spawn(100, 0.5, 6).add(101, "trace Box")
    return s, 101 + frames_traced


class Pictures(unittest.TestCase):
    def test_a_falling_crate_moves_by_even_steps_at_every_rate(self):
        script, frames = falling_crate()
        for hz in RATES:
            with self.subTest(hz=hz):
                _, pictures = run_display(script, frames, hz)
                ys = [screen_y(p, p["objects"][0][2]) for p in pictures]
                moves = [b - a for a, b in zip(ys, ys[1:])]
                self.assertGreater(len(moves), 30)
                self.assertTrue(all(m > 0 for m in moves), "downwards on screen in every picture")
                self.assertLessEqual(evenness(moves), 1.1, moves)
                # 3 units a second at 350 pixels a unit (half-height 3.2 on 700 pixels / 2 ...)
                # whatever the rate: the move per picture is the step's move times 50 / hz.
                half = pictures[0]["camera"][2]
                per_step = rl.FALL * SCREEN[1] / (2 * half)
                simlib.assert_approx(self, sum(moves) / len(moves), per_step * 50 / hz, 1e-3)

    def test_pictures_lie_between_the_dumped_steps(self):
        script, frames = falling_crate(20)
        script.dump_range(95, frames)
        for hz in (60, 144):
            with self.subTest(hz=hz):
                dumps, pictures = run_display(script, frames, hz)
                y = {}
                for line in dumps:
                    d = json.loads(line)
                    crates = rl.crates(d)
                    if crates:
                        y[d["frame"]] = crates[0]["position"][1]
                for p in pictures:
                    last = p["steps"] - 1  # the frame of the last step run
                    if last - 1 not in y:
                        continue  # the crate was made in the last step: drawn where it is
                    expected = y[last - 1] + p["alpha"] * (y[last] - y[last - 1])
                    simlib.assert_approx(self, p["objects"][0][2], expected, 1e-5)

    def test_the_camera_follows_a_jump_by_even_steps(self):
        s = rl.Script().add(90, "pointer 800 500").add(90, "down").add(91, "up")
        s.add(93, "trace Player")
        for hz in (60, 75, 144):
            with self.subTest(hz=hz):
                _, pictures = run_display(s, 125, hz)
                # The camera keeps the hero's steady run across: even moves in the world...
                cams = [p["camera"][0] for p in pictures]
                self.assertLessEqual(evenness([b - a for a, b in zip(cams, cams[1:])]), 1.1)
                # ...and on screen, where the zoom that follows his speed bends the moves
                # smoothly: the floor's centre (x = 0) never jerks from one picture to the next.
                xs = [screen_x(p, 0.0) for p in pictures]
                moves = [b - a for a, b in zip(xs, xs[1:])]
                self.assertTrue(all(m < 0 for m in moves), moves)
                for a, b in zip(moves, moves[1:]):
                    self.assertLessEqual(evenness([a, b]), 1.1, moves)

    def test_a_restart_cuts_instead_of_sliding(self):
        # Two jumps carry the hero and the camera a few units right; the restart key puts a new
        # hero at the start and the camera with him. No picture shows the way between.
        s = rl.Script()
        for f in (90, 100):
            s.add(f, "pointer 1000 500").add(f, "down").add(f + 1, "up")
        s.add(125, "trace Player").add(130, "key 0")
        _, pictures = run_display(s, 140, 60)
        before = [p for p in pictures if p["steps"] <= 130]
        after = [p for p in pictures if p["steps"] > 130]
        old_x = before[-1]["camera"][0]
        first = after[0]
        (hero,) = first["objects"]
        self.assertNotIn(hero[0], [o[0] for o in before[-1]["objects"]], "a new hero")
        simlib.assert_approx(self, first["camera"][0], hero[1])
        self.assertGreater(old_x - first["camera"][0], 1.5)
        # The zoom cuts with the position: the new round's camera, not a blend of the two.
        simlib.assert_approx(self, first["camera"][2], design.DESIGN_HALF_HEIGHT)

    def test_dumps_are_the_same_whatever_the_display(self):
        s = rl.Script(quiet=False).add(90, "pointer 800 500").add(90, "down").add(91, "up")
        s.add(120, "pointer 300 200").add(120, "down2").add(150, "key 0")
        s.spawn(60, 1.5, 7).dump_range(0, 200, 7)
        plain, _ = run_display(s, 200, None)
        self.assertEqual(len(plain), len(range(0, 200, 7)))
        for hz in (30, 50, 60, 144):
            with self.subTest(hz=hz):
                dumps, _ = run_display(s, 200, hz)
                self.assertEqual(dumps, plain)

    def test_at_50_hz_a_shot_is_the_step_as_it_is(self):
        with tempfile.TemporaryDirectory() as folder:
            shots = {}
            for hz in (None, 50, 60):
                path = os.path.join(folder, "%s.png" % hz)
                s = rl.Script().spawn(100, 0.5, 5).add(110, "shot " + path)
                run_display(s, 111, hz)
                with open(path, "rb") as f:
                    shots[hz] = f.read()
            self.assertEqual(shots[50], shots[None])
            # At 60 Hz the refresh that runs step 110 draws it a sixth of a step short of it.
            self.assertNotEqual(shots[60], shots[None])


class Presses(unittest.TestCase):
    def test_no_press_lost_or_doubled_with_presses_on_every_refresh(self):
        # A press and a release on each of 40 refreshes in the menu-less round; the steps that saw
        # a press are listed with each picture.
        s = rl.Script().add(100, "taps 40").add(100, "trace nothing")
        for hz in (30, 60, 144):
            with self.subTest(hz=hz):
                _, pictures = run_display(s, 200, hz)
                pressed = [step for p in pictures for step in p["pressed"]]
                self.assertEqual(len(pressed), 40)
                self.assertEqual(len(set(pressed)), 40, "no step saw two")
                # Each reaches the first step that can take it: consecutive steps when presses come
                # faster than steps, otherwise one step per refresh that has one.
                if hz >= 50:
                    self.assertEqual(pressed, list(range(pressed[0], pressed[0] + 40)))
                else:
                    per_picture = [len(p["pressed"]) for p in pictures if p["steps"] > 100]
                    self.assertLessEqual(max(per_picture), 1)


class CommandLine(unittest.TestCase):
    def test_bad_rates_and_commands_are_refused(self):
        for args, script in ((("--refresh", "0"), ""), (("--refresh", "60hz"), ""),
                             (("--refresh", "nan"), ""), ((), "0 taps 0\n"), ((), "0 trace\n")):
            with self.subTest(args=args, script=script):
                code, _, err = simlib.run_status(script, 1, extra_args=args)
                self.assertEqual(code, 2, err)


if __name__ == "__main__":
    unittest.main()
