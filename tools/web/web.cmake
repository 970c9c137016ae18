# The browser build: the engine and the game, declared once in the top-level CMakeLists.txt and
# compiled by Emscripten, linked here with the libraries of tools/web/web_libraries.cmake, with the
# assets of a native build packed beside them, and the page's site and tests. Included after the
# game's targets when the toolchain is Emscripten.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
target_link_libraries(tavik PRIVATE ${WEB_LIBS})
# The page is our own (tools/web/index.html): Emscripten writes the script, the wasm and the
# packed assets (tavik.data) only.
target_link_options(tavik PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  # SDL's audio needs these two JavaScript helpers; their names begin with '$', which make would
  # take for its own, so they come from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library_funcs.json
  # The page's tests read the game's pace and scene through these.
  "-sEXPORTED_FUNCTIONS=['_main','_TavikStepCount','_TavikSceneDump','_TavikDroppedSteps','_TavikPageCovered','_TavikTouchControls']"
  "-sEXPORTED_RUNTIME_METHODS=['cwrap']"
  --preload-file ${TAVIK_WEB_ASSETS}@/assets
  --exclude-file "*CMakeFiles*")
# An asset changed means a new tavik.data: the packing is part of the link.
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${TAVIK_WEB_ASSETS}/*)
set_target_properties(tavik PROPERTIES SUFFIX ".js" LINK_DEPENDS "${WEB_ASSET_FILES}")

# The site: every file a static server needs, and nothing else: the page, its service worker and
# manifest, the icons (the game's own, drawn at the sizes a home screen asks for) and the build
# under a version made from its contents (tools/web/site.cmake). Put together on every build, so
# that an edit of the page alone reaches it too.
set(TAVIK_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the browser build's page is put in")
set(TAVIK_WEB_ICONS "" CACHE PATH "Folder with tavik.png, icon-192.png and icon-512.png")
if(NOT TAVIK_WEB_ICONS)
  message(FATAL_ERROR "The browser build needs -DTAVIK_WEB_ICONS=...; tools/web/build.sh sets it")
endif()
add_custom_target(tavik_site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${TAVIK_WEB_SITE} -DBUILT=$<TARGET_FILE_DIR:tavik>
          -DSOURCE=${CMAKE_SOURCE_DIR}/tools/web -DICONS=${TAVIK_WEB_ICONS}
          -P ${CMAKE_SOURCE_DIR}/tools/web/site.cmake
  DEPENDS tavik
  VERBATIM)

# The site carries the game's licences, and the font's (Arimo, packed into tavik.data, under the
# SIL Open Font License 1.1, which asks for its notice and text beside every copy).
add_custom_target(tavik_site_licences ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVIK_WEB_SITE}/licences
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/LICENSES/Apache-2.0.txt ${CMAKE_SOURCE_DIR}/LICENSES/CC0-1.0.txt
          ${TAVIK_WEB_SITE}/licences
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-croscore/copyright
          ${TAVIK_WEB_SITE}/licences/fonts-croscore.txt
  VERBATIM)

# The browser test: the site played in headless Chromium (tests/web, its packages installed by
# tools/web/build.sh with npm ci).
enable_testing()
find_program(NODE_EXECUTABLE node REQUIRED)
add_test(NAME web.browser
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.js --site ${TAVIK_WEB_SITE}
                 --assets ${TAVIK_WEB_ASSETS} --shots ${CMAKE_BINARY_DIR}/web-shots)
set_tests_properties(web.browser PROPERTIES TIMEOUT 300 LABELS web)
# The same site on a phone, touch only, in landscape and upright.
add_test(NAME web.phone
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/phone_test.js --site ${TAVIK_WEB_SITE}
                 --assets ${TAVIK_WEB_ASSETS} --shots ${CMAKE_BINARY_DIR}/web-shots)
set_tests_properties(web.phone PROPERTIES TIMEOUT 300 LABELS web)
