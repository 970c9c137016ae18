"""Every screen shape in a round: the hero jumps from where he is drawn and throws along the line
from there, the swipe threshold is the same in design pixels on every screen, and the death
screen lies wholly on screen, takes presses on its drawn buttons and follows a resized window.

Where things are drawn is computed from the dumps' camera and positions and the pictures' own
sizes (viewlib), not from the game's formulas.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import math
import unittest
from concurrent.futures import ThreadPoolExecutor

import herolib as hl
import roundlib as rl
import simlib
import viewlib

SIZES = [(1136, 640), (1280, 800), (1024, 768), (800, 600), (2560, 1080), (3440, 1440),
         (3840, 2160), (640, 1136)]
SETTLE = hl.SETTLE
# A crate dropped on his head in frame 60 kills the hero of a quiet round; the death screen has
# faded in by this frame on any screen (the physics does not depend on the screen).
READY = 260


def heading_error(heading, direction):
    """Degrees between a shot's heading and a direction (dx, dy)."""
    want = math.degrees(math.atan2(direction[1], direction[0])) % 360
    return abs((heading - want + 180) % 360 - 180)


def hero_rect(d, w, h):
    view = viewlib.View(d, w, h)
    return view, viewlib.drawn_rect(d, view, hl.hero(d))


def pmap(f, items):
    with ThreadPoolExecutor(max_workers=4) as pool:
        return list(pool.map(f, items))


class HeroAim(unittest.TestCase):
    def aim(self, size, frame):
        """Jump from a press just above his drawn head, and a right-click level with his drawn
        centre, 200 pixels to his right, in `frame` (at rest, or while the camera still zooms)."""
        w, h = size
        s = hl.Script().add(frame - 1, "dump")
        d = s.run(frame, screen=size)[frame - 1]
        view, (l, b, r, t) = hero_rect(d, w, h)
        cx, cy = (l + r) / 2, (b + t) / 2
        jump = hl.Script().add(frame, "pointer %r %r" % (cx, t + 3)).add(frame, "down")
        jump.add(frame + 1, "up").add(frame, "dump")
        throw = hl.Script().add(frame, "pointer %r %r" % (cx + 200, cy)).add(frame, "down2")
        throw.add(frame, "dump")
        return (view.half, jump.run(frame + 1, screen=size)[frame],
                throw.run(frame + 1, screen=size)[frame])

    def test_jumps_straight_up_and_throws_level_from_where_he_is_drawn(self):
        cases = [(size, frame) for size in SIZES for frame in (SETTLE, 25)]
        for (size, frame), (half, jumped, threw) in zip(cases, pmap(lambda c: self.aim(*c), cases)):
            with self.subTest(size=size, frame=frame, halfHeight=half):
                self.assertEqual(hl.state(jumped), "jumping")
                vx, vy = hl.velocity(jumped)
                self.assertGreater(vy, 0)
                self.assertLess(abs(vx), 1e-3 * vy, "straight up")
                shots = simlib.objs(threw, name="Player_Shuriken")
                self.assertEqual(len(shots), 1)
                # Thrown to the right at the height of his drawn centre, within the throw's own
                # spread of 10 degrees.
                self.assertLessEqual(heading_error(shots[0]["localScale"][2], (1, 0)), 10 + 1e-3)


class SwipeThreshold(unittest.TestCase):
    def test_the_threshold_is_35_5_design_pixels_on_every_screen(self):
        # (1136 + 640) / 50 = 35.52 design pixels; the round's view is 640 design pixels high.
        def drag(case):
            size, length = case
            s = hl.Script().add(0, "set Script_Logo.INPUT_METHOD 1")
            x, y = size[0] / 2, size[1] / 2
            s.swipe(SETTLE, (x, y), (x, y + length)).add(SETTLE + 2, "dump")
            return hl.state(s.run(SETTLE + 3, screen=size)[SETTLE + 2])

        cases = []
        for size in SIZES:
            threshold = 35.52 * size[1] / 640
            cases += [(size, threshold - 1), (size, threshold + 1)]
        for (size, length), state in zip(cases, pmap(drag, cases)):
            with self.subTest(size=size, length=length):
                swiped = length > 35.52 * size[1] / 640
                self.assertEqual(state, "jumping" if swiped else "standing_attack")


def death_script(size, extra=(), dumps=(READY,)):
    s = rl.Script().spawn(60, rl.hero_start_x(), 4)
    for frame, command in extra:
        s.add(frame, command)
    for f in dumps:
        s.add(f, "dump")
    return s


def press_lines(frame, point):
    return [(frame, "pointer %r %r" % point), (frame, "down"), (frame + 1, "up")]


def death_buttons(d, w, h):
    """Name -> drawn rectangle of the death screen's two buttons in a dump."""
    view = viewlib.View(d, w, h)
    objects = [simlib.by_id(d, i) for i in rl.game(d)["deathContent"]]
    return {o["name"]: viewlib.drawn_rect(d, view, o) for o in objects if "button" in o["name"]}


