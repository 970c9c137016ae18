// What follows every frame step on every screen: mute, fullscreen, focus, keeping the settings.
#include "screens/Game_Entry.h"
#include "screens/Menu_Focus.h"
#include "settings/Controls.h"
#include "settings/User_Settings.h"

void GameAfterStep() {
  if (ActionPressed(Action::Mute)) Mixer::SetMuted(!Mixer::Muted());
  if (ActionPressed(Action::Fullscreen)) Screen::SetFullscreen(!Screen::Fullscreen());
  FocusStep();
  KeepUserSettings();
}
