"""The windowed game on a rough desktop: under Xvfb and a window manager (openbox), a storm of
unmaps and maps of its window and a storm of 10,000 clicks must neither end nor stall it.

    python3 -m unittest -v test_window_storms    # needs tavik, Xvfb, openbox and xdotool
"""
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


def settings_text(home):
    try:
        with open(os.path.join(home, "config", "tavik", "settings")) as f:
            return f.read()
    except OSError:
        return ""


class WindowStorms(unittest.TestCase):
    def setUp(self):
        self.game = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
        tools = ("Xvfb", "openbox", "xdotool")
        if not os.path.exists(self.game) or not all(shutil.which(t) for t in tools):
            self.skipTest("needs tavik, Xvfb, openbox and xdotool")
        self.home = tempfile.mkdtemp(prefix="tavik-storm-")
        self.procs = []
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                    "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as r:
            display = ":" + r.readline().strip()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        # SDL's software renderer without GL (as in test_faults: Mesa's GL driver leaks).
        self.env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software",
                        SDL_FRAMEBUFFER_ACCELERATION="0", **simlib.user_env(self.home))
        self.start(["openbox"], env=self.env)
        time.sleep(1)

    def tearDown(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, cmd, **kw):
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def xdotool(self, *args, timeout=120):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              text=True, timeout=timeout).stdout

    def open_game(self):
        err = tempfile.TemporaryFile()
        game = subprocess.Popen([self.game], stdout=subprocess.DEVNULL, stderr=err, env=self.env)
        self.procs.append(game)
        window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Tavik$",
                              timeout=30).split()
        self.assertTrue(window, "no window")
        time.sleep(2)  # past the logo
        return game, window[0], err

    def close_game(self, game, err):
        self.assertIsNone(game.poll(), "the game ended during the storm")
        game.send_signal(signal.SIGTERM)
        try:
            code = game.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("the game went on after SIGTERM")
        err.seek(0)
        self.assertEqual(code, 0, err.read().decode(errors="replace")[-2000:])

    def test_an_unmap_and_map_storm_leaves_the_game_running(self):
        # Unmapped, mapped, resized and moved in a burst: the window manager's frame comes and
        # goes under SDL's questions about where the window is (a BadWindow error each time
        # one lands after the frame went, which Xlib's own handler ends the process on).
        for _ in range(2):
            game, window, err = self.open_game()
            storm = []
            for i in range(100):
                storm += ["windowunmap", window, "windowmap", window, "windowsize", window,
                          str(400 + 3 * i), str(300 + 2 * i), "windowmove", window, str(i), str(i)]
            for _ in range(4):
                self.xdotool(*storm)
                self.assertIsNone(game.poll(), "the game ended during the storm")
            self.xdotool("windowmap", "--sync", window)
            time.sleep(1)
            self.close_game(game, err)

    def test_a_key_after_a_click_storm_acts_at_once(self):
        game, window, err = self.open_game()
        # A corner of the window where no button is drawn, on any screen the game shows.
        self.xdotool("mousemove", "--window", window, "3", "3")
        self.xdotool("click", "--repeat", "10000", "--delay", "0", "1")
        self.assertNotIn("mute = yes", settings_text(self.home))
        t0 = time.monotonic()
        self.xdotool("key", "--window", window, "m")  # mute: the settings file says so at once
        while "mute = yes" not in settings_text(self.home) and time.monotonic() - t0 < 30:
            time.sleep(0.05)
        took = time.monotonic() - t0
        self.assertIn("mute = yes", settings_text(self.home))
        # An unbounded queue held it behind the storm for some 100 s (a click a step); a
        # loaded machine's slow frames alone may take a few seconds.
        self.assertLess(took, 10, "the key acted %.1f s after it was pressed" % took)
        self.close_game(game, err)


if __name__ == "__main__":
    unittest.main()
