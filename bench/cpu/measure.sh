#!/usr/bin/env bash
# CPU cost of the stage demo, as % of one core, from /proc/<pid>/stat (utime + stime) over a few
# seconds of each mode: a still page, a stage-wide fade and typing; headless with real-time pacing,
# then in a window under Xvfb when it is installed. Also prints the mean damaged area while typing.
#
#   bench/cpu/measure.sh [BUILD_DIR]     (default build-bench-cpu; configured and built as Release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-bench-cpu}"
warmup=1
seconds=4

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMOR_TESTS=OFF -DZELMOR_BENCH=OFF >/dev/null
cmake --build "$build" --target zelmor -j4 >/dev/null
program="$build/zelmor"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ns() { date +%s%N; }

# sample LABEL ARGS...: starts the program, skips the warm-up, measures, stops it.
sample() {
  local label="$1"; shift
  local frames=$(( (warmup + seconds + 2) * 60 ))
  "$program" --frames "$frames" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warmup"
  local t0 c0 t1 c1
  t0=$(now_ns); c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(now_ns); c1=$(cpu_ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v l="$label" -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$ticks" \
    'BEGIN { printf "  %-28s %6.1f %% of one core\n", l, 100 * (c / hz) / (t / 1e9) }'
}

modes() {
  sample "idle (still page)" "$@" --demo-mode idle
  sample "stage-wide fade" "$@" --demo-mode fade
  sample "typing" "$@" --demo-mode typing
}

echo "headless, paced at 60 frames a second:"
modes --headless --paced

if command -v Xvfb >/dev/null 2>&1; then
  display=":$(( 90 + RANDOM % 100 ))"
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  sleep 1
  echo "window under Xvfb ($display):"
  DISPLAY="$display" modes
else
  echo "window under Xvfb: skipped (Xvfb is not installed; apt-get install xvfb)"
fi

echo "redrawn area while typing (headless, 240 frames):"
"$program" --headless --frames 240 --demo-mode typing --stats 2>&1 >/dev/null | sed 's/^/  /'
