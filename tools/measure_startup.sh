#!/usr/bin/env bash
# How long the program takes from launch to its first turntable frame, on the demo disc under
# Xvfb, measured from outside by tools/first_frame: N runs (default 10) and their median.
#   tools/measure_startup.sh BUILD_DIR [RUNS] [--window]
# Without a window manager SDL waits a tenth of a second for one to confirm full screen, so the
# windowed figure is the closer one to a desktop's.
set -euo pipefail
build=$(realpath "${1:?build folder}")
runs=${2:-10}
window=()
[ "${3:-}" = --window ] && window=(--window)
. "$(dirname "$0")/../tests/e2e/lib/xsession.sh"
start_x
for _ in $(seq "$runs"); do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    "$build/tools/first_frame/first_frame" "$build/tornello" "${window[@]}" "$build/demo/demo.cue" 2>/dev/null
done | tee "$E2E_DIR/runs.txt"
sort -t' ' -k9 -n "$E2E_DIR/runs.txt" |
  awk '{ v[NR] = $9 } END { printf "median first frame: %s ms over %d runs\n", v[int((NR + 1) / 2)], NR }'
