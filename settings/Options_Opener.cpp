// The registered way to open the Options screen.
#include "settings/Options_Opener.h"

namespace {
void (*opener)(bool inRound) = nullptr;
}  // namespace

void SetOptionsOpener(void (*open)(bool inRound)) { opener = open; }

void OpenOptions(bool inRound) {
  if (opener) opener(inRound);
}
