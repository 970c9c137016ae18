// The menus' focus: candidates, moving by direction, pressing and the frame around it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Menu_Focus.h"

#include <cmath>
#include <string>
#include <vector>

#include "settings/Controls.h"
#include "settings/Menu_Statics.h"
#include "ui/Menu_Input.h"

namespace {

constexpr float kLayerDepth = 0.05f;  // buttons this near in z are one screen's
constexpr float kShownAlpha = 0.3f;   // a button fading in below this is not pressable yet

struct FocusState {
  Object focused;
  Object mark;
  bool shown = false;
  uint64_t pressedFrame = 0;  // the frame step whose end queued a press
  std::vector<Object> candidates;
};

FocusState& F() {
  static FocusState state;
  return state;
}

bool Pressable(Object o) {
  const std::string& name = o.Name();
  if (!Contains(name, "button") && name != "GameStart") return false;
  if (!o.HasSprite() || o.GetSprite().Empty() || o.SpriteColor().a < kShownAlpha) return false;
  const Vector3 p = o.Position();
  const Vector2 pixel = Screen::ToPixel({p.x, p.y});
  return pixel.x >= 0 && pixel.y >= 0 && pixel.x <= static_cast<float>(Screen::Width()) &&
         pixel.y <= static_cast<float>(Screen::Height());
}

// The buttons of the screen in front, in creation order.
void FindCandidates(std::vector<Object>& out) {
  out.clear();
  std::vector<Object> all;
  float nearest = 1e9f;
  for (Object o : Scene::AllObjects()) {
    if (!o.ActiveInHierarchy() || o.DestroyPending() || !Pressable(o)) continue;
    all.push_back(o);
    nearest = std::fmin(nearest, o.Position().z);
  }
  for (Object o : all)
    if (o.Position().z <= nearest + kLayerDepth) out.push_back(o);
}

bool Holds(const std::vector<Object>& list, Object o) {
  for (Object c : list)
    if (c == o) return true;
  return false;
}

// The first button to focus: the screen's first made (Play, Difficulty, Resume, Safe).
Object FirstOf(const std::vector<Object>& list) { return list.empty() ? Object() : list.front(); }

// The nearest button in direction `dir` from `from`, those off the line weighing more.
Object Step(const std::vector<Object>& list, Object from, Vector2 dir) {
  const Vector3 c = from.Position();
  Object best;
  float bestScore = 1e9f;
  for (Object o : list) {
    if (o == from) continue;
    const Vector3 p = o.Position();
    const Vector2 d{p.x - c.x, p.y - c.y};
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 0.05f) continue;
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  return best ? best : from;
}

void DrawMark() {
  FocusState& f = F();
  if (!f.shown || !f.focused.Exists()) {
    if (f.mark.Exists()) Scene::Destroy(f.mark);
    f.mark = {};
    return;
  }
  if (!f.mark.Exists()) {
    f.mark = Scene::Create("FocusMark");
    f.mark.AddSprite(Resources::LoadSprite("Menu/Focus"));
  }
  // Drawn for a 300 x 80 button (3 x 0.8 units): stretched to the focused one's drawn size.
  const Vector3 p = f.focused.Position();
  const Rect area = SpriteArea(f.focused);
  f.mark.SetPosition({p.x, p.y, p.z - 0.01f});
  f.mark.SetLocalScale({std::fabs(area.width) / 3, std::fabs(area.height) / 0.8f, 0});
}

}  // namespace

Object FocusedButton() { return F().shown && F().focused.Exists() ? F().focused : Object(); }

void FocusStep() {
  FocusState& f = F();
  // A click or a touch of the player's own hides the frame; the focus's own clicks do not.
  if (Input::PrimaryPressed() && Time::Frame() != f.pressedFrame + 1) f.shown = false;

  Vector2 dir{0, 0};
  if (ActionPressed(Action::Up)) dir = {0, 1};
  if (ActionPressed(Action::Down)) dir = {0, -1};
  if (ActionPressed(Action::Left)) dir = {-1, 0};
  if (ActionPressed(Action::Right)) dir = {1, 0};
  const bool press = ActionPressed(Action::Press);
  const bool moving = dir.x != 0 || dir.y != 0;
  if ((moving || press || f.shown) && !MenuStatics::IsChanging) {
    FindCandidates(f.candidates);
  } else {
    f.candidates.clear();
  }
  if (f.candidates.empty()) {
    f.shown = f.shown && MenuStatics::IsChanging;  // comes back after the doors
    if (!MenuStatics::IsChanging) f.focused = {};
    DrawMark();
    return;
  }
  if (!Holds(f.candidates, f.focused)) {
    // A new screen in front: its first button, shown only if the frame was showing already.
    f.focused = FirstOf(f.candidates);
  }
  if (moving || press) {
    if (!f.shown) {
      f.shown = true;  // the first key shows where the focus is
    } else if (moving) {
      f.focused = Step(f.candidates, f.focused, dir);
    } else {
      const Vector3 p = f.focused.Position();
      Input::QueuePress(Screen::ToPixel({p.x, p.y}));
      f.pressedFrame = Time::Frame();
    }
  }
  DrawMark();
}
