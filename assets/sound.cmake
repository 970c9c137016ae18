# Sound effects and music, rendered by our own synthesiser at build time.
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
add_executable(tavik_synth ${SYNTH_SOURCES})
# Rendering is heavy arithmetic: optimise even in debug builds so the assets stay quick to make.
target_compile_options(tavik_synth PRIVATE -O2)
# Some outputs have spaces in their names, which make tools handle badly, so a stamp stands in.
add_custom_command(OUTPUT ${ASSETS_OUT}/Sounds/.rendered
  COMMAND tavik_synth ${ASSETS_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${ASSETS_OUT}/Sounds/.rendered
  DEPENDS tavik_synth
  COMMENT "Rendering sound effects and music"
  VERBATIM)
add_custom_target(tavik_sound DEPENDS ${ASSETS_OUT}/Sounds/.rendered)
add_dependencies(tavik_assets tavik_sound)
