// The registered way to open the Options screen.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "settings/Options_Opener.h"

namespace {
void (*opener)(bool inRound) = nullptr;
}  // namespace

void SetOptionsOpener(void (*open)(bool inRound)) { opener = open; }

void OpenOptions(bool inRound) {
  if (opener) opener(inRound);
}
