// Drawing between frame steps: each object's pose interpolated between its state before the last
// step and after it, for displays that refresh faster than the game steps.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "engine/Internal.h"

namespace {

// Nothing in the game moves a unit and a half in one step (a shuriken covers 0.1, a falling crate
// 0.12 at the fastest pace); a longer jump is a teleport, a new round or a reset, drawn at once.
constexpr float kMaxTravel = 1.5f;
// The camera's zoom changes by a few per cent a step; a larger change is a cut.
constexpr float kMaxZoomRatio = 1.25f;
// Fades change alpha by a few hundredths a step; a larger change is something shown or hidden.
constexpr float kMaxAlphaStep = 0.5f;

struct State {
  bool enabled = false;
  uint64_t steps = 0;    // steps begun while enabled
  uint64_t picture = 0;  // pictures begun
  float alpha = 1;
};

State& S() {
  static State state;
  return state;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

bool Interpolates(const ObjectData& o) {
  const ObjectData::Pose& p = o.previous;
  if (p.step != S().steps || p.parent != o.parent) return false;
  const Matrix& w = scene::WorldMatrix(o);
  const float dx = w.m[0][3] - p.worldPosition.x, dy = w.m[1][3] - p.worldPosition.y;
  return dx * dx + dy * dy <= kMaxTravel * kMaxTravel;
}

// A scale component that changes sign is a flip (the facing): drawn flipped at once, never
// squeezed through zero.
float LerpScale(float a, float b, float t) {
  return (a > 0) == (b > 0) && a != 0 && b != 0 ? Lerp(a, b, t) : b;
}

float LerpAlpha(float a, float b, float t) {
  return std::fabs(b - a) <= kMaxAlphaStep ? Lerp(a, b, t) : b;
}

// Only what moves in the picture's plane is interpolated: z orders drawing (and the z of a scale
// carries game state), rotations about x and y turn planes to face the camera.
Matrix DrawnLocal(const ObjectData& o, float t) {
  if (!Interpolates(o)) return Matrix::TRS(o.localPosition, o.localEuler, o.localScale);
  const ObjectData::Pose& p = o.previous;
  const Vector3 position{Lerp(p.localPosition.x, o.localPosition.x, t),
                         Lerp(p.localPosition.y, o.localPosition.y, t), o.localPosition.z};
  const float turn = std::remainder(o.localEuler.z - p.localEuler.z, 360.0f);
  const Vector3 euler{o.localEuler.x, o.localEuler.y, o.localEuler.z - turn * (1 - t)};
  const Vector3 scale{LerpScale(p.localScale.x, o.localScale.x, t),
                      LerpScale(p.localScale.y, o.localScale.y, t), o.localScale.z};
  return Matrix::TRS(position, euler, scale);
}

bool Drawing() { return S().enabled && S().alpha < 1; }

}  // namespace

namespace interpolation {

void SetEnabled(bool enabled) {
  S().enabled = enabled;
  S().alpha = 1;
}

bool Enabled() { return S().enabled; }

void BeginStep() {
  State& s = S();
  if (!s.enabled) return;
  ++s.steps;
  for (ObjectData* d : scene::All()) {
    ObjectData::Pose& p = d->previous;
    p.localPosition = d->localPosition;
    p.localEuler = d->localEuler;
    p.localScale = d->localScale;
    const Matrix& w = scene::WorldMatrix(*d);
    p.worldPosition = {w.m[0][3], w.m[1][3], w.m[2][3]};
    p.parent = d->parent;
    p.spriteAlpha = d->sprite ? d->sprite->color.a : 1;
    p.textAlpha = d->text ? d->text->color.a : 1;
    p.halfHeight = d->camera ? d->camera->halfHeight : 0;
    p.step = s.steps;
  }
}

void BeginPicture(float alpha) {
  State& s = S();
  s.alpha = std::isfinite(alpha) ? std::fmin(1.0f, std::fmax(0.0f, alpha)) : 1;
  ++s.picture;
}

const Matrix& DrawnMatrix(const ObjectData& o) {
  if (!Drawing()) return scene::WorldMatrix(o);
  if (o.drawnPicture == S().picture) return o.drawn;
  const Matrix local = DrawnLocal(o, S().alpha);
  const ObjectData* parent = scene::Get(o.parent);
  o.drawn = parent ? DrawnMatrix(*parent) * local : local;
  o.drawnPicture = S().picture;
  return o.drawn;
}

Color DrawnSpriteColor(const ObjectData& o) {
  Color c = o.sprite ? o.sprite->color : Color{};
  if (Drawing() && o.previous.step == S().steps)
    c.a = LerpAlpha(o.previous.spriteAlpha, c.a, S().alpha);
  return c;
}

Color DrawnTextColor(const ObjectData& o) {
  Color c = o.text ? o.text->color : Color{};
  if (Drawing() && o.previous.step == S().steps)
    c.a = LerpAlpha(o.previous.textAlpha, c.a, S().alpha);
  return c;
}

float DrawnHalfHeight(const ObjectData& camera) {
  const float now = camera.camera ? camera.camera->halfHeight : 0;
  const float before = camera.previous.halfHeight;
  // A camera that jumps (a new round) cuts its zoom with its position.
  if (!Drawing() || !Interpolates(camera) || !(before > 0) || !(now > 0) ||
      now > before * kMaxZoomRatio || before > now * kMaxZoomRatio)
    return now;
  return Lerp(before, now, S().alpha);
}

}  // namespace interpolation
