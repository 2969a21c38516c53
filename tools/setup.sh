#!/usr/bin/env bash
# Installs what is missing (Debian), builds, and then runs the program (`run`) or all tests (`test`).
# `bench` (or SULAM_BENCH_STACK=1 with any mode) also installs HarfBuzz, FreeType and the Noto fonts
# and builds the side-by-side benchmark against them; `bench` then runs it.
set -euo pipefail
mode=${1:-run}
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
          qt6-base-dev xvfb xauth unicode-data
          libibus-1.0-dev ibus ibus-gtk3 dbus-daemon python3-gi gir1.2-ibus-1.0)
missing=()
stack=${SULAM_BENCH_STACK:-0}
[ "$mode" = bench ] && stack=1
if [ "$stack" = 1 ]; then
  packages+=(libharfbuzz-dev libfreetype-dev fonts-noto-core)
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

stack_option=()
[ "$stack" = 1 ] && stack_option=(-DSULAM_BENCH_STACK=ON)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${stack_option[@]}"
cmake --build build -j"$(nproc)"

case "$mode" in
  run)
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
      exec ./build/sulam32
    fi
    initial="bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi"
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
    echo "Drawing the window's initial text instead: $initial"
    ./build/sulam render "$initial" -o sulam32.png
    ./build/sulam tally "$initial"
    echo "The picture is in $(pwd)/sulam32.png"
    ;;
  test)
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    ;;
  bench)
    ./build/bench/stack/bench_stack
    ;;
  *)
    echo "usage: tools/setup.sh run|test|bench" >&2
    exit 2
    ;;
esac
