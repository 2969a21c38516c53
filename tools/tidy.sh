#!/usr/bin/env bash
# clang-tidy over every source of src/ with the checks of .clang-tidy, as many at a time as there
# are CPUs; any finding fails (WarningsAsErrors). .ci/run calls it after the tests; it needs what
# `tools/setup.sh test` installs (clang, clang-tidy, Qt, IBus). It configures build-tidy/ with
# clang for the compile commands of each source and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tidy

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
# -quiet leaves out the count of warnings suppressed in system headers; the findings stay.
if run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$PWD/src/" > "$build/tidy.log" 2>&1; then
  echo "clang-tidy: $(grep -c '^clang-tidy' "$build/tidy.log") sources of src/, no findings"
else
  sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" |
    grep -v -e '^clang-tidy' -e 'warnings generated' -e '^Suppressed' -e 'Use -header-filter' \
      -e 'Use -system-headers'
  echo "clang-tidy found the faults above (checks in .clang-tidy)" >&2
  exit 1
fi
