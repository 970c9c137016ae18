"""What the screens look like: panels that hide what runs behind them, the mute icon, and
diagnostic lines kept off standard error unless asked for."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import tempfile
import unittest

import design
import roundlib as rl
import simlib
import viewlib
from menu_path import CREDITS, CUSTOM, EXIT, PLAY, px, run, to_menu

OPEN = 60  # the main menu's buttons have slid in by then


def flatness(shot, row, x0, x1):
    """Spread of brightness along one pixel row: high where buttons, letters or crates show."""
    width, _, pixel = simlib.read_png(shot)
    values = [simlib.luminance(pixel(x, row)) for x in range(max(0, int(x0)), min(width, int(x1)))]
    return max(values) - min(values)


def red_pixels(shot, x0, y0, size):
    _, _, pixel = simlib.read_png(shot)
    return sum(1 for x in range(x0, x0 + size) for y in range(y0, y0 + size)
               if pixel(x, y)[0] > 200 and max(pixel(x, y)[1:]) < 110)


class Panels(unittest.TestCase):
    def test_main_menu_buttons_do_not_read_through_sub_menus_and_pages(self):
        # (screen, page button or None, main menu button whose row is free of the panel's own
        # objects, pixel rows below its centre to look at)
        cases = [(PLAY, None, CUSTOM, 0), (CUSTOM, None, CUSTOM, 0), (CREDITS, None, EXIT, 0),
                 (PLAY, design.DIFFICULTY_BUTTON, EXIT, 20), (CUSTOM, design.GAMEPLAY_BUTTON, EXIT, 20)]
        with tempfile.TemporaryDirectory() as tmp:
            for i, (screen, page, behind, down) in enumerate(cases):
                with self.subTest(screen=screen, page=page):
                    plain = os.path.join(tmp, "menu%d.png" % i)
                    covered = os.path.join(tmp, "panel%d.png" % i)
                    s = to_menu().at(OPEN, "shot " + plain).press(OPEN, *screen)
                    if page:
                        s.press(OPEN + 5, *page)
                    s.at(OPEN + 10, "shot " + covered).dump(OPEN + 10)
                    d = run(s, OPEN + 11)[-1]
                    button = next(o for o in d["objects"] if o["name"] == "button" + {
                        PLAY: "Play", CUSTOM: "Custom", EXIT: "Exit"}[behind])
                    bx, by = button["position"][:2]
                    # Inside the panel's own frame (its art's inner edge is 40 pixels in).
                    x0, row = px(max(0.4, bx - 1.3), by)
                    x1, _ = px(min(2 * design.DESIGN_HALF_WIDTH - 0.4, bx + 1.3), by)
                    row = 640 - int(row) + down
                    # The bare menu shows the button's plate and label; behind the panel they
                    # must fade into a calm backdrop.
                    self.assertGreater(flatness(plain, row, x0, x1), 0.3)
                    self.assertLess(flatness(covered, row, x0, x1), 0.08)

    def test_death_screen_dims_the_crates_behind_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            alive = os.path.join(tmp, "alive.png")
            dead = os.path.join(tmp, "dead.png")
            x = rl.hero_start_x()
            s = rl.Script()
            # Bombs in every lane but the hero's on the floor, then a crate on his head.
            for lane in range(-4, 5):
                if abs(lane - x) > 0.8:
                    s.spawn(1, lane - 0.5, 1, "Box21 - Bomb")
            s.spawn(60, x, 4).add(59, "shot " + alive).add(300, "shot " + dead)
            d = s.add(59, "dump").add(300, "dump").run(301)
            self.assertTrue(rl.game(d[300])["deathScreen"])
            # Along the row through the crates' centres, between the death screen's left and
            # right texts (248 and 888 pixels from the left on this screen) and below its
            # buttons: the crates read in the round, and fade to a calm backdrop behind it.
            row_alive = to_screen(d[59], 0, 1, 1136, 640)[1]
            row_dead = to_screen(d[300], 0, 1, 1136, 640)[1]
            self.assertGreater(row_dead, 545, row_dead)
            self.assertGreater(flatness(alive, row_alive, 248, 888), 0.3)
            self.assertLess(flatness(dead, row_dead, 248, 888), 0.08)


ASSETS = os.environ.get("TAVIK_ASSETS", os.path.join(os.path.dirname(__file__), "..", "..", "build", "assets"))


def sole_height(image):
    """Pixels from an image's bottom edge up to the lowest row its figure covers."""
    width, height, pixel = simlib.read_png(os.path.join(ASSETS, image + ".png"), alpha=True)
    for gap in range(height):
        if any(pixel(x, height - 1 - gap)[3] > 128 for x in range(width)):
            return gap, height
    return height, height


