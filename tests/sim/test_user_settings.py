"""The settings file: written as a setting changes, read back at the next start, bad lines
reported and ignored, comments and unknown lines kept, an unreadable file left alone; the hero's
input scheme chosen there."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import signal
import subprocess
import tempfile
import time
import unittest

import herolib as hl

import menu_path as mp
import simlib

F = mp.MENU_FIRST_FRAME


def settings_path(home):
    return os.path.join(home, "config", "tavik", "settings")


def read(path):
    with open(path) as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def first_dump(home, extra=""):
    code, out, err = simlib.run_status("0 dump\n" + extra, 1, home=home)
    if code != 0:
        raise simlib.SimError(err)
    return json.loads(out.splitlines()[0]), [l for l in err.splitlines()
                                             if l.startswith("tavik:")]


class UserSettings(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-settings-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_difficulty_chosen_in_the_menu_is_there_next_time(self):
        s = mp.open_sub(mp.to_menu(), F + 2, mp.PLAY)
        s.press(F + 4, 3.98, -3.5).press(F + 6, 2.98, -4)  # Difficulty, then Dangerous
        simlib.run(s.text(), F + 8, home=self.home)
        text = read(settings_path(self.home))
        self.assertIn("difficulty = dangerous\n", text)
        for key in ("mute", "fullscreen", "window", "music_volume", "effects_volume",
                    "crate_shadow"):
            self.assertIn("\n%s = " % key, text)
        d, lines = first_dump(self.home)
        self.assertEqual(lines, [])
        self.assertEqual(d["settings"]["Script_Menu.difficulty"], "dangerous")

    def test_bad_lines_are_reported_and_ignored_and_kept(self):
        path = settings_path(self.home)
        text = ("# mine\n"
                "difficulty = safe\n"
                "music_volume = 40\n"
                "effects_volume = 250\n"
                "volume = 3\n"
                "mute yes\n"
                "window = 800x600\n"
                "crate_shadow = maybe\n"
                "mute=yes\n"
                "difficulty = impossible\n")
        write(path, text)
        d, lines = first_dump(self.home)
        self.assertEqual([l.split(": ")[1].rsplit(":", 1)[1] for l in lines],
                         ["4", "5", "6", "8", "10"], lines)
        for line in lines:
            self.assertIn(path, line)
            self.assertIn("ignored", line)
        self.assertEqual(d["settings"]["Script_Menu.difficulty"], "safe")
        # Nothing changed: the file is not touched, "mute=yes" and all.
        self.assertEqual(read(path), text)
        # A change rewrites its own line only; comments, bad and unknown lines stay. Mute is
        # written back from the mixer, so "mute = yes" shows that the sound was muted.
        simlib.run("0 set Script_Menu.difficulty overload\n", 1, home=self.home)
        after = read(path).splitlines()
        before = text.splitlines()
        self.assertEqual(after[:10], [before[0], "difficulty = overload"] + before[2:8] +
                         ["mute = yes", "difficulty = impossible"])
        # The settings the file did not give are added at its end.
        added = [l.split(" = ")[0] for l in after[10:]]
        self.assertEqual(added[:6], ["fullscreen", "effects_volume", "crate_shadow",
                                     "input_scheme", "render_scale", "calm_camera"])
        self.assertEqual(added[6:8], ["keys_jump", "pad_jump"])

    def test_an_unreadable_file_gives_the_defaults_and_is_left_alone(self):
        os.makedirs(settings_path(self.home))  # a folder where the file should be
        # The run ends on a changed difficulty, which would be written to a readable file.
        _, lines = first_dump(self.home, "0 set Script_Menu.difficulty safe\n")
        self.assertEqual(len(lines), 1, lines)
        self.assertIn(settings_path(self.home), lines[0])
        self.assertTrue(os.path.isdir(settings_path(self.home)))

    def test_play_still_resets_the_custom_choices(self):
        # Modes chosen on Custom are not kept: a round from Play runs without them next time.
        s = mp.open_sub(mp.to_menu(), F + 2, mp.CUSTOM)
        s.at(F + 3, "set Script_Menu.towerfall true")
        simlib.run(s.text(), F + 5, home=self.home)
        self.assertNotIn("towerfall", read(settings_path(self.home)))
        d, _ = first_dump(self.home)
        self.assertFalse(d["settings"]["Script_Menu.towerfall"])


class KeptAtOnce(unittest.TestCase):
    """A change is in the file while the game still runs: a game killed after it (a crash, a
    phone's browser closing the tab) keeps it."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-settings-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def run_until_killed(self, script, wanted):
        """Runs the game on `script` for far more frames than it needs, waits until the settings
        file holds the line `wanted`, kills the game with SIGKILL and returns the file's text."""
        path = settings_path(self.home)
        fd, script_path = tempfile.mkstemp(suffix=".script", text=True)
        with os.fdopen(fd, "w") as f:
            f.write(script)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   **simlib.user_env(self.home))
        cmd = [simlib.sim_path(), "--frames", "100000000", "--script", script_path,
               "--user-files"]
        if os.environ.get("TAVIK_ASSETS"):
            cmd += ["--assets", os.environ["TAVIK_ASSETS"]]
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            text = ""
            while time.monotonic() < deadline and proc.poll() is None:
                if os.path.exists(path):
                    text = read(path)
                    if wanted in text.splitlines():
                        break
                time.sleep(0.05)
            self.assertIsNone(proc.poll(), "the game ended by itself")
        finally:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        return text

    def test_a_difficulty_chosen_survives_a_kill(self):
        s = mp.open_sub(mp.to_menu(), F + 2, mp.PLAY)
        s.press(F + 4, 3.98, -3.5).press(F + 6, 2.98, -5)  # Difficulty, then Overload
        text = self.run_until_killed(s.text(), "difficulty = overload")
        self.assertIn("difficulty = overload", text.splitlines())
        d, lines = first_dump(self.home)
        self.assertEqual(lines, [])
        self.assertEqual(d["settings"]["Script_Menu.difficulty"], "overload")

    def test_mute_survives_a_kill(self):
        text = self.run_until_killed("30 key m\n", "mute = yes")
        self.assertIn("mute = yes", text.splitlines())

    def test_nothing_changed_writes_nothing_before_the_end(self):
        # The first run makes the file at its end, not at its first step.
        path = settings_path(self.home)
        simlib.run("", 5, home=self.home)
        self.assertTrue(os.path.exists(path))
        write(path, "# mine\n")
        simlib.run("", 30, home=self.home)
        self.assertEqual(read(path), "# mine\n")


