// The design area that the menus and the death screen are laid out on, and the views that show
// it whole on every screen shape.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

// The design area: 1136 x 640 design pixels, 11.36 x 6.4 units; in the menus it is centred at
// (5.68, -3.2).
constexpr float kDesignHalfWidth = 5.68f;
constexpr float kDesignHalfHeight = 3.2f;

// Width over height of this frame's screen.
float ScreenAspect();

// The scale at which the design area fits wholly into a view of this half-height on a screen of
// this aspect: the half-height / 3.2 on screens as wide as the design or wider, smaller on
// narrower ones, where the design's width decides.
float DesignScale(float halfHeight, float aspect);

// The menus' view half-height: 3.2, or taller on screens narrower than the design, so that the
// design area is always wholly on screen; wider screens show more at the sides instead.
float MenuViewHalfHeight(float aspect);

// The scale that stretches a design-sized panel (1136 x 640 pixels at scale 1) over the whole
// view of this half-height and aspect.
Vector3 PanelCover(float halfHeight, float aspect);

// The menus' view for this frame's screen: the half-height of "Main Camera", and "Background"
// (the factory backdrop, a child of the camera) scaled to cover the whole view. Called in every
// frame step of the screens that show the design area, before anything is laid out from the
// view or a press is mapped.
void FitMenuView();

// Stretches a panel of the menus (centred on the design area) over the whole view of the main
// camera.
void CoverMenuView(Object panel);

// The border of the menus' panel art ("Menu/MenuBack") in image pixels: its rounded corners and
// bolts, which keep their shape at every screen shape (Object::SetSpriteSlices).
constexpr int kPanelSlices = 64;
