// Reading, checking and atomically writing the best scores.
#include "settings/Best_Scores.h"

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

void Load() {
  Store& s = S();
  if (s.loaded) return;
  // Set before reading, so a failed load is not tried and reported again on the next query.
  s.loaded = true;
  std::string text, error;
  const std::string path = UserFiles::Path(UserFiles::Folder::Data, kFile);
  int bad = 0;
  if (!UserFiles::Read(UserFiles::Folder::Data, kFile, text, &error)) {
    // False with no error text means the file is missing, which is normal on a first run.
    if (error.empty()) return;  // no scores yet
  } else if (Parse(text, s.best, &bad)) {
    return;
  } else {
    error = path + ":" + std::to_string(bad) + ": not a best score";
  }
  // Parse appends as it goes, so lines before the bad one are already in the store and must go.
  s.best.clear();
  std::string asideError;
  const std::string aside = UserFiles::SetAside(UserFiles::Folder::Data, kFile, &asideError);
  if (aside.empty()) {
    s.writable = false;
    Debug::Warn("tavik: " + error + "; cannot move it aside (" + asideError +
                "), so best scores are not kept this run");
  } else {
    Debug::Warn("tavik: " + error + "; moved aside to " + aside + ", best scores start afresh");
  }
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
  // A score equal to the best is refused, and so is 0 with nothing kept, since BestScore then
  // gives 0.
  if (!KnownKey(key) || score <= BestScore(key)) return false;
  Store& s = S();
  bool found = false;
  // Runs on past the first match so that duplicate entries all take the new best.
  for (auto& [k, best] : s.best) {
    if (k != key) continue;
    best = score;
    found = true;
  }
  if (!found) s.best.emplace_back(key, score);
  // Still a new best for this run, though the file stays untouched.
  if (!s.writable) return true;
  std::string error;
  if (!UserFiles::Write(UserFiles::Folder::Data, kFile, Text(), &error) && !s.reported) {
    s.reported = true;
    Debug::Warn("tavik: " + error + "; best scores are not kept, play goes on");
  }
  return true;
}
