#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
BIN="$ROOT/build/bin"
if [ -x "$BIN/gmouse" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot="$ROOT/build/gmouse-screenshot.png"
    QT_QPA_PLATFORM=offscreen "$BIN/gmouse" --emulate --keep-desktop --messages=stderr --screenshot "$shot" "$@"
    echo "No display: the main window was rendered to $shot"
  else
    exec "$BIN/gmouse" --emulate "$@"
  fi
else
  exec "$BIN/gmousectl" --help
fi
