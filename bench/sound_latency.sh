#!/usr/bin/env bash
# Measures the click latency on OpenAL Soft's wave writer, for machines without a sound server:
# the program's own output set-up, with the samples going to a file instead of a sound card.
# usage: bench/sound_latency.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/sound_latency.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'drivers = wave\n[wave]\nfile = %s/effects.wav\n' "$work" > "$work/alsoft.conf"
ALSOFT_CONF="$work/alsoft.conf" "$build/bench/sound_latency" --benchmark_counters_tabular=true
