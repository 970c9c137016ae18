"""Death, the death screen, Play Again, the key "0" and the way back to the main menu."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import roundlib as rl
import simlib

NAMES = ["DeathBack", "Title", "textTitleTime", "textValueTime", "textTitleScore",
         "textValueScore", "buttonToMenu", "buttonPlayAgain"]
# Button centres on the design view at the default screen: 398 and 738 pixels from the left,
# 500 below the top.
PLAY_AGAIN, TO_MENU = design.DEATH_PLAY_AGAIN_PX, design.DEATH_TO_MENU_PX
ARENA = rl.ARENA


def crushed(extra=(), frames=300, dumps=range(0, 300)):
    """A quiet round whose hero is crushed by a crate dropped on his head in frame 60."""
    s = rl.Script().spawn(60, rl.hero_start_x(), 4)
    for frame, command in extra:
        s.add(frame, command)
    for f in dumps:
        s.add(f, "dump")
    return s, s.run(frames)


def death_frames(d):
    """(frame the hero died in, frame the death screen was built in)."""
    dead = next(f for f in sorted(d) if not rl.hero(d[f])["active"])
    built = next(f for f in sorted(d) if rl.game(d[f]) and rl.game(d[f])["deathScreen"])
    return dead, built


def screen_objects(dump):
    game = rl.game(dump)
    return [simlib.by_id(dump, i) for i in game["deathContent"]]


class DeathScreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        _, cls.d = crushed()
        cls.dead, cls.built = death_frames(cls.d)

    def test_timings(self):
        d, dead, built = self.d, self.dead, self.built
        simlib.assert_approx(self, rl.game(d[dead])["deathWait"], 2 - 0.02, 1e-5)
        # Two seconds of waiting, then the build one frame after the wait ran out.
        self.assertIn(built - dead, (100, 101))
        self.assertEqual(rl.game(d[built])["deathWait"], 1)
        alphas = [screen_objects(d[f])[0]["color"][3] for f in range(built, built + 60)]
        self.assertEqual(alphas[0], 0)
        simlib.assert_approx(self, alphas[1], 0.02 * 0.8, 1e-5)
        # Rising over about 50 frames until the timer is spent; then held at 80 %. (The last
        # float step of the timer may leave it a hair above 0 and overshoot 0.8 for one frame.)
        full = max(i for i, a in enumerate(alphas) if not simlib.approx(a, 0.8, 1e-6)) + 1
        self.assertIn(full, (50, 51, 52))
        self.assertTrue(all(b >= a for a, b in zip(alphas[: full - 1], alphas[1 : full - 1])))
        self.assertLessEqual(max(alphas), 0.8 + 0.02 * 0.8 + 1e-6)

    def test_contents(self):
        d, dead, built = self.d, self.dead, self.built
        dump = d[built]
        objects = screen_objects(dump)
        self.assertEqual([o["name"] for o in objects], NAMES)
        self.assertTrue(all(o["tag"] == "UI" for o in objects))
        self.assertFalse(simlib.obj(dump, "Canvas")["visible"])
        clock = rl.text_of(d[dead], "textTime")
        self.assertEqual(rl.text_of(d[built - 1], "textTime"), clock, "the clock stopped at death")
        texts = {o["name"]: o.get("text") for o in objects}
        self.assertEqual(texts["textTitleTime"], "ROUND TIME:")
        self.assertEqual(texts["textTitleScore"], "TOTAL SCORE:")
        self.assertEqual("TIME: " + texts["textValueTime"], clock)
        self.assertEqual(texts["textValueScore"], str(int(simlib.setting(dump, "Script_Game.scoreTotal"))))
        cam, h = dump["camera"]["position"], dump["camera"]["halfHeight"]
        k, ha = h / design.DESIGN_HALF_HEIGHT, h * rl.W / rl.H
        offsets = {"DeathBack": (0, 0, 8), "Title": (0, h - k, 7.9),
                   "textTitleTime": (2.48 * k - ha, h - 2.5 * k, 7.9),
                   "textValueScore": (8.88 * k - ha, h - 3.5 * k, 7.9),
                   "buttonPlayAgain": (7.38 * k - ha, h - 5 * k, 7.9)}
        for o in objects:
            if o["name"] in offsets:
                want = [c + off for c, off in zip(cam, offsets[o["name"]])]
                simlib.assert_approx(self, o["position"], want, 1e-3, o["name"])
        self.assertEqual(dump["audio"]["music"]["clip"], "Music/Sad Tetris")


class Buttons(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        _, d = crushed(frames=260, dumps=range(150, 260))
        cls.dead, cls.built = death_frames(d)

    def test_play_again_waits_for_the_fade(self):
        early, ready = self.built + 20, self.built + 60
        s, d = crushed([(early, "pointer %d %d" % PLAY_AGAIN), (early, "down"), (early + 1, "up"),
                        (ready, "down"), (ready + 1, "up")],
                       frames=ready + 3, dumps=range(early - 1, ready + 3))
        old = rl.game_obj(d[early - 1])["id"]
        self.assertEqual(rl.game_obj(d[early])["id"], old, "no press during the fade-in")
        self.assertTrue(rl.game(d[ready - 1])["deathScreen"])
        after = d[ready]
        self.assertNotEqual(rl.game_obj(after)["id"], old)
        self.assertEqual(simlib.setting(after, "Script_Game.roundTime"), 0)
        self.assertEqual(simlib.setting(after, "Script_Game.scoreTotal"), 0)
        self.assertEqual([o for o in after["objects"] if o["name"] in NAMES and o["visible"]], [])
        for name in ARENA:
            self.assertEqual(simlib.obj(after, name)["id"], simlib.obj(d[early - 1], name)["id"])
        fresh = d[ready + 2]
        self.assertTrue(rl.hero(fresh)["active"])
        self.assertEqual(rl.game(fresh)["deathScreen"], False)

    def test_esc_goes_to_the_menu_once_the_screen_is_shown(self):
        early, press = self.built + 10, self.built + 60  # in the fade-in; after it
        _, d = crushed([(early, "key escape"), (press, "key escape")], frames=press + 60,
                       dumps=range(early, press + 60))
        self.assertFalse(simlib.setting(d[early], "Script_Menu.IsChanging"))
        self.assertTrue(simlib.setting(d[press], "Script_Menu.IsChanging"))
        self.assertEqual(d[press]["audio"]["soundfx"]["clip"], "Sounds/ButtonPress")
        self.assertTrue(any(simlib.obj(d[f], "Script_Menu") for f in range(press, press + 60)))

    def test_way_back_to_the_menu(self):
        press = self.built + 60
        s, d = crushed([(press, "pointer %d %d" % TO_MENU), (press, "down"), (press + 1, "up")],
                       frames=press + 60, dumps=range(press, press + 60))
        self.assertTrue(simlib.setting(d[press], "Script_Menu.IsChanging"))
        self.assertIsNone(simlib.obj(d[press], "TransDoorTop"))
        self.assertIsNotNone(simlib.obj(d[press + 1], "TransDoorTop"), "doors in the next frame")
        closed = next(f for f in range(press, press + 60)
                      if simlib.setting(d[f], "Script_Menu.DoorStatus") == 1)
        self.assertIn(closed - press, (16, 17))
        menu = next(f for f in range(press, press + 60) if simlib.obj(d[f], "Script_Menu"))
        self.assertIn(menu - closed, (29, 30, 31))
        dump = d[menu]
        simlib.assert_approx(self, dump["camera"]["position"], [*design.MENU_CENTRE, -10])
        simlib.assert_approx(self, dump["camera"]["halfHeight"], design.DESIGN_HALF_HEIGHT)
        self.assertEqual([o["name"] for o in dump["objects"] if o["tag"] in ("Box", "Game", "UI") and o["visible"]], [])
        droppers = simlib.objs(dump, name="Dropper")
        self.assertEqual(len(droppers), 1)
        simlib.assert_approx(self, droppers[0]["position"], [3.5, -0.664, -0.1])
        self.assertEqual(droppers[0]["sprite"], "Background/Dropper")
        (title,) = simlib.objs(dump, name="Title")
        simlib.assert_approx(self, title["position"], [3.5, -3, -0.3])
        simlib.assert_approx(self, title["color"], [1, 1, 1, 0.85])
        self.assertFalse(simlib.setting(dump, "Script_Menu.IsChanging"))
        self.assertEqual(simlib.setting(dump, "Script_Game.roundTime"), 0)
        self.assertIsNone(rl.game_obj(dump))
        self.assertEqual(simlib.obj(dump, "Background")["localScale"], [1, 1, 1])


class KeyZero(unittest.TestCase):
    def test_restart_during_play(self):
        d = rl.Script().add(30, "key 0").dump_range(29, 34).run(34)
        old = rl.game_obj(d[29])["id"]
        self.assertNotEqual(rl.game_obj(d[30])["id"], old)
        self.assertEqual(simlib.setting(d[30], "Script_Game.roundTime"), 0)
        for f in range(30, 34):
            self.assertIsNone(simlib.obj(d[f], "TransDoorTop"))
            self.assertIsNone(simlib.obj(d[f], "DeathBack"))
        self.assertEqual(len([o for o in d[33]["objects"] if o["name"] == "Player" and o["active"]]), 1)
        self.assertTrue(rl.game(d[33])["loaded"])


class HandOverAndRestartFrames(unittest.TestCase):
    """The frame in which the doors hand over to the menu, and the frame of a restart."""

    @classmethod
    def setUpClass(cls):
        _, d = crushed(frames=260, dumps=range(150, 260))
        cls.ready = death_frames(d)[1] + 60
        # The way back: Menu pressed, the doors close and hand over to the main menu.
        _, d = crushed([(cls.ready, "pointer %d %d" % TO_MENU), (cls.ready, "down"),
                        (cls.ready + 1, "up")], frames=cls.ready + 60,
                       dumps=range(cls.ready, cls.ready + 60))
        cls.handover = next(f for f in sorted(d) if simlib.obj(d[f], "Script_Menu"))

    def test_play_again_and_key_0_in_the_hand_over_frame_start_nothing_more(self):
        h = self.handover
        extra = [(self.ready, "pointer %d %d" % TO_MENU), (self.ready, "down"),
                 (self.ready + 1, "up"), (h, "pointer %d %d" % PLAY_AGAIN), (h, "down"),
                 (h, "key 0"), (h + 1, "up")]
        _, d = crushed(extra, frames=h + 40, dumps=range(h - 1, h + 40))
        later = d[h + 39]
        # The way back still ends in the menu, and only there: no round runs beside it.
        self.assertEqual(len(simlib.objs(later, name="Script_Menu", visible=True)), 1)
        self.assertIsNone(rl.game_obj(later))
        self.assertEqual(simlib.objs(later, name="Player", visible=True), [])
        self.assertFalse(simlib.setting(later, "Script_Menu.IsChanging"))
        for f in range(h, h + 40):
            self.assertLessEqual(len([o for o in d[f]["objects"] if o["name"] == "Script_Game"
                                      and o["active"]]), 1, "frame %d" % f)

    def test_a_restart_shows_the_fresh_round_in_its_own_frame(self):
        # Play Again on the death screen, and the key "0" during play.
        for extra, frame in (([(self.ready, "pointer %d %d" % PLAY_AGAIN), (self.ready, "down"),
                               (self.ready + 1, "up")], self.ready),
                             ([(70, "key 0")], 70)):
            with self.subTest(frame=frame):
                _, d = crushed(extra, frames=frame + 2, dumps=(frame - 1, frame))
                now = d[frame]
                self.assertNotEqual(rl.game_obj(now)["id"], rl.game_obj(d[frame - 1])["id"])
                # What this frame draws: the fresh hero, his overlay, the arena; no death screen.
                self.assertEqual(len(simlib.objs(now, name="Player", visible=True)), 1)
                self.assertEqual(len(simlib.objs(now, name="Canvas", visible=True)), 1)
                self.assertEqual(len(simlib.objs(now, name="textScore", visible=True)), 1)
                for name in ARENA:
                    self.assertEqual(len(simlib.objs(now, name=name, visible=True)), 1, name)
                self.assertEqual([o for o in now["objects"] if o["name"] in NAMES], [])
                simlib.assert_approx(self, now["camera"]["halfHeight"], design.DESIGN_HALF_HEIGHT)


if __name__ == "__main__":
    unittest.main()