class ChosenInputScheme(unittest.TestCase):
    """The input scheme the player chose holds over the build's switches; "default" leaves them
    to decide."""

    def round_with(self, scheme, platform="WINDOWS_OS"):
        with tempfile.TemporaryDirectory(prefix="tavik-scheme-") as home:
            write(settings_path(home), "input_scheme = %s\n" % scheme)
            s = hl.Script()
            s.add(0, "set Script_Logo.PLATFORM %s" % platform)
            # A press and release at one point, well above and right of the hero.
            s.add(hl.SETTLE, "pointer 700 500").add(hl.SETTLE, "down")
            s.add(hl.SETTLE + 1, "up")
            s.dump_range(hl.SETTLE, hl.SETTLE + 3)
            return s.run(hl.SETTLE + 3, home=home)

    def test_each_choice_against_each_platform(self):
        # Pointer: the press jumps. Swipe: the press does nothing, its release (a tap) throws.
        cases = [("pointer", "ANDROID_OS", "jumping"), ("swipe", "WINDOWS_OS", "standing_attack"),
                 ("default", "WINDOWS_OS", "jumping"), ("default", "ANDROID_OS",
                                                        "standing_attack")]
        for scheme, platform, after in cases:
            with self.subTest(scheme=scheme, platform=platform):
                d = self.round_with(scheme, platform)
                last = d[hl.SETTLE + 2]
                self.assertEqual(last["settings"]["UserSettings.inputScheme"], scheme)
                self.assertEqual(hl.state(last), after)


class RunnerWithoutUserFiles(unittest.TestCase):
    """Without --user-files the runner neither reads the player's files nor writes any of them: a
    script replays alike whoever runs it, and a replay never changes the player's settings."""

    def test_the_players_files_are_neither_read_nor_changed(self):
        with tempfile.TemporaryDirectory(prefix="tavik-player-") as home:
            path = settings_path(home)
            write(path, "difficulty = overload\nmute = yes\n")
            # A round played to the death screen (a best score) and muted with "m" on the way.
            script = (simlib.RoundScript(quiet=False).add(5, "key m").add(0, "dump")
                      .spawn(60, 0.0, 4, "Box17").text())
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                       **simlib.user_env(home))
            fd, script_path = tempfile.mkstemp(suffix=".script", text=True)
            with os.fdopen(fd, "w") as f:
                f.write(script)
            try:
                cmd = [simlib.sim_path(), "--frames", "400", "--scene", "round", "--script",
                       script_path]
                if os.environ.get("TAVIK_ASSETS"):
                    cmd += ["--assets", os.environ["TAVIK_ASSETS"]]
                r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
            finally:
                os.unlink(script_path)
            self.assertEqual(r.returncode, 0, r.stderr)
            d = json.loads(r.stdout.splitlines()[0])
            self.assertNotEqual(d["settings"]["Script_Menu.difficulty"], "overload")
            self.assertEqual(read(path), "difficulty = overload\nmute = yes\n")
            self.assertEqual(sorted(os.listdir(home)), ["config"])


if __name__ == "__main__":
    unittest.main()
