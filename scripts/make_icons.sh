#!/usr/bin/env bash
# Renders the products' PNG icons from their SVG sources in packaging/icons.
# Needs rsvg-convert (Debian librsvg2-bin); the PNGs are kept in the
# repository, so building and packaging do not need it.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for svg in *.svg; do
  name=${svg%.svg}
  for size in 16 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/$name.png"
  done
done
