#!/usr/bin/env bash
# Draws the window tests' reference pictures again (tests/window/references/) after an intended
# change of the look. Look at them before committing.
# usage: scripts/window-references.sh [GROUNDWORKS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/default/groundworks}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && xvfb-run -a "$game" run --quiet --window "$root/tests/window/references.scn" > /dev/null)
for name in career_level_01 rain_level_01; do
  cp "$tmp/reference_$name.png" "$root/tests/window/references/$name.png"
done
echo "window-references: redrawn in tests/window/references/"
