// Korobeiniki, the Russian folk song both music tracks arrange, written out in A minor.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "Score.h"

namespace synth {

namespace {
// Pitches used by the tune.
constexpr int kGs4 = 68, kA4 = 69, kB4 = 71, kC5 = 72, kD5 = 74, kE5 = 76, kF5 = 77, kG5 = 79,
              kGs5 = 80, kA5 = 81;
constexpr int kA2 = 45, kD3 = 50, kE2 = 40, kC3 = 48;

// Lays notes out back to back from (length, pitch) pairs; pitch 0 is a rest.
std::vector<Note> Sequence(std::initializer_list<std::pair<float, int>> steps) {
  std::vector<Note> notes;
  float beat = 0.0f;
  for (auto [length, midi] : steps) {
    // A rest adds no note but still moves the clock on, so Shifted never turns its 0 into a real
    // pitch.
    if (midi != 0) notes.push_back({beat, length, midi});
    beat += length;
  }
  return notes;
}
}  // namespace

// The lengths in each row must add up to 4 beats, or every later bar slips against VerseChords.
// Bar 4 ends and bar 5 begins with a half-beat rest: the A4 stops at beat 15.5 and the D5 enters
// at 16.5.
std::vector<Note> VerseMelody() {
  return Sequence({
      {1, kE5},    {0.5f, kB4}, {0.5f, kC5}, {1, kD5},    {0.5f, kC5}, {0.5f, kB4},  // bar 1
      {1, kA4},    {0.5f, kA4}, {0.5f, kC5}, {1, kE5},    {0.5f, kD5}, {0.5f, kC5},  // bar 2
      {1.5f, kB4}, {0.5f, kC5}, {1, kD5},    {1, kE5},                               // bar 3
      {1, kC5},    {1, kA4},    {1.5f, kA4}, {0.5f, 0},                              // bar 4
      {0.5f, 0},   {1, kD5},    {0.5f, kF5}, {1, kA5},    {0.5f, kG5}, {0.5f, kF5},  // bar 5
      {1.5f, kE5}, {0.5f, kC5}, {1, kE5},    {0.5f, kD5}, {0.5f, kC5},               // bar 6
      {1, kB4},    {0.5f, kB4}, {0.5f, kC5}, {1, kD5},    {1, kE5},                  // bar 7
      {1, kC5},    {1, kA4},    {1.5f, kA4}, {0.5f, 0},                              // bar 8
  });
}

// Chords run without gaps from beat 0 to 32, since ChordAt answers a gap with the last chord. Bar
// 1 alone changes halfway, at beat 2.
std::vector<Chord> VerseChords() {
  return {
      {0, 2, kA2, true},   {2, 2, kE2, false},  {4, 4, kA2, true},
      {8, 4, kE2, false},  {12, 4, kA2, true},  {16, 4, kD3, true},
      {20, 4, kC3, false}, {24, 4, kE2, false}, {28, 4, kA2, true},
  };
}

std::vector<Note> BridgeMelody() {
  return Sequence({
      {2, kE5},
      {2, kC5},  // bar 1
      {2, kD5},
      {2, kB4},  // bar 2
      {2, kC5},
      {2, kA4},  // bar 3
      {2, kGs4},
      {2, kB4},  // bar 4
      {2, kE5},
      {2, kC5},  // bar 5
      {2, kD5},
      {2, kB4},  // bar 6
      {1, kC5},
      {1, kE5},
      {2, kA5},   // bar 7
      {4, kGs5},  // bar 8
  });
}

std::vector<Chord> BridgeChords() {
  std::vector<Chord> chords;
  for (int bar = 0; bar < 8; ++bar) {
    // One flag picks both root and mode: bar 3, being odd, gives E major at beat 12.
    bool tonic = bar % 2 == 0;
    chords.push_back({bar * kBeatsPerBar, kBeatsPerBar, tonic ? kA2 : kE2, tonic});
  }
  return chords;
}

// Works on a copy, so one phrase can be placed several times. Shifting by 36 beats and -12
// semitones turns an opening 76 at beat 0 into 64 at beat 36.
std::vector<Note> Shifted(const std::vector<Note>& notes, float beats, int semitones) {
  std::vector<Note> out = notes;
  for (auto& n : out) {
    n.beat += beats;
    n.midi += semitones;
  }
  return out;
}

// Only the root is transposed; the minor flag stays, so the chord keeps its mode.
std::vector<Chord> Shifted(const std::vector<Chord>& chords, float beats, int semitones) {
  std::vector<Chord> out = chords;
  for (auto& c : out) {
    c.beat += beats;
    c.root += semitones;
  }
  return out;
}

// A chord's end is exclusive, so in the verse beat 2 already finds the second chord. The list must
// not be empty, and the reference returned is valid only as long as that list.
const Chord& ChordAt(const std::vector<Chord>& chords, float beat) {
  for (const auto& c : chords)
    if (beat >= c.beat && beat < c.beat + c.length) return c;
  return chords.back();
}

}  // namespace synth
