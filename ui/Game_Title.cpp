// The title's opaque copy.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Game_Title.h"

void MakeTitleOpaque(Object title) {
  Object solid = Scene::Create("TitleSolid");
  solid.SetParent(title);
  // The title's z scale is 0, so the copy shares its depth; made later, it is drawn after it.
  solid.SetLocalPosition({0, 0, 0});
  solid.SetLocalScale({1, 1, 1});
  solid.AddSprite(title.GetSprite());
}
