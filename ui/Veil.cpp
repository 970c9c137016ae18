// The dark veil behind sub-menus, pages and the death screen.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Veil.h"

namespace {

// Near the factory's darkest wall colour. Under a panel drawn at 80 % over the veil, about one
// part in forty of the layer below shows through: faint shapes, no legible text.
constexpr Color kVeilColor{0.07f, 0.08f, 0.13f, 0.88f};

}  // namespace

Object AddVeil(Object parent, float z) {
  Object veil = Scene::Create("Veil");
  veil.SetParent(parent);
  veil.SetPosition({0, 0, z});
  veil.AddScreenFill(Material::Create("Veil"));
  veil.RendererMaterial().SetColor(kVeilColor);
  return veil;
}

void SetVeilOpacity(Object veil, float opacity) {
  Color c = kVeilColor;
  c.a *= opacity;
  veil.RendererMaterial().SetColor(c);
}
