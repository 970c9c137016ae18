"""Faults from outside the game: missing or broken assets, no sound device, no display, a 1 x 1
window and frames of no time. The game must carry on (or, without a display, leave cleanly)."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import simlib
from menu_path import CUSTOM, EXIT, PLAY, to_menu

TRANSFORMS = ("position", "localPosition", "localScale", "euler")


def non_finite(dumps):
    """Every dumped transform or camera value that is NaN or infinite (null in the dump)."""
    bad = []
    for d in dumps:
        for o in d["objects"]:
            for key in TRANSFORMS:
                if any(v is None for v in o[key]):
                    bad.append((d["frame"], o["name"], key, o[key]))
        cam = d["camera"]
        if cam["halfHeight"] is None or any(v is None for v in cam["position"]):
            bad.append((d["frame"], "camera", cam))
    return bad


def menu_tour():
    """From the logo through the title into the menu, a sub-menu and back, dumping often."""
    s = to_menu()
    s.press(40, *PLAY)
    s.press(120, *CUSTOM)
    s.press(200, *EXIT)
    for f in range(0, 300, 25):
        s.dump(f)
    return s


def round_play(*extra):
    """A round with jumps and throws at a few places, dumping often, and `extra` lines."""
    lines = list(extra)
    for f, (x, y) in enumerate([(900, 500), (200, 400), (568, 600), (1000, 100)]):
        lines += ["%d pointer %d %d" % (60 + 80 * f, x, y), "%d down" % (60 + 80 * f),
                  "%d up" % (61 + 80 * f), "%d down2" % (90 + 80 * f)]
    lines += ["%d dump" % f for f in range(0, 500, 50)]
    return simlib.script(*sorted(lines, key=lambda l: int(l.split()[0])))


class MissingAssets(unittest.TestCase):
    def check_runs_without_assets(self, folder):
        with tempfile.TemporaryDirectory() as tmp:
            shot = os.path.join(tmp, "view.png")
            s = menu_tour().at(100, "shot " + shot)
            dumps = simlib.run(s.text(), 300, extra_args=["--assets", folder])
            self.assertTrue(os.path.getsize(shot) > 0)
        dumps += simlib.run(round_play(), 500, scene="round", extra_args=["--assets", folder])
        self.assertGreater(len(dumps), 10)
        self.assertEqual(non_finite(dumps), [])
        # Nothing could be loaded: every sprite and every clip is empty.
        for d in dumps:
            self.assertEqual([o["name"] for o in d["objects"] if o["sprite"]], [])
            for player in ("music", "soundfx"):
                self.assertIsNone((d["audio"][player] or {}).get("clip"))

    def test_folder_missing(self):
        self.check_runs_without_assets("/nonexistent/tavik-assets")

    def test_folder_empty(self):
        with tempfile.TemporaryDirectory() as empty:
            self.check_runs_without_assets(empty)


class BrokenAssets(unittest.TestCase):
    """A copy of the assets (links) in which some files are cut short, emptied or garbage."""

    BROKEN = {
        # path: what to write instead (bytes, or a fraction of the real file to keep)
        "Boxes/Box3.png": 0.5,
        "Sprites/Ground.png": b"\x89PNG\r\n\x1a\n" + b"\xff" * 200,
        "GameTitle.png": b"",
        "Fonts/Arimo_Regular.ttf": 0.02,
        "Sounds/ButtonPress.wav": b"RIFF\xff\xff\xff\x7fWAVEfmt ",
        "Sounds/PlayerDeath.wav": b"",
        "Music/Sad Tetris.ogg": 0.000001,  # the first bytes of the header
    }

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tavik-broken-")
        src = simlib.assets_dir()
        replace = {}
        for path, broken in cls.BROKEN.items():
            if isinstance(broken, float):
                if not os.path.isfile(os.path.join(src, path)):
                    raise unittest.SkipTest("assets changed, no %s to break" % path)
                with open(os.path.join(src, path), "rb") as f:
                    data = f.read()
                broken = data[:max(1, int(len(data) * broken))]
            replace[path] = broken
        missing = simlib.linked_assets(cls.tmp, replace)
        if missing:
            raise unittest.SkipTest("assets changed, no %s to break" % missing)
        shot = os.path.join(cls.tmp, "view.png")
        tour = menu_tour().at(60, "shot " + shot)
        cls.menu = simlib.run(tour.text(), 300, extra_args=["--assets", cls.tmp])
        cls.shot_size = os.path.getsize(shot)
        cls.round = simlib.run(round_play("0 shot " + shot), 500, scene="round",
                               extra_args=["--assets", cls.tmp])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_game_runs_on(self):
        self.assertEqual(len(self.menu), 12)
        self.assertEqual(len(self.round), 10)
        self.assertEqual(non_finite(self.menu + self.round), [])
        self.assertGreater(self.shot_size, 0)

    def test_broken_images_are_empty_and_the_rest_loads(self):
        sprites = {o["sprite"] for d in self.menu + self.round for o in d["objects"]}
        for broken in ("Boxes/Box3", "Sprites/Ground", "GameTitle"):
            self.assertNotIn(broken, sprites)
        self.assertTrue([s for s in sprites if s and s.startswith("Boxes/")])
        ground = simlib.obj(self.round[-1], "Ground")
        self.assertIsNotNone(ground)
        self.assertIsNone(ground["sprite"])

    def test_broken_sounds_are_empty(self):
        clips = {(d["audio"][p] or {}).get("clip") for d in self.menu + self.round
                 for p in ("music", "soundfx")}
        self.assertNotIn("Sounds/ButtonPress", clips)
        self.assertNotIn("Music/Sad Tetris", clips)


class NoSoundDevice(unittest.TestCase):
    def test_silent_play_with_one_line(self):
        env = dict(os.environ, SDL_AUDIODRIVER="nonexistent")
        with tempfile.NamedTemporaryFile("w", suffix=".sim") as f:
            f.write(menu_tour().text())
            f.flush()
            proc = subprocess.run([simlib.sim_path(), "--frames", "300", "--script", f.name] +
                                  (["--assets", os.environ["TAVIK_ASSETS"]]
                                   if os.environ.get("TAVIK_ASSETS") else []),
                                  capture_output=True, text=True, env=env, timeout=300)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        sound_lines = [l for l in proc.stderr.splitlines() if "sound device" in l]
        self.assertEqual(len(sound_lines), 1, proc.stderr)
        dumps = [simlib.json.loads(l) for l in proc.stdout.splitlines()]
        self.assertEqual(len(dumps), 12)
        # Players keep their state and clock as if they played.
        self.assertTrue(dumps[-1]["audio"]["music"]["playing"])


class NoDisplay(unittest.TestCase):
    def game(self):
        path = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
        if not os.path.exists(path):
            self.skipTest("no tavik next to tavik-sim")
        return path

    def check_refused(self, env):
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env.update(simlib.user_env(tempfile.gettempdir() + "/tavik-no-display-home"))
        try:
            proc = subprocess.run([self.game()], capture_output=True, text=True, env=env,
                                  timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("tavik found a display to run on")
        self.assertEqual(proc.returncode, 1, proc.stderr)
        # Our one line comes last; the display libraries may have muttered before it.
        lines = [l for l in proc.stderr.splitlines() if l.strip()]
        self.assertEqual([l for l in lines if l.startswith("tavik")], lines[-1:], proc.stderr)
        self.assertIn("cannot open a display", lines[-1])
        return lines[-1]

    def test_unknown_video_driver(self):
        self.check_refused(dict(os.environ, SDL_VIDEODRIVER="nonexistent"))

    def test_display_that_is_not_there_is_named(self):
        number = next(n for n in range(4242, 4342)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n) and
                      not os.path.exists("/tmp/.X%d-lock" % n))
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        line = self.check_refused(dict(env, DISPLAY=":%d" % number))
        self.assertIn("DISPLAY=:%d" % number, line)
        self.assertNotIn("unset", line)

    def test_no_display_variables(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        if os.path.exists("/dev/dri"):
            self.skipTest("a graphics device is present: SDL may open it without X")
        self.check_refused(env)


class NoAssets(unittest.TestCase):
    """The real game without its assets: one line naming the folder and how to get them, status 1,
    before any window (so it says so even with no display to open)."""

    def check_refused(self, prepare):
        game = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
        if not os.path.exists(game):
            self.skipTest("no tavik next to tavik-sim")
        with tempfile.TemporaryDirectory() as tmp:
            os.mkdir(os.path.join(tmp, "bin"))
            shutil.copy(game, os.path.join(tmp, "bin", "tavik"))
            folder = prepare(os.path.join(tmp, "bin"))
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
            proc = subprocess.run([os.path.join(tmp, "bin", "tavik")], capture_output=True,
                                  text=True, env=env, timeout=60)
        self.assertEqual(proc.returncode, 1, proc.stderr)
        lines = [l for l in proc.stderr.splitlines() if l.strip()]
        self.assertEqual(len(lines), 1, proc.stderr)
        self.assertIn(folder, lines[0])
        self.assertIn("the build makes them", lines[0])
        self.assertNotIn("display", lines[0])

    def test_folder_missing(self):
        # The installed data folder is looked for from the game's own folder, whatever the
        # machine has installed elsewhere: share/tavik or share/games/tavik beside bin.
        self.check_refused(lambda bin_dir: "no folder %s/share/" % os.path.dirname(bin_dir))

    def test_folder_empty_or_its_files_damaged(self):
        def empty(bin_dir):
            os.mkdir(os.path.join(bin_dir, "assets"))
            return os.path.join(bin_dir, "assets")

        def damaged(bin_dir):
            simlib.linked_assets(os.path.join(bin_dir, "assets"), {"GameTitle.png": b"GIF89a"})
            return os.path.join(bin_dir, "assets")

        for prepare in (empty, damaged):
            with self.subTest(prepare.__name__):
                self.check_refused(prepare)


class Signals(unittest.TestCase):
    def test_runner_ends_at_once_with_a_failure(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig.name), tempfile.NamedTemporaryFile("w", suffix=".sim") as f:
                f.write("0 dump\n")
                f.flush()
                env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
                proc = subprocess.Popen([simlib.sim_path(), "--frames", "100000000", "--script",
                                         f.name], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=env)
                time.sleep(1.5)  # well into its frame loop
                self.assertIsNone(proc.poll())
                proc.send_signal(sig)
                try:
                    code = proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
                    self.fail("tavik-sim went on after %s" % sig.name)
                self.assertNotEqual(code, 0)

    def test_game_closes_cleanly(self):
        game = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
        if not os.path.exists(game) or not shutil.which("Xvfb"):
            self.skipTest("needs tavik and Xvfb")
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stderr=subprocess.DEVNULL)
        os.close(write)
        try:
            with os.fdopen(read) as r:
                display = ":" + r.readline().strip()
            for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with self.subTest(sig.name):
                    home = tempfile.mkdtemp(prefix="tavik-home-")
                    env = {k: v for k, v in os.environ.items()
                           if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
                    # SDL's software renderer, without GL behind the window surface either:
                    # Mesa's GL driver leaks, and it is unloaded before the leak check runs, so
                    # no suppression could name it.
                    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy",
                               SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0",
                               **simlib.user_env(home))
                    proc = subprocess.Popen([game], stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True, env=env)
                    time.sleep(3)
                    self.assertIsNone(proc.poll(), "the game ended by itself")
                    proc.send_signal(sig)
                    try:
                        _, err = proc.communicate(timeout=20)
                    except subprocess.TimeoutExpired:
                        proc.kill()
                        proc.communicate()
                        self.fail("the game went on after %s" % sig.name)
                    self.assertEqual(proc.returncode, 0, err)
                    # It ended the way a quit does: the settings are saved.
                    self.assertTrue(os.path.exists(os.path.join(home, "config", "tavik",
                                                                "settings")), sig.name)
                    shutil.rmtree(home)
        finally:
            xvfb.terminate()
            xvfb.wait()


class TinyWindow(unittest.TestCase):
    def test_one_by_one_from_the_start(self):
        dumps = simlib.run(menu_tour().text(), 300, screen=(1, 1))
        dumps += simlib.run(round_play(), 500, scene="round", screen=(1, 1))
        self.assertEqual(non_finite(dumps), [])

    def test_resized_to_one_by_one_and_back(self):
        s = menu_tour()
        for f, size in ((3, "1 1"), (30, "1136 640"), (45, "1 1"), (150, "1 640"),
                        (160, "640 1"), (170, "1 1")):
            s.at(f, "screen " + size)
        with tempfile.TemporaryDirectory() as tmp:
            s.at(171, "shot " + os.path.join(tmp, "tiny.png"))
            dumps = simlib.run(s.text(), 300)
        text = round_play("0 screen 1 1", "300 screen 1136 640", "400 screen 1 1")
        dumps += simlib.run(text, 500, scene="round")
        self.assertEqual(non_finite(dumps), [])
        self.assertEqual(dumps[-1]["objects"][0]["name"], dumps[-2]["objects"][0]["name"])


class NoFrameTime(unittest.TestCase):
    def test_frames_of_zero_seconds(self):
        s = menu_tour()
        for f in list(range(0, 300, 7)) + list(range(41, 60)):
            s.at(f, "dt 0")
        menu = simlib.run(s.text(), 300)
        text = round_play(*("%d dt 0" % f for f in range(0, 500, 3)))
        play = simlib.run(text, 500, scene="round")
        self.assertEqual(non_finite(menu + play), [])

    def test_all_frames_zero_time_change_no_clock(self):
        dumps = simlib.run("0 dump\n199 dump\n", 200, dt=0, scene="round")
        self.assertEqual(non_finite(dumps), [])
        self.assertEqual(dumps[-1]["time"], 0)
        self.assertEqual(dumps[-1]["settings"]["Script_Game.roundTime"], 0)


if __name__ == "__main__":
    unittest.main()
