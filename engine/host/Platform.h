// What each platform's backend gives the shared host: engine/host/Desktop.cpp for a desktop's
// window, engine/host/Web.cpp for a browser's page. The build compiles one of the two (the
// engine's sources in CMakeLists.txt), so the shared host files never ask which platform it is.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace host {

// Start-up (Host::Init) ------------------------------------------------------------------------

// True when no sound server or card can be there, so that probing one would only fill the log.
bool NoSoundDevice();
// Before SDL opens its audio: the platform's own output for SDL's mix, where it has one (a
// page's worklet, engine/host/Sound_Web.cpp).
void PrepareSound();
// Once the window is made: what the platform adds to it (a desktop's X error handler, a page's
// guess whether its player touches).
void OnWindowOpened();
// With a window, before SDL starts: a hang-up of the desktop's terminal quits the game as SIGTERM
// does, saving the settings.
void QuitOnHangUp();

// The window loop (engine/host/Window.cpp) ----------------------------------------------------

// After the window moved or the display mode changed: the refresh period of its display.
void ReadRefreshRate();
// Makes the renderer's flushed commands drawn now, where the platform lets a wait do that.
void FinishFlushedDrawing();
// Shows the drawn picture: on a desktop at the loop's own deadline when it paces the pictures
// (or the window is hidden), else at once, the driver's vertical sync timing it.
void ShowPicture(bool hidden);
// The median interval of a run of pictures shown under vertical sync: on a desktop, vertical
// sync is given up when it does not keep the display's period; in a page, it is the period.
void TakeVsyncMedian(double median);

}  // namespace host
