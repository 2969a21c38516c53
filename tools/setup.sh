#!/usr/bin/env bash
# Installs what is missing (Debian), builds, and then runs the program (`run`) or all tests (`test`).
# `web` builds the web page with emscripten into build-web/site/ and serves it on
# http://127.0.0.1:8000/ until stopped; `test` also builds it and tests it in headless Chromium.
# `package` builds the Debian packages (debian/) into build-deb/ and checks them with lintian.
# `bench` also builds the benchmarks and tools/specimen, which the other modes leave out; it (or
# SULAM_BENCH_STACK=1 with any mode) also installs HarfBuzz, FreeType and the Noto fonts and builds
# the side-by-side benchmark against them; `bench` then runs it.
set -euo pipefail
mode=${1:-run}
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libpng-dev
          qt6-base-dev xvfb xauth unicode-data appstream
          libibus-1.0-dev ibus ibus-gtk3 dbus-daemon python3-gi gir1.2-ibus-1.0
          libfcitx5core-dev)
missing=()
stack=${SULAM_BENCH_STACK:-0}
[ "$mode" = bench ] && stack=1
if [ "$stack" = 1 ]; then
  packages+=(libharfbuzz-dev libfreetype-dev fonts-noto-core)
fi
[ "$mode" = bench ] || [ "$stack" = 1 ] && packages+=(libbenchmark-dev libdeflate-dev)
# The web page: Debian's emscripten (it needs node-acorn), Node for its tests, Chromium to run them.
web_packages=(emscripten node-acorn nodejs python3)
case "$mode" in
  package) packages+=(debhelper dpkg-dev fakeroot lintian zlib1g-dev) ;;
  # clang with its sanitizer and libFuzzer runtimes for tools/sanitize.sh, which CI runs too.
  # clang-tidy for tools/tidy.sh, which CI also runs.
  # xterm, xdotool and xprop (x11-utils) for the input method's XIM case.
  # fcitx5 and fcitx5-modules-dev: fcitx5 and its test frontend for the fcitx5 input method's test.
  test) packages+=("${web_packages[@]}" chromium clang libclang-rt-14-dev clang-tidy xterm xdotool x11-utils
                   fcitx5 fcitx5-modules-dev) ;;
  web) packages=(cmake make "${web_packages[@]}") ;;
esac
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = web ]; then
  # NODE_PATH: Debian's emscripten finds its Node modules (acorn) only there.
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
  cmake --build build-web -j"$(nproc)"
  echo "The page is in $(pwd)/build-web/site/ (it also works opened as a file)."
  echo "Serving it on http://127.0.0.1:8000/ until stopped (Ctrl+C)."
  exec python3 tools/serve_web.py build-web/site --port 8000
fi

if [ "$mode" = package ]; then
  # The package is built from a copy of the committed tree, so that no build directory, local
  # file or uncommitted change of this one gets into it; the .deb files land in build-deb/.
  version=$(sed -n 's/^project(Sulam32 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  rm -rf build-deb
  mkdir -p "build-deb/sulam32-$version"
  git archive HEAD | tar -x -C "build-deb/sulam32-$version"
  (cd "build-deb/sulam32-$version" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b)
  rm -rf "build-deb/sulam32-$version"
  lintian --fail-on error,warning --info build-deb/*.changes
  ls -l build-deb/*.deb
  exit 0
fi

build_options=()
[ "$stack" = 1 ] && build_options+=(-DSULAM_BUILD_BENCH=ON -DSULAM_BENCH_STACK=ON)
[ "$mode" = bench ] && build_options+=(-DSULAM_BUILD_SPECIMEN=ON)
[ "$mode" = test ] && build_options+=(-DSULAM_BUILD_WEB=ON)
# CI (.ci/run) sets SULAM_WERROR=1: there a warning fails the build.
[ "${SULAM_WERROR:-0}" = 1 ] && build_options+=(-DSULAM_WERROR=ON)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${build_options[@]}"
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
    echo "usage: tools/setup.sh run|test|bench|web|package" >&2
    exit 2
    ;;
esac
