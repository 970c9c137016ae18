// Hit tests, the menus' pointer conversion and the click sound.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Menu_Input.h"

#include "settings/Menu_Statics.h"
#include "settings/Title_Statics.h"

bool InBounds(Vector2 point, Rect bounds) {
  if (bounds.width < 0) {
    bounds.x += bounds.width;
    bounds.width = -bounds.width;
  }
  if (bounds.height < 0) {
    bounds.y += bounds.height;
    bounds.height = -bounds.height;
  }
  // Edges count as inside. A press on an edge pixel lands there only up to single-precision
  // rounding (-1.2f + 0.4f is not -0.8f), so the edges get a hundredth of a pixel of slack.
  constexpr float kSlack = 1e-4f;
  return point.x >= bounds.x - kSlack && point.x <= bounds.x + bounds.width + kSlack &&
         point.y >= bounds.y - kSlack && point.y <= bounds.y + bounds.height + kSlack;
}

Vector2 MenuPointer() { return Screen::ToWorld(Input::PointerPosition()); }

void NoteScreenSize() {
  const float w = static_cast<float>(Screen::Width());
  const float h = static_cast<float>(Screen::Height());
  Rect& screen = TitleStatics::screen;
  if (screen.width != w || screen.height != h) {
    screen.width = w;
    screen.height = h;
  }
}

Rect StandardArea(Vector3 c) { return {c.x - 1.5f, c.y + 0.4f, 3, -0.8f}; }

Rect WideArea(Vector3 c) { return {c.x - 2, c.y + 0.4f, 4, -0.8f}; }

Rect SpriteArea(Object o) {
  const Sprite s = o.GetSprite();
  const Vector3 c = o.Position();
  Vector3 k = o.LocalScale();
  for (Object up = o.Parent(); up.Exists(); up = up.Parent()) {
    const Vector3 u = up.LocalScale();
    k = {k.x * u.x, k.y * u.y, k.z};
  }
  const float w = static_cast<float>(s.PixelWidth()) / 100 * Abs(k.x);
  const float h = static_cast<float>(s.PixelHeight()) / 100 * Abs(k.y);
  return {c.x - w / 2, c.y + h / 2, w, -h};
}

void PlayClick() {
  MenuStatics::soundfx.SetClip(Resources::LoadAudioClip("Sounds/ButtonPress"));
  MenuStatics::soundfx.SetTime(0);
  MenuStatics::soundfx.Play();
}

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}
