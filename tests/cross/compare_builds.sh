#!/usr/bin/env bash
# Compares two builds of kansu pixel for pixel: the scan of every view and choice over the drawing
# area (kansu-scan), the trace and state of random event scripts (kansu-render --trace --state),
# and what kansu-render does with files and streams (tests/cross/stream_cases.sh). The second build is either another native build folder (the software extended type,
# say) or the WebAssembly one (build-web: its .js programs run under node).
#
# Usage: tests/cross/compare_builds.sh REFERENCE_BUILD OTHER_BUILD [SCAN_STEP [SCRIPTS]]
#   SCAN_STEP  scan every N-th row and column (1: all 438,000 positions a view and choice)
#   SCRIPTS    number of random scripts (both families, extreme positions included)
set -euo pipefail
cd "$(dirname "$0")/../.."

reference="$1"
other="$2"
step="${3:-1}"
count="${4:-300}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No runtime folder and no display: kansu-render runs no toolkit, and standard error holds only
# what it says itself (nothing at all on success).
unset XDG_RUNTIME_DIR QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

run() {  # run BUILD PROGRAM ARGS...: a native program, or its node build
  local build="$1" program="$2"
  shift 2
  if [ -f "$build/$program.js" ]; then
    node "$build/$program.js" "$@"
  else
    "$build/$program" "$@"
  fi
}

status=0
run "$reference" kansu-scan --step "$step" >"$work/scan-reference.txt" 2>"$work/scan-reference.err"
run "$other" kansu-scan --step "$step" >"$work/scan-other.txt" 2>"$work/scan-other.err"
positions="$(sed -n 's/^kansu-scan: \([0-9]*\) positions$/\1/p' "$work/scan-reference.err")"
if cmp -s "$work/scan-reference.txt" "$work/scan-other.txt" && [ -s "$work/scan-reference.txt" ]; then
  echo "compare_builds: scan: the same drawing calls at all ${positions} positions (step ${step})"
else
  echo "compare_builds: scan: the builds differ; first rows that differ (view choice row digest):" >&2
  diff "$work/scan-reference.txt" "$work/scan-other.txt" | head -20 >&2 || true
  status=1
fi

# Folders whose picture of pi cannot be read, named from another current folder (tests/) as a
# relative, a dotted and an absolute path: the same message and exit status from both builds (the
# path as shown, the system's reason, the invalid-bitmap text), and none waits on a FIFO.
pictures="$work/pictures"
mkdir -p "$pictures"/{directory/Pai16.bmp,fifo,empty,cut,large}
mkfifo "$pictures/fifo/Pai16.bmp"
# A FIFO with a live writer that has sent nothing yet (held open for reading and writing, which
# does not wait).
mkdir "$pictures/live-fifo"
mkfifo "$pictures/live-fifo/Pai16.bmp"
sleep 600 3<>"$pictures/live-fifo/Pai16.bmp" &
writer=$!
trap 'kill "$writer" 2>/dev/null; rm -rf "$work"' EXIT
: >"$pictures/empty/Pai16.bmp"
head -c 100 assets/Pai16.bmp >"$pictures/cut/Pai16.bmp"
head -c 17000000 /dev/zero >"$pictures/large/Pai16.bmp"
folders=("$pictures/missing" "$pictures/directory" "$pictures/directory/Pai16.bmp/.."
  "$pictures/fifo" "$pictures/live-fifo" "$pictures/empty" "$pictures/cut" "$pictures/large" "../assets/../tests/./" "")
export -f run
same=0
for folder in "${folders[@]}"; do
  for side in reference other; do
    build="$reference"
    [ "$side" = other ] && build="$other"
    code=0
    timeout 60 bash -c 'cd tests && run "$@"' - "$(cd "$build" && pwd)" kansu-render \
      --assets "$folder" -e 'menu S2' --state >"$work/$side.out" 2>&1 || code=$?
    echo "exit status $code" >>"$work/$side.out"
  done
  if cmp -s "$work/reference.out" "$work/other.out" && ! grep -q '^exit status 124$' "$work/reference.out"; then
    same=$((same + 1))
  else
    status=1
    echo "compare_builds: pictures in '$folder': the outputs differ:" >&2
    diff "$work/reference.out" "$work/other.out" | head -10 >&2 || true
  fi
