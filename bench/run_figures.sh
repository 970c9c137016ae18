#!/bin/sh
# Measures every figure of docs/PERFORMANCE.md in one run and prints each beside its baseline or
# limit, with the machine's load at each step:
#   bench/run_figures.sh [BUILD_DIR] [SECONDS] [--busy]
# BUILD_DIR defaults to build, SECONDS (each scripted round, headless and windowed, and the
# headless memory run in wall time) to 300; the pacing table's runs take SECONDS / 5 each. With
# --busy the windowed round runs a second time while eight compilers run beside it (a parallel
# build's load). The windowed runs need xvfb-run (package xvfb); the tables need python3.
# TAVIK_LP_THREADS (default 4) is llvmpipe's rasteriser threads in the pacing table: a four-core
# machine without a usable GPU.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -e
B=${1:-build}
S=${2:-300}
BUSY=${3:-}
HERE=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
LP=${TAVIK_LP_THREADS:-4}

load() { echo "   machine load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min averages, $(nproc) CPUs)"; }

echo "== machine"
lscpu | grep -E "Model name|^CPU\(s\)"
load

echo "== benchmarks (tavik_bench): five repetitions each, interleaved in random order; median and min"
load
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_TEST_ASSETS="$B/assets" \
  "$B/bench/tavik_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$OUT/bench.json" \
  --benchmark_out_format=json >/dev/null 2>&1
