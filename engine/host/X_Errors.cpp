// X errors kept from ending the game: Xlib's own handler ends the process at the first error,
// and a window manager's storm of unmaps and maps makes SDL ask about windows that are gone.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <SDL.h>

#ifndef __EMSCRIPTEN__  // the browser has no X server
#include <dlfcn.h>

#include <string>

#include "engine/Engine.h"
#endif
#include "engine/host/Devices.h"

#ifndef __EMSCRIPTEN__
namespace {

// The head of Xlib's XErrorEvent as its ABI lays it out; the X headers are not needed for it.
struct XErrorHead {
  int type;
  void* display;
  unsigned long resourceId;
  unsigned long serial;
  unsigned char errorCode;
  unsigned char requestCode;
  unsigned char minorCode;
};
using ErrorHandler = int (*)(void*, XErrorHead*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// A request about a window that went away (BadWindow, BadDrawable...) changes nothing the game
// needs: it is logged, a few times, and play goes on.
int LogAndGoOn(void*, XErrorHead* e) {
  static int logged = 0;
  if (logged < 5) {
    ++logged;
    Debug::Log("tavik: X error " + std::to_string(e->errorCode) + " (request " +
               std::to_string(e->requestCode) + ") about window " + std::to_string(e->resourceId) +
               ", ignored");
  }
  return 0;
}

}  // namespace

void host::KeepXErrorsFromEnding() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  // SDL has loaded Xlib by now; this only finds it (and drops the reference at once).
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler")))
    set(LogAndGoOn);
  dlclose(xlib);
}
#else
void host::KeepXErrorsFromEnding() {}
#endif
