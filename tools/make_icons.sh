#!/usr/bin/env bash
# Renders the program's icon (packaging/icons/io.github.kansu.Kansu.svg, our own drawing) to the
# 48 and 256 pixel PNGs of the hicolor theme that the package installs. Run after editing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" io.github.kansu.Kansu.svg -o "io.github.kansu.Kansu-$size.png"
done
