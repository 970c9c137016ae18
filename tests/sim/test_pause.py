"""Pausing a round: Esc, P and a lost focus freeze it under the pause panel; Resume, Options,
Menu, Quit."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import tempfile
import unittest

import design
import roundlib as rl
import simlib
import viewlib

SEED = 11
P = 120  # the frame of the pause: robots fly, crates fall, a shuriken is on its way
M = 60  # frames spent paused
PANEL = {"PauseBack", "PauseTitle", "buttonResume", "buttonOptions", "buttonMenu", "buttonQuit"}
# Made with the panel and gone with it: the dim layer behind it.
WITH_PANEL = PANEL | {"Veil"}


def busy_round():
    """A round with small robots released at frame 60 across the arena from the hero and a
    shuriken thrown just before the pause, so that robots, a shot, falling crates and the hero
    all move around it (the hero lives to frame 150 or so)."""
    s = rl.Script(quiet=False).add(0, "set Script_Menu.difficulty standard")
    for k in range(1, 17):
        s.spawn(60, 3.5, 3 + k)
    s.spawn(60, 3.5, 3, "Box25 - SmallEnemies")
    return s.add(P - 3, "pointer 1000 400").add(P - 3, "down2")


def round_state(dump):
    """Everything of the round a pause must keep: every object but the panel (ids left out: the
    panel's own objects take some), the round's fields that are not object references, time and
    score."""
    objects = [(o["name"], o["tag"], o["active"], o["position"], o["localScale"], o["euler"],
                o.get("color"), o.get("text"), [(b["type"], b["fields"]) for b in o["behaviours"]
                                                if b["type"] != "Script_Game"])
               for o in dump["objects"] if o["name"] not in WITH_PANEL]
    game = rl.game(dump)
    numbers = {k: v for k, v in game.items() if not isinstance(v, (int, list)) or
               isinstance(v, bool) or k in ("topHeight", "specialInc", "specialCrates")}
    return (objects, numbers, dump["settings"]["Script_Game.roundTime"],
            dump["settings"]["Script_Game.scoreTotal"])


def panel(dump):
    return {o["name"]: o for o in dump["objects"] if o["name"] in PANEL and o["visible"]}


def green_spread(shot, row, x0, x1):
    """How far the green channel runs along one pixel row: high where the green health bar
    shows beside its dark slot."""
    width, _, pixel = simlib.read_png(shot)
    values = [pixel(x, row)[1] for x in range(max(0, int(x0)), min(width, int(x1)))]
    return max(values) - min(values)


def world_to_screen(dump, x, y, w=1136, h=640):
    """Screen pixels (origin bottom left) of world point (x, y) under the dump's camera."""
    return viewlib.View(dump, w, h).px(x, y)


class PauseFreezesTheRound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        plain = busy_round().dump_range(P - 1, P + 60)
        cls.plain = plain.run(P + 60, seed=SEED)
        cls.paused = {}
        for key in ("escape", "p"):
            s = busy_round().dump_range(P - 1, P + M + 61)
            s.add(P, "key " + key).add(P + M, "key " + key)
            cls.paused[key] = s.run(P + M + 61, seed=SEED)

    def test_the_round_is_busy_when_paused(self):
        d = self.plain[P - 1]
        for tag in ("Enemy", "Projectile", "Box"):
            self.assertTrue([o for o in d["objects"] if o["tag"] == tag and o["visible"]], tag)
        self.assertTrue(rl.hero(d)["active"])
        # Something moves from frame to frame, so a frozen round would show.
        self.assertNotEqual(round_state(self.plain[P - 1]), round_state(self.plain[P]))

    def test_paused_frames_change_nothing_and_resuming_goes_on_in_step(self):
        for key, dumps in self.paused.items():
            with self.subTest(key=key):
                frozen = round_state(self.plain[P - 1])
                for f in range(P, P + M + 1):
                    self.assertEqual(round_state(dumps[f]), frozen, "frame %d" % f)
                    self.assertEqual(set(panel(dumps[f])), PANEL if f < P + M else set())
                # The frame after the resume is the frame the pause took the place of.
                for j in range(0, 60, 7):
                    self.assertEqual(round_state(dumps[P + M + 1 + j]),
                                     round_state(self.plain[P + j]), "frame %d" % j)

    def test_music_quiet_while_paused(self):
        dumps = self.paused["escape"]
        music = lambda d: d["audio"]["music"]
        self.assertAlmostEqual(music(dumps[P - 1])["volume"], 1)
        self.assertLess(music(dumps[P])["volume"], 0.5)
        self.assertGreater(music(dumps[P])["volume"], 0)
        self.assertAlmostEqual(music(dumps[P + M])["volume"], 1)


class PausePanel(unittest.TestCase):
    def press_on(self, button, extra=lambda s: s, frames=None, screen=(1136, 640)):
        """Pauses at 60 (losing the focus), presses `button` of the panel at 80 (at its edge
        nearest the screen's corner); returns the dumps by frame."""
        w, h = screen
        probe = rl.Script().add(60, "unfocus").add(61, "dump").run(62, screen=screen)[61]
        o = panel(probe)[button]
        s = o["localScale"][0]
        # Just inside the button's corner: 1.5 x 0.4 design units from its centre, scaled.
        sx, sy = world_to_screen(probe, o["position"][0] + 1.49 * s, o["position"][1] - 0.39 * s,
                                 w, h)
        script = rl.Script().add(60, "unfocus").click(80, sx, sy)
        script.dump_range(59, frames or 140)
        return extra(script).run(frames or 140, screen=screen), (sx, sy), probe

    def test_panel_fits_the_view_on_every_shape(self):
        for screen in ((1136, 640), (800, 600), (640, 1136), (2000, 500)):
            with self.subTest(screen=screen):
                d = rl.Script().add(60, "unfocus").add(61, "dump").run(62, screen=screen)[61]
                cam = d["camera"]
                half_h = cam["halfHeight"]
                half_w = half_h * screen[0] / screen[1]
                p = panel(d)
                # The back panel (the design area's size at scale 1) covers the whole view.
                back = p["PauseBack"]["localScale"]
                self.assertGreaterEqual(design.DESIGN_HALF_WIDTH * back[0], half_w - 1e-3)
                self.assertGreaterEqual(design.DESIGN_HALF_HEIGHT * back[1], half_h - 1e-3)
                # Title and buttons (5 x 1 and 3 x 0.8 units at scale 1) lie wholly in view.
                for name, (w, h) in (("PauseTitle", (5, 1)), ("buttonResume", (3, 0.8)),
                                     ("buttonQuit", (3, 0.8))):
                    o = p[name]
                    s = o["localScale"][0]
                    dx = abs(o["position"][0] - cam["position"][0]) + w * s / 2
                    dy = abs(o["position"][1] - cam["position"][1]) + h * s / 2
                    self.assertLessEqual(dx, half_w + 1e-4, name)
                    self.assertLessEqual(dy, half_h + 1e-4, name)

    def test_the_overlay_dims_under_the_panel_like_the_round(self):
        """The health bar, clock and score are dimmed by the veil as the round is: along the row
        through the health bar (placed from the dump's overlay), the bar's green shows in the
        round and fades to the calm backdrop under the panel, on a screen that is neither 16:9
        nor 640 pixels tall too."""
        for w, h in ((1136, 640), (1000, 700)):
            with self.subTest(screen=(w, h)):
                with tempfile.TemporaryDirectory() as tmp:
                    live, paused = os.path.join(tmp, "live.png"), os.path.join(tmp, "paused.png")
                    d = (rl.Script().add(59, "shot " + live).add(59, "dump").add(60, "key p")
                         .add(70, "shot " + paused).run(71, screen=(w, h)))
                    bar = simlib.obj(d[59], "healthBar")
                    # Overlay places are pixels from the screen's centre, y upwards.
                    row = int(h / 2 - bar["localPosition"][1])
                    half = 100 * bar["localScale"][0] / 2
                    # From the bar's middle (clear of the panel's rivet in its corner) to past
                    # its end.
                    x0 = w / 2 + bar["localPosition"][0]
                    x1 = w / 2 + bar["localPosition"][0] + half + 60
                    self.assertGreater(green_spread(live, row, x0, x1), 60)
                    self.assertLess(green_spread(paused, row, x0, x1), 12)

    def test_overlay_follows_a_resize_while_paused(self):
        d = (rl.Script().add(60, "key p").add(61, "dump").add(70, "screen 900 600")
             .add(71, "dump").run(72))
        clock = lambda f: simlib.obj(d[f], "textTime")["localPosition"]
        self.assertNotEqual(clock(61), clock(71))
        self.assertEqual(d[71]["settings"]["Script_Game.roundTime"],
                         d[61]["settings"]["Script_Game.roundTime"])

    def test_resume_continues_the_round(self):
        dumps, _, _ = self.press_on("buttonResume")
        self.assertEqual(set(panel(dumps[79])), PANEL)
        self.assertEqual(panel(dumps[80]), {})
        t = lambda f: dumps[f]["settings"]["Script_Game.roundTime"]
        self.assertEqual(t(80), t(61))
        self.assertGreater(t(90), t(81))
        # The press on Resume is no jump of the hero.
        self.assertEqual(rl.hero(dumps[85])["position"][1], rl.hero(dumps[79])["position"][1])

    def test_press_outside_a_button_keeps_the_panel(self):
        probe = rl.Script().add(60, "unfocus").add(61, "dump").run(62)[61]
        o = panel(probe)["buttonResume"]
        s = o["localScale"][0]
        sx, sy = world_to_screen(probe, o["position"][0] + 1.52 * s, o["position"][1], 1136, 640)
        d = rl.Script().add(60, "unfocus").click(80, sx, sy).add(100, "dump").run(101)[100]
        self.assertEqual(set(panel(d)), PANEL)

    def test_menu_takes_the_way_back_with_the_doors(self):
        dumps, _, _ = self.press_on("buttonMenu", frames=200)
        self.assertTrue(dumps[80]["settings"]["Script_Menu.IsChanging"])
        self.assertEqual(panel(dumps[81]), {})
        self.assertIsNotNone(simlib.obj(dumps[82], "TransDoorTop"))
        # The round stays frozen behind the closing doors.
        self.assertEqual(dumps[120]["settings"]["Script_Game.roundTime"],
                         dumps[79]["settings"]["Script_Game.roundTime"])
        menus = [f for f in sorted(dumps) if simlib.obj(dumps[f], "Script_Menu")]
        self.assertTrue(menus)
        self.assertIsNone(rl.game_obj(dumps[menus[0] + 1]))

    def answer(self, dump, name):
        """A click at the centre of the question's button `name`, from the dump."""
        o = simlib.obj(dump, name)
        return world_to_screen(dump, o["position"][0], o["position"][1])

    def test_quit_asks_and_yes_ends_the_program(self):
        dumps, _, _ = self.press_on("buttonQuit", frames=90)
        asked = dumps[81]
        self.assertFalse(asked["quit"])
        for name in ("ConfirmBack", "textConfirm", "buttonConfirmYes", "buttonConfirmNo"):
            self.assertTrue(simlib.obj(asked, name)["visible"], name)
        self.assertEqual(simlib.obj(asked, "textConfirm")["text"], "END THIS GAME?")
        self.assertEqual(set(panel(asked)), PANEL)  # over the pause panel
        yes = self.answer(asked, "buttonConfirmYes")
        dumps, _, _ = self.press_on("buttonQuit", frames=200,
                                    extra=lambda s: s.click(90, *yes))
        self.assertEqual(max(dumps), 90)
        self.assertTrue(dumps[90]["quit"])

    def test_no_or_esc_goes_back_to_the_panel(self):
        dumps, _, _ = self.press_on("buttonQuit", frames=90)
        no = self.answer(dumps[81], "buttonConfirmNo")
        for answer in (lambda s: s.click(90, *no), lambda s: s.add(90, "key escape")):
            dumps, _, _ = self.press_on("buttonQuit", frames=120, extra=answer)
            d = dumps[91]
            self.assertFalse(d["quit"])
            self.assertIsNone(simlib.obj(d, "ConfirmBack"))
            self.assertEqual(set(panel(d)), PANEL)
            self.assertFalse(any(dumps[f]["quit"] for f in dumps))

    def test_restart_key_while_paused(self):
        d = rl.Script().add(60, "key p").add(70, "key 0").add(72, "dump").run(73)[72]
        self.assertEqual(panel(d), {})
        self.assertAlmostEqual(d["audio"]["music"]["volume"], 1)
        self.assertLess(d["settings"]["Script_Game.roundTime"], 0.1)

    def test_no_pause_once_the_hero_is_dead(self):
        # A crate dropped on his head at 60 crushes him; Esc and a lost focus come after.
        s = rl.Script().spawn(60, rl.hero_start_x(), 4).add(100, "key escape").add(110, "unfocus")
        d = s.add(120, "dump").run(121)[120]
        self.assertFalse(rl.hero(d)["active"])
        self.assertEqual(panel(d), {})
        self.assertFalse(rl.game(d)["deathScreen"])  # and the countdown to it runs on
        self.assertLess(rl.game(d)["deathWait"], 2)


if __name__ == "__main__":
    unittest.main()
