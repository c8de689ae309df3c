#!/usr/bin/env bash
# kansu-render --describe against the table of descriptions the core suite checks
# (tests/app/picture_descriptions.tsv), for one build: a native build folder, or build-web, whose
# kansu-render.js runs under node. Every line's script must give exactly its text, on one line.
#
# Usage: tests/cross/describe_cases.sh BUILD
set -uo pipefail
cd "$(dirname "$0")/../.."

build="$(cd "$1" && pwd)"
assets="$(pwd)/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen

if [ -f "$build/kansu-render.js" ]; then
  renderer=(node --no-experimental-fetch --stack-size=4096 "$build/kansu-render.js")
else
  renderer=("$build/kansu-render")
fi

failed=0
count=0
while IFS=$'\t' read -r script expected; do
  case "$script" in '#'*) continue ;; esac
  [ -n "$expected" ] || continue
  count=$((count + 1))
  printf '%s\n' "$expected" >"$work/expected"
  if ! "${renderer[@]}" --assets "$assets" --describe -e "$script" >"$work/got" 2>"$work/err"; then
    echo "describe_cases: '$script': exit status $?: $(cat "$work/err")" >&2
    failed=1
  elif ! cmp -s "$work/expected" "$work/got"; then
    echo "describe_cases: '$script':" >&2
    diff "$work/expected" "$work/got" >&2
    failed=1
  fi
done <tests/app/picture_descriptions.tsv

if [ "$count" -lt 40 ]; then
  echo "describe_cases: only $count cases read" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "describe_cases: $count descriptions as the table says ($build)"
exit "$failed"
