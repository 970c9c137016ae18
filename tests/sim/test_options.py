"""The Options screen: opened from the main menu's gear and from the pause panel; each option
changes what it names, is written to the settings file at once and is there after a restart; the
Controls page rebinds an action by pressing the new key, refuses a key another action takes and
restores the defaults; the screen fits 800 x 600, 1136 x 640 and 2560 x 1080."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import shutil
import tempfile
import unittest
import weakref

import menu_path as mp
import roundlib as rl
import simlib
import viewlib

F = mp.MENU_FIRST_FRAME
MENU_READY = F + 70  # the four buttons have slid in


def settings_path(home):
    return os.path.join(home, "config", "tavik", "settings")


def setting(home, name):
    with open(settings_path(home)) as f:
        for line in f:
            if line.split("=")[0].strip() == name:
                return line.split("=", 1)[1].strip()
    return None


def to_pixel(dump, x, y, screen):
    """Screen pixels (origin bottom left) of world point (x, y) under the dump's camera."""
    return viewlib.View(dump, *screen).px(x, y)


def sprite_size(path):
    """A picture's size in pixels, from its PNG header."""
    with open(os.path.join(simlib.assets_dir(), path + ".png"), "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def drawn_box(o):
    """(left, bottom, right, top) in world units where a sprite object is drawn."""
    w, h = sprite_size(o["sprite"])
    k = o["localScale"]
    x, y = o["position"][0], o["position"][1]
    return (x - w / 200 * abs(k[0]), y - h / 200 * abs(k[1]),
            x + w / 200 * abs(k[0]), y + h / 200 * abs(k[1]))


class Session:
    """A scripted game that grows step by step: each step runs the script so far and returns the
    last dump, so that the next press is aimed at what that dump shows."""

    def __init__(self, screen=(1136, 640), home=None, round_first=False):
        self.screen = screen
        # Every run starts from the home folder as it was when the session began and leaves its
        # files in `home` for the test to read: a run replays the steps before it, which must
        # not find their own changes already in the file.
        self.home = home
        self.start = tempfile.mkdtemp(prefix="tavik-session-")
        weakref.finalize(self, shutil.rmtree, self.start, True)
        if home:
            shutil.copytree(home, self.start, dirs_exist_ok=True)
        self.s = mp.Script()
        self.frame = 0
        self.scene = "round" if round_first else "logo"
        if not round_first:
            self.s.at(0, "dt 3").at(1, "dt 2").dump(2)
            self.frame = 3
            self.press("GameStart")
            self.s.at(self.frame, "dt 1.5")
            self.wait(MENU_READY - self.frame)

    def run(self, frames=None):
        frames = frames or self.frame + 1
        with tempfile.TemporaryDirectory(prefix="tavik-run-") as home:
            shutil.copytree(self.start, home, dirs_exist_ok=True)
            dumps = mp.run(self.s, frames, screen=self.screen, home=home, scene=self.scene)
            if self.home:
                shutil.rmtree(self.home)
                shutil.copytree(home, self.home)
        return dumps

    def dump(self):
        self.s.dump(self.frame)
        d = self.run()[-1]
        self.frame += 1
        return d

    def press(self, name, dump=None):
        """Clicks the middle of the object `name` as the current frame's dump draws it."""
        d = dump or self.dump()
        o = simlib.obj(d, name)
        if o is None:
            raise AssertionError("no %s in frame %d" % (name, d["frame"]))
        sx, sy = to_pixel(d, o["position"][0], o["position"][1], self.screen)
        self.s.press_px(self.frame, sx, sy)
        self.frame += 3
        return self

    def key(self, name):
        self.s.at(self.frame, "key " + name)
        self.frame += 3
        return self

    def wait(self, frames):
        self.frame += frames
        return self

    def text(self, d, name):
        return simlib.obj(d, name)["text"]


class OptionsChangeAndStay(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-options-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def options(self):
        return Session(home=self.home).press("buttonOptions")

    def test_each_option_changes_what_it_names_and_survives_a_restart(self):
        g = self.options()
        d = g.dump()
        self.assertEqual(simlib.obj(d, "Script_Menu")["active"], True)
        self.assertEqual(g.text(d, "textMusic"), "100%")
        # Music down twice, effects down once: heard at once, the music playing on.
        g.press("buttonMusicDown").press("buttonMusicDown").press("buttonEffectsDown")
        g.press("buttonScheme").press("buttonFullscreen").press("buttonShade").press("buttonCalm")
        self.assertEqual(g.text(g.dump(), "textRenderScale"), "AUTO")
        g.press("buttonRenderScale").press("buttonRenderScale")  # the whole window, then 75 %
        d = g.dump()
        self.assertAlmostEqual(d["audio"]["musicVolume"], 0.8, places=5)
        self.assertAlmostEqual(d["audio"]["effectsVolume"], 0.9, places=5)
        self.assertTrue(d["audio"]["music"]["playing"])
        self.assertEqual(g.text(d, "textMusic"), "80%")
        self.assertEqual(g.text(d, "textEffects"), "90%")
        self.assertEqual(g.text(d, "textScheme"), "SWIPE")
        self.assertEqual(g.text(d, "textFullscreen"), "ON")
        self.assertEqual(g.text(d, "textShade"), "OFF")
        self.assertEqual(g.text(d, "textCalm"), "ON")
        self.assertEqual(g.text(d, "textRenderScale"), "75%")
        self.assertEqual(d["settings"]["UserSettings.renderScale"], 75)
        self.assertEqual(d["settings"]["UserSettings.inputScheme"], "swipe")
        self.assertTrue(d["settings"]["UserSettings.calmCamera"])
        # In the file while the game runs.
        for name, value in (("music_volume", "80"), ("effects_volume", "90"),
                            ("input_scheme", "swipe"), ("fullscreen", "yes"),
                            ("crate_shadow", "no"), ("calm_camera", "yes"),
                            ("render_scale", "75")):
            self.assertEqual(setting(self.home, name), value, name)
        # A restart reads them all back.
        g2 = self.options()
        d2 = g2.dump()
        for name, text in (("textMusic", "80%"), ("textEffects", "90%"), ("textScheme", "SWIPE"),
                           ("textFullscreen", "ON"), ("textShade", "OFF"), ("textCalm", "ON"),
                           ("textRenderScale", "75%")):
            self.assertEqual(g2.text(d2, name), text, name)
        self.assertAlmostEqual(d2["audio"]["musicVolume"], 0.8, places=5)

    def test_volumes_stop_at_their_ends_and_done_goes_back_to_the_menu(self):
        g = self.options()
        for _ in range(12):
            g.press("buttonEffectsDown")
        d = g.dump()
        self.assertEqual(g.text(d, "textEffects"), "0%")
        self.assertEqual(d["audio"]["effectsVolume"], 0)
        g.press("buttonDone")
        d = g.dump()
        self.assertIsNone(simlib.obj(d, "Options"))
        # The menu takes presses again, and the press on Done opened nothing under it.
        self.assertIsNone(simlib.obj(d, "Menu"))
        self.assertTrue(simlib.obj(d, "buttonOptions")["visible"])

    def test_the_menu_takes_no_press_under_the_screen_and_escape_closes_it(self):
        g = self.options()
        # Play's place lies under the Options screen: nothing opens.
        g.s.press(g.frame, *mp.PLAY)
        g.frame += 3
        d = g.dump()
        self.assertIsNone(simlib.obj(d, "Menu"))
        self.assertIsNotNone(simlib.obj(d, "Options"))
        self.assertFalse(simlib.obj(d, "buttonOptions")["visible"])
        g.key("escape")
        d = g.dump()
        self.assertIsNone(simlib.obj(d, "Options"))

    def test_calm_camera_eases_the_zoom(self):
        # The same round with the calm camera off and on: on, no step of the zoom moves by more
        # than a fifth of the jump that the plain camera makes.
        def zooms(calm):
            s = rl.Script(quiet=False)
            s.add(0, "set UserSettings.calmCamera %s" % ("true" if calm else "false"))
            s.add(95, "pointer 900 600").add(95, "down").add(96, "up")
            s.dump_range(90, 140)
            return [d["camera"]["halfHeight"] for _, d in sorted(s.run(140).items())]
        plain, calm = zooms(False), zooms(True)
        jump = max(abs(b - a) for a, b in zip(plain, plain[1:]))
        self.assertGreater(jump, 0.3)
        self.assertLess(max(abs(b - a) for a, b in zip(calm, calm[1:])), jump / 5)
        # Off is the round's own camera: the same as without the setting at all.
        for a, b in zip(plain[:5], calm[:5]):
            self.assertAlmostEqual(a, b, places=4)

    def test_crate_shade_off_in_a_round(self):
        g = self.options()
        g.press("buttonShade").dump()
        self.assertEqual(setting(self.home, "crate_shadow"), "no")


class PausePanelOptions(unittest.TestCase):
    def test_options_from_the_pause_panel_and_back(self):
        with tempfile.TemporaryDirectory(prefix="tavik-options-") as home:
            g = Session(home=home, round_first=True)
            g.s.at(0, "set Script_Menu.dropDelay 1000")
            g.wait(100).key("p")
            g.press("buttonOptions")
            d = g.dump()
            options = simlib.obj(d, "Options")
            self.assertIsNotNone(options)
            self.assertTrue(simlib.behaviour(options, "Script_Options")["inRound"])
            # The panel waits hidden behind the screen, the round still frozen.
            self.assertFalse(simlib.obj(d, "buttonResume")["visible"])
            t = d["settings"]["Script_Game.roundTime"]
            g.press("buttonMusicDown")
            d = g.dump()
            self.assertAlmostEqual(d["audio"]["musicVolume"], 0.9, places=5)
            self.assertEqual(d["settings"]["Script_Game.roundTime"], t)
            # Back (Esc) closes the screen only; the panel is there again, the round paused.
            g.key("escape")
            d = g.dump()
            self.assertIsNone(simlib.obj(d, "Options"))
            self.assertTrue(simlib.obj(d, "buttonResume")["visible"])
            self.assertEqual(d["settings"]["Script_Game.roundTime"], t)
            self.assertEqual(setting(home, "music_volume"), "90")


class Controls(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-controls-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def controls(self):
        return Session(home=self.home).press("buttonOptions").press("buttonControls")

    def test_a_rebound_jump_is_used_in_a_round_and_kept(self):
        g = self.controls()
        g.press("buttonKey0")  # jump's key
        d = g.dump()
        self.assertEqual(simlib.obj(d, "textKey0")["text"], "PRESS A KEY")
        g.key("j")
        d = g.dump()
        self.assertEqual(simlib.obj(d, "textKey0")["text"], "J")
        self.assertEqual(simlib.obj(d, "textMessage")["text"], "JUMP IS NOW J")
        self.assertEqual(setting(self.home, "keys_jump"), "j")
        # The next run plays a round with it: J jumps, Space no longer does.
        for key, jumps in (("j", True), ("space", False)):
            with self.subTest(key=key):
                # Aimed up with the arrow held (the pointer would aim the jump otherwise).
                s = rl.Script().add(98, "keydown up").add(100, "key " + key).dump_range(99, 104)
                d = s.run(104, home=self.home)
                self.assertEqual(simlib.obj(d[103], "Player")["position"][1] >
                                 simlib.obj(d[99], "Player")["position"][1] + 0.05, jumps)

    def test_a_key_another_action_takes_is_refused(self):
        g = self.controls()
        g.press("buttonKey0")
        g.key("x")  # throw's key
        d = g.dump()
        self.assertEqual(simlib.obj(d, "textMessage")["text"], "X ALREADY DOES THROW: NOT CHANGED")
        self.assertEqual(simlib.obj(d, "textKey0")["text"], "SPACE")
        self.assertEqual(simlib.obj(d, "textKey1")["text"], "X")
        # Escape pauses in a round and goes back in the menus: one key for both is no conflict.
        g.press("buttonKey5")  # back's key
        g.key("p")  # pause's other key, taken in a round only
        d = g.dump()
        self.assertEqual(simlib.obj(d, "textKey5")["text"], "P")

    def test_a_controller_button_is_rebound_and_defaults_restore_all(self):
        g = self.controls()
        g.s.at(g.frame, "pad plug")
        g.press("buttonPad1")  # throw's buttons
        g.key("m")  # a key does not do for a controller button: still waiting, not muted
        d = g.dump()
        self.assertFalse(d["audio"]["muted"])
        self.assertEqual(simlib.obj(d, "textPad1")["text"], "PRESS A BUTTON")
        g.s.at(g.frame, "pad down y").at(g.frame + 1, "pad up y")
        g.frame += 3
        d = g.dump()
        self.assertEqual(simlib.obj(d, "textPad1")["text"], "Y")
        self.assertEqual(setting(self.home, "pad_throw"), "pad_y")
        g.press("buttonDefaults")
        d = g.dump()
        self.assertEqual(simlib.obj(d, "textPad1")["text"], "X, RB")
        self.assertEqual(setting(self.home, "pad_throw"), "pad_x,pad_rb")


class Shapes(unittest.TestCase):
    def test_every_part_on_screen_and_no_two_buttons_overlap(self):
        for screen in ((800, 600), (1136, 640), (2560, 1080), (1000, 700)):
            for page in ("options", "controls"):
                with self.subTest(screen=screen, page=page):
                    g = Session(screen=screen).press("buttonOptions")
                    if page == "controls":
                        g.press("buttonControls")
                    d = g.dump()
                    cam = d["camera"]
                    half = cam["halfHeight"]
                    halfw = half * screen[0] / screen[1]
                    cx, cy = cam["position"][0], cam["position"][1]
                    options = simlib.obj(d, "Options")
                    parts = [o for o in simlib.children(d, options) if o["sprite"] and
                             o["name"] != "OptionsBack"]
                    boxes = {o["name"]: drawn_box(o) for o in parts}
                    for name, (l, b, r, t) in boxes.items():
                        self.assertGreaterEqual(l, cx - halfw, name)
                        self.assertLessEqual(r, cx + halfw, name)
                        self.assertGreaterEqual(b, cy - half, name)
                        self.assertLessEqual(t, cy + half, name)
                    buttons = [n for n in boxes if "button" in n]
                    for i, a in enumerate(buttons):
                        for bname in buttons[i + 1:]:
                            p, q = boxes[a], boxes[bname]
                            apart = p[2] <= q[0] or q[2] <= p[0] or p[3] <= q[1] or q[3] <= p[1]
                            self.assertTrue(apart, (a, bname))
                    # A press just inside a plate's drawn corner takes it; just outside, not.
                    if page == "options":
                        l, b, r, t = boxes["buttonCalm"]
                        for (x, y), on in (((l + 0.02, t - 0.02), "ON"), ((l - 0.02, t + 0.02),
                                                                          "OFF")):
                            g2 = Session(screen=screen).press("buttonOptions")
                            sx, sy = to_pixel(d, x, y, screen)
                            g2.s.press_px(g2.frame, sx, sy)
                            g2.frame += 3
                            self.assertEqual(g2.text(g2.dump(), "textCalm"), on, (x, y))


if __name__ == "__main__":
    unittest.main()
