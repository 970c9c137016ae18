// Fixed frame steps against the display's refresh: how many steps a picture needs, and where it
// lies between them.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/host/Step_Clock.h"

#include <algorithm>
#include <cmath>

namespace {
// Below a microsecond's ten-thousandth the remainder is rounding, not time owed.
constexpr double kEpsilon = 1e-10;
}  // namespace

int StepClock::Advance(double elapsed) {
  owed += std::max(0.0, elapsed);
  int steps = 0;
  while (owed > kEpsilon && steps < maxCatchUp) {
    owed -= step;
    ++steps;
  }
  if (owed > kEpsilon) {
    dropped += static_cast<uint64_t>(std::ceil(owed / step));
    owed = 0;
  }
  return steps;
}

float StepClock::Alpha() const {
  const double a = 1 + owed / step;
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

double PictureClock::Advance(double now, double period) {
  if (!started) {
    started = true;
    shown = now;
    return period;
  }
  const double previous = shown;
  const double next = shown + period;
  shown = std::fabs(now - next) <= period / 2 ? next : now;
  return shown - previous;
}

double PresentPacer::Next(double now, double period) {
  if (!started || !(period > 0)) {
    started = true;
    deadline = lastStart = now;
    return now;
  }
  deadline += period;
  // Missed by more than a period (a stall, a long load): the periods gone are skipped whole.
  if (now - deadline > period) deadline += std::floor((now - deadline) / period) * period;
  const double start = std::max({now, deadline, lastStart + period - catchUp});
  lastStart = start;
  return start;
}
