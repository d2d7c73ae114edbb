#!/usr/bin/env bash
# Draws the pictures of the manual and the README from the samples with the
# viewer's picture mode, under default settings and without a display.
#   scripts/make_pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
viewer="$build/bin/PilvoStlViewer"
out=docs/manual/images
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$out"

picture() {  # NAME SIZE VIEW SAMPLE...
  local name=$1 size=$2 view=$3
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$config" \
    "$viewer" --output "$out/$name.png" --size "$size" --view "$view" "$@"
  echo "$out/$name.png"
}

picture bracket_iso 640x460 iso samples/bracket.stl
picture ring_iso 600x450 iso samples/ring.stl
for view in top front iso; do
  picture "assembly_$view" 480x360 "$view" samples/assembly.stl
done
