#!/bin/sh
# Measures every figure of docs/PERFORMANCE.md in one run, side by side, on this machine:
#   bench/run_figures.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR defaults to build, SECONDS (the scripted round, headless and windowed) to 300.
# The windowed runs need xvfb-run (package xvfb).
set -e
B=${1:-build}
S=${2:-300}
echo "== machine"
lscpu | grep -E "Model name|^CPU\(s\)"
uptime
echo "== benchmarks (tavik_bench), the median of five repetitions each"
# On a shared machine single runs of the small cases vary by half; the ratios use the medians.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVIK_TEST_ASSETS="$B/assets" \
  "$B/bench/tavik_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>&1 | grep -E "^BM_.*_median"
echo "== headless: a scripted round of $S s, then start-up on the logo screen"
"$B/tavik-frametimes" --headless --seconds "$S" 2>/dev/null
"$B/tavik-frametimes" --headless --scene logo --seconds 1 2>/dev/null
echo "== window under Xvfb: a scripted round of $S s, then start-up on the logo screen"
xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --seconds "$S" 2>/dev/null
xvfb-run -a -s "-screen 0 1280x720x24" "$B/tavik-frametimes" --scene logo --seconds 1 2>/dev/null
