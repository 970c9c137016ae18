// Handing the window's input events to frame steps, each event to exactly one step.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/host/Input_Queue.h"

#include <algorithm>

void InputQueue::Pointer(Vector2 p) {
  // Consecutive moves collapse: only where the pointer ended matters to a step.
  if (!events.empty() && events.back().kind == Kind::Pointer)
    events.back().pointer = p;
  else
    events.push_back({Kind::Pointer, p, {}});
}
size_t InputQueue::Waiting(Kind kind, const std::string& key) const {
  size_t n = 0;
  for (const Event& e : events) n += e.kind == kind && e.key == key;
  return n;
}

bool InputQueue::Room(Kind kind, const std::string& key) {
  return events.size() < kMaxEvents && Waiting(kind, key) < kMaxWaiting;
}

void InputQueue::PrimaryDown() {
  // A press past the bound goes with its release: a storm faster than the steps is cut short.
  dropPrimaryUp = !Room(Kind::PrimaryDown, {});
  if (!dropPrimaryUp) events.push_back({Kind::PrimaryDown, {}, {}});
}
void InputQueue::PrimaryUp() {
  if (dropPrimaryUp) {
    dropPrimaryUp = false;
    return;
  }
  events.push_back({Kind::PrimaryUp, {}, {}});  // no more of them than of presses kept
}
void InputQueue::SecondaryDown() {
  if (Room(Kind::SecondaryDown, {})) events.push_back({Kind::SecondaryDown, {}, {}});
}
void InputQueue::Key(const std::string& name) {
  if (Room(Kind::Key, name)) events.push_back({Kind::Key, {}, name});
}
void InputQueue::FocusLost() {
  if (Room(Kind::FocusLost, {})) events.push_back({Kind::FocusLost, {}, {}});
}

void InputQueue::TakeStep(InputFrame& out) {
  out.primaryPressed = out.primaryReleased = out.secondaryPressed = false;
  out.keys.clear();
  out.focusLost = false;
  // Moves after the step's last press or key belong to the step only if nothing waits for the
  // next one: they lead to that next press.
  size_t taken = 0;  // events up to the last press, release or key that fits
  Vector2 takenPointer = pointer, movedPointer = pointer;
  size_t i = 0;
  for (; i < events.size(); ++i) {
    const Event& e = events[i];
    bool fits = true;
    switch (e.kind) {
      case Kind::Pointer:
        movedPointer = e.pointer;
        continue;
      case Kind::PrimaryDown:
        // A press after a release would read as press-then-release: it waits.
        fits = !out.primaryPressed && !out.primaryReleased;
        if (fits) out.primaryPressed = true;
        break;
      case Kind::PrimaryUp:
        fits = !out.primaryReleased;
        if (fits) out.primaryReleased = true;
        break;
      case Kind::SecondaryDown:
        fits = !out.secondaryPressed;
        if (fits) out.secondaryPressed = true;
        break;
      case Kind::Key:
        fits = std::find(out.keys.begin(), out.keys.end(), e.key) == out.keys.end();
        if (fits) out.keys.push_back(e.key);
        break;
      case Kind::FocusLost:
        fits = !out.focusLost;
        out.focusLost = true;
        break;
    }
    if (!fits) break;
    taken = i + 1;
    takenPointer = movedPointer;
  }
  if (i == events.size()) {
    taken = i;
    takenPointer = movedPointer;
  }
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(taken));
  // Behind a backlog of clicks (a storm faster than the steps), keys do not wait their turn:
  // an Escape pressed after it acts in this step.
  if (std::max(Waiting(Kind::PrimaryDown, {}), Waiting(Kind::SecondaryDown, {})) >
      kOrderedBacklog) {
    for (auto e = events.begin(); e != events.end();) {
      const bool fits = e->kind == Kind::Key &&
                        std::find(out.keys.begin(), out.keys.end(), e->key) == out.keys.end();
      if (fits) out.keys.push_back(e->key);
      e = fits ? events.erase(e) : e + 1;
    }
  }
  pointer = takenPointer;
  out.pointer = pointer;
}
