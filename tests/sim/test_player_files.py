"""The player's files attacked, as a hostile user and an unlucky one would: games running at once,
huge sparse files, floods of bad lines, leftovers of killed saves, a symbolic link to a private
file, and a FIFO or a folder where a file should be."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import resource
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import design
import roundlib as rl
import simlib
from test_best_scores import END, dying_round, play, scores_path, tavik_lines

PLAY_AGAIN = design.DEATH_PLAY_AGAIN_PX
GB = 1 << 30


def settings_path(home):
    return os.path.join(home, "config", "tavik", "settings")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def sparse(path, size, head=b""):
    """A file of `size` bytes that takes no room on the disk (a hole after `head`)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(size)


def scores(home):
    """The kept scores as {name: score}."""
    with open(scores_path(home)) as f:
        return {l.split()[0]: int(l.split()[1]) for l in f.read().splitlines()
                if l and not l.startswith("#")}


def runner_command(script_path, frames, scene="logo"):
    return simlib._command(script_path, frames, 0.02, 1, (1136, 640), scene, ())


def peak_run(script, frames, home, scene="logo", timeout=60):
    """Runs the runner in `home`; (exit status, standard error, peak resident memory in MB,
    seconds taken). The peak is measured in a process of its own, so that it is this run's."""
    with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
        f.write(script)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.update(simlib.user_env(home))
    probe = ("import resource, subprocess, sys\n"
             "p = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)\n"
             "sys.stderr.buffer.write(p.stderr)\n"
             "print(p.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    try:
        t0 = time.monotonic()
        p = subprocess.run([sys.executable, "-c", probe] + runner_command(f.name, frames, scene),
                           env=env, capture_output=True, text=True, timeout=timeout)
        took = time.monotonic() - t0
    finally:
        os.unlink(f.name)
    code, kb = p.stdout.split()
    return int(code), p.stderr, int(kb) / 1024, took


_BASE = {}


def memory_bound(script, frames, scene="logo"):
    """The peak memory allowed for a run meeting a huge file: 50 MB, or 10 MB over what the same
    run takes with no file at all where that is more (the sanitizer build's own cost)."""
    if (script, scene) not in _BASE:
        with tempfile.TemporaryDirectory(prefix="tavik-base-") as home:
            _BASE[(script, scene)] = peak_run(script, frames, home, scene)[2]
    return max(50, _BASE[(script, scene)] + 10)


class GamesAtOnce(unittest.TestCase):
    def test_three_games_ending_rounds_in_turn_keep_every_best(self):
        """Game A reads the scores as its first round ends and keeps its copy; B and C then each
        write a new best; A's next best must not write its stale copy over theirs."""
        with tempfile.TemporaryDirectory(prefix="tavik-three-") as home:
            s = dying_round(1000)
            # A's own output holds it between its two rounds: a pipe nobody reads stops it once
            # these dumps fill it.
            for f in range(END - 20, END):
                s.add(f, "dump")
            s.add(END, "pointer %d %d" % PLAY_AGAIN).add(END, "down").add(END + 1, "up")
            s.add(END + 40, "set Script_Game.scoreTotal 2003")
            for x in range(-5, 6):  # the fresh hero starts somewhere on the floor: crush it all
                s.spawn(END + 50, x * 0.9, 4)
            s.add(END + 2 * END - 1, "dump")
            with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
                f.write(s.text())
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            env.update(simlib.user_env(home))
            try:
                a = subprocess.Popen(runner_command(f.name, 3 * END, "round"), env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                deadline = time.monotonic() + 60
                while not (os.path.exists(scores_path(home)) and
                           scores(home).get("custom", 0) >= 1000):
                    self.assertIsNone(a.poll(), "game A ended before the others played")
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.05)
                play(home, 5003)               # B
                play(home, 303, "dangerous")   # C
                self.assertIsNone(a.poll(), "game A did not wait for the others")
                out, err = a.communicate(timeout=120)
            finally:
                os.unlink(f.name)
            self.assertEqual(a.returncode, 0, err)
            last = json.loads(out.splitlines()[-1])
            self.assertTrue(rl.game(last)["deathScreen"], "A's second round did not end")
            kept = scores(home)
            self.assertGreaterEqual(kept.get("custom", 0), 5003, kept)
            self.assertGreaterEqual(kept.get("dangerous", 0), 303, kept)
            # A's 2003 is no best against B's, and its death screen says so.
            self.assertEqual(rl.text_of(last, "textTitleBest"), "BEST SCORE:")


class HugeFiles(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-huge-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_1_gb_scores_file_is_refused_and_kept_aside_at_a_small_cost(self):
        sparse(scores_path(self.home), GB, b"custom 10\n")
        code, err, mb, took = peak_run(dying_round(300).text(), END, self.home, "round")
        self.assertEqual(code, 0, err)
        self.assertLess(mb, memory_bound(dying_round(300).text(), END, "round"))
        self.assertLess(took, 20)
        lines = tavik_lines(err)
        self.assertEqual(len(lines), 1, err)
        self.assertIn("scores.bad", lines[0])
        self.assertEqual(os.path.getsize(scores_path(self.home) + ".bad"), GB)
        self.assertGreaterEqual(scores(self.home)["custom"], 300)

    def test_a_1_gb_settings_file_or_value_is_refused_at_a_small_cost(self):
        for name, head in (("file", b"mute = yes\n"), ("value", b"difficulty = ")):
            with self.subTest(name):
                sparse(settings_path(self.home), GB, head)
                code, err, mb, took = peak_run("0 dump\n", 2, self.home)
                self.assertEqual(code, 0, err)
                self.assertLess(mb, memory_bound("0 dump\n", 2))
                self.assertLess(took, 20)
                lines = tavik_lines(err)
                self.assertEqual(len(lines), 1, err)
                self.assertLess(len(lines[0]), 300)
                self.assertIn("settings.bad", lines[0])
                os.unlink(settings_path(self.home) + ".bad")
                # A fresh file takes its place at the end of the run.
                with open(settings_path(self.home)) as f:
                    self.assertIn("difficulty = standard\n", f.read())


class Floods(unittest.TestCase):
    def test_200000_bad_lines_give_a_few_lines_of_report(self):
        with tempfile.TemporaryDirectory(prefix="tavik-flood-") as home:
            # 200,000 lines in 400 KB: under the bound of a settings file, so each is looked at.
            write(settings_path(home), "x\n" * 200000)
            code, err, _, _ = peak_run("0 dump\n", 2, home)
            self.assertEqual(code, 0, err)
            lines = tavik_lines(err)
            self.assertLessEqual(len(lines), 6, lines[:10])
            self.assertIn("settings:1: not a \"name = value\" line", lines[0])
            self.assertIn("and 199995 more lines", lines[-1])

    def test_a_bad_value_is_quoted_short_and_printable(self):
        with tempfile.TemporaryDirectory(prefix="tavik-quote-") as home:
            write(settings_path(home), "difficulty = \x1b[2J\x1b]0;owned\x07" + "x" * 100000 +
                  "\nmute = \x1b[31mred\n")
            code, err, _, _ = peak_run("0 dump\n", 2, home)
            self.assertEqual(code, 0, err)
            lines = tavik_lines(err)
            self.assertEqual(len(lines), 2, err)
            for line in lines:
                self.assertLess(len(line), 200, line[:300])
                self.assertNotIn("\x1b", line)
                self.assertNotIn("\x07", line)
                self.assertTrue(all(" " <= c <= "~" for c in line), repr(line[:300]))
            self.assertIn("\\x1b[2J", lines[0])
            self.assertIn("100014 bytes", lines[0])


class Leftovers(unittest.TestCase):
    def test_temporary_files_of_killed_saves_are_cleaned_at_the_next_start(self):
        with tempfile.TemporaryDirectory(prefix="tavik-left-") as home:
            folders = {"data": "scores", "config": "settings"}
            ours, others = [], []
            for folder, name in folders.items():
                d = os.path.join(home, folder, "tavik")
                os.makedirs(d)
                for suffix in ("Ab3xYz", "000000", "zzzzzz"):
                    ours.append(os.path.join(d, "%s.tmp-%s" % (name, suffix)))
                # Not ours: another name, another pattern, a folder of that name.
                others += [os.path.join(d, "%s.tmp-notours" % name),
                           os.path.join(d, "notes.tmp-Ab3xYz"), os.path.join(d, name + ".bad")]
            for path in ours + others:
                write(path, "left behind\n")
            os.makedirs(os.path.join(home, "data", "tavik", "scores.tmp-folder"))
            others.append(os.path.join(home, "data", "tavik", "scores.tmp-folder"))
            _, err = play(home, 300)
            self.assertEqual(tavik_lines(err), [])
            self.assertEqual([p for p in ours if os.path.exists(p)], [])
            self.assertEqual([p for p in others if not os.path.exists(p)], [])


class LinksAndOddFiles(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-odd-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_linked_private_settings_file_is_saved_through_the_link_and_stays_private(self):
        target = os.path.join(self.home, "dotfiles", "tavik-settings")
        write(target, "# mine\nmute = no\n")
        os.chmod(target, 0o600)
        os.makedirs(os.path.dirname(settings_path(self.home)))
        os.symlink(target, settings_path(self.home))
        simlib.run("0 key m\n", 3, home=self.home)  # M mutes: the settings change
        self.assertTrue(os.path.islink(settings_path(self.home)))
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o600)
        with open(target) as f:
            text = f.read()
        self.assertIn("# mine\n", text)
        self.assertIn("mute = yes\n", text)
        self.assertEqual(os.listdir(os.path.dirname(target)), ["tavik-settings"])

    def test_a_linked_scores_file_keeps_its_mode_and_a_dangling_link_is_left(self):
        target = os.path.join(self.home, "elsewhere", "scores")
        write(target, "safe 1\n")
        os.chmod(target, 0o640)
        os.makedirs(os.path.dirname(scores_path(self.home)))
        os.symlink(target, scores_path(self.home))
        play(self.home, 300)
        self.assertTrue(os.path.islink(scores_path(self.home)))
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        self.assertGreaterEqual(scores(self.home)["custom"], 300)
        # A link that leads nowhere is not replaced by a file: left as it is, and said.
        os.unlink(target)
        _, err = play(self.home, 400)
        self.assertTrue(os.path.islink(scores_path(self.home)))
        self.assertFalse(os.path.exists(target))
        self.assertEqual(len(tavik_lines(err)), 1, err)

    def test_a_fifo_a_device_or_a_folder_in_place_of_a_file_is_reported_and_skipped(self):
        cases = [("fifo", lambda p: os.mkfifo(p)), ("folder", os.mkdir),
                 ("device", lambda p: os.symlink("/dev/zero", p))]
        runs = {settings_path(self.home): ("0 dump\n", 2, "logo"),
                scores_path(self.home): (dying_round(300).text(), END, "round")}
        for kind, make in cases:
            for path, (script, frames, scene) in runs.items():
                with self.subTest(kind=kind, file=os.path.basename(path)):
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    make(path)
                    try:
                        code, err, mb, took = peak_run(script, frames, self.home, scene)
                    finally:
                        for aside in (settings_path(self.home), scores_path(self.home),
                                      settings_path(self.home) + ".bad",
                                      scores_path(self.home) + ".bad"):
                            if os.path.isdir(aside) and not os.path.islink(aside):
                                os.rmdir(aside)
                            elif os.path.lexists(aside):
                                os.unlink(aside)
                    self.assertEqual(code, 0, err[:2000])
                    self.assertLess(took, 20)
                    self.assertLess(mb, memory_bound(script, frames, scene))
                    lines = tavik_lines(err)
                    self.assertGreaterEqual(len(lines), 1, err[:2000])
                    self.assertLessEqual(len(lines), 2, err[:2000])
                    self.assertIn(path, lines[0])


if __name__ == "__main__":
    unittest.main()