class Feet(unittest.TestCase):
    def test_standing_and_throwing_on_the_floor_and_on_a_crate_tops_touch(self):
        import herolib as hl
        import test_player_climb as climb
        T = hl.SETTLE
        tx, side = climb.tower_x()
        s = hl.Script().add(0, "set Script_Logo.INPUT_METHOD 1")
        for y in (1, 2, 3):
            s.spawn(1, tx, y, "Box9")
        # A throw on the floor (a tap in the swipe scheme), then a swipe onto the tower, where
        # he climbs to the top crate and throws again.
        s.swipe(T - 30, (500, 300), (500, 300), frames=1)
        s.swipe(T, (500, 300), (500 + side * 100, 330))
        s.swipe(T + 125, (500, 300), (500, 300), frames=1)
        d = s.dump_range(T - 40, T + 140).run(T + 140)
        seen = set()
        for f in sorted(d):
            hero, state = hl.hero(d[f]), hl.state(d[f])
            if state not in ("standing", "standing_attack"):
                continue
            support = hl.support(d[f])
            top = support["position"][1] + 0.5  # the floor and a crate are one unit high
            gap, height = sole_height(hero["sprite"])
            # The image is drawn centred at 100 pixels a unit times the hero's scale.
            sole = hero["position"][1] + (gap - height / 2) / 100 * abs(hero["localScale"][1])
            seen.add((support["name"], state, hero["sprite"]))
            self.assertLess(abs(sole - top), 0.01, (f, state, hero["sprite"], sole, top))
        self.assertEqual({(n, st) for n, st, _ in seen},
                         {("Ground", "standing"), ("Ground", "standing_attack"),
                          ("Box", "standing"), ("Box", "standing_attack")})
        self.assertGreaterEqual(len({img for _, _, img in seen}), 5)  # the loop's and the throw's


def to_screen(dump, x, y, width, height):
    """Screen pixel (from the top left) of world point (x, y) in a round's camera."""
    sx, sy = viewlib.View(dump, width, height).image_px(x, y)
    return int(round(sx)), int(round(sy))


class Arena(unittest.TestCase):
    def jumps(self, frames, screen, target, shots):
        """Three jumps towards a screen point; shots as {frame: path}; dumps every frame."""
        import herolib as hl
        s = hl.Script().add(0, "set Script_Menu.playerSpeed 4")
        for k in range(3):
            s.click(hl.SETTLE + 25 * k, *target)
        for f, path in shots.items():
            s.add(f, "shot " + path)
        return s.dump_range(hl.SETTLE, frames).run(frames, screen=screen)

    def test_cables_hang_from_behind_the_dropper(self):
        import herolib as hl
        with tempfile.TemporaryDirectory() as tmp:
            # High jumps; in frame SETTLE + 30 the view shows the dropper and the space under it.
            shot = os.path.join(tmp, "dropper.png")
            f = hl.SETTLE + 30
            d = self.jumps(f + 1, (1136, 640), (598, 640), {f: shot})[f]
            dropper, cables = simlib.obj(d, "Dropper"), simlib.obj(d, "Cables")
            x, y = cables["position"][0], dropper["position"][1]
            _, _, pixel = simlib.read_png(shot)

            def red(world_y):
                sx, sy = to_screen(d, x, world_y, 1136, 640)
                self.assertTrue(0 <= sy < 640, world_y)
                return sum(1 for px in range(sx - 10, sx + 11)
                           if pixel(px, sy)[0] > 100 and pixel(px, sy)[0] > 1.6 * pixel(px, sy)[1])

            # The dropper is 1.4 units high: cables above it, none across it or under it.
            self.assertGreater(red(y + 1), 0)
            for dy in (0.6, 0.3, 0, -0.3, -0.6, -0.9, -1.5):
                self.assertEqual(red(y + dy), 0, dy)

    def test_furnace_wall_fills_the_view_past_both_ends_at_21_9(self):
        screen = (1493, 640)
        with tempfile.TemporaryDirectory() as tmp:
            for side in (1, -1):
                with self.subTest(side=side):
                    import herolib as hl
                    f = hl.SETTLE + 90  # well past the end of the floor, still alive
                    shot = os.path.join(tmp, "edge.png")
                    d = self.jumps(f + 1, screen, (1493 / 2 + side * 670, 480), {f: shot})[f]
                    cam = d["camera"]["position"][0]
                    self.assertGreater(side * cam, 8)
                    _, _, pixel = simlib.read_png(shot)
                    rails = [to_screen(d, simlib.obj(d, n)["position"][0], 0, *screen)[0]
                             for n in ("RailLeft", "RailRight")]
                    hero = to_screen(d, *hl.pos(d)[:2], *screen)[0]
                    # Brick at 1 and 2 units up, the lava pool at 0.2: warm or dark outline
                    # everywhere, never the blue of the factory wall behind.
                    for world_y in (0.2, 1, 2):
                        _, row = to_screen(d, 0, world_y, *screen)
                        cold = [x for x in range(screen[0])
                                if pixel(x, row)[2] > pixel(x, row)[0] + 25
                                and all(abs(x - r) > 12 for r in rails) and abs(x - hero) > 40]
                        self.assertEqual(cold, [], (world_y, cam))


