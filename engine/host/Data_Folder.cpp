// Where the game's data is: the folder given, named by the environment, the build's, or the
// installed game's found from the executable's own folder; and whether it holds the game's assets.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/host/State.h"

// The installed data folder, as the build's install prefix puts it and as seen from the folder of
// the installed executable: the game finds its data from where it runs, so a copied or moved
// install (a Flatpak, an AppImage, a tree copied elsewhere) finds it too.
#ifndef TAVIK_DATA_DIR
#define TAVIK_DATA_DIR "/usr/share/tavik"
#endif
#ifndef TAVIK_DATA_FROM_BIN
#define TAVIK_DATA_FROM_BIN "../share/tavik"
#endif

namespace {

bool DirExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why `dir` cannot be the game's assets folder (missing, unreadable, without `required` as a
// readable PNG), or an empty string when it can.
std::string AssetsFault(const std::string& dir, const std::string& required) {
  if (!DirExists(dir)) return "there is no folder " + dir;
  const std::string file = dir + required;
  // Opened without blocking and looked at before a byte is read: a FIFO there would stall the
  // start for ever.
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "the folder " + dir + " holds no readable " + required;
  struct stat st;
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  unsigned char head[8] = {};
  const ssize_t n = plain ? read(fd, head, sizeof head) : 0;
  close(fd);
  if (!plain) return "the folder " + dir + " holds a " + required + " that is not a plain file";
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, png, sizeof head) != 0)
    return "the folder " + dir + " holds a damaged " + required;
  return {};
}

}  // namespace

std::string Host::ExecutableDir() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  buffer[n] = 0;
  std::string path(buffer);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string Host::InstalledDataDir() {
  const std::string exe = ExecutableDir();
  // Without /proc (ExecutableDir's "./") the folder the build's prefix names.
  if (exe == "./") return TAVIK_DATA_DIR "/";
  // "/usr/games/" + "../share/tavik" is given as "/usr/share/tavik/".
  std::string dir = exe;
  std::string rest = TAVIK_DATA_FROM_BIN;
  while (rest.rfind("../", 0) == 0 && dir.size() > 1) {
    dir.pop_back();
    dir.erase(dir.rfind('/') + 1);
    rest.erase(0, 3);
  }
  return dir + rest + "/";
}

bool host::FindAssets(const HostConfig& config, std::string* error) {
  // Assets: given (--data), named by TAVIK_DATA_DIR, the build's folder next to the executable,
  // or the install's, found from the executable's folder.
  std::string dir = config.assetsDir;
  const char* fromEnv = std::getenv("TAVIK_DATA_DIR");
  if (dir.empty() && fromEnv && *fromEnv) dir = fromEnv;
  const std::string installed = Host::InstalledDataDir();
  if (dir.empty())
    dir =
        DirExists(Host::ExecutableDir() + "assets") ? Host::ExecutableDir() + "assets/" : installed;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  host::State().assetsDir = dir;
  if (!config.requiredAsset.empty()) {
    if (const std::string why = AssetsFault(dir, config.requiredAsset); !why.empty()) {
      if (error)
        *error = "no game assets: " + why +
                 "; the build makes them (cmake --build build, then run build/tavik), the "
                 "installed game has them in " +
                 installed + ", and --data DIR or TAVIK_DATA_DIR names another folder";
      return false;
    }
  }
  return true;
}
