# Sound effects and music, rendered by our own synthesiser at build time.
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
add_executable(tavik_synth ${SYNTH_SOURCES})
# Next to the game's executables, not among the assets that get installed.
set_target_properties(tavik_synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Rendering is heavy arithmetic: optimise even in debug builds so the assets stay quick to make.
target_compile_options(tavik_synth PRIVATE -O2)
# Some outputs have spaces in their names, which make tools handle badly, so a stamp stands in.
set(SOUND_STAMP ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/sound.rendered)
add_custom_command(OUTPUT ${SOUND_STAMP}
  COMMAND tavik_synth ${ASSETS_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${SOUND_STAMP}
  DEPENDS tavik_synth
  COMMENT "Rendering sound effects and music"
  VERBATIM)
add_custom_target(tavik_sound DEPENDS ${SOUND_STAMP})
add_dependencies(tavik_assets tavik_sound)
