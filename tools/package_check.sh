#!/usr/bin/env bash
# Builds the Debian package in a release build of its own, with Debian's hardening flags, checks
# it with lintian (no error allowed), installs it on this machine with
# apt-get (through sudo when not root) and checks the installed program: it is on the PATH,
# finds its libraries, prints the package's version, and its desktop entry and manual page are
# where the desktop and man look for them, and its desktop entry, handed the demo disc as a
# file:// URI the way a file manager hands one over, starts it under Xvfb. The package stays
# installed afterwards.
#   tools/package_check.sh [BUILD_DIR [CMAKE_OPTION...]]    (BUILD_DIR: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-package}
if [ $# -gt 0 ]; then shift; fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# CMake reads no CPPFLAGS: the preprocessor's part goes with the compilers' flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORNELLO_TESTS=OFF "$@"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/tornello_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/tornello_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single tornello_*.deb in $build"
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
lintian --fail-on error "$deb" || fail "lintian finds errors in $deb"

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --reinstall "$deb"

status=$(dpkg-query -W -f='${Status} ${Version}' tornello)
[ "$status" = "install ok installed $version" ] || fail "dpkg reports '$status' for tornello"

program=$(command -v tornello) || fail "tornello is not on the PATH"
[ "$program" = /usr/bin/tornello ] || fail "tornello on the PATH is $program, not /usr/bin/tornello"
missing=$(ldd "$program" | grep 'not found' || true)
[ -z "$missing" ] || fail "the installed program misses libraries: $missing"
out=$(tornello --version) || fail "tornello --version exits with $?"
[ "$out" = "tornello $version" ] || fail "tornello --version prints '$out', package is $version"

files=(/usr/bin/tornello /usr/share/applications/tornello.desktop
  /usr/share/man/man1/tornello.1.gz /usr/share/icons/hicolor/scalable/apps/tornello.svg)
for size in 16 32 48 64 128 256; do files+=("/usr/share/icons/hicolor/${size}x${size}/apps/tornello.png"); done
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' >"$build/package-files"
for file in "${files[@]}"; do
  grep -qxF "$file" "$build/package-files" || fail "the package does not hold $file"
done

desktop-file-validate /usr/share/applications/tornello.desktop ||
  fail "the installed desktop entry does not validate"
for file in "${files[@]}"; do
  [ -f "$file" ] && continue
  # Slim container images tell dpkg to leave manual pages out.
  [[ $file == /usr/share/man/* ]] && grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/* &&
    continue
  fail "$file is not installed"
done
if [ -f /usr/share/man/man1/tornello.1.gz ]; then
  [ "$(man -w tornello)" = /usr/share/man/man1/tornello.1.gz ] || fail "man does not find tornello(1)"
fi

echo "Package: $deb"
echo "Size: $(stat -c %s "$deb") bytes; installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Installed files:"
dpkg -L tornello | while read -r path; do [ -d "$path" ] || echo "  $path"; done
# One start through the desktop entry's Exec line, in an X server of its own, on a copy of the
# demo disc in a folder whose name needs escaping in a URI.
(
  . tests/e2e/lib/xsession.sh
  start_x
  disc_dir="$E2E_DIR/demo disc #1"
  mkdir -p "$disc_dir"
  cp "$build"/demo/demo.* "$disc_dir/"
  uri=file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' \
    "$disc_dir/demo.cue")
  read -r -a command <<<"$(sed -n 's/^Exec=//p' /usr/share/applications/tornello.desktop)"
  for i in "${!command[@]}"; do if [ "${command[i]}" = %u ]; then command[i]=$uri; fi; done
  [[ " ${command[*]} " == *" $uri "* ]] || fail "the desktop entry's Exec takes no %u: ${command[*]}"
  "${command[@]}" >"$E2E_DIR/out.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  win=$(wait_window "Ovirel! Tornello" 10) ||
    fail "the installed program shows no window for $uri: $(cat "$E2E_DIR/out.log")"
  xdotool windowfocus --sync "$win"
  sleep 1
  screenshot "$E2E_DIR/frame.png"
  [ "$(pixel "$E2E_DIR/frame.png" 23 300)" = "255,160,42" ] || fail "the installed program draws no turntable"
  xdotool key Escape
  wait_exit "$pid" 3 || fail "the installed program does not end on Esc"
  [ "$EXIT_CODE" = 0 ] || fail "the installed program ends with $EXIT_CODE"
)
echo "$out: installed, started from its desktop entry on the demo disc's URI and ended"
