// The clocks of a real display: frame steps at a fixed rate, pictures at the display's, and the
// moments the loop's own pacing presents them.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>

#include "engine/Engine.h"

// Decides how many fixed frame steps each displayed picture needs and where the picture lies
// between the last two of them. The state after a step stands for the end of that step's time,
// so the steps run as soon as a picture needs any part of them: a picture shows the state
// `Alpha()` of the way from the step before the last to the last. Plain value; owned by the loop
// that draws (the window loop, or the headless runner imitating a display).
struct StepClock {
  double step = Time::kStep;  // seconds of game time a frame step covers
  int maxCatchUp = 5;         // most steps run for one picture; time beyond is dropped
  double owed = 0;            // game time the pictures asked for and no step has covered; at most 0
                              // after Advance
  uint64_t dropped = 0;       // steps' worth of time dropped after stalls, for diagnostics

  // Moves the clock on by `elapsed` seconds of real time (a negative value counts as 0) and
  // returns how many steps to run now, at most `maxCatchUp`. A stall longer than that is
  // dropped, not caught up later: the game slows for a moment instead of running fast.
  int Advance(double elapsed);
  // Where the picture lies between the state before the last step (0) and after it (1); in
  // (0, 1] once a step has run.
  float Alpha() const;
};

// The time of each picture, kept to whole refresh periods while the real time stays within half
// a period of it, so that timing jitter does not shake the interpolation; resynchronised to the
// real time when it drifts further (a missed refresh, a wrong refresh rate).
struct PictureClock {
  double shown = 0;  // the time the last picture stands for
  bool started = false;

  // The seconds since the previous picture for a picture started at `now` on a display of
  // `period` seconds; the first picture (after Reset too) counts as one period.
  double Advance(double now, double period);
  void Reset() { started = false; }
};

// When the window loop, pacing the pictures itself (no usable vertical sync), starts each
// present. Deadlines lie whole refresh periods apart, each advanced from the last deadline,
// never from the moment a present returned: however long presenting takes, the presents start
// one period apart and the pictures keep the display's rate. A picture drawn too late to meet
// its deadline starts at once; the next one then starts at most `catchUp` seconds less than a
// period after it, so that no interval is short while the schedule is caught up. After a stall
// of more than a period the deadlines skip the whole periods missed. Plain value; owned by the
// window loop.
struct PresentPacer {
  double catchUp = 0.0015;  // seconds
  double deadline = 0;      // the current picture's deadline
  double lastStart = 0;     // when the last present started
  bool started = false;

  // The moment to start presenting the picture that is ready at `now` on a display of `period`
  // seconds: `now` itself or later; the caller waits until then and presents. The first picture
  // (after Reset too) is presented at once.
  double Next(double now, double period);
  void Reset() { started = false; }
};
