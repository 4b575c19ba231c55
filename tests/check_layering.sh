#!/usr/bin/env bash
# The player and media code speak to platform interfaces only: no device library headers.
set -eu
root=$1
hits=$(grep -rnE '#include\s*[<"](SDL|AL/|cdio/|libcue|sndfile|cairo)' "$root/player" "$root/media" || true)
if [ -n "$hits" ]; then
  echo "device library headers included outside platform/:"
  echo "$hits"
  exit 1
fi
echo "layering: player/ and media/ include no device library header"
