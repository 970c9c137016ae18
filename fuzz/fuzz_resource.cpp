// libFuzzer target: the resource store loading one file of a type (PNG, WAV, OGG or TTF), then
// a headless frame drawing or playing it. The type is fixed per binary by TAVIK_FUZZ_EXT.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/Internal.h"
#include "engine/host/Host.h"

namespace {

const std::string kExt = TAVIK_FUZZ_EXT;
std::string gDir;

void RunFrames(int n) {
  InputFrame input;
  for (int i = 0; i < n; ++i) Host::RunFrame(input, 0.02f, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/tavik-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  gDir = pattern;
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
  // Each input is a font file of its own, opened for good by the renderer: let it go with the
  // input, or a long session fills up with open fonts.
  draw::CloseFonts();
  unlink(file.c_str());
  return 0;
}
