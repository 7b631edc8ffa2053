#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the window program on the emulated mouse.
# Without a display it renders the main window offscreen to a picture instead.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BIN="$ROOT/build/bin"
if [ ! -x "$BIN/gmouse" ]; then
  echo "run: the window program was not built (core-only build); here is gmousectl:" >&2
  exec "$BIN/gmousectl" --help
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN/gmouse" --emulate "$@"
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
shot="$ROOT/build/gmouse-screenshot.png"
if QT_QPA_PLATFORM=offscreen "$BIN/gmouse" --emulate --keep-desktop --messages=stderr \
     --screenshot "$shot" "$@"; then
  echo "No display: the main window, as it looks after start-up on the emulated mouse,"
  echo "was rendered to $shot"
else
  echo "run: gmouse could not render the window (exit status $?)" >&2
  exit 1
fi
