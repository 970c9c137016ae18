// The metal remix: Korobeiniki in E minor at 160 bpm for distorted guitars, bass and drums.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "Dsp.h"
#include "Instruments.h"
#include "Loudness.h"
#include "Score.h"
#include "Tracks.h"

namespace synth {

namespace {
constexpr float kSecondsPerBeat = 60.0f / 160.0f;
constexpr int kBars = 48;
constexpr float kTailSeconds = 3.0f;  // rendered past the end, then folded onto the start
constexpr int kToEMinor = -5;

// Sections, in bars.
constexpr float kIntro = 0, kVerse1 = 4, kVerse2 = 12, kBridge = 20, kVerse3 = 28, kBreakdown = 36,
                kVerse4 = 40;

float Bars(float b) { return b * kBeatsPerBar; }

// A guitar or bass stroke: an open power chord or a palm-muted one.
struct Strum {
  float beat;
  float beats;
  int root;
  bool muted;
  float velocity = 1.0f;
};

// Roots between E2 and D#3, the register of the chugs.
int ChugRoot(int root) {
  while (root < 40) root += 12;
  while (root > 51) root -= 12;
  return root;
}

std::vector<Chord> InEMinor(const std::vector<Chord>& chords, float at) {
  auto out = Shifted(chords, at, kToEMinor);
  for (auto& c : out) c.root = ChugRoot(c.root);
  return out;
}

// Eighth-note chugs on the chord's root with an open chord wherever the harmony changes.
void Chugs(std::vector<Strum>& out, const std::vector<Chord>& chords, float from, float bars) {
  for (float beat = from; beat < from + Bars(bars); beat += 0.5f) {
    const Chord& c = ChordAt(chords, beat);
    if (beat == c.beat) {
      out.push_back({beat, 1.0f, c.root, false});
      beat += 0.5f;
    } else {
      out.push_back({beat, 0.5f, c.root, true, beat == std::floor(beat) ? 1.0f : 0.85f});
    }
  }
}

// Bridge: a ringing chord for half a bar, then galloping chugs (eighth and two sixteenths).
void Gallops(std::vector<Strum>& out, const std::vector<Chord>& chords, float from, float bars) {
  for (float bar = from; bar < from + Bars(bars); bar += kBeatsPerBar) {
    const Chord& c = ChordAt(chords, bar);
    out.push_back({bar, 2.0f, c.root, false});
    for (float beat = bar + 2; beat < bar + kBeatsPerBar; beat += 1.0f) {
      out.push_back({beat, 0.5f, c.root, true});
      out.push_back({beat + 0.5f, 0.25f, c.root, true, 0.8f});
      out.push_back({beat + 0.75f, 0.25f, c.root, true, 0.9f});
    }
  }
}

// The opening riff: E with G and A stabs, turning to B at the end to lead into the verse.
void Riff(std::vector<Strum>& out, float from, float bars) {
  constexpr int kE = 40, kG = 43, kA = 45, kB = 47;
  for (float bar = from; bar < from + Bars(bars); bar += kBeatsPerBar) {
    bool last = bar + kBeatsPerBar >= from + Bars(bars);
    out.push_back({bar, 1.0f, kE, false});
    out.push_back({bar + 1.0f, 0.5f, kE, true});
    out.push_back({bar + 1.5f, 0.5f, kE, true});
    out.push_back({bar + 2.0f, 0.5f, kG, false});
    if (last) {
      out.push_back({bar + 2.5f, 0.5f, kA, false});
      out.push_back({bar + 3.0f, 1.0f, kB, false});
    } else {
      out.push_back({bar + 2.5f, 0.5f, kE, true});
      out.push_back({bar + 3.0f, 0.5f, kA, false});
      out.push_back({bar + 3.5f, 0.5f, kE, true});
    }
  }
}

// Breakdown: syncopated sixteenth chugs on low E, in the gaps nothing but drums.
void Breakdown(std::vector<Strum>& out, float from, float bars) {
  constexpr const char* kPattern = "x..x..x...x.x..x";
  for (float bar = from; bar < from + Bars(bars); bar += kBeatsPerBar) {
    for (int slot = 0; slot < 16; ++slot) {
      if (kPattern[slot] != 'x') continue;
      bool open = slot == 0 && static_cast<int>((bar - from) / kBeatsPerBar) % 2 == 0;
      out.push_back({bar + 0.25f * slot, open ? 0.75f : 0.25f, 40, !open});
    }
  }
}

// A diatonic third above in E minor, with D sharp over the B major chord.
int ThirdAbove(int midi, const Chord& chord) {
  constexpr int kScale[] = {0, 2, 3, 5, 7, 8, 10};  // E natural minor, from E
  int offset = ((midi - 40) % 12 + 12) % 12;
  int octaveBase = midi - offset;
  if (offset == 11) offset = 10;  // the leading tone D sharp takes the place of D
  int degree = 0;
  for (int i = 0; i < 7; ++i)
    if (kScale[i] == offset) degree = i;
  int result = octaveBase + kScale[(degree + 2) % 7] + 12 * ((degree + 2) / 7);
  bool dominant = chord.root == 47;
  if (dominant && ((result - 40) % 12 + 12) % 12 == 10) result += 1;
  return result;
}

struct Hit {
  enum Kind { kKick, kSnare, kHat, kOpenHat, kCrash, kTomHigh, kTomLow } kind;
  float beat;
  float velocity;
};

void Fill(std::vector<Hit>& out, float bar) {
  for (int i = 0; i < 8; ++i) {
    float beat = bar + 2.0f + 0.25f * i;
    Hit::Kind kind = i < 4 ? Hit::kSnare : (i < 6 ? Hit::kTomHigh : Hit::kTomLow);
    out.push_back({kind, beat, 0.6f + 0.05f * i});
  }
  out.push_back({Hit::kKick, bar + 2.0f, 0.9f});
  out.push_back({Hit::kKick, bar + 3.0f, 0.9f});
}

enum class Groove { kRock, kDriving, kDoubleKick, kHalfTime, kBreakdown };

void Beat(std::vector<Hit>& out, Groove groove, float from, float bars, bool fillAtEnd) {
  for (float bar = from; bar < from + Bars(bars); bar += kBeatsPerBar) {
    bool fill = fillAtEnd && bar + kBeatsPerBar >= from + Bars(bars);
    float end = fill ? bar + 2.0f : bar + kBeatsPerBar;
    for (float beat = bar; beat < end; beat += 0.25f) {
      float inBar = beat - bar;
      bool eighth = std::fmod(inBar, 0.5f) == 0.0f;
      bool quarter = std::fmod(inBar, 1.0f) == 0.0f;
      switch (groove) {
        case Groove::kRock:
          if (inBar == 0.0f || inBar == 2.0f || inBar == 2.5f) out.push_back({Hit::kKick, beat, 1});
          break;
        case Groove::kDriving:
          if (eighth) out.push_back({Hit::kKick, beat, quarter ? 1.0f : 0.85f});
          break;
        case Groove::kDoubleKick:
          out.push_back({Hit::kKick, beat, eighth ? 0.95f : 0.8f});
          break;
        case Groove::kHalfTime:
          if (inBar == 0.0f || inBar == 2.5f || inBar == 2.75f || inBar == 3.5f || inBar == 3.75f)
            out.push_back({Hit::kKick, beat, 1});
          break;
        case Groove::kBreakdown:
          break;
      }
      bool backbeat = groove == Groove::kHalfTime || groove == Groove::kBreakdown
                          ? inBar == 2.0f
                          : (inBar == 1.0f || inBar == 3.0f);
      if (backbeat) out.push_back({Hit::kSnare, beat, 1});
      if (eighth && groove != Groove::kBreakdown)
        out.push_back({groove == Groove::kHalfTime && quarter ? Hit::kOpenHat : Hit::kHat, beat,
                       quarter ? 0.9f : 0.65f});
    }
    if (fill) Fill(out, bar);
  }
}
// One drum hit with its place in the mix: level, pan and how much goes to the room.
struct DrumVoice {
  std::vector<float> sound;
  float gain = 1.0f;
  float pan = 0.0f;
  float room = 0.1f;
};

DrumVoice DrumSound(const Hit& h, float sr, uint32_t seed) {
  switch (h.kind) {
    case Hit::kKick:
      return {Kick(h.velocity, sr, seed), 0.5f, 0.0f, 0.1f};
    case Hit::kSnare:
      return {Snare(h.velocity, sr, seed), 0.6f, 0.0f, 0.35f};
    case Hit::kHat:
    case Hit::kOpenHat:
      return {HiHat(h.velocity, h.kind == Hit::kOpenHat, sr, seed), 0.4f, 0.35f, 0.1f};
    case Hit::kCrash:
      return {Crash(h.velocity, sr, seed), 0.3f, -0.4f, 0.2f};
    case Hit::kTomHigh:
      return {Tom(150.0f, h.velocity, sr, seed), 0.5f, 0.3f, 0.3f};
    case Hit::kTomLow:
      return {Tom(95.0f, h.velocity, sr, seed), 0.5f, -0.3f, 0.3f};
  }
  return {};
}

// Levels of the guitars and bass in the mix.
constexpr float kRhythmGain = 0.5f, kLeadGain = 0.33f, kHarmonyGain = 0.22f, kBassGain = 1.0f;
}  // namespace

Stereo RenderMetalRemix(float sampleRate) {
  Tempo tempo{kSecondsPerBeat, sampleRate};
  Tempo tempo2x{kSecondsPerBeat, 2.0f * sampleRate};
  const size_t loopFrames = tempo.Frame(Bars(kBars));
  const size_t frames = loopFrames + static_cast<size_t>(kTailSeconds * sampleRate);
  const size_t frames2x = 2 * frames;
  Noise humanise(2024);

  // Harmony of every section, in E minor.
  auto verse = [](float bar) { return InEMinor(VerseChords(), Bars(bar)); };
  auto bridgeChords = InEMinor(BridgeChords(), Bars(kBridge));

  // Rhythm guitar and bass strokes.
  std::vector<Strum> strums;
  Riff(strums, Bars(kIntro), 4);
  for (float v : {kVerse1, kVerse2, kVerse3, kVerse4}) Chugs(strums, verse(v), Bars(v), 8);
  Gallops(strums, bridgeChords, Bars(kBridge), 8);
  Breakdown(strums, Bars(kBreakdown), 4);

  // Two rhythm takes, one each side, each a little different in time and tone.
  std::vector<float> rhythm[2] = {std::vector<float>(frames2x, 0.0f),
                                  std::vector<float>(frames2x, 0.0f)};
  std::vector<float> bassLine(frames, 0.0f);
  uint32_t seed = 1;
  for (const auto& s : strums) {
    for (auto& take : rhythm) {
      GuitarNote note;
      note.frequencies = {NoteFrequency(static_cast<float>(s.root)),
                          NoteFrequency(static_cast<float>(s.root + 7))};
      if (!s.muted) note.frequencies.push_back(NoteFrequency(static_cast<float>(s.root + 12)));
      note.held = tempo.Seconds(s.beats) * 0.95f;
      note.palmMuted = s.muted;
      note.velocity = s.velocity;
      auto clean = GuitarClean(note, 2.0f * sampleRate, seed++);
      size_t at =
          tempo2x.Frame(s.beat) + static_cast<size_t>(humanise.Uniform(0, 0.006f) * 2 * sampleRate);
      AddInto(take, clean, at);
    }
    auto bass =
        BassNote(NoteFrequency(static_cast<float>(s.root - 12)),
                 tempo.Seconds(s.beats) * (s.muted ? 0.8f : 0.95f), s.velocity, sampleRate, seed++);
    size_t at = tempo.Frame(s.beat);
    AddInto(bassLine, bass, at);
  }

  // Lead lines: the tune, a harmony a third above, and octave doublings.
  std::vector<float> lead(frames2x, 0.0f), harmony(frames2x, 0.0f);
  auto play = [&](std::vector<float>& track, const std::vector<Note>& notes, float velocity) {
    const Note* previous = nullptr;
    for (const auto& n : notes) {
      GuitarNote note;
      note.frequencies = {NoteFrequency(static_cast<float>(n.midi))};
      note.held = tempo.Seconds(n.length) * 0.92f;
      note.velocity = velocity;
      note.vibrato = n.length >= 1.0f ? 0.3f : 0.0f;
      // Legato notes slide in from the one before.
      if (previous && previous->beat + previous->length >= n.beat - 0.01f)
        note.glideFrom = NoteFrequency(static_cast<float>(previous->midi));
      auto clean = GuitarClean(note, 2.0f * sampleRate, seed++);
      size_t at = tempo2x.Frame(n.beat);
      AddInto(track, clean, at);
      previous = &n;
    }
  };
  auto tune = [](float bar, int octave) {
    return Shifted(VerseMelody(), Bars(bar), kToEMinor + 12 * octave);
  };
  auto harmonised = [](std::vector<Note> notes, const std::vector<Chord>& chords) {
    for (auto& n : notes) n.midi = ThirdAbove(n.midi, ChordAt(chords, n.beat));
    return notes;
  };
  auto bridgeTune = Shifted(BridgeMelody(), Bars(kBridge), kToEMinor);
  play(lead, tune(kVerse1, 0), 1.0f);
  play(lead, tune(kVerse2, 0), 1.0f);
  play(harmony, harmonised(tune(kVerse2, 0), verse(kVerse2)), 0.8f);
  play(lead, bridgeTune, 1.0f);
  play(harmony, harmonised(bridgeTune, bridgeChords), 0.8f);
  play(lead, tune(kVerse3, 1), 1.0f);
  play(harmony, tune(kVerse3, 0), 0.8f);
  play(lead, tune(kVerse4, 0), 1.0f);
  play(harmony, harmonised(tune(kVerse4, 0), verse(kVerse4)), 0.8f);

  // Drums.
  std::vector<Hit> hits;
  Beat(hits, Groove::kRock, Bars(kIntro), 4, true);
  Beat(hits, Groove::kRock, Bars(kVerse1), 8, true);
  Beat(hits, Groove::kDriving, Bars(kVerse2), 8, true);
  Beat(hits, Groove::kHalfTime, Bars(kBridge), 8, true);
  Beat(hits, Groove::kDoubleKick, Bars(kVerse3), 8, true);
  Beat(hits, Groove::kBreakdown, Bars(kBreakdown), 4, true);
  Beat(hits, Groove::kDriving, Bars(kVerse4), 8, true);
  for (const auto& s : strums)
    if (s.beat >= Bars(kBreakdown) && s.beat < Bars(kVerse4))
      hits.push_back({Hit::kKick, s.beat, 1.0f});
  for (float bar : {kIntro, kVerse1, kVerse2, kBridge, kVerse3, kBreakdown, kVerse4})
    hits.push_back({Hit::kCrash, Bars(bar), 1.0f});
  for (float bar = kVerse3 + 2; bar < kBreakdown; bar += 2)
    hits.push_back({Hit::kCrash, Bars(bar), 0.7f});
  for (float bar = kBreakdown + 1; bar < kVerse4; ++bar)
    hits.push_back({Hit::kCrash, Bars(bar), 0.6f});

  Stereo drums(frames), drumRoom(frames);
  for (const auto& h : hits) {
    DrumVoice d = DrumSound(h, sampleRate, seed++);
    MixInto(drums, d.sound, tempo.Frame(h.beat), d.gain, d.pan);
    MixInto(drumRoom, d.sound, tempo.Frame(h.beat), d.gain * d.room, d.pan);
  }

  // Amplifiers and the mix.
  AmpSettings rhythmAmp{14.0f, 120.0f, 5000.0f, 750.0f, -4.0f};
  AmpSettings leadAmp{10.0f, 200.0f, 5500.0f, 1600.0f, 3.0f};
  Stereo mix(frames), send(frames), echoSend(frames);
  MixInto(mix, GuitarAmp(rhythm[0], rhythmAmp, sampleRate), 0, kRhythmGain, -0.8f);
  MixInto(mix, GuitarAmp(rhythm[1], rhythmAmp, sampleRate), 0, kRhythmGain, 0.8f);
  auto leadOut = GuitarAmp(lead, leadAmp, sampleRate);
  auto harmonyOut = GuitarAmp(harmony, leadAmp, sampleRate);
  MixInto(mix, leadOut, 0, kLeadGain, 0.0f);
  MixInto(mix, harmonyOut, 0, kHarmonyGain, 0.25f);
  MixInto(echoSend, leadOut, 0, kLeadGain, 0.0f);
  MixInto(echoSend, harmonyOut, 0, kHarmonyGain, 0.25f);
  MixInto(send, echoSend, 0.5f);
  MixInto(mix, bassLine, 0, kBassGain, 0.0f);
  MixInto(mix, drums, 1.0f);
  MixInto(send, drumRoom, 1.0f);

  // Dotted-eighth echo on the leads, a medium room on leads and drums.
  MixInto(mix, Echo(echoSend, tempo.Seconds(0.75f), 0.3f, 3000.0f, sampleRate), 0.25f);
  MixInto(mix, Reverb(send, {0.72f, 0.5f, 1.0f}, sampleRate), 0.8f);

  RemoveDc(mix, sampleRate);
  WrapTail(mix, loopFrames);
  // The double-tracked guitars and the room were almost unrelated between the sides: narrower,
  // the mix keeps its body in mono.
  SetWidth(mix, 0.5f);
  SoftClip(mix, 0.55f);
  NormaliseLoudness(mix, kMusicLufs, sampleRate);
  return mix;
}

}  // namespace synth
