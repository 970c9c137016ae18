// The two doors of the change between the menus and a round: made while a change is under way,
// shut and opened a third of a second each, scaled with the camera's view.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "engine/Engine.h"

// Makes the doors "TransDoorTop" and "TransDoorBottom", children of `camera`, when the change is
// under way (status above 0) and there are none; lets them go (at the end of the frame) once the
// doors are open again (status 0).
void KeepDoors(Object& top, Object& bottom, Object camera, float status);

// One frame of shutting: true once the doors are shut (status 1).
bool ShutDoors(float& status, float dt);
// One frame of opening, down to 0.
void OpenDoors(float& status, float dt);

// Places the doors `status` of the way shut in front of the camera at `cameraPosition`, scaled
// with its view's half-height, so that shut they also cover a view taller than the design's.
void PlaceDoors(Object top, Object bottom, Vector3 cameraPosition, float halfHeight, float status);
