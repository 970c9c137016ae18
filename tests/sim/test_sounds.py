"""The synthesised sound effects and music: valid PCM files of the right lengths and sane levels,
and the music as the game plays it, encoded as Ogg Vorbis, faithful to what was rendered."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import array
import filecmp
import math
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import simlib

BUILD = os.environ.get("TAVIK_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
ASSETS = os.environ.get("TAVIK_ASSETS", os.path.join(BUILD, "assets"))
RENDER = os.path.abspath(os.path.join(BUILD, "sound"))  # the synthesiser's WAV files, before the music is encoded
EFFECTS = ["Sounds/ButtonPress", "Sounds/PlayerDeath", "Sounds/SwipeAttack", "Sounds/SwipeAttackLand",
           "Sounds/TapAttack", "Sounds/EnemyHit", "Sounds/CrateLand", "Sounds/CrateBreak",
           "Sounds/GlassBreak", "Sounds/Glass", "Sounds/Drill", "Sounds/Blast", "Sounds/Heal",
           "Sounds/PlasmaShot", "Sounds/RobotDeath", "Sounds/Hurt", "Sounds/LavaSplash"]
SAD = "Music/Sad Tetris"
METAL = "Music/Tetris Theme (Korobeiniki ) - Metal Remix"
GAME_START_OFFSET = 30.7  # where the logo screen starts the menu music


def section(b, a, xs):
    """A biquad (a0 = 1) over a list of samples."""
    z1 = z2 = 0.0
    out = []
    for x in xs:
        y = b[0] * x + z1
        z1 = b[1] * x - a[0] * y + z2
        z2 = b[2] * x - a[1] * y
        out.append(y)
    return out


def high_passed(xs, rate, hz):
    """Two cookbook high-pass sections at `hz`: 24 dB an octave below it."""
    w = 2 * math.pi * hz / rate
    alpha = math.sin(w) / (2 * 0.7071)
    a0 = 1 + alpha
    b = ((1 + math.cos(w)) / 2 / a0, -(1 + math.cos(w)) / a0, (1 + math.cos(w)) / 2 / a0)
    a = (-2 * math.cos(w) / a0, (1 - alpha) / a0)
    return section(b, a, section(b, a, xs))


def k_weighted(samples, rate):
    """The samples through the BS.1770 K-weighting (shelf, then high-pass), designed for `rate`."""
    k = math.tan(math.pi * 1681.974450955533 / rate)
    q, vh = 0.7071752369554196, 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = section(((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0),
                    (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0), samples)
    k, q = math.tan(math.pi * 38.13547087602444 / rate), 0.5003270373238773
    a0 = 1 + k / q + k * k
    return section((1, -2, 1), (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0), shelf)


def block_energies(clip, start=0.0, seconds=None, pad=0.0):
    """Mean squares of the K-weighted channels (summed) over 400 ms blocks every 100 ms."""
    n = int((seconds or clip.seconds) * clip.rate)
    first = int(start * clip.rate)
    step = clip.rate // 10
    total = n + int(pad * clip.rate)
    steps = [0.0] * ((total + step - 1) // step)
    for ch in range(clip.channels):
        xs = [v / 32768 for v in clip.samples[first * clip.channels + ch:(first + n) * clip.channels:clip.channels]]
        for i, y in enumerate(k_weighted(xs + [0.0] * (total - len(xs)), clip.rate)):
            steps[i // step] += y * y
    steps = [e / step for e in steps]
    return [sum(steps[i:i + 4]) / 4 for i in range(len(steps) - 3)]


def lufs(mean_square):
    return -0.691 + 10 * math.log10(max(mean_square, 1e-20))


def integrated_lufs(clip):
    blocks = [b for b in block_energies(clip, clip.seconds / 2 - 30, 60) if lufs(b) > -70]
    gate = lufs(sum(blocks) / len(blocks)) - 10
    kept = [b for b in blocks if lufs(b) > gate]
    return lufs(sum(kept) / len(kept))


def max_momentary_lufs(clip):
    return lufs(max(block_energies(clip, pad=0.5)))


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def wav_path(rel):
    """The WAV file of a clip: an effect as the game loads it, the music as it was rendered."""
    return os.path.join(RENDER if rel.startswith("Music/") else ASSETS, rel + ".wav")


class Clip:
    """A WAV file's format and its samples as 16-bit integers (channels interleaved)."""

    _cache = {}

    def __init__(self, path):
        with wave.open(path, "rb") as w:
            self.channels, self.width, self.rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
            self.frames = w.getnframes()
            raw = w.readframes(self.frames)
        self.samples = array.array("h")
        self.samples.frombytes(raw)
        if sys.byteorder == "big":
            self.samples.byteswap()

    @classmethod
    def get(cls, rel):
        if rel not in cls._cache:
            cls._cache[rel] = cls(wav_path(rel))
        return cls._cache[rel]

    @property
    def seconds(self):
        return self.frames / self.rate

    def window(self, t0, t1):
        return self.samples[int(t0 * self.rate) * self.channels:int(t1 * self.rate) * self.channels]

    @staticmethod
    def peak(samples):
        return max(max(samples), -min(samples)) / 32768 if samples else 0.0

    @staticmethod
    def rms(samples):
        return math.sqrt(sum(x * x for x in samples) / len(samples)) / 32768 if samples else 0.0


