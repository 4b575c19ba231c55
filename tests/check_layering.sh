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
  hits=$(grep -rnP "#include\s*[<\"]($pattern)" "$@" || true)
  if [ -n "$hits" ]; then
    echo "$what:"
    echo "$hits"
    failed=1
  fi
}

refuse "device library headers included outside platform/" \
  'SDL|AL/|cdio/|sndfile|samplerate|cairo|systemd/|sdbus-c\+\+/|dbus/' "$root/player" "$root/media"
refuse "platform/ includes a layer above it" 'media/|player/|app/' "$root/platform"
refuse "media/ includes a layer above it" 'player/|app/' "$root/media"
refuse "player/ includes a layer above it" 'app/' "$root/player"
refuse "player/ or media/ reaches past platform/'s interfaces into one of its folders" \
  'platform/[a-z_]+/' "$root/player" "$root/media"

# Inside the CD component: the disc as data stands alone; the playback threads know the disc and
# the back ends' face only; images and the physical drive are back ends beside each other.
cd=$root/platform/cd
refuse "cd/disc/ includes another part of the CD component" 'platform/cd/(?!disc/)' "$cd/disc"
refuse "cd/cdio/ includes more than the disc as data" 'platform/cd/(?!disc/|cdio/)' "$cd/cdio"
refuse "cd/transport/ includes more than the disc and the drive's face" \
  'platform/cd/(?!disc/|transport/|drive\.h)' "$cd/transport"
refuse "cd/image/ includes more than the disc, the libcdio glue and the drive's face" \
  'platform/cd/(?!disc/|cdio/|image/|drive\.h)' "$cd/image"
refuse "cd/device/ includes more than the disc, the libcdio glue and the drive's face" \
  'platform/cd/(?!disc/|cdio/|device/|drive\.h)' "$cd/device"
refuse "the CD component includes another platform folder but its handles" \
  'platform/(?!cd/|handles/|[a-z_]+\.h)' "$cd"

refuse "the program includes tools, tests or benchmarks" 'tools/|tests/|bench/' \
  "$root/app" "$root/player" "$root/media" "$root/platform"

[ "$failed" -eq 0 ] || exit 1
echo "layering: includes point down only, player/ and media/ include no device library header"
echo "and no platform folder, and the CD component's folders keep their rules"