load
python3 - "$OUT/bench.json" <<'EOF'
import json, sys
every = json.load(open(sys.argv[1]))["benchmarks"]
rows = {b["run_name"]: b for b in every if b.get("aggregate_name") == "median"}
fastest = {b["run_name"]: b for b in every if b.get("aggregate_name") == "min"}
def ms(name, table=None):
    b = (table or rows)[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
    return b["real_time"] * scale
def verdict(ok):
    return "met" if ok else "NOT met"
print("   drawing the reference round: engine against a competent SDL program doing the same draws,")
print("   keeping one copy of each distinct scaled and each distinct rotated image; each side on its own")
for arg, zoom in (("0", "opening zoom"), ("1", "play zoom")):
    b = rows["BM_DrawCompetent/" + arg]
    for label, table in (("median", rows), ("min", fastest)):
        e, c = ms("BM_DrawEngine/" + arg, table), ms("BM_DrawCompetent/" + arg, table)
        print("   %-13s %-6s engine %6.2f ms, competent %6.2f ms: %.2fx (target <= 1.0x, %s)"
              % (zoom, label, e, c, e / c, verdict(e <= c)))
    print("   %-13s half-height %.2f, %d objects alive, drawn: %d copies (%d texts), %d rotated, "
          "%d fills, %d kept; pictures differ by more than two levels on %.1f %% of pixels"
          % ("", b["half_height"], b["alive"], b["copies"], b["texts"], b["rotated"], b["fills"],
             b["kept"], b["differ_pct"]))
print("   the same, side by side in one run: blocks of four frames of each side alternating, 60 pairs")
print("   a repetition, so that each block of the one has a block of the other beside it under the same load")
for arg, zoom in (("0", "opening zoom"), ("1", "play zoom")):
    name = "BM_DrawSideBySide/%s/iterations:60" % arg
    m, f = rows[name], fastest[name]
    em, cm = m["engine_ms"], m["competent_ms"]
    ef, cf = f["engine_fastest_ms"], f["competent_fastest_ms"]
    print("   %-13s median engine %5.2f ms, competent %5.2f ms: %.2fx (pairs' median %.2fx); fastest"
          " %5.2f / %5.2f ms: %.2fx (target <= 1.0x both, %s)"
          % (zoom, em, cm, em / cm, m["pair_ratio"], ef, cf, ef / cf, verdict(em <= cm and ef <= cf)))
    print("   %-13s against SDL's own picture: outside the rotated sprites engine %d, competent %d pixels"
          " over 3 levels (worst %d, %d; limit none: %s); along the rotated sprites more than 2 levels"
          " off: engine %.1f %%, competent %.1f %% of their area (worst %d, %d levels; a texel off)"
          % ("", m["engine_outside_off"], m["competent_outside_off"], m["engine_outside_worst"],
             m["competent_outside_worst"], verdict(m["engine_outside_off"] == 0),
             m["engine_rotated_off_pct"], m["competent_rotated_off_pct"], m["engine_rotated_worst"],
             m["competent_rotated_worst"]))
print("   reference frame: whole %.2f ms, frame steps alone %.2f ms"
      % (ms("BM_ReferenceFrame"), ms("BM_ReferenceFrameStepsOnly")))
per = {n: rows["BM_CratePass/%d" % n]["per_crate"] * 1e6 for n in (50, 200, 1000, 10000)}
print("   crate pass a crate: %s us; at 10,000 over 50: %.2fx (limit <= 2x, %s)"
      % (", ".join("%.2f (%d)" % (per[n], n) for n in per), per[10000] / per[50],
         verdict(per[10000] / per[50] <= 2)))
for n in (50, 1000, 10000):
    e = rows["BM_RaysEngine/%d" % n]["per_crate"] * 1e6
    b = rows["BM_RaysBareBox2D/%d" % n]["per_crate"] * 1e6
    print("   ray queries among %5d crates: engine %.2f us, bare Box2D %.2f us a crate: %.2fx "
          "(limit <= 2x, %s)" % (n, e, b, e / b, verdict(e / b <= 2)))
print("   logo screen built and drawn again, its images loaded (benchmark): %.1f ms" % ms("BM_StartToFirstFrame/iterations:5/manual_time"))
EOF

# Prints a headless run's rows beside their limits. $1: the run's output file; $2: "memory" to
# judge its peak memory too.
headless_table() {
  python3 - "$1" "${2:-}" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
def row(name):
    m = re.search(r"^\s+%s\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+(\d+)" % name,
                  text, re.M)
    return [float(x) for x in m.groups()] if m else [0, 0, 0, 0, 0, 0]
def verdict(ok):
    return "met" if ok else "NOT met"
whole, steps, play, death = row("whole frame"), row("frame steps"), row("play frames"), row("death-screen frames")
paused = row("pause-panel frames")
for line in text.splitlines():
    if line.startswith(("headless,", "internal picture")):
        print("   " + line)
print("   whole frame p99 %.2f ms (limit <= 8, %s), p99.9 %.2f ms (limit <= 15, %s), median %.2f, worst %.1f"
      % (whole[2], verdict(whole[2] <= 8), whole[3], verdict(whole[3] <= 15), whole[1], whole[4]))
print("   frame steps alone p99 %.3f ms (limit <= 1, %s)" % (steps[2], verdict(steps[2] <= 1)))
print("   play frames         median %.2f, p99 %.2f ms (%d frames)" % (play[1], play[2], play[5]))
print("   death-screen frames median %.2f, p99 %.2f ms (%d frames): p99 %.2fx play's (target <= 1x, %s)"
      % (death[1], death[2], death[5], death[2] / play[2] if play[2] else 0,
         verdict(death[2] <= play[2])))
if paused[5]:
    print("   pause-panel frames  median %.2f, p99 %.2f ms (%d frames): p99 %.2fx play's (target <= 1x, %s)"
          % (paused[1], paused[2], paused[5], paused[2] / play[2] if play[2] else 0,
             verdict(paused[2] <= play[2])))
m = re.search(r"peak memory: ([\d.]+) MB", text)
peak = float(m.group(1))
if sys.argv[2] == "memory":
    print("   peak memory %.1f MB (limit 40 MB, target <= 35: %s)" % (peak, verdict(peak <= 35)))
else:
    print("   peak memory %.1f MB" % peak)
EOF
}

# Runs a command and prints the time from just before its exec to its first picture (the program
# prints that moment on the monotonic clock), dynamic linking and all. $@: the command.
from_exec() {
  python3 - "$@" <<'EOF'
import re, subprocess, sys, time
start = time.monotonic()
out = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                     text=True).stdout
m = re.search(r"first picture at monotonic ([\d.]+) s", out)
print("%.1f" % ((float(m.group(1)) - start) * 1000) if m else "?")
EOF
}

