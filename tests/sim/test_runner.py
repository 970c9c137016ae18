"""The headless runner itself: script checking, dumps, determinism, statics and quitting."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import struct
import tempfile
import unittest

import simlib
from menu_path import EXIT, MENU_FIRST_FRAME, to_menu


class ScriptErrors(unittest.TestCase):
    CASES = [
        # (script, bad line number, what the message must also contain)
        ("0 dump\n3 pointer 10\n", 2, "3 pointer 10"),
        ("0 dump\n\n# comment\n2 jump\n", 4, "2 jump"),
        ("5 down\n4 up\n", 2, "4 up"),
        ("x down\n", 1, "x down"),
        ("-1 down\n", 1, "-1 down"),
        ("3\n", 1, "3"),
        ("0 key F1\n", 1, "0 key F1"),
        ("0 dt fast\n", 1, "0 dt fast"),
        ("0 screen 100\n", 1, "0 screen 100"),
        ("0 down extra\n", 1, "0 down extra"),
        ("0 set Script_Menu.noSuchThing 3\n", 1, "noSuchThing"),
        ("0 set Script_Menu.dropDelay fast\n", 1, "fast"),
        ("0 set Script_Menu.floorSize 2.5\n", 1, "2.5"),
        ("0 set Script_Menu.customGame yes\n", 1, "yes"),
        ("0 set Script_Game.roundTime inf\n", 1, "inf"),
        ("0 set Script_Game.roundTime nan\n", 1, "nan"),
        ("0 set Script_Game.scoreTotal -infinity\n", 1, "-infinity"),
        ("0 set Script_Menu.iniPositions 1 2, 3 nan\n", 1, "nan"),
        # Finite but absurd: the round cannot be played with them (NaN transforms).
        ("0 set Script_Menu.floorSize 0\n", 1, "want 1 to 200"),
        ("0 set Script_Menu.playerSpeed 1e38\n", 1, "want 0 to 50"),
        ("0 set Script_Menu.movementSpeed -3\n", 1, "-3"),
        ("0 set Script_Menu.specialPropability 0\n", 1, "want 1 to 1000000"),
        ("0 set Script_Menu.dropDelay 0\n", 1, "dropDelay"),
        ("0 set Script_Menu.swipeMax -1\n", 1, "swipeMax"),
        ("0 spawn 1 two Box3\n", 1, "spawn"),
        ("0 spawn 1 2\n", 1, "spawn"),
        ("0 shot\n", 1, "shot"),
    ]

    def test_bad_lines_exit_2_naming_the_line_before_any_frame(self):
        for text, line, needle in self.CASES:
            with self.subTest(script=text):
                code, out, err = simlib.run_status(text, 10)
                self.assertEqual(code, 2)
                self.assertEqual(out, "")  # not even frame 0's dump ran
                self.assertIn(":%d:" % line, err)
                self.assertIn(needle, err)

    def test_a_huge_bad_line_is_quoted_short_and_printable(self):
        code, _, err = simlib.run_status("0 jump \x1b[2J\x1b]0;owned\x07" + "x" * 100000 + "\n", 1)
        self.assertEqual(code, 2)
        self.assertLess(len(err), 300, err[:300])
        self.assertTrue(all(" " <= c <= "~" for c in err.rstrip("\n")), repr(err[:300]))
        self.assertIn("0 jump \\x1b[2J", err)

    def test_the_ends_of_each_range_are_taken(self):
        for name, low, high in (("floorSize", 1, 200), ("playerSpeed", 0, 50),
                                ("dropDelay", 0.001, 1e6), ("specialPropability", 1, 1000000)):
            with self.subTest(name):
                d = simlib.run("0 set Script_Menu.%s %r\n0 dump\n1 set Script_Menu.%s %r\n"
                               "1 dump\n" % (name, low, name, high), 2)
                self.assertEqual([simlib.setting(x, "Script_Menu." + name) for x in d],
                                 [low, high])

    def test_bad_arguments_exit_2(self):
        for args in (["--scene", "nowhere"], ["--dt", "-1"], ["--bogus"]):
            with self.subTest(args=args):
                code, _, err = simlib.run_status("", 1, extra_args=args)
                self.assertEqual(code, 2)
                self.assertIn("usage", err)

    def test_comments_and_blank_lines_are_ignored(self):
        dumps = simlib.run("# leading comment\n\n   \n0 dump   # trailing\n2 dump#tight\n", 3)
        self.assertEqual([d["frame"] for d in dumps], [0, 2])


class Dumps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.script = simlib.script(
            "0 dump",
            "1 dt 0.5",
            "1 dump",
            "1 dump",
            "2 spawn 0.5 4 Box21 - Bomb",
            "2 dump",
            "40 dump",  # beyond the run: never printed
        )
        cls.dumps = simlib.run(cls.script, 10, scene="round")

    def test_frames_time_and_order(self):
        self.assertEqual([d["frame"] for d in self.dumps], [0, 1, 1, 2])
        # Time is the sum of the frame times run so far, a frame's own dt included.
        times = [d["time"] for d in self.dumps]
        self.assertTrue(simlib.approx(times, [0.02, 0.52, 0.52, 0.54], 1e-6))
        self.assertEqual(self.dumps[1], self.dumps[2])
        self.assertFalse(any(d["quit"] for d in self.dumps))

    def test_line_shape(self):
        d = self.dumps[0]
        self.assertEqual(list(d), ["frame", "time", "seed", "objects", "settings", "camera", "audio",
                                   "quit"])
        ids = [o["id"] for o in d["objects"]]
        self.assertEqual(ids, sorted(ids))  # creation order
        for o in d["objects"]:
            for key in ("id", "name", "tag", "active", "visible", "parent", "position",
                        "localPosition", "localScale", "euler", "sprite", "behaviours"):
                self.assertIn(key, o)
            self.assertEqual("text" in o, "textColor" in o)
            if o["parent"] is not None:
                self.assertIsNotNone(simlib.by_id(d, o["parent"]))
            for b in o["behaviours"]:
                self.assertEqual(sorted(b), ["enabled", "fields", "type"])
        cam = simlib.obj(d, "Main Camera")
        self.assertEqual(d["camera"]["position"], cam["position"])
        self.assertIsInstance(d["camera"]["halfHeight"], (int, float))
        self.assertEqual(sorted(d["audio"]), ["effectsVolume", "music", "musicVolume", "muted",
                                              "oneShots", "soundfx", "sounding", "started"])
        music = d["audio"]["music"]
        self.assertEqual(sorted(music), ["clip", "loop", "playing", "time", "volume"])

    def test_spawn_makes_a_crate_before_the_frame(self):
        before = simlib.objs(self.dumps[1], tag="Box")
        after = simlib.objs(self.dumps[3], tag="Box")
        new = [o for o in after if o["id"] not in {b["id"] for b in before}]
        bombs = [o for o in new if o["sprite"] == "Boxes/Box21 - Bomb"]
        self.assertEqual(len(bombs), 1)
        bomb = bombs[0]
        self.assertEqual(bomb["tag"], "Box")
        # The crate pass already had one frame with it: x and z stay, y may have fallen.
        self.assertTrue(simlib.approx(bomb["position"][0], 0.5))
        self.assertTrue(simlib.approx(bomb["position"][2], -0.4))
        self.assertLessEqual(bomb["position"][1], 4)

    def test_settings_hold_every_static(self):
        settings = self.dumps[0]["settings"]
        for name in ("Script_Logo.PLATFORM", "Script_Menu.dropDelay", "Script_Menu.Hazards",
                     "Script_Game.scoreTotal", "Script_SubMenu.content"):
            self.assertIn(name, settings)


class Determinism(unittest.TestCase):
    def test_same_seed_and_script_give_identical_bytes(self):
        script = "".join("%d dump\n" % f for f in range(0, 130, 20))
        script += simlib.click(130, 568, 80)
        script += "".join("%d dump\n" % f for f in range(140, 400, 20))
        runs = [simlib.run_status(script, 400, seed=7) for _ in range(2)]
        self.assertEqual(runs[0][0], 0)
        self.assertEqual(runs[0][1], runs[1][1])
        round_script = "".join("%d dump\n" % f for f in range(0, 300, 25))
        rounds = [simlib.run_status(round_script, 300, seed=3, scene="round") for _ in range(2)]
        self.assertEqual(rounds[0][0], 0)
        self.assertEqual(rounds[0][1], rounds[1][1])
        # Every line is JSON; nothing but the dumps is on standard output.
        for line in rounds[0][1].splitlines():
            json.loads(line)


class Shots(unittest.TestCase):
    def test_shot_writes_a_png_of_the_screen_size_and_changes_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = os.path.join(tmp, "first.png")
            wide = os.path.join(tmp, "wide shot.png")
            lines = "4 dump\n4 shot %s\n5 screen 800 450\n6 shot %s\n6 dump\n" % (first, wide)
            shot_dumps = simlib.run(lines, 7, scene="round")
            plain_dumps = simlib.run("4 dump\n5 screen 800 450\n6 dump\n", 7, scene="round")
            self.assertEqual(shot_dumps, plain_dumps)
            for path, size in ((first, (1136, 640)), (wide, (800, 450))):
                with open(path, "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(struct.unpack(">II", head[16:24]), size)


class Set(unittest.TestCase):
    def test_set_shows_in_the_settings_of_that_frame(self):
        dumps = simlib.run(simlib.script(
            "0 dump",
            "1 set Script_Menu.dropDelay 1000",
            "1 set Script_Menu.difficulty very hard",
            "1 set Script_Menu.customGame true",
            '1 set Script_Menu.Hazards ["Box21 - Bomb", "Box18 - Driller"]',
            "1 set Script_Menu.iniPositions 1 2, 3 4",
            "1 set Script_Title.screen 0 0 800 600",
            "1 dump",
            "2 set Script_Menu.Hazards null",
            "2 set Script_Menu.buttonNames Play, Exit",
            "2 dump",
        ), 3)
        first, second, third = (d["settings"] for d in dumps)
        self.assertEqual(first["Script_Menu.dropDelay"], 2)
        self.assertEqual(second["Script_Menu.dropDelay"], 1000)
        self.assertEqual(second["Script_Menu.difficulty"], "very hard")
        self.assertIs(second["Script_Menu.customGame"], True)
        self.assertEqual(second["Script_Menu.Hazards"], ["Box21 - Bomb", "Box18 - Driller"])
        self.assertEqual(second["Script_Menu.iniPositions"], [[1, 2], [3, 4]])
        self.assertEqual(second["Script_Title.screen"], [0, 0, 800, 600])
        self.assertIsNone(third["Script_Menu.Hazards"])
        self.assertEqual(third["Script_Menu.buttonNames"], ["Play", "Exit"])


class Quit(unittest.TestCase):
    def test_quit_ends_the_run_early_with_a_last_dump(self):
        s = to_menu()
        s.press(MENU_FIRST_FRAME + 2, *EXIT)
        s.dump(MENU_FIRST_FRAME + 3)
        s.dump(500)  # never reached
        code, out, err = simlib.run_status(s.text(), 1000)
        self.assertEqual(code, 0, err)
        dumps = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(dumps), 2)
        self.assertFalse(dumps[0]["quit"])
        last = dumps[-1]
        self.assertTrue(last["quit"])
        self.assertLess(last["frame"], 200)


if __name__ == "__main__":
    unittest.main()
