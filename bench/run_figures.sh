#!/bin/sh
# Measures every figure of docs/PERFORMANCE.md in one run and prints each beside its baseline or
# limit, with the machine's load at each step:
#   bench/run_figures.sh [BUILD_DIR] [SECONDS] [--busy]
# BUILD_DIR defaults to build, SECONDS (each scripted round, headless and windowed) to 300. With
# --busy the windowed round runs a second time while eight compilers run beside it (a parallel
# build's load). The windowed runs need xvfb-run (package xvfb); the tables need python3.
set -e
B=${1:-build}
S=${2:-300}
BUSY=${3:-}
HERE=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

load() { echo "   machine load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min averages, $(nproc) CPUs)"; }

echo "== machine"
lscpu | grep -E "Model name|^CPU\(s\)"
load

echo "== benchmarks (tavik_bench), the median of five repetitions each"
load
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_TEST_ASSETS="$B/assets" \
  "$B/bench/tavik_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$OUT/bench.json" \
  --benchmark_out_format=json >/dev/null 2>&1
load
python3 - "$OUT/bench.json" <<'EOF'
import json, sys
rows = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
def ms(name):
    b = rows[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
    return b["real_time"] * scale
def verdict(ok):
    return "met" if ok else "NOT met"
print("   drawing the reference round: engine against a competent SDL program doing the same draws")
for arg, zoom in (("0", "opening zoom"), ("1", "play zoom")):
    e, c = ms("BM_DrawEngine/" + arg), ms("BM_DrawCompetent/" + arg)
    b = rows["BM_DrawCompetent/" + arg]
    print("   %-13s engine %6.2f ms, competent %6.2f ms: %.2fx (target <= 1.0x, %s)"
          % (zoom, e, c, e / c, verdict(e <= c)))
    print("   %-13s half-height %.2f, %d objects alive, drawn: %d copies (%d texts), %d rotated, "
          "%d fills; pictures differ on %.1f %% of pixels (the rotated trails)"
          % ("", b["half_height"], b["alive"], b["copies"], b["texts"], b["rotated"], b["fills"],
             b["differ_pct"]))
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

# Prints a headless run's rows beside their limits. $1: the run's output file.
headless_table() {
  python3 - "$1" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
def row(name):
    m = re.search(r"^\s+%s\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+(\d+)" % name,
                  text, re.M)
    return [float(x) for x in m.groups()]
def verdict(ok):
    return "met" if ok else "NOT met"
whole, steps, play, death = row("whole frame"), row("frame steps"), row("play frames"), row("death-screen frames")
print("   whole frame p99 %.2f ms (limit <= 8, %s), p99.9 %.2f ms (limit <= 15, %s), median %.2f, worst %.1f"
      % (whole[2], verdict(whole[2] <= 8), whole[3], verdict(whole[3] <= 15), whole[1], whole[4]))
print("   frame steps alone p99 %.3f ms (limit <= 1, %s)" % (steps[2], verdict(steps[2] <= 1)))
print("   play frames         median %.2f, p99 %.2f ms (%d frames)" % (play[1], play[2], play[5]))
print("   death-screen frames median %.2f, p99 %.2f ms (%d frames): p99 at most play's: %s"
      % (death[1], death[2], death[5], verdict(death[2] <= play[2])))
m = re.search(r"peak memory: ([\d.]+) MB", text)
peak = float(m.group(1))
print("   peak memory %.1f MB (limit 40 MB, target <= 35: %s)" % (peak, verdict(peak <= 35)))
EOF
}

echo "== headless: a scripted round of $S s, frame costs in wall time"
load
"$B/tavik-frametimes" --headless --seconds "$S" --assets "$B/assets" >"$OUT/headless.txt" 2>/dev/null
load
headless_table "$OUT/headless.txt"
echo "== headless: the same round, frame costs in the game thread's CPU time"
load
"$B/tavik-frametimes" --headless --cpu-time --seconds "$S" --assets "$B/assets" >"$OUT/cpu.txt" 2>/dev/null
load
headless_table "$OUT/cpu.txt"
echo "== headless: start-up on the logo screen"
"$B/tavik-frametimes" --headless --scene logo --seconds 1 --assets "$B/assets" 2>/dev/null |
  sed -n 's/^start to first drawn frame: \(.*\) ms/   start to first drawn frame \1 ms (limit <= 50 ms)/p; s/^peak memory: \(.*\)/   peak memory \1 (limit 40 MB)/p'

# Prints a windowed run's figures beside their targets. $1: the run's output file.
window_table() {
  python3 - "$1" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
print("   " + text.splitlines()[0])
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
    print("   start to first frame %s ms (limit <= 250 ms)" % m.group(1))
EOF
}

echo "== window under Xvfb, the machine as it is: a scripted round of $S s"
load
xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --seconds "$S" --assets "$B/assets" \
  >"$OUT/window.txt" 2>/dev/null
load
window_table "$OUT/window.txt"
echo "== window under Xvfb: start-up on the logo screen"
xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --scene logo --seconds 1 \
  --assets "$B/assets" 2>/dev/null | sed -n 's/^start to first presented frame: \(.*\) ms/   start to first frame \1 ms (limit <= 250 ms)/p'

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