echo "== headless: a scripted round of $S s of game time (run as fast as it goes), wall time"
load
"$B/tavik-frametimes" --headless --seconds "$S" --assets "$B/assets" >"$OUT/headless.txt" 2>/dev/null
load
headless_table "$OUT/headless.txt"
echo "== headless: the same round, frame costs in the game thread's CPU time"
load
"$B/tavik-frametimes" --headless --cpu-time --seconds "$S" --assets "$B/assets" >"$OUT/cpu.txt" 2>/dev/null
load
headless_table "$OUT/cpu.txt"
echo "== headless: the same round for $S s of wall time (50 frames a second, as in a window): memory"
load
"$B/tavik-frametimes" --headless --real-time --seconds "$S" --assets "$B/assets" >"$OUT/wall.txt" 2>/dev/null
load
headless_table "$OUT/wall.txt" memory
echo "== headless: the death screen and the pause panel against play at four screen sizes"
echo "   ($((S / 5)) s of game time each, the bot pausing two seconds in eight; frame costs in CPU time)"
for size in 1136x640 1920x1080 2560x1440 3840x2160; do
  load
  "$B/tavik-frametimes" --headless --cpu-time --pauses --seconds $((S / 5)) --size "$size" \
    --assets "$B/assets" >"$OUT/headless-$size.txt" 2>/dev/null
  headless_table "$OUT/headless-$size.txt" | grep -E "headless,|play frames|death-screen|pause-panel"
done
echo "== headless: start-up on the logo screen"
"$B/tavik-frametimes" --headless --scene logo --seconds 1 --assets "$B/assets" 2>/dev/null |
  sed -n 's/^start to first drawn frame: \(.*\) ms/   start to first drawn frame \1 ms after main (limit <= 50 ms)/p; s/^peak memory: \(.*\)/   peak memory \1 (limit 40 MB)/p'
echo "   from exec (dynamic linking included): $(from_exec "$B/tavik-frametimes" --headless --scene logo --seconds 1 --assets "$B/assets") ms"

# Prints a windowed run's figures beside their targets. $1: the run's output file.
window_table() {
  python3 - "$1" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
for line in text.splitlines():
    if line.startswith(("window,", "drawing:")):
        print("   " + line)
m = re.search(r"within ([\d.]+) \+- 2 ms: ([\d.]+) % of (\d+) intervals; over 60 ms after the first second: (\d+)", text)
if m:
    period, share, n, late = float(m.group(1)), float(m.group(2)), int(m.group(3)), int(m.group(4))
    print("   intervals within %.1f +- 2 ms: %.2f %% of %d (target >= 99 %%: %s); over 60 ms: %d (target none: %s)"
          % (period, share, n, "met" if share >= 99 else "NOT met", late, "met" if late == 0 else "NOT met"))
for line in text.splitlines():
    if line.startswith(("  presented", "frame steps:", "  press to", "  interval of")):
        print("   " + line.strip())
m = re.search(r"start to first presented frame: ([\d.]+) ms", text)
if m:
    print("   start to first frame %s ms after main (limit <= 250 ms)" % m.group(1))
m = re.search(r"peak memory: ([\d.]+) MB", text)
if m:
    print("   peak memory %s MB" % m.group(1))
EOF
}

# The bare SDL window's peak memory with the renderer SDL picks ($1: SDL_RENDER_DRIVER or empty;
# $2: the window's size, 1136x640 unless given; $3: LP_NUM_THREADS): the floor the game's window
# cannot go under.
bare_window() {
  size=${2:-1136x640}
  screen=$size
  [ "$size" = 1136x640 ] && screen=1280x720
  env SDL_RENDER_DRIVER="$1" ${3:+LP_NUM_THREADS=$3} xvfb-run -a -s "-screen 0 ${screen}x24" \
    "$B/tavik-bare-window" 10 "${size%x*}" "${size#*x}" 2>/dev/null
}

