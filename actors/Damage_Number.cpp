// The red damage number that floats up from a struck robot.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "actors/Damage_Number.h"

#include <string>

#include "settings/Logo_Statics.h"

Object MakeDamageNumber(Object target, float d) {
  Object bubble = Scene::Create("textBubble");
  bubble.SetTag("Particle");
  bubble.SetPosition(target.Position() + Vector3{0, 0, -0.3f});
  bubble.SetLocalScale({0.2f, 0.2f, 0.2f});

  // Whole numbers only: "-25", or "0" for no damage. Absurd values are held to a printable range.
  double value = -static_cast<double>(d);
  if (!(value > -1e15)) value = -1e15;
  if (!(value < 1e15)) value = 1e15;
  const long long shown = static_cast<long long>(value);
  bubble.AddText(std::to_string(shown));
  if (!LogoStatics::fontMaterial.Empty()) bubble.SetRendererMaterial(LogoStatics::fontMaterial);
  bubble.SetTextAnchor(TextAnchor::MiddleCenter);
  bubble.SetTextColor({1, 0, 0, 1});
  // A dark edge keeps the red number apart from red brick, lava and robots.
  bubble.SetTextOutline({0.1f, 0.06f, 0.08f, 1}, 0.11f);
  return bubble;
}
