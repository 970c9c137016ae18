// libFuzzer target: the resource store loading one file of a type (PNG, WAV, OGG or TTF), then
// a headless frame drawing or playing it. The type is fixed per binary by TAVIK_FUZZ_EXT.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Internal.h"
#include "engine/host/Host.h"

namespace {

const std::string kExt = TAVIK_FUZZ_EXT;
std::string gDir;

constexpr const char* kPrefix = "tavik-fuzz-";

// The session's folder is named after its process. A session ends without cleaning up when
// libFuzzer stops it at once (a crash, an out-of-memory stop, a timeout, each -fork child), so
// every session first removes the folders whose process is gone, and its own at a normal exit.
void RemoveDeadSessions(const std::string& tmp) {
  DIR* d = opendir(tmp.c_str());
  if (!d) return;
  std::vector<std::string> dead;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.rfind(kPrefix, 0) != 0) continue;
    const std::string digits = name.substr(std::string(kPrefix).size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) dead.push_back(tmp + "/" + name);
  }
  closedir(d);
  std::error_code ignored;
  for (const std::string& path : dead) std::filesystem::remove_all(path, ignored);
}

void RemoveOwnFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(gDir, ignored);
}

void RunFrames(int n) {
  InputFrame input;
  for (int i = 0; i < n; ++i) Host::RunFrame(input, 0.02f, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
  RemoveDeadSessions(base);
  gDir = base + "/" + kPrefix + std::to_string(getpid());
  std::error_code ignored;
  std::filesystem::remove_all(gDir, ignored);  // a dead session's whose pid came round again
  if (!std::filesystem::create_directory(gDir, ignored)) std::abort();
  std::atexit(RemoveOwnFolder);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HostConfig config;
  config.headless = true;
  config.width = 64;
  config.height = 48;
  config.assetsDir = gDir + "/";
  std::string error;
  if (!Host::Init(config, &error)) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    std::abort();
  }
  Scene::Create("Main Camera").AddCamera(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The store caches every path for good, so each input gets a name of its own.
  static unsigned counter = 0;
  const std::string name = "in" + std::to_string(counter++);
  const std::string file = gDir + "/" + name + "." + kExt;
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Object o = Scene::Create("fuzzed");
  if (kExt == "png") {
    o.AddSprite(Resources::LoadSprite(name));
    o.AddBoxColliderFitted();
    Object plane = Scene::Create("plane");
    plane.AddPlane(Resources::LoadMaterial(name));
    plane.SetParent(o);
  } else if (kExt == "ttf") {
    o.AddText("Tavik 0:09");
    o.SetFont(Resources::LoadFont(name));
    o.SetFontSize(12);
  } else {
    AudioSource player = o.AddAudioSource();
    const AudioClip clip = Resources::LoadAudioClip(name);
    player.SetClip(clip);
    player.SetTime(clip.Length() / 2);
    player.Play();
  }
  RunFrames(2);
  Scene::Destroy(o);
  RunFrames(1);
  // Each input is a file of its own name: its fonts, and what the store keeps of it, go with
  // it, or a long session grows until it stops at its memory limit.
  draw::CloseFonts();
  resources::Forget(name);
  unlink(file.c_str());
  return 0;
}
