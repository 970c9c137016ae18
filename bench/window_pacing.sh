#!/bin/sh
# The window loop's pacing under Xvfb at a 60 Hz mode: presentation intervals, frame steps a
# second and the press-to-picture latency of tavik-frametimes, four runs of SECONDS each: as the
# machine is, then with a parallel build of the project (-j8) at the same time; each with the X
# server at its ordinary priority and at real-time priority (as desktop compositors run their
# frame threads; needs root or CAP_SYS_NICE, else that run is skipped). The load average is
# printed before and after each run.
#   bench/window_pacing.sh [BUILD_DIR] [SECONDS]
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -e
B=${1:-build}
S=${2:-300}
SRC=$(cd "$(dirname "$0")/.." && pwd)
LOADDIR=$(mktemp -d)
trap 'rm -rf "$LOADDIR"' EXIT

# A parallel build, over and over, until killed.
busy() {
  while :; do
    rm -rf "$LOADDIR/build"
    cmake -S "$SRC" -B "$LOADDIR/build" >/dev/null 2>&1 || true
    cmake --build "$LOADDIR/build" -j8 >/dev/null 2>&1 || true
  done
}

# One run: $1 = "ordinary" or "real-time" X server, $2 = "as is" or "busy".
run() {
  if [ "$1" = real-time ]; then
    chrt -f 1 true 2>/dev/null || { echo "== skipped: no real-time priority here"; return; }
    server="chrt -f 1 Xvfb"
  else
    server="Xvfb"
  fi
  echo "== X server at $1 priority, machine $2; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$2" = busy ]; then
    busy &
    load=$!
    sleep 20
  fi
  fd=$(mktemp)
  $server -displayfd 1 -screen 0 1280x720x24 -nolisten tcp >"$fd" 2>/dev/null &
  x=$!
  while [ ! -s "$fd" ]; do sleep 0.1; done
  DISPLAY=:$(cat "$fd") "$B/tavik-frametimes" --seconds "$S" 2>/dev/null || true
  kill $x
  rm -f "$fd"
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$2" = busy ]; then
    kill $load
    wait $load 2>/dev/null || true
  fi
}

run ordinary "as is"
run ordinary busy
run real-time "as is"
run real-time busy
