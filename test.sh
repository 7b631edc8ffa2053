#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the full build, the core under
# AddressSanitizer + UndefinedBehaviorSanitizer (with the fuzz targets), and the threaded
# core tests under ThreadSanitizer.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh" --packages-only || exit 1

status=0
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_ctest() {
  local dir="$1"; shift
  echo "== ctest in ${dir#$ROOT/}"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

build() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null || return 1
  else
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" -j "$jobs"
}

build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
run_ctest "$ROOT/build" || status=1

build "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DGMOUSE_CORE_ONLY=ON -DGMOUSE_SANITIZE=ON \
  -DGMOUSE_BUILD_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ || exit 1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest "$ROOT/build-asan" -L core || status=1

build "$ROOT/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGMOUSE_CORE_ONLY=ON -DGMOUSE_TSAN=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ || exit 1
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest "$ROOT/build-tsan" -L threads || status=1

exit $status
