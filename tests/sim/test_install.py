"""An installed tree moved elsewhere (a Flatpak, an AppImage, a copied folder) still finds its data
and its fonts, and a font that cannot be found is reported in one line.

The build is installed with `cmake --install` into a temporary prefix that is then renamed, so
nothing of the build's own folder or prefix can be what the game finds. The installed fonts are
links to the system's fonts-croscore files, which no longer resolve once the tree has moved.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import shutil
import subprocess
import tempfile
import unittest
from unittest import mock

import simlib

FONTS = ("Arimo_Regular", "Arimo_Bold")


def build_dir():
    return os.environ.get("TAVIK_BUILD") or os.path.dirname(simlib.sim_path())


def moved_install(tmp):
    """Installs the build for the prefix /usr into tmp/first (as a package is made), renames that to
    tmp/moved and returns tmp/moved/usr: a /usr tree played from elsewhere."""
    subprocess.run(["cmake", "--install", build_dir(), "--prefix", "/usr"], check=True,
                   capture_output=True, timeout=120,
                   env={**os.environ, "DESTDIR": os.path.join(tmp, "first")})
    os.rename(os.path.join(tmp, "first"), os.path.join(tmp, "moved"))
    return os.path.join(tmp, "moved", "usr")


def data_dir(usr):
    """The installed data folder: share/tavik, or share/games/tavik as Debian lays games out."""
    for rel in ("share/tavik", "share/games/tavik"):
        if os.path.isdir(os.path.join(usr, rel)):
            return os.path.join(usr, rel)
    raise AssertionError("no data folder under %s" % usr)


# A round with its clock, score and health texts drawn, shot after two seconds.
def round_shot(assets, shot, data_dirs):
    env = {"XDG_DATA_DIRS": data_dirs} if data_dirs is not None else {}
    with mock.patch.dict(os.environ, {"TAVIK_ASSETS": assets, **env}):
        if data_dirs is None:
            os.environ.pop("XDG_DATA_DIRS", None)
        return simlib.run_status("100 shot %s\n" % shot, frames=101, scene="round")


def text_pixels(shot):
    """Dark pixels on the light panel at the top left of the round, where the clock and the score
    are written in black."""
    width, height, pixel = simlib.read_png(shot)
    count = 0
    for y in range(height * 70 // 640, height * 175 // 640):
        for x in range(width * 30 // 1136, width * 280 // 1136):
            if max(pixel(x, y)) < 70:
                count += 1
    return count


@unittest.skipUnless(shutil.which("cmake"), "cmake is needed to install the build")
class MovedInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="tavik-install-")
        cls.usr = moved_install(cls.tmp.name)
        cls.data = data_dir(cls.usr)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("TAVIK_KEEP"):
            cls.tmp.cleanup()

    def test_the_game_finds_its_data_from_its_own_folder(self):
        game = os.path.join(self.usr, "games", "tavik")
        help_text = subprocess.run([game, "--help"], capture_output=True, text=True,
                                   check=True, timeout=30).stdout
        self.assertIn("Game data:   %s/ (installed)" % self.data, help_text)
        # Without a display it stops after its data was found: on the display, not the assets.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TAVIK_DATA_DIR")}
        proc = subprocess.run([game], capture_output=True, text=True, env=env, timeout=60)
        self.assertEqual(proc.returncode, 1, proc.stderr)
        self.assertNotIn("no game assets", proc.stderr)
        self.assertIn("display", proc.stderr)
        # TAVIK_DATA_DIR names another folder, --data yet another and wins.
        empty = os.path.join(self.tmp.name, "empty")
        os.makedirs(empty, exist_ok=True)
        for args, extra in (([], {"TAVIK_DATA_DIR": empty}),
                            (["--data", empty], {"TAVIK_DATA_DIR": self.data})):
            proc = subprocess.run([game] + args, capture_output=True, text=True,
                                  env={**env, **extra}, timeout=60)
            self.assertEqual(proc.returncode, 1, proc.stderr)
            self.assertIn("no game assets: the folder %s/ holds no readable" % empty, proc.stderr)

    def test_fonts_come_from_the_system_and_a_missing_one_is_one_line(self):
        for font in FONTS:
            link = os.path.join(self.data, "Fonts", font + ".ttf")
            self.assertTrue(os.path.islink(link), link)
            self.assertFalse(os.path.exists(link), "the moved link still resolves: " + link)
        system = "/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf"
        if not os.path.exists(system):
            self.skipTest("no fonts-croscore on this system")
        drawn = os.path.join(self.tmp.name, "drawn.png")
        code, _, err = round_shot(self.data, drawn, None)
        self.assertEqual(code, 0, err)
        self.assertNotIn("no font", err)
        # A data folder list of its own, holding the font, is searched as well.
        own = os.path.join(self.tmp.name, "own-share")
        os.makedirs(os.path.join(own, "fonts", "truetype", "croscore"), exist_ok=True)
        for font in FONTS:
            name = font.replace("_", "-") + ".ttf"
            shutil.copy("/usr/share/fonts/truetype/croscore/" + name,
                        os.path.join(own, "fonts", "truetype", "croscore", name))
        code, _, err = round_shot(self.data, os.path.join(self.tmp.name, "own.png"),
                                  "/nowhere:" + own)
        self.assertEqual(code, 0, err)
        self.assertNotIn("no font", err)
        # No data folder has it: one line per font, naming the file and its link; the round plays.
        blank = os.path.join(self.tmp.name, "blank.png")
        code, _, err = round_shot(self.data, blank, "/nowhere")
        self.assertEqual(code, 0, err)
        lines = [line for line in err.splitlines() if "font" in line]
        regular = "tavik: no font %s/Fonts/Arimo_Regular.ttf (a link to " % self.data
        self.assertEqual(len([line for line in lines if line.startswith(regular)]), 1, err)
        for line in lines:  # once per font the round asked for, whatever draws with it
            self.assertTrue(any(line.startswith("tavik: no font %s/Fonts/%s.ttf (a link to "
                                                % (self.data, font)) for font in FONTS), line)
            self.assertTrue(line.endswith(", found in no system data folder): its texts are not "
                                          "drawn"), line)
        self.assertEqual(len(lines), len(set(lines)), err)
        self.assertGreater(text_pixels(drawn), 4 * max(1, text_pixels(blank)))


@unittest.skipUnless(shutil.which("cmake"), "cmake is needed to install the fonts")
class BundledFonts(unittest.TestCase):
    """-DTAVIK_BUNDLE_FONTS=ON, for a system without fonts-croscore: copies, not links."""

    def test_the_fonts_are_copied(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        built = os.path.join(build_dir(), "assets", "Fonts")
        with tempfile.TemporaryDirectory(prefix="tavik-fonts-") as tmp:
            subprocess.run(["cmake", "-DCMAKE_INSTALL_PREFIX=" + tmp, "-DFONTS_BUILT=" + built,
                            "-DFONTS_DESTINATION=share/tavik/Fonts", "-DFONTS_SOURCE=/nowhere",
                            "-DFONTS_BUNDLE=ON", "-P",
                            os.path.join(source, "assets", "link_fonts.cmake")],
                           check=True, capture_output=True, timeout=60)
            for font in FONTS:
                installed = os.path.join(tmp, "share", "tavik", "Fonts", font + ".ttf")
                self.assertFalse(os.path.islink(installed), installed)
                with open(installed, "rb") as a, open(os.path.join(built, font + ".ttf"), "rb") as b:
                    self.assertEqual(a.read(), b.read(), installed)


if __name__ == "__main__":
    unittest.main()
