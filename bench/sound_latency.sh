#!/usr/bin/env bash
# Measures the click latency on the program's audio stream without a sound server: SDL's disk
# driver stands in for the sound card.
# usage: bench/sound_latency.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/sound_latency.sh BUILD_DIR}
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "$build/bench/sound_latency" --benchmark_counters_tabular=true 2>/dev/null
