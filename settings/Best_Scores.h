// The best score of each difficulty and of custom rounds, kept between runs in the plain text
// file "scores" of the data folder: one "name score" a line.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

// The name a round's best is kept under: "custom" for a custom round, else its difficulty;
// empty for a difficulty the game does not know (nothing is kept for it).
std::string BestScoreKey(bool customGame, const std::string& difficulty);

// The best kept under `key`, 0 when there is none. The file is read once, on first use; a file
// that cannot be read or parsed, or larger than a scores file can be, is reported in one line
// and moved aside (never written over).
int BestScore(const std::string& key);

// Takes a finished round's score. A new best is written at once (atomically), merged under a
// lock with what other games running at once wrote (the higher score of each name stays), and
// true is returned when it is still the best after that. A file that cannot be written is reported
// once; play goes on, the best is still shown for the rest of the run.
bool RecordScore(const std::string& key, int score);
