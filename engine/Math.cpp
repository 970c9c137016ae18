// Single-precision math helpers and the seedable random source.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"

// Wraps the standard float functions, adding guards where input could be out of range, and works
// out vector lengths, angles and random numbers. Random::Seed fills a four-word state shared by
// the whole process; Random::Int and Random::Float draw through NextRandom, which moves that state
// on. A result thus depends on the seed and on the draws made before it. Until Seed is called, the
// draws start from fixed constants.
float Sin(float radians) { return std::sin(radians); }
float Cos(float radians) { return std::cos(radians); }
// Negative input and NaN both fail the comparison and give 0 instead of NaN.
float Sqrt(float v) { return v > 0 ? std::sqrt(v) : 0.0f; }
float Abs(float v) { return std::fabs(v); }
float Floor(float v) { return std::floor(v); }

// NaN and both infinities give 0, while finite values beyond int stop at its limits. -1.5 gives
// -2, where a plain cast would give -1.
int FloorToInt(float v) {
  if (!std::isfinite(v)) return 0;
  // The limits are compared in double because float cannot hold 2147483647 exactly.
  double f = std::floor(static_cast<double>(v));
  if (f > 2147483647.0) return 2147483647;
  if (f < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(f);
}

// std::rint rounds in the current mode, which is round-to-nearest-even by default.
float Round(float v) { return std::rint(v); }

int RoundToInt(float v) {
  if (!std::isfinite(v)) return 0;
  double r = std::rint(static_cast<double>(v));
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Distance(Vector3 a, Vector3 b) { return Length(a - b); }

namespace {
float AngleFromDot(double dot, double lengthProduct) {
  if (lengthProduct < 1e-15) return 0;
  double c = dot / lengthProduct;
  // Rounding can leave the quotient just past 1 or -1, where acos would return NaN.
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return static_cast<float>(std::acos(c) * 57.29577951308232);
}
}  // namespace

float Angle(Vector2 from, Vector2 to) {
  double dot = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y;
  double la = static_cast<double>(from.x) * from.x + static_cast<double>(from.y) * from.y;
  double lb = static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y;
  // la and lb are squared lengths, so one root gives the product of the lengths: (1,0) and (0,2)
  // give dot 0 and product 2, hence 90 degrees.
  return AngleFromDot(dot, std::sqrt(la * lb));
}

float Angle(Vector3 from, Vector3 to) {
  double dot = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y +
               static_cast<double>(from.z) * to.z;
  double la = static_cast<double>(from.x) * from.x + static_cast<double>(from.y) * from.y +
              static_cast<double>(from.z) * from.z;
  double lb = static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y +
              static_cast<double>(to.z) * to.z;
  return AngleFromDot(dot, std::sqrt(la * lb));
}

// xoshiro128** keeps every platform's run identical for the same seed.
namespace {
uint32_t rngState[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x3C6EF372u};
uint32_t lastSeed = 0;

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t NextRandom() {
  uint32_t result = Rotl(rngState[1] * 5, 7) * 9;
  // Taken before rngState[1] changes below; the order of these steps defines the sequence.
  uint32_t t = rngState[1] << 9;
  rngState[2] ^= rngState[0];
  rngState[3] ^= rngState[1];
  rngState[1] ^= rngState[2];
  rngState[0] ^= rngState[3];
  rngState[2] ^= t;
  rngState[3] = Rotl(rngState[3], 11);
  return result;
}
}  // namespace

void Random::Seed(uint32_t seed) {
  // splitmix32 spreads a small seed over the whole state.
  lastSeed = seed;
  uint32_t z = seed;
  for (uint32_t& s : rngState) {
    z += 0x9E3779B9u;
    uint32_t x = z;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    s = x ^ (x >> 16);
  }
  // An all-zero state would yield zeros forever, since xor, shift and rotate cannot leave it.
  if ((rngState[0] | rngState[1] | rngState[2] | rngState[3]) == 0) rngState[0] = 1;
}

uint32_t Random::LastSeed() { return lastSeed; }

int Random::Int(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the difference can exceed int: the full range spans 4294967295.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t r = (static_cast<uint64_t>(NextRandom()) << 32) | NextRandom();
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Float(float minInclusive, float maxInclusive) {
  // 24 random bits over 2^24 - 1 steps include both ends exactly.
  uint32_t bits = NextRandom() >> 8;
  double t = static_cast<double>(bits) / 16777215.0;
  float v =
      static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
  // Returns the upper bound itself, free of any rounding in the sum above.
  if (bits == 16777215u) v = maxInclusive;
  return v;
}
