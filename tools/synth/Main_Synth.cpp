// Renders every sound effect and both music tracks as WAV files under the given assets folder.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <filesystem>
#include <string>

#include "Tracks.h"
#include "Wav.h"

namespace {
constexpr int kEffectsRate = 44100;
constexpr int kMusicRate = 44100;

// The name may hold a subfolder: "Music/Sad Tetris" becomes Music/Sad Tetris.wav under the root,
// so the parent folder has to exist before the write.
bool Save(const std::filesystem::path& root, const std::string& name, const auto& samples,
          int rate) {
  std::filesystem::path path = root / (name + ".wav");
  std::filesystem::create_directories(path.parent_path());
  if (!synth::WriteWav(path.string(), samples, rate)) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;
  // Save stands left of && so that it runs even when ok is already false: one failed write is
  // reported and the remaining sounds are still rendered and saved.
  for (const auto& [name, samples] : synth::RenderEffects(kEffectsRate))
    ok = Save(root, name, samples, kEffectsRate) && ok;
  ok = Save(root, "Music/Sad Tetris", synth::RenderSadTetris(kMusicRate), kMusicRate) && ok;
  ok = Save(root, "Music/Tetris Theme (Korobeiniki ) - Metal Remix",
            synth::RenderMetalRemix(kMusicRate), kMusicRate) &&
       ok;
  // Exit status 1 means at least one write failed; 2 is kept for wrong arguments.
  return ok ? 0 : 1;
}
