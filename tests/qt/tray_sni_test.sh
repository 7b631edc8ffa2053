#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The notification icon with a StatusNotifierItem host, as Plasma's tray or GNOME's
# AppIndicator extension hosts it: the program on a headless weston registers its icon
# with the host on a private session bus; the icon carries the product's name and the
# notification menu in the interface language; a click on the icon hides the window and
# a second one brings it back; the menu's exit item ends the program. Skips (77) only
# when weston, dbus-run-session or the host's Python D-Bus modules are not there.
# usage: tray_sni_test.sh GMOUSE APP_DIR
set -u
skip=77
here="$(cd "$(dirname "$0")" && pwd)"
host="$here/sni_host.py"
if [ -z "${GMOUSE_SNI_TEST_BUS:-}" ]; then
  for tool in weston dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $skip; }
  done
  /usr/bin/python3 -c 'import dbus, dbus.mainloop.glib, gi.repository.GLib' 2>/dev/null ||
    { echo "SKIP: python3-dbus or python3-gi is not installed"; exit $skip; }
  # A private session bus (its daemon's complaint about the file limit left out).
  GMOUSE_SNI_TEST_BUS=1 dbus-run-session -- "$0" "$@" 2>&1 | grep -v 'Failed to set fd limit'
  exit "${PIPESTATUS[0]}"
fi
gmouse="$1"
app_dir="$2"

runtime="$(mktemp -d)"
chmod 700 "$runtime"
socket="wayland-gmouse-sni-$$"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
  --width=1600 --height=1300 --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "SKIP: weston did not start"; tail -5 "$runtime/weston.log"; exit $skip; }

/usr/bin/python3 "$host" serve >"$runtime/host.log" 2>&1 &
pids+=($!)
# Waits up to 20 s for a condition (a shell text, evaluated anew each time) to hold.
wait_for() {
  for _ in $(seq 200); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
wait_for 'grep -q "^ready" "$runtime/host.log"' || { echo "FAIL: the host did not start"; cat "$runtime/host.log"; exit 1; }

fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'"
    fail=1
  fi
}
run=0
for language in 1 0; do
  run=$((run + 1))
  app="$runtime/app-$language"
  mkdir -p "$app"
  cp -r "$app_dir/skins" "$app/"
  sed -i "s/^VER_SEL=.*/VER_SEL=$language/" "$app/skins/config/config.ini"
  log="$runtime/wayland-$language.log"
  XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    timeout 60 "$gmouse" --app-dir "$app" --instance "gmouse-sni-test-$$-$language" --emulate --keep-desktop \
    --messages=stderr >/dev/null 2>"$log" &
  program=$!
  wait_for '[ "$(grep -c "^registered" "$runtime/host.log")" -ge $run ]' ||
    { echo "FAIL: the icon did not register (language $language)"; cat "$runtime/host.log"; grep -v '^\[' "$log" | tail; exit 1; }
  /usr/bin/python3 "$host" show >"$runtime/show.txt" || fail=1
  cat "$runtime/show.txt"
  if [ "$language" = 1 ]; then
    check "tooltip" "tooltip Starling K9 Gaming Mouse" "$(grep '^tooltip' "$runtime/show.txt")"
    check "menu" "item Show Window|item Start at Login|item Exit Driver" "$(grep '^item' "$runtime/show.txt" | paste -sd'|')"
  else
    check "tooltip" "tooltip 椋鸟 K9 游戏鼠标" "$(grep '^tooltip' "$runtime/show.txt")"
    check "menu" "item 显示窗口|item 登录时启动|item 关闭驱动" "$(grep '^item' "$runtime/show.txt" | paste -sd'|')"
  fi
  check "status" "status Active" "$(grep '^status' "$runtime/show.txt")"
  if [ "$language" = 1 ]; then
    # The window is a toplevel surface while shown: a click takes it down, a second brings
    # it back.
    toplevels() { grep -c 'xdg_surface@[0-9]*\.get_toplevel' "$log"; }
    closed() { grep -c 'xdg_toplevel@[0-9]*\.destroy' "$log"; }
    wait_for '[ "$(toplevels)" -ge 1 ]' || { echo "FAIL: the window never showed"; fail=1; }
    /usr/bin/python3 "$host" activate
    wait_for '[ "$(closed)" -ge 1 ]' || { echo "FAIL: a click on the icon did not hide the window"; fail=1; }
    /usr/bin/python3 "$host" activate
    wait_for '[ "$(toplevels)" -ge 2 ]' || { echo "FAIL: a second click did not bring the window back"; fail=1; }
    check "windows opened" "2" "$(toplevels)"
  fi
  exit_label=$([ "$language" = 1 ] && echo "Exit Driver" || echo "关闭驱动")
  /usr/bin/python3 "$host" click "$exit_label" || fail=1
  if wait_for '! kill -0 "$program" 2>/dev/null'; then
    wait "$program"
    check "exit status after the menu's exit" "0" "$?"
  else
    echo "FAIL: the menu's exit item did not end the program"
    kill "$program"
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "PASS"
exit $fail
