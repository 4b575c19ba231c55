#!/usr/bin/env bash
# Installs what is missing, builds, and then plays the demo disc (./build.sh play) or runs every
# test, in a plain and in a sanitizer build (./build.sh test).
set -euo pipefail
cd "$(dirname "$0")"

# What building and playing need: the compiler and build tools, the libraries the program is
# built on, and the font its frame's text is laid out for. No sound server: the program plays
# through whatever the desktop runs.
play_packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libpulse-dev
  libcdio-dev libcdio-paranoia-dev libsndfile1-dev libsamplerate0-dev libcairo2-dev libx11-dev
  libxext-dev libxrender-dev libsdbus-c++-dev libsystemd-dev libdiscid-dev libcurl4-openssl-dev
  nlohmann-json3-dev fonts-dejavu-core
)
# What the tests add: the test and benchmark libraries, clang with its checks and sanitizer
# runtime, the other DejaVu faces the artwork is redrawn with, a private X server with a window
# manager and the X tools (and the headers of the extensions a test's helper reads the frames'
# times through), OpenAL Soft (the reference the effects' mixer is measured against), image and
# sound measurement, a session bus with playerctl, the packaging checks, and a sound server of
# the tests' own (sound_streams.sh reads the mixer's entry from it, sound_server_restart.sh
# restarts it).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libopenal-dev
  clang clang-tidy clang-format libclang-rt-14-dev
  fonts-dejavu-extra
  xvfb xauth xfonts-base openbox xdotool x11-utils libxdamage-dev libxi-dev imagemagick sox python3
  dbus dbus-daemon dbus-bin playerctl
  desktop-file-utils man-db librsvg2-bin dpkg-dev file appstream lintian shared-mime-info
  pulseaudio pulseaudio-utils
)

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$(nproc)"
}

run_tests() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
}

werror=OFF
[ "${CI:-}" = true ] && werror=ON

case "${1:-}" in
  play)
    install_missing "${play_packages[@]}"
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORNELLO_TESTS=OFF
    disc=build/demo/demo.cue
    if [ -f "$disc" ]; then exec build/tornello "$disc"; else exec build/tornello; fi
    ;;
  test)
    install_missing "${play_packages[@]}" "${test_packages[@]}"
    if [ "${CI:-}" = true ]; then
      git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    fi
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORNELLO_TESTS=ON -DTORNELLO_WERROR=$werror
    if [ "${CI:-}" = true ]; then
      # The checks of .clang-tidy over every file of the compile database that is our own.
      run-clang-tidy -p build -j "$(nproc)" -quiet "$PWD/(app|player|media|platform|tools|tests|bench)/"
    fi
    run_tests build
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTORNELLO_SANITIZE=ON -DTORNELLO_TESTS=ON \
      -DTORNELLO_WERROR=$werror
    run_tests build-sanitize
    if [ "${CI:-}" = true ]; then
      # The drive's, the interface's and the audio device's threads under the thread
      # sanitizer: the CD tests, the emulated drive's among them, and the effects' mixer with
      # the catalogue on it.
      cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTORNELLO_TSAN=ON -DTORNELLO_TESTS=ON \
        -DTORNELLO_WERROR=$werror
      cmake --build build-tsan -j "$(nproc)" --target tornello_tests emulated_drive_tests
      ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" --timeout 600 \
        -R 'PlaybackEngine|Polling|MediaPlayer|SdlAudio|EmulatedDrive|DiscLookup|VoiceMixer|SoundCatalogue'
      # CI also fuzzes the disc image path briefly and installs and starts the Debian package.
      tools/fuzz_disc_image.sh 60
      tools/package_check.sh build-package
    fi
    ;;
  *)
    echo "usage: ./build.sh play | test" >&2
    exit 2
    ;;
esac