done
echo "compare_builds: unreadable pictures: ${same} of ${#folders[@]} folders give the same message"

# Pictures of pi of many valid kinds, a few refused ones and hostile ones (headers that claim more
# than the file holds, sizes and counts that wrap 32-bit sums): the same SVG and PNG bytes, message
# and status from both builds.
python3 tests/cross/bitmap_kinds.py "$work/kinds"
same=0
kinds=0
for folder in "$work"/kinds/*/; do
  kinds=$((kinds + 1))
  for side in reference other; do
    build="$reference"
    [ "$side" = other ] && build="$other"
    code=0
    rm -f "$work/$side.png"
    run "$build" kansu-render --assets "$folder" -e 'menu S2; move 300 300' --svg /dev/stdout \
      --png "$work/$side.png" >"$work/$side.out" 2>&1 || code=$?
    echo "exit status $code" >>"$work/$side.out"
    if [ -f "$work/$side.png" ]; then
      echo "png $(md5sum <"$work/$side.png" | cut -c1-32)" >>"$work/$side.out"
    fi
  done
  if cmp -s "$work/reference.out" "$work/other.out"; then
    same=$((same + 1))
  else
    status=1
    echo "compare_builds: the picture $(basename "$folder"): the builds differ:" >&2
    diff "$work/reference.out" "$work/other.out" | cut -c1-200 | head -6 >&2 || true
  fi
done
echo "compare_builds: pictures of pi: ${same} of ${kinds} kinds give the same picture (SVG and PNG bytes) or message"

# The file and stream cases (redirections named as /dev/stdout, pipes, FIFOs, a reader that goes
# away, a file-size limit, error texts, ...): each build passes them, and both give the same
# standard output, standard error, exit status and files on disk.
mkdir -p "$work/streams-reference" "$work/streams-other"
tests/cross/stream_cases.sh "$reference" "$work/streams-reference" || status=1
tests/cross/stream_cases.sh "$other" "$work/streams-other" || status=1
if diff -r "$work/streams-reference" "$work/streams-other" >"$work/streams.diff"; then
  echo "compare_builds: file and stream cases: $(ls "$work/streams-reference" | wc -l) give the same output, status and files"
else
  status=1
  echo "compare_builds: file and stream cases: the builds differ:" >&2
  head -30 "$work/streams.diff" >&2
fi

# The colour schemes: every view in each scheme gives the same trace (the mapped calls), the same
# SVG and the same pixels (ImageMagick compares the two PNGs, which are encoded differently).
same=0
cases=0
for scheme in white-on-black yellow-on-black green-on-black; do
  for view in D1 U1 D2 U2 D3 U3 S2 C1 T1; do
    for choice in 1 2 3; do
      cases=$((cases + 1))
      script="menu $view; click $choice; up 250 0; move 300 200; move 40 380"
      for side in reference other; do
        build="$reference"
        [ "$side" = other ] && build="$other"
        code=0
        run "$build" kansu-render --assets assets -e "$script" --colors "$scheme" --trace \
          --svg "$work/$side.svg" --png "$work/$side.png" >"$work/$side.out" 2>&1 || code=$?
        echo "exit status $code" >>"$work/$side.out"
      done
      if cmp -s "$work/reference.out" "$work/other.out" && cmp -s "$work/reference.svg" "$work/other.svg" &&
         [ "$(compare -metric AE "$work/reference.png" "$work/other.png" null: 2>&1)" = 0 ]; then
        same=$((same + 1))
      else
        status=1
        echo "compare_builds: $scheme, $script: the builds differ" >&2
        diff "$work/reference.out" "$work/other.out" | head -6 >&2 || true
      fi
    done
  done
done
echo "compare_builds: colour schemes: ${same} of ${cases} pictures the same in trace, SVG and pixels"

# The picture in words: both builds say what the core suite's table of descriptions says.
tests/cross/describe_cases.sh "$reference" || status=1
tests/cross/describe_cases.sh "$other" || status=1

# The sound of the picture: the same WAV bytes and cue times from both builds (the oscillators'
# sine table, the pitch's powers of two, the tangent's values: every sample made the same way),
# for each view, extreme positions, and sweeps of other lengths; then for every tenth random
# script below.
sound_cases=(
  'menu D1; move 300 10' 'menu U1; move 500 0' 'menu D2; click 2; up 900 0; move 0 0'
  'menu U2; up 280 0; move 450 0' 'menu D3; move 364 0' 'menu U3; up 165 0; move 729 599'
  'menu D1; move -2147483648 0' 'menu U3; up 2147483647 0; move 2147483647 5'
  'menu D2; up -2147483648 0; move 2147483647 0'
  'menu S2; move 250 250' 'menu S2; click 2; move 20 300' 'menu C1; move 50 100'
  'menu C1; click 3; move 180 420' 'menu T1; move 50 100' 'menu T1; click 2; move 100 100'
  'menu T1; move 100 2147483647' 'move 5 5' ''
)
sound_checked=0
sound_same=0
check_sound() {  # check_sound SWEEP SCRIPT-ARGS...
  local sweep="$1"
  shift
  sound_checked=$((sound_checked + 1))
  for side in reference other; do
    build="$reference"
    [ "$side" = other ] && build="$other"
    code=0
    run "$build" kansu-render --assets assets "$@" --wav "$work/$side.wav" --sweep "$sweep" --cues \
      >"$work/$side.out" 2>&1 || code=$?
    echo "exit status $code" >>"$work/$side.out"
  done
  if cmp -s "$work/reference.out" "$work/other.out" && cmp -s "$work/reference.wav" "$work/other.wav"; then
    sound_same=$((sound_same + 1))
  else
    status=1
    echo "compare_builds: the sound of $* (sweep $sweep s): the builds differ:" >&2
    diff "$work/reference.out" "$work/other.out" | head -6 >&2 || true
    cmp "$work/reference.wav" "$work/other.wav" >&2 || true
  fi
}
sweeps=(3 0.5 7.25)
i=0
for script in "${sound_cases[@]}"; do
  check_sound "${sweeps[$((i % 3))]}" -e "$script"
  i=$((i + 1))
done

python3 tests/cross/random_scripts.py --seed 20261217 --count "$count" "$work/scripts"
i=0
for script in "$work"/scripts/*.txt; do
  if [ $((i % 10)) -eq 0 ]; then check_sound 2 --script "$script"; fi
  i=$((i + 1))
done
echo "compare_builds: sounds: ${sound_same} of ${sound_checked} give the same WAV bytes and cues"

same=0
shown=0
for script in "$work"/scripts/*.txt; do
  name="$(basename "$script")"
  # Standard output, standard error and the exit status, all of them.
  for side in reference other; do
    build="$reference"
    [ "$side" = other ] && build="$other"
    code=0
    run "$build" kansu-render --assets assets --script "$script" --trace --state \
      >"$work/$side.out" 2>"$work/$side.err" || code=$?
    if [ "$code" -eq 0 ] && [ -s "$work/$side.err" ]; then
      echo "compare_builds: $name: the $side build wrote to standard error on success:" >&2
      head -3 "$work/$side.err" >&2
      status=1
    fi
    echo "exit status $code" >>"$work/$side.err"
    cat "$work/$side.err" >>"$work/$side.out"
  done
  if cmp -s "$work/reference.out" "$work/other.out"; then
    same=$((same + 1))
  else
    status=1
    if [ "$shown" -lt 3 ]; then
      shown=$((shown + 1))
      echo "compare_builds: $name: the outputs differ; the script and the first difference:" >&2
      cat "$script" >&2
      diff "$work/reference.out" "$work/other.out" | head -10 >&2 || true
    fi
  fi
done
echo "compare_builds: random scripts: ${same} of ${count} give the same trace and state"
exit "$status"