def death_layout_faults(d, w, h):
    """What of the death screen is not where a player can see and use it."""
    faults = []
    game = rl.game(d)
    if not game or not game["deathScreen"] or game["deathWait"] != 0:
        return ["no death screen ready"]
    view = viewlib.View(d, w, h)
    objects = {o["name"]: o for o in (simlib.by_id(d, i) for i in game["deathContent"])}
    for name in ("Title", "buttonToMenu", "buttonPlayAgain"):
        if not viewlib.on_screen(viewlib.drawn_rect(d, view, objects[name]), w, h):
            faults.append("%s is not wholly on screen" % name)
    # The texts hang from their anchors: the row titles' left ends and the values' right ends.
    for name in ("textTitleTime", "textValueTime", "textTitleScore", "textValueScore"):
        x, y = view.px(*objects[name]["position"][:2])
        if not (0 <= x <= w and 0 <= y <= h):
            faults.append("%s is anchored off screen at (%.1f, %.1f)" % (name, x, y))
    # The values stand right of their titles, on the same rows.
    for title, value in (("textTitleTime", "textValueTime"), ("textTitleScore", "textValueScore")):
        if not objects[value]["position"][0] > objects[title]["position"][0]:
            faults.append("%s does not stand right of %s" % (value, title))
    # The panel covers the whole view.
    l, b, r, t = viewlib.drawn_rect(d, view, objects["DeathBack"])
    if l > 0.5 or b > 0.5 or r < w - 0.5 or t < h - 0.5:
        faults.append("the panel leaves the view's edges bare")
    return faults


def restarted(before, after):
    return rl.game_obj(after)["id"] != rl.game_obj(before)["id"]


class DeathScreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.layouts = dict(zip(SIZES, pmap(
            lambda size: death_script(size).run(READY + 1, screen=size)[READY], SIZES)))

    def test_wholly_on_screen_and_centred(self):
        for (w, h), d in self.layouts.items():
            with self.subTest(size=(w, h)):
                self.assertEqual(death_layout_faults(d, w, h), [])
                buttons = death_buttons(d, w, h)
                l = buttons["buttonToMenu"][0]
                r = buttons["buttonPlayAgain"][2]
                self.assertAlmostEqual(l, w - r, delta=1, msg="the buttons sit centred")

    def test_presses_on_the_drawn_buttons(self):
        def play_again(case):
            size, point = case
            s = death_script(size, press_lines(READY + 1, point), dumps=(READY, READY + 1))
            d = s.run(READY + 2, screen=size)
            return restarted(d[READY], d[READY + 1]), simlib.setting(
                d[READY + 1], "Script_Menu.IsChanging")

        def to_menu(size):
            """Each point of Menu (with the doors called back after each) and every point just
            beyond either button, in one run."""
            w, h = size
            buttons = death_buttons(self.layouts[size], w, h)
            lines, checks, f = [], [], READY + 1
            for where, point in viewlib.press_points(buttons["buttonToMenu"]).items():
                lines += press_lines(f, point) + [(f, "dump"), (f + 1, "set Script_Menu.IsChanging false")]
                checks.append((f, "menu", where, point))
                f += 3
            for name, rect in buttons.items():
                for where, point in viewlib.outside_points(rect).items():
                    lines += press_lines(f, point) + [(f, "dump")]
                    checks.append((f, "nothing", name + " " + where, point))
                    f += 2
            d = death_script(size, lines, dumps=(READY,)).run(f + 1, screen=size)
            game = rl.game_obj(d[READY])["id"]
            faults = []
            for frame, want, where, point in checks:
                changing = simlib.setting(d[frame], "Script_Menu.IsChanging")
                same = rl.game_obj(d[frame])["id"] == game
                if want == "menu" and not (changing and same):
                    faults.append("Menu at its %s %r does not go back" % (where, point))
                if want == "nothing" and (changing or not same):
                    faults.append("a press just beyond %s %r acts" % (where, point))
            return faults

        cases = [(size, point) for size in SIZES for point in viewlib.press_points(
            death_buttons(self.layouts[size], *size)["buttonPlayAgain"]).values()]
        for (size, point), (again, changing) in zip(cases, pmap(play_again, cases)):
            with self.subTest(size=size, button="buttonPlayAgain", point=point):
                self.assertTrue(again)
                self.assertFalse(changing)
        for size, faults in zip(SIZES, pmap(to_menu, SIZES)):
            with self.subTest(size=size, button="buttonToMenu"):
                self.assertEqual(faults, [])

    def test_follows_a_window_resized_after_the_death(self):
        # Shown at 1136 x 640, then the window goes to 1 x 640 and back, or to 640 x 1136.
        for resize, size in ((["screen 1 640", "screen 1136 640"], (1136, 640)),
                             (["screen 640 1136"], (640, 1136))):
            with self.subTest(resize=resize):
                extra = [(READY + 5 + 5 * i, c) for i, c in enumerate(resize)]
                later = READY + 5 + 5 * len(resize)
                d = death_script((1136, 640), extra, dumps=(later,)).run(later + 1)[later]
                self.assertEqual(death_layout_faults(d, *size), [])
                point = viewlib.press_points(death_buttons(d, *size)["buttonPlayAgain"])["left"]
                s = death_script((1136, 640), extra + press_lines(later + 1, point),
                                 dumps=(later, later + 1))
                d = s.run(later + 2)
                self.assertTrue(restarted(d[later], d[later + 1]), "Play Again still pressable")


if __name__ == "__main__":
    unittest.main()
