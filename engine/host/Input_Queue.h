// The window's input events in arrival order, handed out to frame steps one step's worth at a
// time.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <deque>
#include <string>

#include "engine/host/Host.h"

// Events arrive at every display refresh; frame steps come at their own rate, sometimes none in a
// refresh, sometimes two. Each press, release and key goes to exactly one step: a step takes the
// events in order until one would repeat what it already holds (a second press, a press after a
// release, the same key again), which waits for the next step. The pointer a step sees is where
// it was at the last event the step took. Owned by the window loop (or a runner imitating it).
// The queue is bounded: at most kMaxWaiting presses of a button (or of one key) wait, and
// kMaxEvents events in all; a press past that is dropped with its release. Behind more than
// kOrderedBacklog waiting presses (a storm of clicks faster than the steps) a key does not wait
// its turn, so that an Escape after a storm acts in the next step.
class InputQueue {
 public:
  void Pointer(Vector2 p);
  void PrimaryDown();
  void PrimaryUp();
  void SecondaryDown();
  void Key(const std::string& name);
  void FocusLost();

  // Fills the input of the next step (presses, releases, keys, lost focus, pointer) from the
  // queue; the screen size is left as it is.
  void TakeStep(InputFrame& out);
  bool Empty() const { return events.empty(); }
  size_t Size() const { return events.size(); }

  static constexpr size_t kMaxWaiting = 32;
  static constexpr size_t kMaxEvents = 256;
  static constexpr size_t kOrderedBacklog = 2;

 private:
  enum class Kind { Pointer, PrimaryDown, PrimaryUp, SecondaryDown, Key, FocusLost };
  struct Event {
    Kind kind;
    Vector2 pointer;
    std::string key;
  };
  size_t Waiting(Kind kind, const std::string& key) const;
  bool Room(Kind kind, const std::string& key);
  std::deque<Event> events;
  bool dropPrimaryUp = false;  // the press it belongs to was dropped
  Vector2 pointer;             // where the pointer was after the last event handed out
};
