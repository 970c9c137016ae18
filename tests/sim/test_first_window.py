"""The real game's first window under Xvfb: it fits the desktop it opens on (at most the usable
area, centred, its shape kept) and is made once, with the renderer it keeps. The game prints its
window's place with --verbose; each run is ended as soon as that line is out."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import unittest

import simlib

WINDOW = re.compile(r"window: (\d+)x(\d+) at (-?\d+),(-?\d+) in the usable area (\d+)x(\d+) at "
                    r"(-?\d+),(-?\d+); renderer (\S+); (.*)")


def start_xvfb(width, height):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                             "%dx%dx24" % (width, height), "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as r:
        return xvfb, ":" + r.readline().strip()


DRAWING = re.compile(r"drawing: (.*)")


def window_line(display, renderer, home, extra_env=None, said=None, pattern=WINDOW):
    """The game's line about its window (or the first line matching `pattern`), or None when
    none came within 60 s (a sanitizer build on a loaded machine starts slowly; a run ends as
    soon as the line is out). The lines before it are appended to `said`, for the failure's
    message."""
    game = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", **simlib.user_env(home))
    if renderer:
        env["SDL_RENDER_DRIVER"] = renderer
    env.update(extra_env or {})
    proc = subprocess.Popen([game, "--verbose"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, env=env)
    try:
        end = time.monotonic() + 60
        while time.monotonic() < end:
            ready, _, _ = select.select([proc.stderr], [], [], 1)
            if not ready:
                continue
            line = proc.stderr.readline()
            if not line:
                return None
            m = pattern.search(line)
            if m:
                return m
            if said is not None:
                said.append(line)
        return None
    finally:
        proc.kill()
        proc.communicate()


class FirstWindow(unittest.TestCase):
    def setUp(self):
        game = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
        if not os.path.exists(game) or not shutil.which("Xvfb"):
            self.skipTest("needs tavik and Xvfb")

    def test_fits_and_centres_on_the_desktop_and_is_made_once(self):
        # (desktop, the saved window or none, the renderer SDL is asked for or its default)
        cases = [((800, 600), None, None, (800, 450)),
                 ((800, 600), None, "software", (800, 450)),
                 ((1024, 768), "1600x1200", None, (1024, 768)),
                 ((1920, 1080), None, None, (1136, 640))]
        for desktop, saved, renderer, size in cases:
            with self.subTest(desktop=desktop, saved=saved, renderer=renderer):
                xvfb, display = start_xvfb(*desktop)
                try:
                    with tempfile.TemporaryDirectory(prefix="tavik-home-") as home:
                        if saved:
                            folder = os.path.join(home, "config", "tavik")
                            os.makedirs(folder)
                            with open(os.path.join(folder, "settings"), "w") as f:
                                f.write("window = %s\n" % saved)
                        m = window_line(display, renderer, home)
                finally:
                    xvfb.terminate()
                    xvfb.wait()
                self.assertIsNotNone(m, "the game printed no window line")
                w, h, x, y, uw, uh, ux, uy = (int(v) for v in m.groups()[:8])
                self.assertEqual((uw, uh), desktop)
                self.assertEqual((w, h), size)
                # Inside the usable area and centred in it (to the point).
                self.assertGreaterEqual(x, ux)
                self.assertGreaterEqual(y, uy)
                self.assertLessEqual(x + w, ux + uw)
                self.assertLessEqual(y + h, uy + uh)
                self.assertLessEqual(abs((x - ux) - (ux + uw - x - w)), 1)
                self.assertLessEqual(abs((y - uy) - (uy + uh - y - h)), 1)
                if renderer:
                    self.assertEqual(m.group(9), renderer)
                self.assertEqual(m.group(10), "made once")

    def test_without_a_gpu_sdls_software_renderer_draws_unless_opengl_is_named(self):
        # OpenGL on the CPU draws a picture several times slower than the engine's own copies
        # into SDL's software renderer. Xvfb offers no direct rendering, so OpenGL could only run
        # on the CPU there: the game takes the software renderer from the start, without loading
        # the rasteriser, in a window made once; SDL_RENDER_DRIVER=opengl keeps OpenGL (an empty
        # SDL_RENDER_DRIVER names nothing).
        xvfb, display = start_xvfb(1280, 720)
        try:
            with tempfile.TemporaryDirectory(prefix="tavik-home-") as home:
                chosen = window_line(display, None, home, pattern=DRAWING)
                empty = window_line(display, "", home, {"SDL_RENDER_DRIVER": ""}, pattern=DRAWING)
                named = window_line(display, "opengl", home, pattern=DRAWING)
                made = window_line(display, None, home)
        finally:
            xvfb.terminate()
            xvfb.wait()
        for line, what in ((chosen, "by default"), (empty, "with SDL_RENDER_DRIVER empty"),
                           (named, "with opengl named")):
            self.assertIsNotNone(line, "the game printed no drawing line " + what)
        self.assertTrue(chosen.group(1).startswith("software;"), chosen.group(1))
        self.assertTrue(empty.group(1).startswith("software;"), empty.group(1))
        self.assertEqual((made.group(9), made.group(10)), ("software", "made once"))
        self.assertTrue(named.group(1).startswith("opengl"), named.group(1))

    def test_opens_without_an_opengl_library(self):
        # A desktop with no libGL (nothing the game depends on brings it): SDL fails to load it
        # for an OpenGL window, and the game draws with SDL's software renderer instead.
        xvfb, display = start_xvfb(1024, 768)
        said = []
        try:
            with tempfile.TemporaryDirectory(prefix="tavik-home-") as home:
                m = window_line(display, None, home,
                                {"SDL_OPENGL_LIBRARY": os.path.join(home, "no-libGL.so.1")}, said)
        finally:
            xvfb.terminate()
            xvfb.wait()
        self.assertIsNotNone(m, "the game opened no window; it said:\n" + "".join(said))
        self.assertEqual(m.group(9), "software")


if __name__ == "__main__":
    unittest.main()
