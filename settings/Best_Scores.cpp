// Reading, checking and atomically writing the best scores.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "settings/Best_Scores.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace {

// Keeps the best scores in one in-memory store and mirrors it to a small text file. The first
// query loads the file through Parse; RecordScore asks BestScore first, so the old scores are in
// the store before it compares, changes or writes anything. Text then rebuilds the whole file from
// the store. When the disk fails, the store still serves the rest of the run.
constexpr const char* kFile = "scores";
const char* const kKeys[] = {"safe", "standard", "dangerous", "overload", "custom"};

struct Store {
  bool loaded = false;
  bool writable = true;   // false: an unreadable file that could not be moved aside
  bool reported = false;  // a failed write is said once a run
  std::vector<std::pair<std::string, int>> best;  // in the order of kKeys
};

Store& S() {
  static Store store;
  return store;
}

bool KnownKey(const std::string& key) {
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}

// Parses the whole file; false on any line that is not a known name and a score.
bool Parse(const std::string& text, std::vector<std::pair<std::string, int>>& out, int* badLine) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::istringstream words(line);
    std::string key, score, extra;
    if (!(words >> key)) continue;  // blank
    if (key[0] == '#') continue;
    // Nine digits at most keep std::stoi below in range: 999999999 still fits a 32-bit int.
    bool digits = static_cast<bool>(words >> score) && !(words >> extra) && score.size() <= 9;
    for (char c : score) digits = digits && c >= '0' && c <= '9';
    if (!digits || !KnownKey(key)) {
      *badLine = number;
      return false;
    }
    // A repeated name is kept as a second entry; BestScore later takes the highest of them.
    out.emplace_back(key, std::stoi(score));
  }
  return true;
}

// A scores file holds six short lines: anything past this is not one of ours.
constexpr size_t kLimit = 8 * 1024;

// Moves a file that is not a scores file aside (never writing over it) and says so in one line.
void SetAsideBad(const std::string& why) {
  Store& s = S();
  std::string asideError;
  const std::string aside = UserFiles::SetAside(UserFiles::Folder::Data, kFile, &asideError);
  if (aside.empty()) {
    s.writable = false;
    Debug::Warn("tavik: " + why + "; cannot move it aside (" + asideError +
                "), so best scores are not kept this run");
  } else {
    Debug::Warn("tavik: " + why + "; moved aside to " + aside + ", best scores start afresh");
  }
}

// Why the file as read cannot be taken (empty when it can), with its scores in `out`.
std::string Fault(UserFiles::Status status, const std::string& text, const std::string& error,
                  std::vector<std::pair<std::string, int>>& out) {
  out.clear();
  if (status == UserFiles::Status::Missing) return {};
  if (status != UserFiles::Status::Read) return error;
  int bad = 0;
  if (Parse(text, out, &bad)) return {};
  out.clear();
  return UserFiles::Path(UserFiles::Folder::Data, kFile) + ":" + std::to_string(bad) +
         ": not a best score";
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  std::string text, error;
  const UserFiles::Status status =
      UserFiles::Read(UserFiles::Folder::Data, kFile, kLimit, text, &error);
  const std::string why = Fault(status, text, error, s.best);
  if (why.empty()) return;
  // Unreadable (a folder, a FIFO) is kept out of the way too: it is not ours to write over.
  SetAsideBad(why);
}

std::string Text() {
  std::string text = "# Tavik's best scores: a difficulty (or custom) and its best a line.\n";
  for (const char* k : kKeys)
    for (const auto& [key, score] : S().best)
      if (key == k) text += key + " " + std::to_string(score) + "\n";
  return text;
}

}  // namespace

std::string BestScoreKey(bool customGame, const std::string& difficulty) {
  if (customGame) return "custom";
  return KnownKey(difficulty) ? difficulty : std::string();
}

int BestScore(const std::string& key) {
  Load();
  int best = 0;
  for (const auto& [k, score] : S().best)
    if (k == key && score > best) best = score;
  return best;
}

bool RecordScore(const std::string& key, int score) {
  if (!KnownKey(key) || score <= BestScore(key)) return false;
  Store& s = S();
  auto keep = [&s](const std::string& k, int value) {
    for (auto& [name, best] : s.best)
      if (name == k) {
        best = std::max(best, value);
        return;
      }
    s.best.emplace_back(k, value);
  };
  keep(key, score);
  if (!s.writable) return true;
  // Another game may have written since this one read: under the lock, the file is read again
  // and the higher score of each name is kept, so that no game's best is lost.
  std::string error;
  const bool written = UserFiles::Update(
      UserFiles::Folder::Data, kFile, kLimit,
      [&](UserFiles::Status status, const std::string& text) -> std::optional<std::string> {
        std::vector<std::pair<std::string, int>> theirs;
        const std::string why = Fault(status, text,
                                      UserFiles::Path(UserFiles::Folder::Data, kFile) +
                                          " changed into "
                                          "a file that is not a scores file",
                                      theirs);
        if (!why.empty()) {
          SetAsideBad(why);
          if (!s.writable) return std::nullopt;
        }
        for (const auto& [k, best] : theirs) keep(k, best);
        return Text();
      },
      &error);
  if (!written && !s.reported) {
    s.reported = true;
    Debug::Warn("tavik: " + error + "; best scores are not kept, play goes on");
  }
  // Still the best once the other games' scores are in.
  return score >= BestScore(key);
}
