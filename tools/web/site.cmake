# Puts the browser build's site together (cmake -P): the script, the wasm and the packed assets
# with the page, its service worker, manifest and icons. The version that the page and the
# worker name every file by is made from the three build outputs' contents, so a changed build
# is a new version and an unchanged one keeps its caches.
# Arguments: -DSITE= -DBUILT= (folder of tavik.js, .wasm, .data) -DSOURCE= (tools/web) -DICONS=
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
foreach(var SITE BUILT SOURCE ICONS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake needs -D${var}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY ${SITE})
set(hashes "")
foreach(name tavik.js tavik.wasm tavik.data)
  file(SHA256 ${BUILT}/${name} hash)
  string(APPEND hashes ${hash})
  file(COPY_FILE ${BUILT}/${name} ${SITE}/${name} ONLY_IF_DIFFERENT)
endforeach()
string(SHA256 TAVIK_SITE_VERSION "${hashes}")
string(SUBSTRING ${TAVIK_SITE_VERSION} 0 16 TAVIK_SITE_VERSION)
configure_file(${SOURCE}/index.html ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
file(COPY_FILE ${SOURCE}/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)
file(COPY_FILE ${ICONS}/tavik.png ${SITE}/favicon.png ONLY_IF_DIFFERENT)
foreach(size 192 512)
  file(COPY_FILE ${ICONS}/icon-${size}.png ${SITE}/icon-${size}.png ONLY_IF_DIFFERENT)
endforeach()
