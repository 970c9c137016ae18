// Korobeiniki, the Russian folk song both music tracks arrange, written out in A minor.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <vector>

namespace synth {

// Times are in beats (quarter notes) from the start of the phrase; pitches are MIDI numbers.
struct Note {
  float beat;
  float length;
  int midi;
};

struct Chord {
  float beat;
  float length;
  int root;    // MIDI pitch of the root in the bass octave (A2 = 45)
  bool minor;  // otherwise major
};

inline constexpr float kBeatsPerBar = 4.0f;

// The verse: eight bars of the familiar running tune.
std::vector<Note> VerseMelody();
std::vector<Chord> VerseChords();
// The bridge: eight bars of slow half notes.
std::vector<Note> BridgeMelody();
std::vector<Chord> BridgeChords();

// Moves notes or chords in time and pitch.
std::vector<Note> Shifted(const std::vector<Note>& notes, float beats, int semitones);
std::vector<Chord> Shifted(const std::vector<Chord>& chords, float beats, int semitones);
// The chord sounding at a beat (the last one when past the end).
const Chord& ChordAt(const std::vector<Chord>& chords, float beat);

}  // namespace synth
