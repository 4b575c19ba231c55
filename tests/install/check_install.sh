#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: exactly the expected
# files, a program that runs, a desktop entry that validates and points at the installed
# program and icon, icons of the right sizes that show the turntable, a manual page that
# renders without warnings and documents every option the program offers, AppStream metainfo
# that validates, and the licence and changelog as Debian keeps them.
#   check_install.sh BUILD_DIR DRAW_ICON VERSION
set -euo pipefail

build=$1
draw_icon=$2
version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tornello-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

sizes=(16 32 48 64 128 256)
expected=(
  bin/tornello
  share/applications/tornello.desktop
  share/icons/hicolor/scalable/apps/tornello.svg
  share/man/man1/tornello.1.gz
  share/metainfo/invalid.tornello.tornello.metainfo.xml
  share/mime/packages/tornello.xml
  share/doc/tornello/copyright
  share/doc/tornello/changelog.gz
)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/tornello.png"); done

cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

# The installed tree holds exactly the expected files: none missing, none unplanned.
(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$work/installed"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
while read -r file; do fail "not installed: $file"; done < <(comm -23 "$work/expected" "$work/installed")
while read -r file; do fail "installed but not expected: $file"; done < <(comm -13 "$work/expected" "$work/installed")

# The program.
program=$prefix/bin/tornello
if [ -x "$program" ]; then
  out=$("$program" --version) || fail "tornello --version exits with $?"
  [ "$out" = "tornello $version" ] || fail "tornello --version prints '$out', not 'tornello $version'"
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$(cd "$build" && pwd)"; then
    fail "the installed program still looks for libraries in the build folder"
  fi
else
  fail "$program is not executable"
fi

# The desktop entry.
entry=$prefix/share/applications/tornello.desktop
if [ -f "$entry" ]; then
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects the entry"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  key() { sed -n "s/^$1=//p" "$entry"; }
  read -r -a exec_line <<<"$(key Exec)"
  [ -x "$prefix/bin/${exec_line[0]:-}" ] || fail "Exec names '${exec_line[0]:-}', not an installed program"
  case " ${exec_line[*]:1} " in
    *" %f "* | *" %F "* | *" %u "* | *" %U "*) ;;
    *) fail "Exec passes no file to the program: $(key Exec)" ;;
  esac
  icon=$(key Icon)
  for size in "${sizes[@]}"; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
      fail "Icon '$icon' has no ${size}x${size} picture"
  done
  for type in application/x-cue x-content/audio-cdda; do
    [[ ";$(key MimeType)" == *";$type;"* ]] || fail "MimeType does not claim $type"
  done
fi

# Four bytes of a file, big-endian, as a number.
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }'; }
# The red, green, blue and alpha of one pixel, 0 to 255 each.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/^0,0: *(\([0-9,]*\)).*/\1/p' | tr , ' '; }

for size in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/tornello.png
  [ -f "$png" ] || continue
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || { fail "$png is not a PNG"; continue; }
  width=$(be32 "$png" 16)
  height=$(be32 "$png" 20)
  [[ $width == "$size" && $height == "$size" ]] || fail "$png is ${width}x${height}, not ${size}x${size}"
  colour_type=$(od -An -tu1 -j25 -N1 "$png" | tr -d ' ')
  [ "$colour_type" = 6 ] || fail "$png has PNG colour type $colour_type, not 6 (RGB with alpha)"

  # Where the turntable's parts lie, as fractions of the side: the corner outside the rounded
  # plinth (at 16 pixels partly covered by its edge), the vinyl left of the label, and the
  # label below its spindle.
  read -r r g b a < <(pixel "$png" 0 0)
  ((a < 128)) || fail "$png: the corner is not transparent ($r $g $b $a)"
  read -r r g b a < <(pixel "$png" $((size * 18 / 100)) $((size * 56 / 100)))
  ((a == 255 && r < 80 && g < 80 && b < 80)) || fail "$png: no black record left of the label ($r $g $b $a)"
  read -r r g b a < <(pixel "$png" $((size * 43 / 100)) $((size * 64 / 100)))
  ((a == 255 && r > 150 && g < 120 && b < 90)) || fail "$png: no red label in the middle ($r $g $b $a)"
done

# The icons are drawn the same way every time, and the scalable one shows the same picture.
if "$draw_icon" "$work/again" "${sizes[@]}"; then
  for size in "${sizes[@]}"; do
    cmp -s "$work/again/${size}x${size}/apps/tornello.png" \
      "$prefix/share/icons/hicolor/${size}x${size}/apps/tornello.png" ||
      fail "a second drawing of the ${size}x${size} icon differs from the installed one"
  done
else
  fail "draw_icon fails"
