# The browser build: the same engine and game compiled by Emscripten, linked with the libraries
# that tools/web/build-deps.sh built into TAVIK_WEB_DEPS, with the assets of a native build packed
# beside it. Included from the top-level CMakeLists.txt when the toolchain is Emscripten.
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

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
add_library(tavik_engine STATIC ${ENGINE_SOURCES})
target_include_directories(tavik_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(tavik_engine PRIVATE ${WEB_INCLUDES})
target_compile_definitions(tavik_engine PRIVATE TAVIK_DATA_DIR="/assets")

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS settings/*.cpp ui/*.cpp screens/*.cpp round/*.cpp actors/*.cpp)
add_library(tavik_game STATIC ${GAME_SOURCES})
target_link_libraries(tavik_game PUBLIC tavik_engine)
set_source_files_properties(settings/Settings.cpp PROPERTIES COMPILE_DEFINITIONS
  "TAVIK_PLATFORM=\"${PLATFORM}\";TAVIK_INPUT_METHOD=${INPUT_METHOD};TAVIK_MASS_PRODUCTION=0")

add_executable(tavik tools/Main_Game.cpp)
target_compile_definitions(tavik PRIVATE TAVIK_VERSION="${PROJECT_VERSION}")
target_link_libraries(tavik PRIVATE tavik_game ${WEB_LIBS})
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
