# Sound effects and music, rendered by our own synthesiser at build time. The synthesiser writes
# WAV files into build/sound (not installed); the effects are copied into the assets as they are,
# the music is encoded as Ogg Vorbis, a tenth of the size and streamed as the WAV was.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
add_executable(tavik_synth ${SYNTH_SOURCES})
# Next to the game's executables, not among the assets that get installed.
set_target_properties(tavik_synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Rendering is heavy arithmetic: optimise even in debug builds so the assets stay quick to make.
target_compile_options(tavik_synth PRIVATE -O2)
find_program(OGGENC_EXECUTABLE oggenc REQUIRED)  # Debian's vorbis-tools
set(SOUND_RENDER ${CMAKE_BINARY_DIR}/sound)
# Some outputs have spaces in their names, which make tools handle badly, so a stamp stands in.
set(SOUND_STAMP ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/sound.rendered)
add_custom_command(OUTPUT ${SOUND_STAMP}
  COMMAND tavik_synth ${SOUND_RENDER}
  COMMAND ${CMAKE_COMMAND} -DRENDER=${SOUND_RENDER} -DASSETS=${ASSETS_OUT}
          -DOGGENC=${OGGENC_EXECUTABLE} -P ${CMAKE_CURRENT_SOURCE_DIR}/encode_sound.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${SOUND_STAMP}
  DEPENDS tavik_synth ${CMAKE_CURRENT_SOURCE_DIR}/encode_sound.cmake
  COMMENT "Rendering and encoding sound effects and music"
  VERBATIM)
add_custom_target(tavik_sound DEPENDS ${SOUND_STAMP})
add_dependencies(tavik_assets tavik_sound)
