#!/usr/bin/env bash
# Installs a built package into a clean Debian 12 chroot with apt, as a user would, and plays it:
# the desktop entry's command, run by an ordinary user's login shell in a real window (Xvfb),
# through the title and the menu into a round. The round must find its fonts (no missing-font line)
# and stream the Ogg music; the game must then quit cleanly. Needs root (the chroot).
#   packaging/check-install.sh PACKAGE.deb [WORKDIR]   (WORKDIR: where the chroot is made)
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
deb=$(realpath "$1")
work=$(realpath -m "${2:-$(dirname "$deb")/install-check}")
id=io.github.tavik.Tavik

need=(mmdebstrap xvfb xdotool x11-apps)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

root="$work/root"
xvfb_pid=""
unmount() {
  for m in "$root/tmp/.X11-unix" "$root/proc"; do
    if mountpoint -q "$m"; then umount "$m"; fi
  done
}
remove_root() {
  # Never while anything is still mounted inside: the X socket folder is the host's own.
  if grep -q " $root/" /proc/mounts; then
    echo "mounts left under $root: not removing it" >&2
    return 1
  fi
  rm -rf "$root"
}
cleanup() {
  if [ -d "$root/proc" ]; then
    for p in $(pgrep -x tavik || true); do
      if [ "$(readlink "/proc/$p/root")" = "$root" ]; then kill -KILL "$p" 2>/dev/null || true; fi
    done
    sleep 0.5
  fi
  unmount || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  remove_root || true  # 500 MB; the logs and the screenshot stay
}
trap cleanup EXIT
unmount  # left by a run that was killed
remove_root
rm -rf "$work"
mkdir -p "$work"

echo "== clean Debian 12 chroot, then apt-get install ./$(basename "$deb")"
mmdebstrap --variant=apt --quiet bookworm "$root" </dev/null
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./tmp/$(basename "$deb")" \
  >"$work/apt.log" 2>&1
chroot "$root" useradd --create-home player

# A display of our own on the host; the chroot reaches it through the X socket folder.
Xvfb -displayfd 3 -screen 0 1136x640x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount -t proc proc "$root/proc"

command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
as_player() {
  chroot "$root" runuser -u player -- env -i HOME=/home/player "DISPLAY=$DISPLAY" bash -lc "$1"
}
echo "== found on a user's PATH: $(as_player "command -v $command") ($(as_player "$command --version"))"
echo "== the desktop entry's command, as a user: $command"
as_player "exec $command" >"$work/game.log" 2>&1 &
game_runner=$!

window=$(timeout 20 xdotool search --sync --name '^Tavik$' | head -1) ||
  { echo "no game window; the game said:" >&2; cat "$work/game.log" >&2; exit 1; }
pid=""
for p in $(pgrep -x tavik); do
  if [ "$(readlink "/proc/$p/root")" = "$root" ]; then pid=$p; fi
done
test -n "$pid"

# Presses in window pixels (origin top left) of the 1136 x 640 view.
press() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
open_files() { for fd in /proc/"$pid"/fd/*; do readlink "$fd" || true; done; }
# A round streams its own music. (The fonts are read into memory once, so they are not held open:
# that they were found is the missing-font line's absence below.)
in_round() {
  grep -Eq "^$root/usr/share/(games/)?tavik/Music/Tetris Theme.*\.ogg$" <<<"$(open_files)"
}
sleep 6  # the logo screen, about five seconds
# A press that comes too early on a slow machine is missed; pressing the way again is harmless
# (each press lands on nothing on the other screens).
for attempt in 1 2 3; do
  press 568 540  # the title's Start
  sleep 4        # the title leaves, the menu's buttons slide in
  press 850 120  # Play
  sleep 2
  press 738 500  # the Play screen's Start: doors, then the round
  for _ in $(seq 20); do
    if in_round; then break 2; fi
    sleep 0.5
  done
  echo "no round yet after attempt $attempt"
done
sleep 2
# The screenshot of the round (xwd's dump of the screen, written out as a PNG) stays in $work.
xwd -root -silent -display "$DISPLAY" >"$work/round.xwd"
python3 - "$work/round.xwd" "$work/round.png" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
size, width, height, order, bpl, colours = h[0], h[4], h[5], h[7], h[12], h[19]
start = size + colours * 12
rows = bytearray()
for y in range(height):
    line = data[start + y * bpl:start + y * bpl + width * 4]
    rows.append(0)
    for x in range(0, width * 4, 4):
        if order == 0:
            b, g, r = line[x], line[x + 1], line[x + 2]
        else:
            r, g, b = line[x + 1], line[x + 2], line[x + 3]
        rows += bytes((r, g, b))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
EOF
rm -f "$work/round.xwd"
kill -0 "$pid" 2>/dev/null || { echo "the game stopped:" >&2; cat "$work/game.log" >&2; exit 1; }
if grep -q "no font" "$work/game.log"; then
  echo "the game found no font:" >&2
  cat "$work/game.log" >&2
  exit 1
fi
in_round || {
  echo "no round streaming its Ogg music; open files:" >&2
  open_files >&2
  exit 1
}

# Closing: the game quits on SIGTERM as on its window's close button, with status 0.
kill -TERM "$pid"
status=0
wait "$game_runner" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the game exited with status $status:" >&2
  cat "$work/game.log" >&2
  exit 1
fi
echo "installed package plays: $(basename "$deb") (log and screenshot in $work)"