fi
svg=$prefix/share/icons/hicolor/scalable/apps/tornello.svg
if [ -f "$svg" ]; then
  rsvg-convert -w 256 -h 256 "$svg" -o "$work/scalable.png" || fail "$svg does not render"
  distance=$(compare -metric RMSE "$work/scalable.png" \
    "$prefix/share/icons/hicolor/256x256/apps/tornello.png" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p' || true)
  awk -v d="$distance" 'BEGIN { exit !(d != "" && d < 0.02) }' ||
    fail "the scalable icon differs from the 256x256 one (RMSE ${distance:-unknown})"
fi

# The manual page.
page=$prefix/share/man/man1/tornello.1.gz
if [ -f "$page" ]; then
  gzip -t "$page" || fail "$page is not a gzip file"
  MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l fails"
  [ -s "$work/page.err" ] && fail "man -l warns: $(cat "$work/page.err")"
  grep -q "tornello $version" "$work/page.txt" || fail "the manual page does not carry version $version"
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS KEYS DESKTOP "DISC IMAGES" "EXIT STATUS" \
    FILES NOTES COPYRIGHT; do
    grep -q "^$heading\$" "$work/page.txt" || fail "the manual page has no $heading section"
  done
  if [ -x "$program" ]; then
    options=$("$program" --help | grep -oE -- '(^|[][ ,])--?[a-z][a-z-]*' | sed 's/^[][ ,]*//' | sort -u)
    [ -n "$options" ] || fail "tornello --help names no options"
    for option in $options; do
      grep -qF -- "$option" "$work/page.txt" || fail "the manual page does not document $option"
    done
    # The usage text names every key the manual lists, and points to the manual.
    "$program" --help >"$work/help.txt"
    keys=$(gzip -dc "$page" | sed -n '/^\.SH KEYS/,/^\.SH [^K]/p' | sed -n '/^\.TP/{n;s/^\.B //p}')
    [ -n "$keys" ] || fail "the manual page lists no keys"
    for key in $keys; do
      grep -qE "^ +$key " "$work/help.txt" || fail "tornello --help does not list the key $key"
    done
    grep -qF "SnapPal.pal" "$work/help.txt" || fail "tornello --help does not name the palette file"
    grep -qF "man tornello" "$work/help.txt" || fail "tornello --help does not point to man tornello"
  fi
  grep -q "GPL-3.0-or-later" "$work/page.txt" || fail "the manual page does not give the licence"
fi

# The AppStream metainfo: valid, for the installed desktop entry, this version and licence.
metainfo=$prefix/share/metainfo/invalid.tornello.tornello.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/metainfo.log")"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', not an installed desktop entry"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo does not give the licence GPL-3.0-or-later"
fi

# The whole tree as a software centre reads it: the metainfo named after its id, the desktop
# entry and the icons it names.
appstreamcli validate-tree --no-net "$prefix" >"$work/tree.log" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/tree.log")"

# The MIME package: .nrg files are application/x-nrg, which the desktop entry opens.
mime=$prefix/share/mime/packages/tornello.xml
if [ -f "$mime" ]; then
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/"
  update-mime-database "$work/mime" >"$work/mime.log" 2>&1 ||
    fail "update-mime-database: $(cat "$work/mime.log")"
  grep -qx 'application/x-nrg:\*.nrg' "$work/mime/globs" || fail "*.nrg is not application/x-nrg"
  grep -q '^MimeType=.*application/x-nrg;' "$prefix/share/applications/tornello.desktop" ||
    fail "the desktop entry does not open application/x-nrg"
fi

# The licence in Debian's machine-readable form, and the changelog of this version.
copyright=$prefix/share/doc/tornello/copyright
if [ -f "$copyright" ]; then
  head -n1 "$copyright" | grep -qE '^Format: https?://www.debian.org/doc/packaging-manuals/copyright-format/1.0/?$' ||
    fail "$copyright is not in the machine-readable format"
  awk 'BEGIN { RS = "" } /^Files: \*\n/ && /\nLicense: GPL-3\+(\n|$)/ { found = 1 } END { exit !found }' \
    "$copyright" || fail "$copyright does not put the program under GPL-3+"
  grep -qF "/usr/share/common-licenses/GPL-3" "$copyright" || fail "$copyright does not point to the GPL text"
fi
changelog=$prefix/share/doc/tornello/changelog.gz
if [ -f "$changelog" ]; then
  gzip -dc "$changelog" >"$work/changelog" || fail "$changelog is not a gzip file"
  top=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1) || fail "dpkg-parsechangelog: $top"
  [ "$top" = "$version" ] || fail "the changelog's latest entry is $top, not $version"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures problem(s) in the installed tree:" >&2
  (cd "$prefix" && find . -type f | sort) >&2
  exit 1
fi
echo "installed tree OK: ${#expected[@]} files"
