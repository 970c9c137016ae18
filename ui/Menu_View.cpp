// The design area's views: the menus' camera, the backdrop and panels that cover it.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Menu_View.h"

#include <algorithm>

float ScreenAspect() {
  return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
}

float DesignScale(float halfHeight, float aspect) {
  const float byHeight = halfHeight / kDesignHalfHeight;
  const float byWidth = halfHeight * aspect / kDesignHalfWidth;
  return std::min(byHeight, byWidth);
}

float MenuViewHalfHeight(float aspect) {
  if (!(aspect > 0)) return kDesignHalfHeight;
  return std::max(kDesignHalfHeight, kDesignHalfWidth / aspect);
}

Vector3 PanelCover(float halfHeight, float aspect) {
  const float x = halfHeight * aspect / kDesignHalfWidth;
  const float y = halfHeight / kDesignHalfHeight;
  return {x, y, y};
}

void FitMenuView() {
  Object camera = Scene::Find("Main Camera");
  Object background = Scene::Find("Background");
  const float aspect = ScreenAspect();
  const float half = MenuViewHalfHeight(aspect);
  camera.SetOrthographicSize(half);
  // The backdrop keeps its proportions and covers the view; at 1136 x 640 it stays at scale 1.
  const Sprite picture = background.GetSprite();
  if (picture.Empty()) return;
  const float halfW = static_cast<float>(picture.PixelWidth()) / 200;
  const float halfH = static_cast<float>(picture.PixelHeight()) / 200;
  const float s = std::max({1.0f, half * aspect / halfW, half / halfH});
  background.SetLocalScale({s, s, s});
}

void CoverMenuView(Object panel) {
  Object camera = Scene::Find("Main Camera");
  panel.SetLocalScale(PanelCover(camera.OrthographicSize(), ScreenAspect()));
}
