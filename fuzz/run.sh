#!/usr/bin/env bash
# Builds the event-script fuzzer (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into BUILD_DIR if needed and runs it for SECONDS on a copy of the seed corpus, so the committed
# corpus stays as it is. Fails on any finding and keeps the reproducing script; prints the number
# of executions and the coverage reached.
#
# Usage: fuzz/run.sh BUILD_DIR SECONDS
# Environment: KANSU_FUZZ_SEED (default 1; 0 lets libFuzzer pick one), KANSU_FUZZ_JOBS (build
# jobs, default 1).
set -euo pipefail

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then
  echo "usage: fuzz/run.sh BUILD_DIR SECONDS" >&2
  exit 2
fi
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz_dir")
build=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=$2

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKANSU_FUZZ=ON -DKANSU_SANITIZE=ON -DKANSU_BUILD_TESTS=OFF -DKANSU_BUILD_BENCH=OFF >/dev/null
if ! cmake --build "$build" --target kansu-script-fuzzer -j"${KANSU_FUZZ_JOBS:-1}" >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  echo "fuzz: the fuzzer did not build (log: $build/fuzz-build.log)" >&2
  exit 1
fi
fuzzer="$build/fuzz/kansu-script-fuzzer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
cp "$fuzz_dir"/corpus/*.txt "$work/corpus/"

# Leak checking stays on, with nothing suppressed: the fuzzer runs no toolkit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_stack_use_after_return=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}${UBSAN_OPTIONS:+:}print_stacktrace=1:halt_on_error=1"

status=0
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -max_len=2048 \
  -seed="${KANSU_FUZZ_SEED:-1}" -dict="$fuzz_dir/script.dict" -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?

# The last status line ("#N DONE cov: C ft: F corp: ...") and the final statistics.
summary=$(grep -E '^#[0-9]+' "$work/log" | tail -n 1 || true)
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$summary")
ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$summary")
corp=$(sed -n 's/.* corp: \([0-9]*\/[^ ]*\).*/\1/p' <<<"$summary")

if [ "$status" -ne 0 ] || compgen -G "$work/artifacts/*" >/dev/null; then
  tail -n 60 "$work/log" >&2
  keep="$build/fuzz-findings"
  rm -rf "$keep" && mkdir -p "$keep"
  cp "$work"/artifacts/* "$keep/" 2>/dev/null || true
  echo "fuzz: FAILED (exit $status) after ${runs:-?} executions" >&2
  for f in "$keep"/*; do
    [ -f "$f" ] || continue
    echo "fuzz: reproducing input $f:" >&2
    head -c 2000 "$f" | cat -v >&2
    echo >&2
    echo "fuzz: replay with: $fuzzer $f" >&2
  done
  exit 1
fi
echo "fuzz: ${runs:-?} executions in ${seconds} s, cov: ${cov:-?} ft: ${ft:-?}, corpus ${corp:-?}; no finding"
