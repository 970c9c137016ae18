// The player's files in a page: kept in the browser's own storage (localStorage of the page's
// origin), one entry a file under "tavik/<folder>/<name>", with the same text as on the desktop.
// The storage survives reloads and browser restarts and is shared by the page's tabs; each entry
// is written whole in one call, so no tab ever reads half of another's file, and a merge (the
// best scores) reads, changes and writes in one call as well.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <emscripten.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "engine/Engine.h"

namespace {

// The JavaScript below is kept as written: clang-format would split its operators.
// clang-format off

// The entry's text (malloc'd, for the caller to free), or null when there is none; sets
// *failed when the storage cannot be used at all (turned off, or a sandboxed frame).
EM_JS(char*, StorageRead, (const char* key, int* failed), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    return text === null ? 0 : allocateUTF8(text);
  } catch (e) {
    HEAP32[failed >> 2] = 1;
    return 0;
  }
});

// 1 when the entry now holds `text`; 0 when the storage refused it (full, or turned off).
EM_JS(int, StorageWrite, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

// Moves the entry to `to`; 1 when done.
EM_JS(int, StorageMove, (const char* from, const char* to), {
  try {
    const s = window.localStorage;
    const text = s.getItem(UTF8ToString(from));
    if (text === null) return 0;
    s.setItem(UTF8ToString(to), text);
    s.removeItem(UTF8ToString(from));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, StorageHas, (const char* key), {
  try {
    return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
  } catch (e) {
    return 0;
  }
});

// clang-format on

std::string Key(UserFiles::Folder folder, const std::string& name) {
  return std::string("tavik/") + (folder == UserFiles::Folder::Data ? "data/" : "config/") + name;
}

}  // namespace

std::string UserFiles::Path(Folder folder, const std::string& name) {
  return "browser storage " + Key(folder, name);
}

UserFiles::Status UserFiles::Read(Folder folder, const std::string& name, size_t limit,
                                  std::string& text, std::string* error) {
  text.clear();
  if (error) error->clear();
  int failed = 0;
  char* stored = StorageRead(Key(folder, name).c_str(), &failed);
  if (!stored) {
    if (!failed) return Status::Missing;
    if (error) *error = "cannot read " + Path(folder, name) + ": the storage is off";
    return Status::Unreadable;
  }
  text = stored;
  std::free(stored);
  if (text.size() > limit) {
    text.clear();
    if (error) *error = "cannot read " + Path(folder, name) + ": larger than it may be";
    return Status::TooLarge;
  }
  return Status::Read;
}

bool UserFiles::Write(Folder folder, const std::string& name, const std::string& text,
                      std::string* error) {
  if (StorageWrite(Key(folder, name).c_str(), text.c_str())) return true;
  if (error) *error = "cannot write " + Path(folder, name) + ": the browser refused (full or off)";
  return false;
}

// The read, the change and the write run in one go, with nothing of the page in between: the
// merge sees the entry as the other tabs left it a moment before.
bool UserFiles::Update(
    Folder folder, const std::string& name, size_t limit,
    const std::function<std::optional<std::string>(Status, const std::string&)>& merge,
    std::string* error) {
  std::string text, readError;
  const Status status = Read(folder, name, limit, text, &readError);
  const std::optional<std::string> merged = merge(status, text);
  if (!merged) return true;
  return Write(folder, name, *merged, error);
}

std::string UserFiles::SetAside(Folder folder, const std::string& name, std::string* error) {
  const std::string key = Key(folder, name);
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = key + (n == 1 ? ".bad" : ".bad-" + std::to_string(n));
    if (StorageHas(aside.c_str())) continue;  // never over an earlier one
    if (StorageMove(key.c_str(), aside.c_str())) return "browser storage " + aside;
    if (error) *error = "cannot move aside " + Path(folder, name);
    return {};
  }
  if (error) *error = "cannot move aside " + Path(folder, name) + ": too many earlier ones";
  return {};
}
