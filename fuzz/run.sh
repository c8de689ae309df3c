#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into
# BUILD_DIR if needed and runs them, each on a copy of its seed corpus so the committed corpus
# stays as it is: the event-script fuzzer for SECONDS, then the bitmap fuzzer (the pi picture's
# decoder) for BITMAP_SECONDS (default 20). Fails on any finding and keeps the reproducing input;
# prints each fuzzer's executions and the coverage and corpus it reached.
#
# Usage: fuzz/run.sh BUILD_DIR SECONDS [BITMAP_SECONDS]
# Environment: KANSU_FUZZ_SEED (default 1; 0 lets libFuzzer pick one), KANSU_FUZZ_JOBS (build
# jobs, default 1).
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ] ||
  ! [[ ${3:-20} =~ ^[0-9]+$ ]] || [ "${3:-20}" -lt 1 ]; then
  echo "usage: fuzz/run.sh BUILD_DIR SECONDS [BITMAP_SECONDS]" >&2
  exit 2
fi
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz_dir")
build=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=$2
bitmap_seconds=${3:-20}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKANSU_FUZZ=ON -DKANSU_SANITIZE=ON -DKANSU_BUILD_TESTS=OFF -DKANSU_BUILD_BENCH=OFF >/dev/null
if ! cmake --build "$build" --target kansu-script-fuzzer kansu-bitmap-fuzzer -j"${KANSU_FUZZ_JOBS:-1}" >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  echo "fuzz: the fuzzers did not build (log: $build/fuzz-build.log)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Leak checking stays on, with nothing suppressed: the fuzzers run no toolkit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_stack_use_after_return=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}${UBSAN_OPTIONS:+:}print_stacktrace=1:halt_on_error=1"

# run_fuzzer NAME SECONDS CORPUS [LIBFUZZER OPTIONS...]: runs build/fuzz/kansu-NAME-fuzzer on the
# seeds in CORPUS (a folder of its own, changed as the fuzzer pleases).
run_fuzzer() {
  local name=$1 time=$2 corpus=$3
  shift 3
  local fuzzer="$build/fuzz/kansu-$name-fuzzer" log="$work/$name.log" artifacts="$work/$name-artifacts"
  mkdir "$artifacts"
  local status=0
  "$fuzzer" -max_total_time="$time" -rss_limit_mb=2048 -timeout=20 -seed="${KANSU_FUZZ_SEED:-1}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus" >"$log" 2>&1 || status=$?

  # The last status line ("#N DONE cov: C ft: F corp: ...") and the final statistics.
  local summary runs cov ft corp
  summary=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$summary")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$summary")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[^ ]*\).*/\1/p' <<<"$summary")

  if [ "$status" -ne 0 ] || compgen -G "$artifacts/*" >/dev/null; then
    tail -n 60 "$log" >&2
    local keep="$build/fuzz-findings/$name"
    rm -rf "$keep" && mkdir -p "$keep"
    cp "$artifacts"/* "$keep/" 2>/dev/null || true
    echo "fuzz: $name: FAILED (exit $status) after ${runs:-?} executions" >&2
    for f in "$keep"/*; do
      [ -f "$f" ] || continue
      echo "fuzz: reproducing input $f:" >&2
      head -c 2000 "$f" | cat -v >&2
      echo >&2
      echo "fuzz: replay with: $fuzzer $f" >&2
    done
    return 1
  fi
  echo "fuzz: $name: ${runs:-?} executions in ${time} s, cov: ${cov:-?} ft: ${ft:-?}, corpus ${corp:-?}; no finding"
}

mkdir "$work/scripts"
cp "$fuzz_dir"/corpus/*.txt "$work/scripts/"
run_fuzzer script "$seconds" "$work/scripts" -max_len=2048 -dict="$fuzz_dir/script.dict"

# The bitmaps: the shipped picture and one of each kind the cross-build check draws (valid ones of
# every format, refused and hostile ones), written by the same script.
python3 "$root/tests/cross/bitmap_kinds.py" --seeds "$work/bitmaps"
cp "$root/assets/Pai16.bmp" "$work/bitmaps/"
run_fuzzer bitmap "$bitmap_seconds" "$work/bitmaps" -max_len=4096 -dict="$fuzz_dir/bitmap.dict"
