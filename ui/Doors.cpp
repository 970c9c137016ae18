// The doors between the menus and a round, shared by the main menu and the round.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Doors.h"

#include "ui/Menu_View.h"

namespace {

Object MakeDoor(const char* name, Object camera, float rollDegrees) {
  Object door = Scene::Create(name);
  door.AddSprite(Resources::LoadSprite("Background/TransDoor"));
  door.SetParent(camera);
  door.SetLocalEuler({0, 0, rollDegrees});
  return door;
}

}  // namespace

void KeepDoors(Object& top, Object& bottom, Object camera, float status) {
  const bool haveDoors = top.Exists();
  if (status > 0 && !haveDoors) {
    top = MakeDoor("TransDoorTop", camera, 0);
    bottom = MakeDoor("TransDoorBottom", camera, 180);
  }
  if (status == 0 && haveDoors) {
    // Gone at the end of this frame; a later change makes new ones.
    Scene::Destroy(top);
    Scene::Destroy(bottom);
  }
}

bool ShutDoors(float& status, float dt) {
  if (status + 3 * dt < 1) {
    status += 3 * dt;  // shutting takes a third of a second
    return false;
  }
  status = 1;
  return true;
}

void OpenDoors(float& status, float dt) { status = status - 3 * dt > 0 ? status - 3 * dt : 0; }

void PlaceDoors(Object top, Object bottom, Vector3 cameraPosition, float halfHeight, float status) {
  if (!top.Exists()) return;
  const float k = halfHeight / kDesignHalfHeight;
  const float offset = (5.09f - 3.78f * status) * k;
  top.SetLocalScale({k, k, k});
  bottom.SetLocalScale({k, k, k});
  top.SetPosition({cameraPosition.x, cameraPosition.y + offset, -3});
  bottom.SetPosition({cameraPosition.x, cameraPosition.y - offset, -3});
}
