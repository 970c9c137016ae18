// Crates as the dropper makes them: kind, strength, look and collider.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Crate_Factory.h"

#include <array>

namespace {

struct SpecialKind {
  const char* number;
  const char* name;
  int strength;
};

// Tested in this order; a later match overwrites an earlier one.
constexpr std::array<SpecialKind, 9> kSpecialKinds = {{
    {"18", "Driller", 15},
    {"19", "Fragile", 0},
    {"21", "Bomb", 6},
    {"22", "InstaBomb", 0},
    {"23", "Flamable", 3},
    {"25", "SmallEnemies", 0},
    {"26", "MediumEnemies", 3},
    {"27", "LargeEnemy", 15},
    {"28", "Health", 3},
}};

bool IsPlainEntry(const std::string& entry, int& number) {
  if (entry.size() < 4 || entry.size() > 5 || entry.compare(0, 3, "Box") != 0) return false;
  number = 0;
  for (size_t i = 3; i < entry.size(); ++i) {
    if (entry[i] < '0' || entry[i] > '9') return false;
    number = number * 10 + (entry[i] - '0');
  }
  return number <= 17;
}

}  // namespace

CrateKind KindOfEntry(const std::string& entry) {
  CrateKind kind;
  int number = 0;
  if (IsPlainEntry(entry, number)) {
    kind.strength = number;
    return kind;
  }
  for (const SpecialKind& special : kSpecialKinds) {
    if (entry.find(special.number) != std::string::npos) {
      kind.name = special.name;
      kind.strength = special.strength;
    }
  }
  return kind;
}

Object SpawnCrate(const std::string& entry, Vector3 position) {
  const CrateKind kind = KindOfEntry(entry);
  Object crate = Scene::Create("Box");
  crate.SetTag("Box");
  crate.SetName(kind.name);
  crate.SetLocalScale({0.4f, 0.4f, static_cast<float>(kind.strength)});
  crate.SetPosition(position);
  Sprite sprite = Resources::LoadSprite("Boxes/" + entry);
  crate.AddSprite(sprite);
  // Stacking needs 1 x 1 crates: without its picture a crate keeps the 250-pixel box it
  // would have had.
  if (sprite.Empty())
    crate.AddBoxCollider({2.5f, 2.5f});
  else
    crate.AddBoxColliderFitted();
  return crate;
}

int LaneCount(float dropperWidth) { return RoundToInt(dropperWidth * 10); }

float LaneCentre(int lane, int lanes) {
  return static_cast<float>(lane) - static_cast<float>(lanes) / 2 + 0.5f;
}
