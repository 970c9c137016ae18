// The game's services of the host: time, input, the application's rate and end, diagnostics.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Internal.h"
#include "engine/host/State.h"

namespace {

// Everything here goes through the one HostState: getters read what the host last stored there,
// and requests such as a queued press or quitting only set fields for the host to act on.
HostState& H() { return host::State(); }

}  // namespace

float Time::DeltaTime() { return H().deltaTime; }
double Time::Now() { return H().now; }
uint64_t Time::Frame() { return H().frames; }

Vector2 Input::PointerPosition() { return H().input.pointer; }
bool Input::PrimaryPressed() { return H().input.primaryPressed; }
bool Input::PrimaryReleased() { return H().input.primaryReleased; }
bool Input::SecondaryPressed() { return H().input.secondaryPressed; }
bool Input::KeyPressed(const std::string& name) {
  const auto& keys = H().input.keys;
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}
bool Input::KeyHeld(const std::string& name) {
  const auto& held = H().input.held;
  return std::find(held.begin(), held.end(), name) != held.end();
}
// Refers to the host's own list, so its contents change with the input; copy it to keep it.
const std::vector<std::string>& Input::KeysPressed() { return H().input.keys; }
// There is one slot: a second call before the press is taken replaces the first position.
void Input::QueuePress(Vector2 pixel) {
  H().queuedPress = true;
  H().queuedPressAt = pixel;
}
bool Input::StickLeads() { return gamepad::StickLeads(); }
bool Input::AnyKeyPressed() {
  const auto& keys = H().input.keys;
  // "m" alone doesn't count, but "m" together with another key does.
  return std::any_of(keys.begin(), keys.end(), [](const std::string& k) { return k != "m"; });
}
bool Input::FocusLost() { return H().input.focusLost; }
bool Input::TouchInUse() { return H().touchInUse; }
void Input::OfferPauseControl() { H().pauseOffered = true; }

// Zero or a negative rate falls back to 50, the state's initial value.
void Application::SetTargetFrameRate(int fps) { H().targetFps = fps > 0 ? fps : 50; }
void Application::Quit() { H().quit = true; }
bool Application::IsQuitting() { return H().quit; }

void Debug::Warn(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  if (HostState& s = H(); s.log) {
    std::fprintf(s.log, "%s\n", line.c_str());
    std::fflush(s.log);
  }
}

// `max` bounds the escaped text, not the suffix: "ab\n" with max 4 gives "ab... (3 bytes)", as the
// four-character \x0a would make six.
std::string Debug::Excerpt(const std::string& text, size_t max) {
  std::string out;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    // Unsigned, or bytes from 0x80 could turn negative and print as more than two hex digits.
    const auto c = static_cast<unsigned char>(text[i]);
    char piece[5] = {static_cast<char>(c), 0};
    if (c < 0x20 || c > 0x7e) std::snprintf(piece, sizeof piece, "\\x%02x", c);
    // Stops before a piece that doesn't fit, so an escape is never cut in half.
    if (out.size() + std::strlen(piece) > max) break;
    out += piece;
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

void Debug::Log(const std::string& line) {
  HostState& s = H();
  if (s.log) {
    std::fprintf(s.log, "%s\n", line.c_str());
    // Flushed per line, so the log keeps it if the process dies.
    std::fflush(s.log);
  } else if (s.config.verbose) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}
