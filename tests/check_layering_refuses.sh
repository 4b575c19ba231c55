#!/usr/bin/env bash
# The layering check itself: each kind of forbidden include, planted in a copy of the tree, must
# make it fail with the rule that names it; the tree as it stands must pass.
set -eu
root=$1
check=$root/tests/check_layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/app" "$root/player" "$root/media" "$root/platform" "$work/"
"$check" "$work" >/dev/null

failed=0
# file to plant into | include | words the refusal must contain
while IFS='|' read -r file include rule; do
  rm -rf "$work/tree"
  mkdir "$work/tree"
  cp -r "$work/app" "$work/player" "$work/media" "$work/platform" "$work/tree/"
  echo "#include $include" >>"$work/tree/$file"
  if out=$("$check" "$work/tree" 2>&1); then
    echo "not refused: $include in $file"
    failed=1
  elif ! grep -qF "$rule" <<<"$out"; then
    echo "refused for another reason: $include in $file:"
    echo "$out"
    failed=1
  fi
done <<'CASES'
player/turntable.h|<SDL2/SDL.h>|device library headers
media/sounds.h|<cdio/cdio.h>|device library headers
player/turntable.h|"platform/video/display.h"|one of its folders
media/sounds.h|"platform/cd/media_player.h"|one of its folders
platform/clock.h|"player/player_state.h"|platform/ includes a layer above it
media/sounds.h|"player/player_state.h"|media/ includes a layer above it
player/turntable.h|"app/main_form.h"|player/ includes a layer above it
platform/clock.h|"tests/fakes/call_log.h"|tools, tests or benchmarks
platform/cd/disc/disc_toc.h|"platform/cd/drive.h"|cd/disc/ includes
platform/cd/cdio/cdio_toc.h|"platform/cd/image/image_file.h"|cd/cdio/ includes
platform/cd/transport/read_ahead.h|"platform/cd/image/image_drive.h"|cd/transport/ includes
platform/cd/transport/read_ahead.h|"platform/cd/media_player.h"|cd/transport/ includes
platform/cd/image/image_file.h|"platform/cd/transport/frame_ring.h"|cd/image/ includes
platform/cd/image/image_file.h|"platform/cd/device/device_drive.h"|cd/image/ includes
platform/cd/device/device_drive.h|"platform/cd/image/image_drive.h"|cd/device/ includes
platform/cd/device/device_drive.h|"platform/cd/transport/read_ahead.h"|cd/device/ includes
platform/cd/media_player.h|"platform/sound/audio_stream.h"|another platform folder
CASES

[ "$failed" -eq 0 ] || exit 1
echo "layering check: every planted include refused by its rule"
