"""What the screens look like: panels that hide what runs behind them, the mute icon, and
diagnostic lines kept off standard error unless asked for."""

import os
import tempfile
import unittest

import roundlib as rl
import simlib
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
                 (PLAY, (3.98, -3.5), EXIT, 20), (CUSTOM, (3.98, -4), EXIT, 20)]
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
                    x1, _ = px(min(11.36 - 0.4, bx + 1.3), by)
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
            # A row of crates across the view in the band between the scores and the buttons,
            # then one on the hero's head.
            for lane in range(-4, 5):
                if abs(lane - x) > 0.8:
                    s.spawn(1, lane, 0.5 + 4.2, "Box21 - Bomb")
            s.spawn(60, x, 4).add(59, "shot " + alive).add(300, "shot " + dead)
            d = s.add(300, "dump").run(301)[300]
            self.assertTrue(rl.game(d)["deathScreen"])
            # The band 420 pixels below the top edge, between the death screen's left and right
            # texts (248 and 888 pixels at k = 1, scaled by the view).
            self.assertGreater(flatness(alive, 420, 248, 888), 0.3)
            self.assertLess(flatness(dead, 420, 248, 888), 0.08)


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
