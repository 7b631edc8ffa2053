#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from debian/ (a full build of its own, without the tests)
# and checks it with lintian. The .deb and its .buildinfo/.changes land in the folder
# above the source tree, as dpkg-buildpackage puts them.
#   scripts/build-deb.sh            build, then lintian
# Needs dpkg-dev, debhelper, lintian and the Build-Depends of debian/control.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

for tool in dpkg-buildpackage dh lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-deb: $tool is missing; install it with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends dpkg-dev debhelper lintian" >&2
    exit 1
  fi
done
if ! dpkg-checkbuilddeps; then
  echo "build-deb: install the build dependencies above first" >&2
  exit 1
fi

dpkg-buildpackage -us -uc -b
version="$(dpkg-parsechangelog -S Version)"
arch="$(dpkg --print-architecture)"
changes="$ROOT/../gmouse_${version}_${arch}.changes"
lintian --fail-on error "$changes"
echo "build-deb: $(ls "$ROOT"/../gmouse_"${version}"_"${arch}".deb)"
