# The browser build's libraries: those tools/web/build-deps.sh built into TAVIK_WEB_DEPS, in place
# of the system's. Included from the top-level CMakeLists.txt, before the engine, when the
# toolchain is Emscripten.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set(TAVIK_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by tools/web/build-deps.sh")
set(TAVIK_WEB_ASSETS "" CACHE PATH "The assets folder of a native build")
if(NOT TAVIK_WEB_DEPS OR NOT TAVIK_WEB_ASSETS)
  message(FATAL_ERROR "The browser build needs -DTAVIK_WEB_DEPS=... and -DTAVIK_WEB_ASSETS=...; tools/web/build.sh sets both")
endif()

# The archives by path: a -lSDL2_mixer on the link line would switch on Emscripten's own
# downloading "port" of the library.
set(WEB_LIBS ${TAVIK_WEB_DEPS}/lib/libSDL2_mixer.a ${TAVIK_WEB_DEPS}/lib/libSDL2_ttf.a
             ${TAVIK_WEB_DEPS}/lib/libfreetype.a ${TAVIK_WEB_DEPS}/lib/libSDL2_image.a
             ${TAVIK_WEB_DEPS}/lib/libbox2d.a ${TAVIK_WEB_DEPS}/lib/libSDL2.a)
set(WEB_INCLUDES ${TAVIK_WEB_DEPS}/include/SDL2 ${TAVIK_WEB_DEPS}/include)