# The renderer a windowed run reports drawing with ($1: its output), for the bare window beside
# it: empty (SDL's pick) unless it is SDL's software renderer.
renderer_of() {
  if grep -q "^window,.*renderer software" "$1"; then echo software; fi
}

echo "== window under Xvfb, the machine as it is: a scripted round of $S s"
load
xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --seconds "$S" --assets "$B/assets" \
  >"$OUT/window.txt" 2>/dev/null
load
window_table "$OUT/window.txt"
bare=$(bare_window "$(renderer_of "$OUT/window.txt")")
echo "   $bare"
python3 - "$OUT/window.txt" "$bare" <<'EOF'
import re, sys
game = float(re.search(r"peak memory: ([\d.]+) MB", open(sys.argv[1]).read()).group(1))
bare = float(re.search(r"peak memory ([\d.]+) MB", sys.argv[2]).group(1))
print("   window peak memory %.1f MB = the bare window's %.1f MB + %.1f MB (target <= + 40 MB: %s)"
      % (game, bare, game - bare, "met" if game - bare <= 40 else "NOT met"))
EOF
echo "== window under Xvfb: the death screen and the pause panel against play, drawing a picture"
echo "   (its commands carried out), render scale 100 %, $((S / 5)) s each, the bot pausing two seconds in eight"
for size in 1136x640 1920x1080 2560x1440 3840x2160; do
  load
  xvfb-run -a -s "-screen 0 ${size}x24" "$B/tavik-frametimes" --pauses --seconds $((S / 5)) \
    --size "$size" --render-scale 100 --assets "$B/assets" >"$OUT/window-$size.txt" 2>/dev/null || true
  python3 - "$OUT/window-$size.txt" "$size" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
def row(name):
    m = re.search(r"^\s+%s\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+(\d+)" % name,
                  text, re.M)
    return [float(x) for x in m.groups()] if m else [0, 0, 0, 0, 0, 0]
play = row("play pictures")
print("   %-9s play pictures         median %.2f, p99 %.2f ms (%d)" % (sys.argv[2], play[1], play[2], play[5]))
for name in ("death-screen", "pause-panel"):
    r = row(name + " pictures")
    if not r[5]:
        print("   %-9s %-21s none in this run" % (sys.argv[2], name + " pictures"))
        continue
    ratio = r[2] / play[2] if play[2] else 0
    print("   %-9s %-21s median %.2f, p99 %.2f ms (%d): p99 %.2fx play's (target <= 1x, %s)"
          % (sys.argv[2], name + " pictures", r[1], r[2], r[5], ratio,
             "met" if r[2] <= play[2] else "NOT met"))
EOF
done
echo "== window under Xvfb with SDL's software renderer: memory"
SDL_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" \
  --seconds $((S / 5)) --assets "$B/assets" 2>/dev/null | grep -E "^window,|peak memory" | sed 's/^/   /'
echo "   $(bare_window software)"
# Runs a command ($@) on an X server of its own (1280 x 720) started and ready beforehand, so that
# what a launcher times is the program alone, not the X server's start.
with_xvfb() {
  n=$(($$ % 400 + 100))
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  i=0
  while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  sleep 0.2
  (
    export DISPLAY=":$n"
    "$@"
  )
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
}

echo "== window under Xvfb: start-up on the logo screen"
xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --scene logo --seconds 1 \
  --assets "$B/assets" 2>/dev/null | sed -n 's/^start to first presented frame: \(.*\) ms/   start to first frame \1 ms after main (limit <= 250 ms)/p'
echo "   from exec (dynamic linking included; the X server already running): $(with_xvfb from_exec "$B/tavik-frametimes" --scene logo --seconds 1 --assets "$B/assets") ms"
echo "   a bare SDL window with the renderer SDL picks, from exec (the floor): $(with_xvfb from_exec "$B/tavik-bare-window" 1) ms"

