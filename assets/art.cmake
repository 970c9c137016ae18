# Draws every image of the game from the Python drawing code in tools/art and renders the PNGs
# into ${ASSETS_OUT} with rsvg-convert (Debian: librsvg2-bin). The list of images is asked of the
# script at configure time, so a missing PNG is redrawn and unchanged sources cost nothing.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB TAVIK_ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVIK_ART_SOURCES})
set(TAVIK_ART_SVG ${CMAKE_BINARY_DIR}/art-svg)
set(TAVIK_ART_STAMP ${TAVIK_ART_SVG}/art.stamp)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/make_art.py --out ${ASSETS_OUT} --list
  OUTPUT_VARIABLE TAVIK_ART_FILES COMMAND_ERROR_IS_FATAL ANY)
add_custom_command(OUTPUT ${TAVIK_ART_STAMP} ${TAVIK_ART_FILES}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/make_art.py --out ${ASSETS_OUT} --svg ${TAVIK_ART_SVG}
  COMMAND ${CMAKE_COMMAND} -E touch ${TAVIK_ART_STAMP}
  DEPENDS ${TAVIK_ART_SOURCES}
  COMMENT "Drawing the game's images"
  VERBATIM)
add_custom_target(tavik_art DEPENDS ${TAVIK_ART_STAMP})
add_dependencies(tavik_assets tavik_art)

# Every image with its path on one sheet, at the size the game draws it (not built by default).
add_custom_target(tavik_contact_sheet
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/contact_sheet/contact_sheet.py ${ASSETS_OUT} ${CMAKE_BINARY_DIR}/contact_sheet.png
  DEPENDS tavik_art
  COMMENT "Contact sheet: ${CMAKE_BINARY_DIR}/contact_sheet.png"
  VERBATIM)