class Outlines(unittest.TestCase):
    def test_clock_score_and_damage_numbers_carry_an_outline_apart_from_their_colour(self):
        import test_projectile as tp
        robots = tp.Robots()
        x0 = tp.hl.start_x()
        side = 1 if x0 < 0 else -1
        throws = [(tp.T + f, (side * 250, 0)) for f in range(0, 40, 4)]
        d, _ = robots.robot_scene(tp.T + 40, throws=throws)
        bubble = next(o for f in sorted(d) for o in simlib.objs(d[f], name="textBubble"))
        dump = d[max(d)]
        for o, fill in ((bubble, [1, 0, 0]), (simlib.obj(dump, "textTime"), [0, 0, 0]),
                        (simlib.obj(dump, "textScore"), [0, 0, 0])):
            with self.subTest(o["name"]):
                self.assertEqual(o["textColor"][:3], fill)
                edge = o["textOutline"]
                # Far from the letters' own colour: dark around red, light around black.
                self.assertGreater(sum(abs(a - b) for a, b in zip(edge, fill)), 0.9)
                self.assertGreater(edge[3], 0.8)


class Muting(unittest.TestCase):
    def test_key_m_mutes_and_shows_the_speaker_until_pressed_again(self):
        with tempfile.TemporaryDirectory() as tmp:
            shots = [os.path.join(tmp, "%d.png" % i) for i in range(3)]
            s = to_menu().at(20, "shot " + shots[0]).at(21, "key m").at(22, "shot " + shots[1])
            s.at(30, "key m").at(31, "shot " + shots[2])
            for f in (20, 22, 31):
                s.dump(f)
            d = run(s, 32)
            self.assertEqual([x["audio"]["muted"] for x in d], [False, True, False])
            # The icon's corner, 48 pixels 16 pixels in from the top right corner: its red cross.
            self.assertEqual([red_pixels(p, 1136 - 64, 16, 48) > 50 for p in shots],
                             [False, True, False])


class Log(unittest.TestCase):
    def test_death_screen_clicks_log_only_when_verbose(self):
        x = rl.hero_start_x()
        s = rl.Script().spawn(60, x, 4)
        for f in (280, 290, 300):
            s.click(f, 100, 600)  # on nothing
        text = "".join("%d %s\n" % line for line in sorted(s.lines, key=lambda l: l[0]))
        for verbose in (False, True):
            with self.subTest(verbose=verbose):
                code, _, err = simlib.run_status(text, 310, scene="round",
                                                 extra_args=["--verbose"] if verbose else [])
                self.assertEqual(code, 0, err)
                lines = [l for l in err.splitlines() if l in ("True", "False")]
                self.assertEqual(len(lines), 24 if verbose else 0, err[-500:])


if __name__ == "__main__":
    unittest.main()