class Files(unittest.TestCase):
    def test_every_clip_is_16_bit_pcm(self):
        for rel in EFFECTS + [SAD, METAL]:
            with self.subTest(rel):
                c = Clip.get(rel)
                self.assertEqual(c.width, 2)
                self.assertIn(c.rate, (22050, 44100))
                self.assertIn(c.channels, (1, 2))
                self.assertEqual(len(c.samples), c.frames * c.channels)

    def test_lengths(self):
        for rel in EFFECTS:
            with self.subTest(rel):
                self.assertTrue(0.05 <= Clip.get(rel).seconds <= 1.5, Clip.get(rel).seconds)
        for rel in (SAD, METAL):
            with self.subTest(rel):
                self.assertGreaterEqual(Clip.get(rel).seconds, 60)
        self.assertGreater(Clip.get(SAD).seconds, GAME_START_OFFSET + 10)

    def test_effects_differ(self):
        bodies = {rel: Clip.get(rel).samples.tobytes() for rel in EFFECTS}
        self.assertEqual(len(set(bodies.values())), len(EFFECTS))


class Levels(unittest.TestCase):
    # (clips, peak range in dBFS): effects levelled by loudness with their peaks rounded off
    # under -1 dBFS; the music levelled to -19 LUFS, which leaves its peaks well down.
    CASES = [
        (EFFECTS, (-12, -1)),
        ([SAD, METAL], (-12, -3)),
    ]

    def test_peaks(self):
        for clips, (peak_lo, peak_hi) in self.CASES:
            for rel in clips:
                with self.subTest(rel):
                    s = Clip.get(rel).samples
                    self.assertTrue(peak_lo <= db(Clip.peak(s)) <= peak_hi, db(Clip.peak(s)))

    def test_effects_within_3_db_of_the_music(self):
        # Loudness as BS.1770 measures it: the effects' loudest 400 ms against the music's
        # integrated loudness (over a minute from its middle, which holds every part).
        music = [integrated_lufs(Clip.get(rel)) for rel in (SAD, METAL)]
        for rel, value in zip((SAD, METAL), music):
            with self.subTest(rel):
                self.assertAlmostEqual(value, -19, delta=0.5)
        for rel in EFFECTS:
            with self.subTest(rel):
                loudness = max_momentary_lufs(Clip.get(rel))
                self.assertTrue(all(abs(loudness - m) <= 3 for m in music), (loudness, music))

    def test_no_dc_offset(self):
        for rel in EFFECTS + [SAD, METAL]:
            with self.subTest(rel):
                s = Clip.get(rel).samples
                self.assertLess(abs(sum(s) / len(s)) / 32768, 0.002)

    def test_effects_start_and_end_silent(self):
        # They cut one another off on one player: no step at either end.
        for rel in EFFECTS:
            with self.subTest(rel):
                s = Clip.get(rel).samples
                self.assertEqual((s[0], s[-1]), (0, 0))


class Loops(unittest.TestCase):
    def test_both_tracks_wrap_without_a_step_or_a_silence(self):
        # The end flows into the start: the jump across the loop is like any step near it, the
        # last and first 10 ms meet, and neither side of the loop point is quiet.
        for rel in (SAD, METAL):
            with self.subTest(rel):
                c = Clip.get(rel)
                ch = c.channels
                tail = c.window(c.seconds - 1.0, c.seconds) + c.samples[:c.rate * ch]
                steps = [abs(tail[i + ch] - tail[i]) for i in range(len(tail) - ch)]
                across = max(abs(c.samples[k] - c.samples[len(c.samples) - ch + k]) for k in range(ch))
                self.assertLessEqual(across, max(steps))
                end, start = c.window(c.seconds - 0.01, c.seconds), c.window(0, 0.01)
                self.assertLess(abs(db(Clip.rms(end)) - db(Clip.rms(start))), 6)
                for part in (c.window(c.seconds - 1.0, c.seconds), c.window(0, 1.0)):
                    self.assertGreater(db(Clip.rms(part)), -40, "a silence at the loop")

    def test_menu_music_is_bright_and_both_survive_mono(self):
        for rel in (SAD, METAL):
            with self.subTest(rel):
                c = Clip.get(rel)
                part = c.window(c.seconds / 3, c.seconds / 3 + 10)
                left, right = part[0::2], part[1::2]
                both = math.sqrt(sum(x * x for x in left) * sum(x * x for x in right))
                # Not one channel twice, not two unrelated ones.
                self.assertTrue(0.6 <= sum(x * y for x, y in zip(left, right)) / both <= 0.97)
        # Overtones above 8 kHz no more than 35 dB under the whole, as in the round's track.
        c = Clip.get(SAD)
        left = c.window(c.seconds / 3, c.seconds / 3 + 10)[0::2]
        high = high_passed(list(left), c.rate, 8000)
        self.assertGreater(db(Clip.rms(high)) - db(Clip.rms(left)), -35)

    def test_menu_entry_is_a_breath_before_a_phrase(self):
        c = Clip.get(SAD)
        before = Clip.rms(c.window(GAME_START_OFFSET, GAME_START_OFFSET + 0.1))
        phrase = Clip.rms(c.window(GAME_START_OFFSET + 0.5, GAME_START_OFFSET + 3.5))
        self.assertGreater(before, 0)
        self.assertLess(before, phrase)


