#!/bin/sh
# Loudness of sound files as ffmpeg's ebur128 filter (ITU-R BS.1770) measures it, one line a file:
# name, integrated loudness (LUFS), loudest momentary (400 ms) loudness (LUFS). Half a second of
# silence is added after each file, so that a short effect fills a whole window.
#   tools/loudness.sh build/sound/Music/*.wav build/assets/Sounds/*.wav   (needs ffmpeg)
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
for f in "$@"; do
  out=$(ffmpeg -nostats -hide_banner -i "$f" -af "apad=pad_dur=0.5,ebur128=framelog=info" -f null - 2>&1)
  i=$(echo "$out" | grep -E "^ +I:" | tail -1 | awk '{print $2}')
  m=$(echo "$out" | grep "TARGET" | sed -E 's/.* M: *(-?[0-9.]+) .*/\1/' | sort -g | tail -1)
  printf "%s\t%s\t%s\n" "$(basename "$f" .wav)" "$i" "$m"
done
