#!/bin/sh
# What the resident program costs while nobody uses it: starts gmouse hidden (-HIDE) on
# the emulated mouse, lets it settle, then counts over a window of seconds
#   - thread wake-ups: the sum over all its threads of the kernel's voluntary and
#     nonvoluntary context switches (/proc/PID/task/*/status), per second;
#   - CPU time: the sum over all its threads of the run time the scheduler accounts
#     (/proc/PID/task/*/schedstat, nanoseconds), in milliseconds.
#
# usage: bench/idle_wakeups.sh [BUILD_DIR] [SECONDS]     (defaults: build, 20)
# Runs offscreen unless DISPLAY is set and QT_QPA_PLATFORM is not.
set -eu

build=${1:-build}
seconds=${2:-20}
settle=${SETTLE_SECONDS:-3}
gmouse="$build/bin/gmouse"
[ -x "$gmouse" ] || { echo "no $gmouse: build it first" >&2; exit 2; }

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

cp -r "$build/bin/skins" "$work/skins"
mkdir -m 700 "$work/run"
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    QT_QPA_PLATFORM=offscreen
    export QT_QPA_PLATFORM
fi
XDG_RUNTIME_DIR="$work/run" "$gmouse" --emulate --app-dir "$work" --keep-desktop \
    --messages=stderr --instance "idle-$$" -HIDE >"$work/out.log" 2>&1 &
pid=$!
sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "gmouse ended during start-up:" >&2
    cat "$work/out.log" >&2
    exit 1
fi

# Prints "<context switches> <run time ns> <threads>" summed over the live threads.
sample() {
    switches=0
    runtime=0
    threads=0
    for task in /proc/"$pid"/task/*; do
        [ -r "$task/status" ] || continue
        s=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }' \
            "$task/status" 2>/dev/null) || continue
        r=$(awk '{ print $1 }' "$task/schedstat" 2>/dev/null) || continue
        switches=$((switches + s))
        runtime=$((runtime + r))
        threads=$((threads + 1))
    done
    echo "$switches $runtime $threads"
}

set -- $(sample)
switches0=$1 runtime0=$2
sleep "$seconds"
set -- $(sample)
switches1=$1 runtime1=$2 threads=$3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "gmouse ended during the measurement" >&2
    exit 1
fi

awk -v s="$((switches1 - switches0))" -v r="$((runtime1 - runtime0))" -v t="$seconds" \
    -v n="$threads" 'BEGIN {
        printf "threads: %d\n", n
        printf "wake-ups: %d in %d s = %.2f per second\n", s, t, s / t
        printf "cpu time: %.3f ms in %d s\n", r / 1e6, t
    }'