class Encoded(unittest.TestCase):
    """The music as the game loads it: Ogg Vorbis decoded by Debian's oggdec, next to the render."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.decoded = {}
        for rel in (SAD, METAL):
            out = os.path.join(cls.tmp.name, os.path.basename(rel) + ".wav")
            subprocess.run(["oggdec", "--quiet", "--output", out, os.path.join(ASSETS, rel + ".ogg")],
                           check=True, timeout=120)
            cls.decoded[rel] = Clip(out)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_music_ships_as_ogg_and_effects_as_wav(self):
        for rel, shipped, left_out in [(r, ".ogg", ".wav") for r in (SAD, METAL)] + \
                                      [(r, ".wav", ".ogg") for r in EFFECTS]:
            with self.subTest(rel):
                self.assertTrue(os.path.isfile(os.path.join(ASSETS, rel + shipped)))
                self.assertFalse(os.path.exists(os.path.join(ASSETS, rel + left_out)))

    def test_decodes_to_the_render(self):
        for rel, clip in self.decoded.items():
            with self.subTest(rel):
                render = Clip.get(rel)
                # Same format and the very same number of frames: the loop point stays put.
                self.assertEqual((clip.channels, clip.rate, clip.frames),
                                 (render.channels, render.rate, render.frames))
                self.assertAlmostEqual(db(Clip.rms(clip.samples)), db(Clip.rms(render.samples)),
                                       delta=0.1)
                # Vorbis may overshoot the render's peaks a little; never up to full scale.
                self.assertLess(max(map(abs, clip.samples)), 32767)
                # A perceptual coder leaves noise only where it is masked; a shift by a sample,
                # a swapped channel or a wrong rate would leave far more.
                err = sum((a - b) ** 2 for a, b in zip(clip.samples, render.samples))
                sig = sum(a * a for a in render.samples)
                self.assertGreater(10 * math.log10(sig / err), 15)

    def test_metal_remix_still_wraps_without_a_step(self):
        c = self.decoded[METAL]
        ch = c.channels
        tail = c.window(c.seconds - 1.0, c.seconds) + c.samples[:c.rate * ch]
        steps = [abs(tail[i + ch] - tail[i]) for i in range(len(tail) - ch)]
        across = max(abs(c.samples[k] - c.samples[len(c.samples) - ch + k]) for k in range(ch))
        self.assertLessEqual(across, max(steps))

    def test_encoding_is_reproducible(self):
        script = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "encode_sound.cmake")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["cmake", "-DRENDER=" + RENDER, "-DASSETS=" + out, "-DOGGENC=oggenc", "-P",
                            script], check=True, timeout=300)
            for rel in (SAD, METAL):
                with self.subTest(rel):
                    self.assertTrue(filecmp.cmp(os.path.join(out, rel + ".ogg"),
                                                os.path.join(ASSETS, rel + ".ogg"), shallow=False))


class Engine(unittest.TestCase):
    def test_menu_music_loads_and_loops_at_the_file_length(self):
        # The logo screen starts "Music/Sad Tetris" at 30.7 s; two long frames carry it past the end.
        dumps = simlib.run("0 dump\n1 dt 40\n1 dump\n2 dt 30\n2 dump\n", 3)
        music = [d["audio"]["music"] for d in dumps]
        self.assertEqual({m["clip"] for m in music}, {SAD})
        self.assertTrue(all(m["playing"] and m["loop"] for m in music))
        length = Clip.get(SAD).seconds
        self.assertAlmostEqual(music[1]["time"], GAME_START_OFFSET + 0.02 + 40, places=2)
        self.assertAlmostEqual(music[2]["time"], GAME_START_OFFSET + 0.02 + 70 - length, places=2)


class Rendering(unittest.TestCase):
    def test_renders_are_deterministic(self):
        synth = os.path.join(os.environ.get("TAVIK_BUILD", ""), "tavik_synth")
        if not os.path.exists(synth):
            self.skipTest("synthesiser not built here")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([synth, out], check=True, timeout=300)
            for rel in EFFECTS + [SAD, METAL]:
                with self.subTest(rel):
                    self.assertTrue(filecmp.cmp(os.path.join(out, rel + ".wav"), wav_path(rel),
                                                shallow=False))


if __name__ == "__main__":
    unittest.main()
