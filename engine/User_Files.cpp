// The player's files kept between runs: where they live (XDG folders) and atomic replacement.
// (A page keeps them in the browser's storage instead: engine/User_Files_Web.cpp.)
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Internal.h"

namespace {

// Takes HOME only when it is an absolute path, then falls back to the user's entry in the password
// database. An empty result means neither gave an absolute path, and callers must check for it.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

// "$XDG_..._HOME/tavik", else "~/<fallback>/tavik"; a relative XDG path is ignored, as the
// base directory rules ask.
std::string FolderPath(UserFiles::Folder folder) {
  const bool data = folder == UserFiles::Folder::Data;
  const char* xdg = std::getenv(data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tavik";
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + (data ? "/.local/share/tavik" : "/.config/tavik");
}

// Reads errno, so it has to be called before any other call can overwrite the failed one's value.
std::string Reason(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Makes the folder and its missing parents (mode 0700 for new ones, as the rules ask).
bool MakeFolders(const std::string& path, std::string* error) {
  // Starts at 1 so that the leading slash is not taken for a folder. "/a/b" makes "/a", then
  // "/a/b", the last one when i reaches the end of the text.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = Reason("cannot make", part);
      return false;
    }
  }
  // EEXIST was accepted above even for a plain file, so the final path is checked to be a folder.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    if (error) *error = Reason("cannot use", path);
    return false;
  }
  return true;
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Step(int step) {
  if (userfiles::hooks.step) userfiles::hooks.step(step);
}

}  // namespace

std::string UserFiles::Path(Folder folder, const std::string& name) {
  const std::string dir = FolderPath(folder);
  return dir.empty() ? std::string() : dir + "/" + name;
}

// A missing file or home folder returns false with the error left empty; the other failures fill
// it, so a caller can tell "nothing saved yet" from "could not read".
bool UserFiles::Read(Folder folder, const std::string& name, std::string& text,
                     std::string* error) {
  text.clear();
  if (error) error->clear();
  const std::string path = Path(folder, name);
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && error) *error = Reason("cannot read", path);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = "cannot read " + path + ": not a plain file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  if (in) all << in.rdbuf();
  // Tests in, not all: an empty file sets the fail bit on all only, and still counts as read, with
  // empty text.
  if (!in || in.bad()) {
    if (error) *error = Reason("cannot read", path);
    return false;
  }
  text = all.str();
  return true;
}

// Writes a temporary file beside the target, syncs it, then renames it over the target. Until the
// rename, the old file stays untouched under its name, and a failure on the way removes the
// temporary one.
bool UserFiles::Write(Folder folder, const std::string& name, const std::string& text,
                      std::string* error) {
  const std::string dir = FolderPath(folder);
  if (dir.empty()) {
    if (error) *error = "no home folder to keep " + name + " in";
    return false;
  }
  if (!MakeFolders(dir, error)) return false;
  const std::string path = dir + "/" + name;
  // Kept in the same folder because rename cannot cross file systems; mkstemp replaces the six X's
  // with a unique ending.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = Reason("cannot write in", dir);
    return false;
  }
  Step(0);
  const size_t half = text.size() / 2;
  bool ok = WriteAll(fd, text.data(), half);
  Step(1);
  // mkstemp creates the file readable by its owner only, so the mode is widened here. The sync
  // must come before the rename, or a crash could leave the new name on incomplete data.
  ok = ok && WriteAll(fd, text.data() + half, text.size() - half) && fchmod(fd, 0644) == 0 &&
       fsync(fd) == 0;
  if (!ok && error) *error = Reason("cannot write", path);
  // close runs even after a failed write, but its error is reported only when nothing failed
  // earlier, which keeps the first reason.
  if (close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = Reason("cannot write", path);
  }
  if (ok) {
    Step(2);
    if (rename(temp.c_str(), path.c_str()) != 0) {
      ok = false;
      if (error) *error = Reason("cannot replace", path);
    }
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  if (const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
    // The result is not checked: the new file already stands under its name, so Write still
    // reports success.
    fsync(d);
    close(d);
  }
  return true;
}

// Returns the new path, or an empty string on failure. The names tried are ".bad", ".bad-2" and so
// on up to ".bad-999".
std::string UserFiles::SetAside(Folder folder, const std::string& name, std::string* error) {
  const std::string path = Path(folder, name);
  if (path.empty()) {
    if (error) *error = "no home folder";
    return {};
  }
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path + (n == 1 ? ".bad" : ".bad-" + std::to_string(n));
    struct stat st;
    // lstat does not follow links, so even a dangling link counts as a name already taken.
    if (lstat(aside.c_str(), &st) == 0) continue;  // never over an earlier one
    if (rename(path.c_str(), aside.c_str()) == 0) return aside;
    if (error) *error = Reason("cannot move aside", path);
    return {};
  }
  if (error) *error = "cannot move aside " + path + ": too many earlier ones";
  return {};
}
#endif
