# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
cmake_policy(VERSION 3.25)
# Fails when game code reaches past engine/Engine.h (SDL, Box2D or the engine's internal headers)
# or includes upwards. Each folder may include its own files, engine/Engine.h and the folders
# below it:
#   settings -> engine
#   ui, actors -> settings
#   round -> actors, ui, settings
#   screens -> ui, settings, round
# The exceptions, each a hand-over from one screen to the next that must create the next one:
set(exceptions
    # the way back from a round creates the main menu
    "round/doors.cpp:screens/Script_Menu.h")

set(allowed_settings "settings")
set(allowed_ui "ui;settings")
set(allowed_actors "actors;settings")
set(allowed_round "round;actors;ui;settings")
set(allowed_screens "screens;ui;settings;round")

set(bad "")
foreach(folder settings ui actors round screens)
  file(GLOB files ${SRC}/${folder}/*.cpp ${SRC}/${folder}/*.h)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${SRC} ${f})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(l ${lines})
      if(l MATCHES "SDL|box2d|b2_")
        list(APPEND bad "${rel}: ${l} (only engine/ speaks to SDL and Box2D)")
      elseif(l MATCHES "\"engine/([^\"]+)\"")
        if(NOT CMAKE_MATCH_1 STREQUAL "Engine.h")
          list(APPEND bad "${rel}: ${l} (game code speaks only engine/Engine.h)")
        endif()
      elseif(l MATCHES "\"([a-z_]+)/([^\"]+)\"")
        set(to "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        if(NOT to IN_LIST allowed_${folder} AND NOT "${rel}:${target}" IN_LIST exceptions)
          string(REPLACE ";" ", " may "${allowed_${folder}}")
          list(APPEND bad "${rel}: ${l} (${folder} may include only ${may})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
