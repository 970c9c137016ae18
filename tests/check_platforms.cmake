# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
cmake_policy(VERSION 3.25)
# Fails when a file that every platform compiles asks which platform it is on. What differs by
# platform lives in the engine, in a backend file named for its platform (Web.cpp or a name
# ending in _Web.cpp for the browser, Desktop.cpp or _Desktop.cpp for a desktop), which the build
# compiles for that platform alone (the engine's sources in CMakeLists.txt). Only the browser's
# files may speak Emscripten; game code, the tools and the engine's shared files never do.
set(bad "")
file(GLOB_RECURSE files ${SRC}/engine/*.cpp ${SRC}/engine/*.h ${SRC}/settings/*.cpp
     ${SRC}/settings/*.h ${SRC}/ui/*.cpp ${SRC}/ui/*.h ${SRC}/actors/*.cpp ${SRC}/actors/*.h
     ${SRC}/round/*.cpp ${SRC}/round/*.h ${SRC}/screens/*.cpp ${SRC}/screens/*.h
     ${SRC}/tools/*.cpp ${SRC}/tools/*.h)
foreach(f ${files})
  file(RELATIVE_PATH rel ${SRC} ${f})
  if(rel MATCHES "^engine/(.*/)?([A-Za-z]+_)?Web\\.cpp$")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "__EMSCRIPTEN__|emscripten\\.h|EM_JS|EM_ASM|EMSCRIPTEN_KEEPALIVE")
  foreach(l ${lines})
    string(STRIP "${l}" l)
    list(APPEND bad "${rel}: ${l}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Platform code outside the browser's backend files (engine/.../Web.cpp, "
                      "*_Web.cpp):\n${text}")
endif()
