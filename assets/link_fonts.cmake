# Part of the installation (install(SCRIPT)): links every font the build copied from FONTS_SOURCE
# into FONTS_BUILT, Arimo_Regular.ttf say, as FONTS_DESTINATION/Arimo_Regular.ttf (under the
# install prefix) to FONTS_SOURCE/Arimo-Regular.ttf, Debian's own file; with FONTS_BUNDLE on it
# installs the build's copy instead.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
file(GLOB fonts RELATIVE "${FONTS_BUILT}" "${FONTS_BUILT}/*.ttf")
set(dir "${CMAKE_INSTALL_PREFIX}/${FONTS_DESTINATION}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${dir}")
foreach(font ${fonts})
  if(FONTS_BUNDLE)
    message(STATUS "Installing: $ENV{DESTDIR}${dir}/${font}")
    file(INSTALL "${FONTS_BUILT}/${font}" DESTINATION "$ENV{DESTDIR}${dir}")
    continue()
  endif()
  string(REPLACE _ - debian_name ${font})
  if(NOT EXISTS "${FONTS_SOURCE}/${debian_name}")
    message(FATAL_ERROR "${font}: there is no ${FONTS_SOURCE}/${debian_name} to link to")
  endif()
  # Relative, as Debian wants links within /usr.
  file(RELATIVE_PATH target "${dir}" "${FONTS_SOURCE}/${debian_name}")
  message(STATUS "Installing: $ENV{DESTDIR}${dir}/${font} -> ${target}")
  file(CREATE_LINK "${target}" "$ENV{DESTDIR}${dir}/${font}" SYMBOLIC)
endforeach()
