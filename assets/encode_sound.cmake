# Run by the build (cmake -P) after the synthesiser: encodes the music (the WAV files under
# RENDER/Music) as Ogg Vorbis with OGGENC into ASSETS and copies every other WAV file as it is.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE rendered RELATIVE ${RENDER} ${RENDER}/*.wav)
foreach(rel ${rendered})
  get_filename_component(dir ${ASSETS}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(NOT rel MATCHES "^Music/")
    file(COPY_FILE ${RENDER}/${rel} ${ASSETS}/${rel} ONLY_IF_DIFFERENT)
    continue()
  endif()
  # Quality 5 (about 160 kbit/s): where listening tests find Vorbis indistinguishable from the
  # original, at a tenth of the WAV's size. A fixed stream serial number gives the same file on
  # every build.
  string(REGEX REPLACE "\\.wav$" ".ogg" encoded ${rel})
  execute_process(COMMAND ${OGGENC} --quiet --quality 5 --serial 1 --output ${ASSETS}/${encoded}
                          ${RENDER}/${rel}
                  COMMAND_ERROR_IS_FATAL ANY)
  # A WAV of the same name, left by an earlier build, would be loaded and installed beside it.
  file(REMOVE ${ASSETS}/${rel})
endforeach()
