// The screens' hooks, and what follows every frame step on every screen: mute, fullscreen,
// focus, keeping the settings.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Game_Entry.h"
#include "screens/Script_Options.h"
#include "settings/Controls.h"
#include "settings/Options_Opener.h"
#include "settings/User_Settings.h"
#include "ui/Menu_Focus.h"

void RegisterScreenHooks() {
  SetOptionsOpener([](bool inRound) {
    Object options = Scene::Create("Options");
    auto* screen = options.AddBehaviour<Script_Options>();
    screen->inRound = inRound;
    Scene::StartNow(screen);
  });
}

void GameAfterStep() {
  if (ActionPressed(Action::Mute)) Mixer::SetMuted(!Mixer::Muted());
  if (ActionPressed(Action::Fullscreen)) Screen::SetFullscreen(!Screen::Fullscreen());
  FocusStep();
  KeepUserSettings();
}
