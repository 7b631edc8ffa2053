#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds each (default 60) and prints, per target,
# the inputs executed and the findings (crashes, leaks, timeouts, sanitizer reports).
# The targets come from the sanitizer build: build-asan (configured by ./test.sh), or
# the folder given as the second argument.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-60}"
BUILD="${2:-$ROOT/build-asan}"
BIN="$BUILD/fuzz-bin"
if [ ! -d "$BIN" ]; then
  echo "no fuzz targets in $BIN (build the sanitizer tree with -DGMOUSE_BUILD_FUZZ=ON)" >&2
  exit 2
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
printf '%-26s %12s %9s\n' target executions findings
for target in "$BIN"/*_fuzz; do
  name="$(basename "$target")"
  work="$BUILD/fuzz-corpus/$name"
  artifacts="$BUILD/fuzz-findings/$name"
  mkdir -p "$work" "$artifacts"
  before=$(find "$artifacts" -type f | wc -l)
  log="$BUILD/fuzz-findings/$name.log"
  "$target" -max_total_time="$SECONDS_EACH" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "$ROOT/fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  after=$(find "$artifacts" -type f | wc -l)
  findings=$((after - before))
  if [ "$rc" -ne 0 ] && [ "$findings" -eq 0 ]; then findings=1; fi
  [ "$findings" -ne 0 ] && status=1
  printf '%-26s %12s %9s\n' "$name" "${runs:-?}" "$findings"
done
exit $status
