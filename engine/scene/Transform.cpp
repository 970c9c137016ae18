// Affine transform matrices for the scene graph: composition and rotation order.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "engine/Internal.h"

// Applies, chains and builds affine transforms that keep rotation and scale in columns 0 to 2 and
// translation in column 3. Points pick up the translation, direction vectors do not. TRS scales
// the columns of a rotation and then sets the translation; in a product the right-hand matrix acts
// first.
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
      // The implied bottom row is 0 0 0 1, so only the last column gains this matrix's own
      // translation.
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

Matrix Matrix::Rotation(Vector3 e) {
  const float rx = e.x * kDegToRad, ry = e.y * kDegToRad, rz = e.z * kDegToRad;
  const float cx = std::cos(rx), sx = std::sin(rx);
  const float cy = std::cos(ry), sy = std::sin(ry);
  const float cz = std::cos(rz), sz = std::sin(rz);
  // R = Ry * Rx * Rz: about z first, then x, then y.
  Matrix r;
  // For e = (0, 0, 90), cz is 0 and sz is 1: m[1][0] becomes 1, turning +x to +y.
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
    // Scaling columns, not rows, applies the scale before the rotation, along the object's own
    // axes.
    r.m[i][0] *= s.x;
    r.m[i][1] *= s.y;
    r.m[i][2] *= s.z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}
