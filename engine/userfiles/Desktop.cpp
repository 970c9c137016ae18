// The player's files kept between runs on a desktop: where they live (XDG folders), bounded reads,
// atomic replacement under a lock, and what killed writes left behind. (A page keeps them in the
// browser's storage instead: engine/userfiles/Web.cpp.)
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/Engine.h"
#include "engine/Internal.h"

namespace {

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

std::string Reason(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Makes the folder and its missing parents (mode 0700 for new ones, as the rules ask).
bool MakeFolders(const std::string& path, std::string* error) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = Reason("cannot make", part);
      return false;
    }
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    if (error) *error = Reason("cannot use", path);
    return false;
  }
  return true;
}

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

// The advisory lock beside a file, held while it lives. Without a lock file (a folder that
// cannot be written) it holds nothing, and what follows fails or goes on as it would alone.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      close(fd);
      fd = -1;
      return;
    }
  }
  ~FileLock() {
    if (fd >= 0) close(fd);  // closing lets the lock go
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd >= 0; }

 private:
  int fd = -1;
};

// True for "<name>.tmp-" and the six letters or digits mkstemp adds: our own temporary files.
bool OwnTemporary(const std::string& entry, const std::string& name) {
  const std::string stem = name + ".tmp-";
  if (entry.size() != stem.size() + 6 || entry.compare(0, stem.size(), stem) != 0) return false;
  for (size_t i = stem.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Once a run for each file, under its lock (so never one that a live game is writing): removes
// the temporary files that writes killed half-way left in the folder.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  static std::set<std::string> done;
  if (!done.insert(dir + "/" + name).second) return;
  const FileLock lock(dir + "/" + name);
  if (!lock.Held()) return;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    if (!OwnTemporary(e->d_name, name)) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

UserFiles::Status ReadPath(const std::string& path, size_t limit, std::string& text,
                           std::string* error) {
  using Status = UserFiles::Status;
  // Without blocking: opening a FIFO for reading would wait for a writer for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Status::Missing;
    if (error) *error = Reason("cannot read", path);
    return Status::Unreadable;
  }
  struct stat st;
  Status status = Status::Read;
  if (fstat(fd, &st) != 0) {
    if (error) *error = Reason("cannot read", path);
    status = Status::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    if (error) *error = "cannot read " + path + ": not a plain file";
    status = Status::Unreadable;
  } else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) {
    if (error)
      *error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
               std::to_string(limit) + " it may hold";
    status = Status::TooLarge;
  } else {
    // The size may change under us: read one byte past the bound to know.
    text.resize(limit + 1);
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (error) *error = Reason("cannot read", path);
        status = Status::Unreadable;
      }
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(status == Status::Read ? got : 0);
    if (status == Status::Read && got > limit) {
      text.clear();
      if (error)
        *error = path + " is more than the " + std::to_string(limit) + " bytes it may hold";
      status = Status::TooLarge;
    }
  }
  close(fd);
  if (status != Status::Read) text.clear();
  return status;
}

// Where a write of `path` lands: the file itself, or the target of the link it is, with the
// mode to give the new file. False with the reason for a link that leads nowhere or a target
// that is not a plain file.
bool WriteTarget(const std::string& path, std::string& target, mode_t& mode, std::string* error) {
  target = path;
  mode = 0644;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) {
      if (error) *error = Reason("cannot follow the link", path) + "; left as it is";
      return false;
    }
    target = real;
    std::free(real);
  }
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      if (error) *error = "cannot replace " + target + ": not a plain file; left as it is";
      return false;
    }
    mode = st.st_mode & 07777;
  }
  return true;
}

// The write itself, with the lock already held.
bool WriteLocked(const std::string& path, const std::string& text, std::string* error) {
  std::string target;
  mode_t mode = 0644;
  if (!WriteTarget(path, target, mode, error)) return false;
  const std::string dir = target.substr(0, target.rfind('/'));
  std::string temp = target + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());  // made 0600: nobody else reads it before its mode is set
  if (fd < 0) {
    if (error) *error = Reason("cannot write in", dir.empty() ? "/" : dir);
    return false;
  }
  Step(0);
  const size_t half = text.size() / 2;
  bool ok = WriteAll(fd, text.data(), half);
  Step(1);
  ok = ok && WriteAll(fd, text.data() + half, text.size() - half) && fchmod(fd, mode) == 0 &&
       fsync(fd) == 0;
  if (!ok && error) *error = Reason("cannot write", target);
  if (close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = Reason("cannot write", target);
  }
  if (ok) {
    Step(2);
    if (rename(temp.c_str(), target.c_str()) != 0) {
      ok = false;
      if (error) *error = Reason("cannot replace", target);
    }
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  if (const int d = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
    fsync(d);
    close(d);
  }
  return true;
}

}  // namespace

std::string UserFiles::Path(Folder folder, const std::string& name) {
  const std::string dir = FolderPath(folder);
  return dir.empty() ? std::string() : dir + "/" + name;
}

UserFiles::Status UserFiles::Read(Folder folder, const std::string& name, size_t limit,
                                  std::string& text, std::string* error) {
  text.clear();
  if (error) error->clear();
  const std::string dir = FolderPath(folder);
  if (dir.empty()) return Status::Missing;
  RemoveStaleTemporaries(dir, name);
  return ReadPath(dir + "/" + name, limit, text, error);
}

bool UserFiles::Write(Folder folder, const std::string& name, const std::string& text,
                      std::string* error) {
  return Update(
      folder, name, 0, [&](Status, const std::string&) { return std::optional(text); }, error);
}

bool UserFiles::Update(
    Folder folder, const std::string& name, size_t limit,
    const std::function<std::optional<std::string>(Status, const std::string&)>& merge,
    std::string* error) {
  if (error) error->clear();
  const std::string dir = FolderPath(folder);
  if (dir.empty()) {
    if (error) *error = "no home folder to keep " + name + " in";
    return false;
  }
  if (!MakeFolders(dir, error)) return false;
  RemoveStaleTemporaries(dir, name);
  const std::string path = dir + "/" + name;
  const FileLock lock(path);
  std::string current;
  // A plain write reads nothing: its bound is 0 and what is there does not matter.
  const Status status = limit > 0 ? ReadPath(path, limit, current, nullptr) : Status::Missing;
  const std::optional<std::string> text = merge(status, current);
  if (!text) return true;
  return WriteLocked(path, *text, error);
}

std::string UserFiles::SetAside(Folder folder, const std::string& name, std::string* error) {
  const std::string path = Path(folder, name);
  if (path.empty()) {
    if (error) *error = "no home folder";
    return {};
  }
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path + (n == 1 ? ".bad" : ".bad-" + std::to_string(n));
    struct stat st;
    if (lstat(aside.c_str(), &st) == 0) continue;  // never over an earlier one
    if (rename(path.c_str(), aside.c_str()) == 0) return aside;
    if (error) *error = Reason("cannot move aside", path);
    return {};
  }
  if (error) *error = "cannot move aside " + path + ": too many earlier ones";
  return {};
}
