// "Sad Tetris": Korobeiniki at a slow walk for piano, strings, cello and pad in a large room.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>
#include <functional>

#include "Dsp.h"
#include "Instruments.h"
#include "Loudness.h"
#include "Score.h"
#include "Tracks.h"

namespace synth {

namespace {
// Nine bars (the intro and the first verse) end exactly at 30.8 s, so the game's start at
// 30.7 s lands a breath before the full second verse.
constexpr float kSecondsPerBeat = 30.8f / 36.0f;
// The loop is 26 bars: it ends as the coda's chord fades, and the three bars after it, where the
// chord and the room ring out, are folded onto the start, so the end flows into the intro
// without a gap.
constexpr int kBars = 26;
constexpr int kTailBars = 3;

using Instrument = std::function<std::vector<float>(float, float, float, float, uint32_t)>;

// One instrument's voice in the score: notes rendered into a dry stereo bus.
class Voice {
 public:
  Voice(const Tempo& tempo, Instrument instrument, uint32_t seed)
      : tempo(tempo),
        instrument(std::move(instrument)),
        bus(tempo.Frame((kBars + kTailBars) * kBeatsPerBar)),
        noise(seed) {}

  void Play(float beat, float beats, int midi, float velocity, float pan) {
    // A little human unevenness in time and touch.
    float late = noise.Uniform(0.0f, 0.012f);
    float touch = velocity * noise.Uniform(0.92f, 1.04f);
    auto note = instrument(NoteFrequency(static_cast<float>(midi)), tempo.Seconds(beats), touch,
                           tempo.sampleRate, noise.NextBits());
    MixInto(bus, note, tempo.Frame(beat) + static_cast<size_t>(late * tempo.sampleRate), 1.0f, pan);
  }

  const Stereo& Bus() const { return bus; }

