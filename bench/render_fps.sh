#!/usr/bin/env bash
# The whole-process redraw rate of kansu-render: 10,000 pointer movements in each view family
# (quadratic: the six quadratic commands; trigonometric: sine, cosine, tangent), spread over the
# commands and the three choice buttons, with the pointer sweeping the drawing area and beyond.
#
# Usage: bench/render_fps.sh BUILD_DIR [MOVES]
#
# For each family it prints the wall time of the whole run and the redraws per second, both
# gross and net of the process's start-up (measured with the same commands and no movement).
set -euo pipefail

build=${1:?usage: bench/render_fps.sh BUILD_DIR [MOVES]}
moves=${2:-10000}
root=$(cd "$(dirname "$0")/.." && pwd)
render="$build/kansu-render"
[ -x "$render" ] || { echo "render_fps: no kansu-render in $build (build it first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes a script: for each command, for each choice button, an equal share of the movements.
# With moves = 0 only the commands and clicks are written (the start-up measurement).
make_script() {
  local moves=$1; shift
  awk -v n="$moves" -v menus="$*" 'BEGIN {
    k = split(menus, m, " ");
    blocks = k * 3; done = 0;
    for (b = 0; b < blocks; b++) {
      if (b % 3 == 0) print "menu " m[int(b / 3) + 1];
      print "click " (b % 3) + 1;
      share = int(n / blocks) + (b < n % blocks ? 1 : 0);
      for (j = 0; j < share; j++) {
        # A sweep over the area and a little beyond it (captured movements), row by row.
        x = (done * 37) % 800 - 35; y = (done * 11) % 660 - 30;
        print "move " x " " y;
        done++;
      }
    }
  }'
}

seconds_of() {  # runs kansu-render on a script and prints the wall time in seconds
  local script=$1 start end
  start=$(date +%s.%N)
  "$render" --assets "$root/assets" --script "$script" --png "$work/out.png" 2>/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}

best_of_3() {  # the fastest of three runs, to keep other load on the machine out of the figure
  local script=$1 best="" t
  for _ in 1 2 3; do
    t=$(seconds_of "$script")
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

printf '%-14s %8s %10s %10s %14s %14s\n' family moves "total s" "start s" "redraws/s" "net redraws/s"
for family in quadratic trigonometric; do
  case $family in
    quadratic) menus="D1 U1 D2 U2 D3 U3" ;;
    trigonometric) menus="S2 C1 T1" ;;
  esac
  make_script "$moves" $menus >"$work/$family.txt"
  make_script 0 $menus >"$work/$family-start.txt"
  total=$(best_of_3 "$work/$family.txt")
  start=$(best_of_3 "$work/$family-start.txt")
  awk -v f="$family" -v n="$moves" -v t="$total" -v s="$start" 'BEGIN {
    net = t - s; if (net <= 0) net = 1e-9;
    printf "%-14s %8d %10.3f %10.3f %14.0f %14.0f\n", f, n, t, s, n / t, n / net
  }'
done
