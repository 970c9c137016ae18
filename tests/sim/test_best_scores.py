"""Best scores kept between runs: written, read back, a new best marked, and a file that survives
a killed process, a corrupt file and a folder that cannot be written."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import json
import os
import random
import signal
import subprocess
import tempfile
import time
import unittest

import design
import roundlib as rl
import simlib

END = 300  # the death screen is up and faded in by then


def dying_round(score, difficulty=None):
    """A quiet round whose hero is crushed in frame 60 with `score` points; a custom round
    unless a difficulty is given (the quiet rounds' own difficulty keeps no best)."""
    s = rl.Script()
    if difficulty:
        s.add(1, "set Script_Menu.difficulty " + difficulty)
    else:
        s.add(0, "set Script_Menu.customGame true")
    return s.add(50, "set Script_Game.scoreTotal %d" % score).spawn(60, rl.hero_start_x(), 4)


def play(home, score, difficulty=None):
    """Runs a dying round in `home`; (last dump, standard error)."""
    s = dying_round(score, difficulty).add(END - 1, "dump")
    code, out, err = simlib.run_status(s.text(), END, scene="round", home=home)
    if code != 0:
        raise simlib.SimError(err)
    return json.loads(out.splitlines()[-1]), err


def scores_path(home):
    return os.path.join(home, "data", "tavik", "scores")


def read(path):
    with open(path) as f:
        return f.read()


def best_row(dump):
    title = rl.text_of(dump, "textTitleBest")
    value = rl.text_of(dump, "textValueBest")
    return title, value


def tavik_lines(err):
    return [l for l in err.splitlines() if l.startswith("tavik:")]


class BestScores(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tavik-best-")
        self.home = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_written_read_back_and_beaten(self):
        d, err = play(self.home, 500)
        self.assertEqual(tavik_lines(err), [])
        self.assertEqual(best_row(d), ("NEW BEST SCORE!", rl.text_of(d, "textValueScore")))
        first = int(rl.text_of(d, "textValueScore"))
        with open(scores_path(self.home)) as f:
            self.assertIn("custom %d\n" % first, f.read())
        # A lower score: the kept best shown, not marked, the file untouched.
        before = os.stat(scores_path(self.home)).st_mtime_ns
        d, _ = play(self.home, 100)
        self.assertEqual(best_row(d), ("BEST SCORE:", str(first)))
        self.assertEqual(os.stat(scores_path(self.home)).st_mtime_ns, before)
        # Each difficulty keeps its own best, beside the custom one.
        d, _ = play(self.home, 50, "dangerous")
        self.assertEqual(best_row(d)[0], "NEW BEST SCORE!")
        d, _ = play(self.home, 900)
        self.assertEqual(best_row(d)[0], "NEW BEST SCORE!")
        with open(scores_path(self.home)) as f:
            lines = [l for l in f.read().splitlines() if not l.startswith("#")]
        self.assertEqual([l.split()[0] for l in lines], ["dangerous", "custom"])
        self.assertGreater(int(lines[1].split()[1]), first)

    def test_best_row_fades_in_under_the_score_clear_of_the_buttons(self):
        s = dying_round(500).dump_range(150, END)
        d = s.run(END, home=self.home)
        built = next(f for f in sorted(d) if rl.game(d[f])["deathScreen"])
        row = simlib.obj(d[END - 1], "textTitleBest")
        score = simlib.obj(d[END - 1], "textTitleScore")
        button = simlib.obj(d[END - 1], "buttonToMenu")
        self.assertAlmostEqual(row["position"][0], score["position"][0], places=4)
        k = rl.game(d[END - 1]) and d[END - 1]["camera"]["halfHeight"] / design.DESIGN_HALF_HEIGHT
        # Below the score row and above the buttons' top edge (0.4 units above their centre,
        # scaled), with room for a line of text (about 0.37 units at this size).
        self.assertLess(row["position"][1], score["position"][1] - 0.3 * k)
        self.assertGreater(row["position"][1] - 0.19 * k, button["position"][1] + 0.4 * k)
        self.assertEqual(simlib.obj(d[built], "textTitleBest")["textColor"][3], 0)
        self.assertAlmostEqual(row["textColor"][3], 0.8, places=3)

    def test_a_corrupt_file_is_reported_once_and_kept_aside(self):
        os.makedirs(os.path.dirname(scores_path(self.home)))
        junk = "custom 12x\n\x00\xff garbage\n"
        with open(scores_path(self.home), "w") as f:
            f.write(junk)
        d, err = play(self.home, 300)
        lines = tavik_lines(err)
        self.assertEqual(len(lines), 1, err)
        self.assertIn(scores_path(self.home), lines[0])
        self.assertIn("scores.bad", lines[0])
        with open(scores_path(self.home) + ".bad") as f:
            self.assertEqual(f.read(), junk)
        self.assertEqual(best_row(d)[0], "NEW BEST SCORE!")
        # A second bad file does not take the first one's place.
        with open(scores_path(self.home), "w") as f:
            f.write("overload -5\n")
        play(self.home, 300)
        with open(scores_path(self.home) + ".bad") as f:
            self.assertEqual(f.read(), junk)
        with open(scores_path(self.home) + ".bad-2") as f:
            self.assertEqual(f.read(), "overload -5\n")

    def test_an_unwritable_folder_leaves_the_game_playable(self):
        # The data folder's place is taken by a file: no folder can be made there, even as root.
        os.makedirs(os.path.join(self.home, "data"))
        with open(os.path.join(self.home, "data", "tavik"), "w") as f:
            f.write("not a folder\n")
        d, err = play(self.home, 300)
        lines = tavik_lines(err)
        self.assertEqual(len(lines), 1, err)
        self.assertIn("not kept", lines[0])
        self.assertEqual(best_row(d)[0], "NEW BEST SCORE!")
        self.assertTrue(rl.game(d)["deathScreen"])


class KilledWhileWriting(unittest.TestCase):
    def test_the_previous_best_survives_a_kill_at_any_moment(self):
        with tempfile.TemporaryDirectory(prefix="tavik-kill-") as home:
            d, _ = play(home, 200)
            old = read(scores_path(home))
            self.assertIn("custom", old)
            script = dying_round(5000).add(END - 1, "dump").text()
            fd, path = tempfile.mkstemp(suffix=".script", text=True)
            with os.fdopen(fd, "w") as f:
                f.write(script)
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            env.update(simlib.user_env(home))
            cmd = [simlib.sim_path(), "--frames", str(END), "--scene", "round", "--script", path,
                   "--user-files"]
            if os.environ.get("TAVIK_ASSETS"):
                cmd += ["--assets", os.environ["TAVIK_ASSETS"]]
            # How long a whole run takes, so that the kills spread over it, write included.
            with tempfile.TemporaryDirectory(prefix="tavik-probe-") as probe:
                t0 = time.monotonic()
                subprocess.run(cmd, env=dict(env, **simlib.user_env(probe)),
                               capture_output=True, timeout=120)
                length = time.monotonic() - t0
            rng = random.Random(7)
            try:
                for _ in range(25):
                    with open(scores_path(home), "w") as f:
                        f.write(old)
                    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
                    time.sleep(rng.uniform(0.05, 0.8) * length)
                    proc.send_signal(signal.SIGKILL)
                    proc.wait()
                    text = read(scores_path(home))
                    # The old file or the whole new one, never a part.
                    best = [int(l.split()[1]) for l in text.splitlines()
                            if l.startswith("custom ")]
                    self.assertEqual(len(best), 1, text)
                    self.assertTrue(text == old or best[0] > 5000, text)
                    if os.environ.get("TAVIK_KILL_TRACE"):
                        print("kept old" if text == old else "new best")
            finally:
                os.unlink(path)
            # The next run reads the file without a word, and removes what the killed saves
            # left in the folder.
            folder = os.path.dirname(scores_path(home))
            left = [n for n in os.listdir(folder) if ".tmp-" in n]
            if os.environ.get("TAVIK_KILL_TRACE"):
                print("%d temporary files left by the kills" % len(left))
            _, err = play(home, 10)
            self.assertEqual(tavik_lines(err), [])
            self.assertEqual([n for n in os.listdir(folder) if ".tmp-" in n], [])


if __name__ == "__main__":
    unittest.main()
