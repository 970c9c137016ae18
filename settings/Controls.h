// The player's controls: which keys and controller buttons do each action, kept in the
// settings file, with the defaults and the rule that refuses a binding two actions would share.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Engine.h"

enum class Action { Jump, Throw, Pause, Mute, Fullscreen, Back, Up, Down, Left, Right, Press };
constexpr int kActionCount = 11;

struct ActionInfo {
  Action action;
  const char* name;   // in the settings file: "keys_<name>", "pad_<name>"
  const char* label;  // on the Controls page
  bool inRound;       // taken while a round is played (the arrows aim there)
  bool inMenus;       // taken in the menus, the pause panel and the death screen
};

// Every action in the order the Controls page lists them.
const std::vector<ActionInfo>& Actions();
const ActionInfo& Info(Action action);

// The bindings of every action: key names as the engine reports them ("space", "left_shift",
// "f11") and controller buttons ("pad_a", "pad_start", "pad_up" for the D-pad, "pad_stick_up"
// for the left stick pushed up).
struct Bindings {
  std::array<std::vector<std::string>, kActionCount> keys;
  std::array<std::vector<std::string>, kActionCount> pad;
  bool operator==(const Bindings&) const = default;
};

Bindings DefaultBindings();

// A controller button's name (starts with "pad_").
bool IsPadButton(const std::string& name);

// The label of a key or button for the page ("SPACE", "LEFT SHIFT", "ESC", "A", "D-UP",
// "STICK UP").
std::string BindingLabel(const std::string& name);

// The action other than `action` that already takes `name` where `action` is taken too (both in
// a round, or both in the menus); -1 when none does.
int BindingConflict(const Bindings& bindings, Action action, const std::string& name);

// The bindings in force (the settings file's, else the defaults).
const Bindings& CurrentBindings();
void SetCurrentBindings(const Bindings& bindings);

// The action's key or button went down this frame / is held now.
bool ActionPressed(Action action);
bool ActionHeld(Action action);

// Where the hero aims, in screen pixels (origin bottom left), with `hero` his pixel: around him
// in the direction the Up/Down/Left/Right keys held point (as a controller's stick does, a
// quarter of the screen's height away), from their first press until the pointer moves; else
// the pointer. Call once per frame step, from the hero's.
Vector2 AimPixel(Vector2 hero);
// The aim comes from keys or a controller's stick: the round shows it with its mark.
bool AimShown();
// The aim pixel AimPixel gave last.
Vector2 LastAimPixel();

// The keys of this frame are taken as a new binding (the Controls page): no action acts on them.
void SwallowKeysThisFrame();
bool KeysSwallowed();

// The bindings as the settings file writes them ("space,z") and reads them back; false for a
// list holding a name that is not a key or button of its kind.
std::string FormatBindingList(const std::vector<std::string>& names);
bool ParseBindingList(const std::string& text, bool pad, std::vector<std::string>& out);
