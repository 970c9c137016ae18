"""tavik's own command line: --help and --version answer and exit 0 without a display; anything
else is refused with the usage on standard error and status 2, before any window opens."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import re
import subprocess
import unittest

import simlib

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def game():
    path = os.path.join(os.path.dirname(simlib.sim_path()), "tavik")
    if not os.path.exists(path):
        raise unittest.SkipTest("no tavik next to tavik-sim")
    return path


def run(*args):
    # No display at all: an answer that needed a window would fail here with status 1.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_VIDEODRIVER"] = "nonexistent"
    return subprocess.run([game()] + list(args), capture_output=True, text=True, env=env,
                          timeout=60)


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(tavik VERSION (\S+)", f.read()).group(1)


class Answers(unittest.TestCase):
    def test_help(self):
        for flag in ("--help", "-h"):
            with self.subTest(flag):
                proc = run(flag)
                self.assertEqual((proc.returncode, proc.stderr), (0, ""))
                self.assertTrue(proc.stdout.startswith("usage: tavik "), proc.stdout)
                for word in ("--help", "--version", "right click", "F11"):
                    self.assertIn(word, proc.stdout)

    def test_version_is_the_project_version(self):
        proc = run("--version")
        self.assertEqual((proc.returncode, proc.stderr), (0, ""))
        self.assertEqual(proc.stdout, "tavik %s\n" % project_version())

    def test_manual_page_lists_every_option(self):
        with open(os.path.join(SOURCE, "packaging", "tavik.6.in")) as f:
            page = f.read().replace("\\-", "-")
        options = re.findall(r"^\s+(?:-\w, )?(--[\w-]+)", run("--help").stdout, re.M)
        self.assertIn("--version", options)
        for option in options:
            with self.subTest(option):
                self.assertIn(".B " + option, page.replace(".BR ", ".B ").replace(".BI ", ".B "))

    def test_first_argument_decides(self):
        # An answer comes before any later argument is looked at; a bad one before a good one fails.
        self.assertEqual(run("--version", "--bogus").returncode, 0)
        self.assertEqual(run("--bogus", "--help").returncode, 2)


class Refusals(unittest.TestCase):
    def test_unknown_arguments(self):
        for args in (["--bogus"], ["-x"], ["--Help"], ["--help=yes"], ["level1"], [""], ["-"]):
            with self.subTest(args):
                proc = run(*args)
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertEqual(proc.stdout, "")
                lines = proc.stderr.splitlines()
                self.assertEqual(lines[0], "tavik: unknown option '%s'" % args[0])
                self.assertTrue(lines[1].startswith("usage: tavik "), proc.stderr)
                self.assertNotIn("display", proc.stderr)


if __name__ == "__main__":
    unittest.main()
