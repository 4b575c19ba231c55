#!/usr/bin/env bash
# Includes point down only: app -> player -> media -> platform. The player and media code speak
# to platform interfaces only, so they include no device library header, and no layer includes
# one above it, nor the tools, tests or benchmarks.
set -eu
root=$1
failed=0

refuse() {
  local what=$1 pattern=$2
  shift 2
  local hits
  hits=$(grep -rnE "#include\s*[<\"]($pattern)" "$@" || true)
  if [ -n "$hits" ]; then
    echo "$what:"
    echo "$hits"
    failed=1
  fi
}

refuse "device library headers included outside platform/" \
  'SDL|AL/|cdio/|libcue|sndfile|cairo|systemd/|sdbus-c\+\+/|dbus/' "$root/player" "$root/media"
refuse "platform/ includes a layer above it" 'media/|player/|app/' "$root/platform"
refuse "media/ includes a layer above it" 'player/|app/' "$root/media"
refuse "player/ includes a layer above it" 'app/' "$root/player"
refuse "the program includes tools, tests or benchmarks" 'tools/|tests/|bench/' \
  "$root/app" "$root/player" "$root/media" "$root/platform"

[ "$failed" -eq 0 ] || exit 1
echo "layering: includes point down only, and player/ and media/ include no device library header"