echo "== the pacing table: a window filling an Xvfb screen at 60 Hz, llvmpipe with $LP rasteriser threads, $((S / 5)) s each"
echo "   the renderer the game picks without a GPU (SDL's software renderer), automatic and fixed at 100 %;"
echo "   the baseline: OpenGL on llvmpipe, asked for by SDL_RENDER_DRIVER=opengl, automatic; each window's"
echo "   peak memory beside a bare SDL window of its size and renderer (the floor)"
echo "   size        renderer  render scale  internal picture at the end    within 16.7 +- 2 ms  p99 interval  peak memory"
for size in 1920x1080 2560x1440 3840x2160; do
  bareSoftware=""
  bareOpenGL=""
  for run in default:auto default:100 opengl:auto; do
    driver=${run%%:*}
    scale=${run##*:}
    if [ "$driver" = default ]; then driver=""; fi
    load >"$OUT/load.txt"
    SDL_RENDER_DRIVER=$driver LP_NUM_THREADS=$LP xvfb-run -a -s "-screen 0 ${size}x24" \
      "$B/tavik-frametimes" --seconds $((S / 5)) --size "$size" --render-scale "$scale" \
      --assets "$B/assets" >"$OUT/pace.txt" 2>/dev/null || true
    if [ "$(renderer_of "$OUT/pace.txt")" = software ]; then
      [ -n "$bareSoftware" ] || bareSoftware=$(bare_window software "$size" "$LP")
      bare=$bareSoftware
    else
      [ -n "$bareOpenGL" ] || bareOpenGL=$(bare_window "" "$size" "$LP")
      bare=$bareOpenGL
    fi
    python3 - "$OUT/pace.txt" "$size" "$scale" "$(cat "$OUT/load.txt")" "$bare" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
r = re.search(r"renderer (\S+),", text)
b = re.search(r"peak memory ([\d.]+) MB", sys.argv[5])
d = re.search(r"internal picture (\d+ x \d+) at the end \(render scale ([\d.]+)", text)
w = re.search(r"within [\d.]+ \+- 2 ms: ([\d.]+) % of (\d+)", text)
p = re.search(r"presented to presented\s+[\d.]+\s+[\d.]+\s+([\d.]+)", text)
m = re.search(r"peak memory: ([\d.]+) MB", text)
over = float(m.group(1)) - float(b.group(1)) if m and b else None
print("   %-11s %-9s %-13s %-30s %-20s %-13s %s  (%s)" % (
    sys.argv[2], r.group(1) if r else "?", sys.argv[3],
    "%s (%s)" % (d.group(1), d.group(2)) if d else "?",
    "%s %% of %s (%s)" % (w.group(1), w.group(2), "met" if float(w.group(1)) >= 99 else "NOT met") if w else "?",
    "%s ms" % p.group(1) if p else "?",
    "%s MB (+%.1f MB over %s MB, target <= +40: %s)" % (m.group(1), over, b.group(1), "met" if over <= 40 else "NOT met")
    if over is not None else ("%s MB" % m.group(1) if m else "?"),
    sys.argv[4].strip().replace("machine load: ", "load ")))
EOF
  done
done

if [ "$BUSY" = "--busy" ]; then
  echo "== window under Xvfb beside a parallel build (eight compilers at once): $S s"
  pids=""
  for i in 1 2 3 4 5 6 7 8; do
    (while :; do c++ -std=c++20 -O2 -I"$HERE" -I/usr/include/SDL2 -c "$HERE/engine/draw/Draw.cpp" \
      -o "$OUT/busy$i.o" 2>/dev/null || true; done) &
    pids="$pids $!"
  done
  sleep 5
  load
  xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --seconds "$S" --assets "$B/assets" \
    >"$OUT/busy.txt" 2>/dev/null
  load
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  window_table "$OUT/busy.txt"
fi
