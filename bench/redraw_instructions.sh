#!/usr/bin/env bash
# Instructions per redraw of every kansu-bench case, against one full-surface fill: counted by
# valgrind's callgrind, so the figures do not depend on the machine's load (times do; kansu-bench's
# x_floor is the same ratio in thread CPU time).
#
# Usage: bench/redraw_instructions.sh [BUILD [FILTER [ITERATIONS]]]
#   BUILD       a native build folder with bench/kansu-bench (default: build; scripts/setup)
#   FILTER      a regular expression over the case names (default: every BM_DrawView case)
#   ITERATIONS  counted redraws per case (default 10); the first redraw, which fills the
#               surface's caches, is never counted
#
# Prints, for each case, the instructions of one redraw (DrawView, and the look at the finished
# picture) and x_fill, that over the instructions of one full-surface fill (BM_Floor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
filter="${2:-^BM_DrawView/}"
iterations="${3:-10}"
bench="$build/bench/kansu-bench"
[ -x "$bench" ] || { echo "redraw_instructions: no $bench (build it first: scripts/setup)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "redraw_instructions: needs valgrind (scripts/setup installs it)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"

# total CASE FUNCTION N: the instructions inside FUNCTION (one iteration) over a run of N iterations.
total() {
  local name=$1 function=$2 n=$3 out="$work/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect="$function" \
    "$bench" --kansu_iterations="$n" --benchmark_filter="^${name}/iterations:" >"$work/bench.txt" 2>"$work/valgrind.txt" ||
    { cat "$work/valgrind.txt" >&2; exit 1; }
  grep -q "^${name}/iterations:" "$work/bench.txt" || { echo "redraw_instructions: no case $name" >&2; exit 1; }
  awk '/^totals:/ { print $2; found = 1 } END { exit !found }' "$out"
}

# count CASE FUNCTION: the instructions of one iteration, from runs of N and 2N iterations (the
# library may run a case once more than asked, so the difference is what N iterations cost).
count() {
  local a b
  a="$(total "$1" "$2" "$iterations")"
  b="$(total "$1" "$2" $((2 * iterations)))"
  awk -v a="$a" -v b="$b" -v n="$iterations" 'BEGIN { printf "%.0f\n", (b - a) / n }'
}

fill="$(count BM_Floor '*FullFill*')"
printf '%-40s %14s %8s\n' case instructions x_fill
printf '%-40s %14s %8.2f\n' "BM_Floor (one full-surface fill)" "$fill" 1
"$bench" --kansu_iterations=1 --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null |
  sed -n 's|^\(BM_DrawView/.*\)/iterations:.*|\1|p' | while read -r name; do
  n="$(count "$name" '*Redraw*')"
  awk -v c="$name" -v n="$n" -v f="$fill" 'BEGIN { printf "%-40s %14d %8.2f\n", c, n, n / f }'
done
