// Affine transform matrices for the scene graph: composition, rotation order, safe inversion.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "engine/Internal.h"

Vector3 Matrix::TransformPoint(Vector3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix::TransformVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix Matrix::operator*(const Matrix& o) const {
  Matrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

Matrix Matrix::InverseSafe() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  const double det =
      static_cast<double>(a) * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Matrix r;
  if (std::fabs(det) > 1e-20) {
    const double k = 1.0 / det;
    r.m[0][0] = static_cast<float>((e * i - f * h) * k);
    r.m[0][1] = static_cast<float>((c * h - b * i) * k);
    r.m[0][2] = static_cast<float>((b * f - c * e) * k);
    r.m[1][0] = static_cast<float>((f * g - d * i) * k);
    r.m[1][1] = static_cast<float>((a * i - c * g) * k);
    r.m[1][2] = static_cast<float>((c * d - a * f) * k);
    r.m[2][0] = static_cast<float>((d * h - e * g) * k);
    r.m[2][1] = static_cast<float>((b * g - a * h) * k);
    r.m[2][2] = static_cast<float>((a * e - b * d) * k);
  } else {
    // Singular (a zero scale): each column is a rotated, scaled axis; invert the axes that
    // have length and send the collapsed ones to 0.
    for (int col = 0; col < 3; ++col) {
      float lx = m[0][col], ly = m[1][col], lz = m[2][col];
      float len2 = lx * lx + ly * ly + lz * lz;
      float s = len2 > 1e-20f ? 1.0f / len2 : 0.0f;
      r.m[col][0] = lx * s;
      r.m[col][1] = ly * s;
      r.m[col][2] = lz * s;
    }
  }
  Vector3 t{m[0][3], m[1][3], m[2][3]};
  Vector3 it = r.TransformVector(t);
  r.m[0][3] = -it.x;
  r.m[1][3] = -it.y;
  r.m[2][3] = -it.z;
  return r;
}

Matrix Matrix::Rotation(Vector3 e) {
  const float rx = e.x * kDegToRad, ry = e.y * kDegToRad, rz = e.z * kDegToRad;
  const float cx = std::cos(rx), sx = std::sin(rx);
  const float cy = std::cos(ry), sy = std::sin(ry);
  const float cz = std::cos(rz), sz = std::sin(rz);
  // R = Ry * Rx * Rz: about z first, then x, then y.
  Matrix r;
  r.m[0][0] = cy * cz + sy * sx * sz;
  r.m[0][1] = -cy * sz + sy * sx * cz;
  r.m[0][2] = sy * cx;
  r.m[1][0] = cx * sz;
  r.m[1][1] = cx * cz;
  r.m[1][2] = -sx;
  r.m[2][0] = -sy * cz + cy * sx * sz;
  r.m[2][1] = sy * sz + cy * sx * cz;
  r.m[2][2] = cy * cx;
  return r;
}

Matrix Matrix::TRS(Vector3 t, Vector3 eulerDegrees, Vector3 s) {
  Matrix r = (eulerDegrees == Vector3{}) ? Matrix{} : Rotation(eulerDegrees);
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] *= s.x;
    r.m[i][1] *= s.y;
    r.m[i][2] *= s.z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}
