#!/usr/bin/env bash
# The test suite built with clang's AddressSanitizer and UndefinedBehaviorSanitizer, then every
# libFuzzer target for a minute, all in build-sanitize/. .ci/run calls it after the main tests;
# it needs what `tools/setup.sh test` installs (clang and its sanitizer runtimes among it).
#
# The window program and its tests (on the offscreen platform, which ctest sets) and the IBus
# engine with its end-to-end test are built and run here too; only the web page (emscripten) is
# left out, the sanitizers having nothing to add to a WebAssembly build. Tests that limit the
# address space (ulimit -v) skip themselves, since the sanitizers reserve terabytes of it. With
# SULAM_WERROR=1 (as CI runs it) a warning of clang fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SULAM_FUZZ_SECONDS:-60}
build=build-sanitize

werror=OFF
[ "${SULAM_WERROR:-0}" = 1 ] && werror=ON
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSULAM_BUILD_FUZZ=ON -DSULAM_BUILD_WINDOW=ON -DSULAM_BUILD_WEB=OFF -DSULAM_WERROR="$werror"
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Each target from a corpus of its own, seeded with the shipped font where it reads fonts, run in
# the build directory, where the build put arabfont.txt for the targets that load it; as many at a
# time as there are CPUs. A finding stops the run with the target's report.
fuzz_one() {
  local target=$1
  cd "$build"
  mkdir -p "fuzz/corpus-$target"
  # The shipped font, and its first 148 blocks (2516 lines) as a font without the extension.
  case "$target" in
    fuzz_font_loader)
      cp arabfont.txt "fuzz/corpus-$target/"
      head -n 2516 arabfont.txt > "fuzz/corpus-$target/arabfont-base.txt"
      ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  "fuzz/$target" -max_total_time="$seconds" -max_len=32768 -timeout=10 \
    -artifact_prefix="fuzz/$target-" "fuzz/corpus-$target" > "fuzz/$target.log" 2>&1 ||
    { tail -n 60 "fuzz/$target.log"; return 1; }
  echo "$target: $(tail -n 1 "fuzz/$target.log")"
}
export -f fuzz_one
export build="$PWD/$build" seconds
targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -executable -printf '%f\n' | sort)
[ -n "$targets" ] || { echo "no fuzz targets were built" >&2; exit 1; }
echo "$targets" | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one {}'
# A finding has stopped the run above, so every target got here clean.
echo "fuzz: $(echo "$targets" | wc -l) passed, 0 failed"

