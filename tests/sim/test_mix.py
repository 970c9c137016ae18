"""The mix as the player hears it: the hero's, the projectiles', the round's and the menus' sounds
on channels of their own, the round silent behind the death screen and the pause panel, and the
mixer's real output (SDL's disk driver, run in real time) of a busy round that never clips."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import array
import os
import random
import re
import subprocess
import tempfile
import unittest
import wave

import herolib as hl
import roundlib as rl
import simlib

T = hl.SETTLE


def clip_seconds(rel):
    path = os.path.join(simlib.assets_dir(), rel + ".wav")
    with wave.open(path, "rb") as w:
        return w.getnframes() / w.getframerate()


def voices(d, source=None):
    return [v for v in d["audio"]["sounding"] if source is None or v["source"] == source]


def busy_round(frames, seed=3, restarts=True):
    """A round with a crate every 0.12 s, specials at four times the rate, and the hero jumping or
    throwing every nine frames at random points: many sounds at once over the music; it restarts
    every six seconds so that it is never over."""
    r = random.Random(seed)
    s = simlib.RoundScript(quiet=False)
    s.add(0, "set Script_Menu.dropDelay 0.12").add(0, "set Script_Menu.specialPropability 1")
    for f in range(60, frames - 2, 9):
        s.add(f, "pointer %d %d" % (r.randint(200, 936), r.randint(100, 600)))
        s.add(f, r.choice(["down", "down2"]))
        s.add(f + 1, "up")
    for f in range(300, frames, 300 if restarts else frames):
        s.add(f, "key 0")
    return s


def record(script, frames, raw_out=None, **kw):
    """Runs the script in real time with SDL's disk audio driver; the meter's figures of the
    mixer's output: (integrated LUFS, true peak dBTP, clipped samples, seconds). With `raw_out`
    (a list), the recording's samples and the run's dumps are appended to it."""
    meter = os.path.join(os.path.dirname(simlib.sim_path()), "tavik-loudness")
    if not os.path.exists(meter):
        raise unittest.SkipTest("no tavik-loudness next to tavik-sim")
    with tempfile.TemporaryDirectory(prefix="tavik-mix-") as tmp:
        raw = os.path.join(tmp, "mix.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        old = dict(os.environ)
        os.environ.update(env)
        try:
            code, out, err = simlib.run_status(script.text(), frames, scene="round",
                                               extra_args=["--real-time"] + kw.pop("args", []),
                                               **kw)
        finally:
            os.environ.clear()
            os.environ.update(old)
        if code != 0 or not os.path.exists(raw):
            raise AssertionError("no recording: %s" % err[-1000:])
        line = subprocess.run([meter, raw], capture_output=True, text=True, check=True).stdout
        if raw_out is not None:
            samples = array.array("f")
            with open(raw, "rb") as f:
                samples.frombytes(f.read())
            raw_out += [samples, [simlib.json.loads(l) for l in out.splitlines() if l.strip()]]
    m = re.match(r"integrated (\S+) LUFS, true peak (\S+) dBTP, (\d+) clipped samples, (\S+) s",
                 line)
    return float(m.group(1)), float(m.group(2)), int(m.group(3)), float(m.group(4))


class MixedOutput(unittest.TestCase):
    def test_busy_round_stays_under_minus_one_dbtp(self):
        frames = 1200  # 24 seconds
        integrated, peak, clipped, seconds = record(busy_round(frames), frames)
        self.assertGreater(seconds, 20)
        self.assertEqual(clipped, 0)
        self.assertLessEqual(peak, -1.0)
        # The balance holds: the round is as loud as its music with effects on top, the limiter
        # only catching its peaks (the music alone is levelled to -19 LUFS).
        self.assertGreater(integrated, -24)
        self.assertLess(integrated, -13)


    def test_nothing_is_heard_behind_the_death_screen(self):
        # The music at 0 (the player's setting), so that only effects sound: the busy round's
        # hero dies under its crates, the death screen comes, and from a second after it to the
        # end the mixer's output is silent, while the round goes on behind it.
        frames = 900
        s = busy_round(300, restarts=False).dump_range(0, frames, 10)
        with tempfile.TemporaryDirectory(prefix="tavik-mix-home-") as home:
            os.makedirs(os.path.join(home, "config", "tavik"))
            with open(os.path.join(home, "config", "tavik", "settings"), "w") as f:
                f.write("music_volume = 0\n")
            got = []
            record(s, frames, raw_out=got, home=home, args=["--user-files"])
        samples, dumps = got
        shown = [d["frame"] for d in dumps if rl.game_obj(d) and rl.game(d)["deathScreen"]]
        self.assertTrue(shown, "no death screen")
        rate = 44100 * 2

        def peak(t0, t1):
            part = samples[int(t0 * rate) & ~1:int(t1 * rate) & ~1]
            return max((abs(v) for v in part), default=0)

        built = shown[0] * 0.02
        self.assertGreater(peak(1.2, built - 2.5), 0.01)  # the round's sounds were recorded
        self.assertGreater(len(samples) / rate, built + 4)
        self.assertLess(peak(built + 1, len(samples) / rate - 0.5), 1e-4)
        self.assertTrue(any(voices(d, "round") for d in dumps if d["frame"] > shown[0]))


class Channels(unittest.TestCase):
    def test_a_jump_sounds_its_whole_length_under_a_throw(self):
        jump = clip_seconds("Sounds/SwipeAttack")
        s = hl.Script()
        s.click(T, 568, 500)  # a jump up
        s.add(T + 4, "pointer 900 400").add(T + 4, "down2")  # a throw 0.08 s later
        last = T + int(jump / 0.02) + 3
        s.dump_range(T, last)
        d = s.run(last)
        self.assertEqual(simlib.sounding(d[T], "hero"), ["Sounds/SwipeAttack"])
        self.assertEqual(simlib.sounding(d[T + 4], "hero"), ["Sounds/SwipeAttack", "Sounds/TapAttack"])
        # The jump's sound goes on to its end under the throw's, then ends.
        until = [f for f in range(T, last) if "Sounds/SwipeAttack" in simlib.sounding(d[f], "hero")]
        self.assertGreaterEqual((until[-1] - T + 1) * 0.02, jump - 0.021)

    def test_a_new_jump_restarts_its_own_sound(self):
        s = hl.Script()
        s.click(T, 568, 500)
        s.click(T + 6, 568, 600)  # the second jump, in the air
        s.dump_range(T + 6, T + 7)
        d = s.run(T + 7)
        hero = voices(d[T + 6], "hero")
        self.assertEqual([v["clip"] for v in hero], ["Sounds/SwipeAttack"], hero)
        self.assertLess(hero[0]["time"], 0.03)


class Silenced(unittest.TestCase):
    def test_round_sounds_stop_behind_the_death_screen(self):
        s = busy_round(300, restarts=False)  # he dies under the crates soon after
        s.dump_range(300, 900, 10)
        d = s.run(900)
        shown = [f for f in sorted(d) if rl.game(d[f])["deathScreen"]]
        self.assertTrue(shown, "no death screen")
        heard = [(f, v) for f in shown for v in voices(d[f])
                 if v["source"] in ("round", "projectile") and v["volume"] > 0]
        self.assertEqual(heard, [])
        # The round went on making sounds behind it, silenced.
        self.assertTrue(any(voices(d[f], "round") for f in shown))

    def test_round_sounds_stop_behind_the_pause_panel_and_come_back(self):
        s = busy_round(300, restarts=False)  # no click on the panel
        s.add(300, "key escape").add(400, "key escape")
        s.dump_range(290, 420, 5)
        d = s.run(420)
        paused = [v for f in range(305, 400, 5) for v in voices(d[f])
                  if v["source"] != "menu" and v["volume"] > 0]
        self.assertEqual(paused, [])
        self.assertTrue(any(v["volume"] > 0 for f in range(290, 300, 5) for v in voices(d[f])))


if __name__ == "__main__":
    unittest.main()
