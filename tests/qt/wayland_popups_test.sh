#!/usr/bin/env bash
# The window's popups on Wayland: a headless weston, the program as a Wayland client, the
# popups of K2, K8 and the lighting mode opened as a click opens them; each must land
# where the program placed it relative to the window, as the compositor itself reports it
# (xdg_popup.configure). Skips (77) only when weston cannot start here.
# usage: wayland_popups_test.sh GMOUSE APP_DIR
set -u
gmouse="$1"
app_dir="$2"
skip=77

if ! command -v weston >/dev/null 2>&1; then
  echo "SKIP: weston is not installed"
  exit $skip
fi
runtime="$(mktemp -d)"
chmod 700 "$runtime"
socket="wayland-gmouse-test-$$"
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

# Without a pointer weston puts a new window within 410 pixels of the output's corner: on
# this output no popup meets an edge, so none is slid or flipped.
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
  --width=1600 --height=1300 --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
  echo "SKIP: weston did not start:"
  tail -5 "$runtime/weston.log"
  exit $skip
fi

out="$runtime/probe.out"
XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
  timeout 60 "$gmouse" --app-dir "$app_dir" --emulate --keep-desktop --messages=stderr \
  --probe-popups K2,K8,lighting >"$out" 2>"$runtime/wayland.log"
status=$?
cat "$out"
if [ $status -ne 0 ]; then
  echo "FAIL: gmouse exited with $status"
  grep -v '^\[' "$runtime/wayland.log" | tail -20
  exit 1
fi

fail=0
# The compositor's configure events of the popups, in the order they opened.
mapfile -t configured < <(sed -n 's/.*xdg_popup@[0-9]*\.configure(\(-\?[0-9]*\), \(-\?[0-9]*\),.*/\1,\2/p' \
  "$runtime/wayland.log")
i=0
for name in K2 K8 lighting; do
  line="$(grep "^popup $name " "$out")"
  if [ -z "$line" ]; then
    echo "FAIL: no report for $name"
    fail=1
    continue
  fi
  placed="$(sed -n 's/.* placed \(-\?[0-9]*,-\?[0-9]*\) .*/\1/p' <<<"$line")"
  # Every popup is an xdg_popup of the window; the compositor confirms the place.
  if [ "${configured[$i]:-none}" != "$placed" ]; then
    echo "FAIL: the compositor put $name at ${configured[$i]:-nothing}, the program placed it at $placed"
    fail=1
  fi
  i=$((i + 1))
done
if grep -q 'xdg_surface@[0-9]*\.get_toplevel' "$runtime/wayland.log" &&
   [ "$(grep -c 'xdg_surface@[0-9]*\.get_toplevel' "$runtime/wayland.log")" -ne 1 ]; then
  echo "FAIL: a popup became a window of its own"
  fail=1
fi
[ $fail -eq 0 ] && echo "PASS"
exit $fail
