// A yes-or-no question over a screen: a small panel with its text, YES and NO, on a veil.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

class ConfirmPanel {
 public:
  enum class Answer { None, Yes, No };

  // Builds the panel centred on `centre` (world units; its z the depth of the panel), at
  // `scale` design units to a world unit. `tag` is given to every piece (a round's "UI", so
  // that its clearing takes them too); empty, none.
  void Open(const std::string& question, Vector3 centre, float scale, const std::string& tag);
  bool IsOpen() const { return !pieces.empty(); }
  // Lays the panel out again (the window changed).
  void LayOut(Vector3 centre, float scale);
  // Once a frame while open, not in the frame that opened it: Esc or a press on NO answers no,
  // a press on YES yes (`pointer` in world units, as it is drawn); else None.
  Answer Step(Vector2 pointer);
  void Close();

 private:
  std::vector<Object> pieces;  // the veil, the back panel, the question, YES, NO
};