 private:
  Tempo tempo;
  Instrument instrument;
  Stereo bus;
  Noise noise;
};

int Third(const Chord& c) { return c.minor ? 3 : 4; }

// The piano's left hand: root, fifth, octave and tenth rising in eighths, twice a bar.
void BrokenChords(Voice& piano, const std::vector<Chord>& chords, float from, float bars,
                  float velocity) {
  for (float beat = from; beat < from + bars * kBeatsPerBar; beat += 2.0f) {
    const Chord& c = ChordAt(chords, beat);
    int tones[] = {c.root, c.root + 7, c.root + 12, c.root + 12 + Third(c)};
    for (int i = 0; i < 4; ++i)
      piano.Play(beat + 0.5f * i, 2.0f - 0.5f * i, tones[i], velocity * (i == 0 ? 1.0f : 0.8f),
                 -0.25f + 0.12f * i);
  }
}

void Pad(Voice& pad, const std::vector<Chord>& chords, float velocity, float pan) {
  for (const auto& c : chords) {
    int root = c.root + 12;
    for (int tone : {root, root + Third(c), root + 7})
      pad.Play(c.beat, c.length, tone, velocity, pan);
  }
}

void Melody(Voice& voice, const std::vector<Note>& notes, float velocity, float pan) {
  for (const auto& n : notes) {
    // Downbeats lean in a little.
    float accent = std::fmod(n.beat, kBeatsPerBar) == 0.0f ? 1.1f : 1.0f;
    voice.Play(n.beat, n.length, n.midi, velocity * accent, pan);
  }
}

void Bass(Voice& cello, const std::vector<Chord>& chords, float velocity) {
  for (const auto& c : chords) cello.Play(c.beat, c.length * 0.95f, c.root, velocity, -0.3f);
}
}  // namespace

Stereo RenderSadTetris(float sampleRate) {
  Tempo tempo{kSecondsPerBeat, sampleRate};
  Voice piano(tempo, PianoNote, 11), strings(tempo, StringsNote, 12), celli(tempo, CelloNote, 13),
      padLeft(tempo, PadNote, 14), padRight(tempo, PadNote, 15);

  auto bars = [](float b) { return b * kBeatsPerBar; };
  const float verse1 = bars(1), verse2 = bars(9), bridge = bars(17), coda = bars(25);
  auto chords1 = Shifted(VerseChords(), verse1, 0);
  auto chords2 = Shifted(VerseChords(), verse2, 0);
  auto chordsB = Shifted(BridgeChords(), bridge, 0);
  std::vector<Chord> intro = {{0, kBeatsPerBar, 45, true}};
  std::vector<Chord> ending = {{coda, kBeatsPerBar, 45, true}};

  // Intro: the left hand alone over a breathing pad.
  BrokenChords(piano, intro, 0, 1, 0.25f);
  // First verse: solo piano, very soft pad.
  Melody(piano, Shifted(VerseMelody(), verse1, 0), 0.55f, 0.1f);
  BrokenChords(piano, chords1, verse1, 8, 0.18f);
  // Second verse (where the menus come in): the strings take the tune, celli under it.
  Melody(strings, Shifted(VerseMelody(), verse2, 0), 0.5f, 0.2f);
  Melody(strings, Shifted(VerseMelody(), verse2, -12), 0.28f, -0.2f);
  BrokenChords(piano, chords2, verse2, 8, 0.2f);
  Bass(celli, chords2, 0.28f);
  // Bridge: piano in octaves, strings holding the harmony.
  Melody(piano, Shifted(BridgeMelody(), bridge, 0), 0.55f, 0.1f);
  Melody(piano, Shifted(BridgeMelody(), bridge, -12), 0.35f, -0.1f);
  for (const auto& c : chordsB) {
    int root = c.root + 12;
    for (int tone : {root, root + Third(c), root + 7})
      strings.Play(c.beat, c.length, tone, 0.22f, 0.3f);
  }
  Bass(celli, chordsB, 0.28f);
  BrokenChords(piano, chordsB, bridge, 8, 0.14f);
  // Coda: the tune resolves home and rings on into the intro.
  for (int tone : {57, 64, 69, 72}) piano.Play(coda, kBeatsPerBar, tone, 0.35f, 0.0f);
  piano.Play(coda, kBeatsPerBar, 45, 0.35f, -0.2f);
  for (int tone : {57, 60, 64}) strings.Play(coda, kBeatsPerBar * 0.9f, tone, 0.2f, 0.3f);
  Bass(celli, ending, 0.28f);

  std::vector<Chord> padChords = intro;
  for (const auto* part : {&chords1, &chords2, &chordsB})
    padChords.insert(padChords.end(), part->begin(), part->end());
  padChords.insert(padChords.end(), ending.begin(), ending.end());
  Pad(padLeft, padChords, 0.14f, -0.6f);
  Pad(padRight, padChords, 0.14f, 0.6f);

  Stereo dry(piano.Bus().Frames()), send(piano.Bus().Frames());
  auto add = [&](const Stereo& bus, float gain, float reverb) {
    MixInto(dry, bus, gain);
    MixInto(send, bus, gain * reverb);
  };
  add(piano.Bus(), 1.0f, 0.4f);
  add(strings.Bus(), 1.3f, 0.55f);
  add(celli.Bus(), 0.7f, 0.45f);
  add(padLeft.Bus(), 0.6f, 0.6f);
  add(padRight.Bus(), 0.6f, 0.6f);

  Stereo wet = Reverb(send, {0.88f, 0.35f, 0.6f}, sampleRate);
  MixInto(dry, wet, 1.0f);
  RemoveDc(dry, sampleRate);
  // Bright enough to sound near, not muffled: overtones over the piano and strings' tops.
  AddAir(dry, 5.0f, sampleRate);
  WrapTail(dry, tempo.Frame(kBars * kBeatsPerBar));
  // Wide, but still whole in mono.
  SetWidth(dry, 0.55f);
  SoftClip(dry, 0.7f);
  NormaliseLoudness(dry, kMusicLufs, sampleRate);
  return dry;
}

}  // namespace synth
