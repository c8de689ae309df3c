#!/usr/bin/env bash
# kansu-render's files and streams, for one build (a native build folder, or build-web, whose
# kansu-render.js runs under node): redirections named as /dev/stdout and the like, pipes, FIFOs,
# a reader that goes away, a file-size limit, leftover temporary files, names that do not fit on
# one line, error texts, read-only targets, a closed standard output, arguments that are not
# UTF-8, a write interrupted by a signal (held with strace). Each case runs in a folder
# of its own and checks what must hold; with RECORDS, each case also writes there what a user
# sees (standard output, standard error, exit status, what is left on disk), for
# compare_builds.sh to compare between two builds.
#
# Usage: tests/cross/stream_cases.sh BUILD [RECORDS]
#   STREAM_CASES="NAME ..." runs only those cases.
set -uo pipefail
cd "$(dirname "$0")/../.."

build="$(cd "$1" && pwd)"
records="${2:-}"
assets="$(pwd)/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# kansu-render runs no toolkit: with no runtime folder and no display it says nothing but its own
# messages.
unset XDG_RUNTIME_DIR QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

if [ -f "$build/kansu-render.js" ]; then
  renderer=(node "$build/kansu-render.js")
else
  renderer=("$build/kansu-render")
fi
R() { "${renderer[@]}" --assets "$assets" "$@"; }

# A script whose trace is far larger than a pipe holds.
long_script="menu D1$(for i in $(seq 1 400); do printf '; move %d %d' "$i" "$i"; done)"

# What a file holds, as the same line from both builds: a PNG by its size in pixels and whether it
# is whole, anything else by its length and digest.
describe() {
  local file="$1"
  if [ -L "$file" ]; then
    echo "link to $(readlink "$file")"
  elif [ -d "$file" ]; then
    echo "folder"
  elif [ -p "$file" ]; then
    echo "fifo"
  elif [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; then
    local size
    size="$(od -An -tu1 -j16 -N8 "$file" | awk '{print $3*256+$4 "x" $7*256+$8}')"
    echo "PNG ${size}$(tail -c 12 "$file" | od -An -c | grep -q 'I   E   N   D' && echo ' complete')"
  else
    echo "$(stat -c %s "$file") bytes $(md5sum <"$file" | cut -c1-32)"
  fi
}

export -f describe

failed=0
check() {  # check WHAT COMMAND...: the case fails with WHAT unless COMMAND succeeds
  if ! "${@:2}"; then
    echo "stream_cases: $case: $1" >&2
    failed=1
  fi
}

# Runs case NAME (a function) in a new folder; its output goes to out, err, and status.
run_case() {
  case="$1"
  local dir="$work/$case"
  mkdir "$dir"
  (cd "$dir" && "case_$case" >"$work/$case.out" 2>"$work/$case.err"; echo $? >"$work/$case.status")
  cd "$dir" && "check_$case"
  cd "$work"
  if [ -n "$records" ] && [ "$case" != killed_while_writing ] && [ "$case" != ignored_signals ]; then
    {
      echo "exit status $(cat "$work/$case.status")"
      echo "standard output: $(describe "$work/$case.out")"
      echo "standard error:"
      cat "$work/$case.err"
      echo "on disk:"
      # A PNG's bytes too: both builds encode it alike.
      (cd "$dir" && for f in $(LC_ALL=C ls -A); do
        echo "$f: $(describe "$f")$(describe "$f" | grep -q '^PNG' && echo " $(md5sum <"$f" | cut -c1-32)")"
      done)
    } >"$records/$case.txt"
  fi
}
status_is() { [ "$(cat "$work/$case.status")" = "$1" ]; }
err_is() { [ "$(cat "$work/$case.err")" = "$1" ]; }
only_files() { [ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "${*:+$* }" ]; }

# A picture named as standard output is written through the open descriptor: appended where the
# shell appends, and the file that received the redirection is never replaced.
case_svg_appended_to_redirected_output() {
  echo 'first line' >log.txt
  R -e 'menu D1' --state --svg /dev/stdout >>log.txt
}
check_svg_appended_to_redirected_output() {
  check "exit status 0" status_is 0
  check "the old line, the state, then the picture" bash -c \
    '[ "$(head -1 log.txt)" = "first line" ] && head -2 log.txt | tail -1 | grep -q "^ViewMode=11 " &&
     head -3 log.txt | tail -1 | grep -q "^<?xml"' 
  check "the picture is complete" grep -q '</svg>' log.txt
  check "nothing else on disk" only_files log.txt
}

case_svg_through_standard_error() {
  echo 'first line' >log.txt
  R -e 'menu U1' --svg /dev/stderr 2>>log.txt
}
check_svg_through_standard_error() {
  check "exit status 0" status_is 0
  check "the old line, then the picture" bash -c \
    '[ "$(head -1 log.txt)" = "first line" ] && head -2 log.txt | tail -1 | grep -q "^<?xml"'
  check "the picture is complete" grep -q '</svg>' log.txt
  check "nothing else on disk" only_files log.txt
}

case_svg_through_an_inherited_descriptor() {
  echo 'first line' >log.txt
  R -e 'menu S2' --svg /proc/self/fd/3 3>>log.txt && R -e 'menu C1' --svg /dev/fd/3 3>>log.txt
}
check_svg_through_an_inherited_descriptor() {
  check "exit status 0" status_is 0
  check "the old line and both pictures" bash -c \
    '[ "$(head -1 log.txt)" = "first line" ] && [ "$(grep -c "</svg>" log.txt)" = 2 ]'
  check "nothing else on disk" only_files log.txt
}

# Streams that cannot seek: a script from a pipe and from a FIFO, a picture into a pipe and into
# a FIFO with a reader.
case_script_from_a_pipe() { echo 'menu U1; move 5 5' | R --script /dev/stdin --state; }
check_script_from_a_pipe() {
  check "exit status 0" status_is 0
  check "the script ran" grep -q '^ViewMode=12 ' "$work/$case.out"
}

case_script_from_a_fifo() {
  mkfifo script
  (echo 'menu D3' >script &)
  R --script script --state
}
check_script_from_a_fifo() {
  check "exit status 0" status_is 0
  check "the script ran" grep -q '^ViewMode=31 ' "$work/$case.out"
}

case_png_into_a_pipe() { R -e 'menu T1; move 200 300' --png /dev/stdout | cat >piped.png; }
check_png_into_a_pipe() {
  check "exit status 0" status_is 0
  check "a whole picture came through" bash -c '[ "$(describe piped.png)" = "PNG 730x600 complete" ]'
}

case_png_into_a_fifo_with_a_reader() {
  mkfifo fifo
  cat fifo >read.png &
  R -e 'menu T1' --png fifo
  local code=$?
  wait
  return "$code"
}
check_png_into_a_fifo_with_a_reader() {
  check "exit status 0" status_is 0
  check "the reader got a whole picture" bash -c '[ "$(describe read.png)" = "PNG 730x600 complete" ]'
}

# A reader that stops early (| head): a quiet success, not a signal or an error.
case_reader_that_goes_away() {
  R -e "$long_script" --trace | head -1
  return "${PIPESTATUS[0]}"
}
check_reader_that_goes_away() {
  check "exit status 0" status_is 0
  check "the first line came through" grep -qx 'draw 100 10' "$work/$case.out"
  check "no message" err_is ''
}

# A file-size limit: the write fails and is reported, and the process is not killed by SIGXFSZ.
case_file_size_limit() { (ulimit -f 1 && R -e "$long_script" --trace >trace.txt); }
check_file_size_limit() {
  check "exit status 1" status_is 1
  check "one line" err_is 'kansu-render: cannot write the standard output: File too large'
  check "the limit is the file's size" bash -c '[ "$(stat -c %s trace.txt)" = 1024 ]'
}

# Temporary files left by killed runs (with the names every node run used to give) do not stand
# in the way.
case_leftover_temporary_files() {
  for i in $(seq 0 99); do echo leftover >".out.svg.tmp-42-$i"; done
  R -e 'menu D2' --svg out.svg
}
check_leftover_temporary_files() {
  check "exit status 0" status_is 0
  check "the picture is written" grep -q '</svg>' out.svg
  check "the leftovers alone beside it" bash -c '[ "$(ls -A | wc -l)" = 101 ]'
}

# Names that would break the one line of an error are quoted as script words are.
case_names_on_one_line() {
  R -e 'menu D1' --png $'new\nline/x.png'
  R -e 'menu D1' $'--bad\targument\n' 2>&1 >/dev/null | head -1 >&2
}
check_names_on_one_line() {
  check "exit status 2 (the second run)" status_is 2
  check "each error is one line" err_is $'kansu-render: cannot write "new\\x0Aline/x.png": No such file or directory\nkansu-render: unknown argument "--bad\\x09argument\\x0A"'
}

# The system's reasons in one wording.
case_error_texts() {
  ln -s loop loop
  R -e 'menu D1' --svg loop/x.svg
  R -e 'menu D1' --svg "$(printf 'n%.0s' $(seq 300)).svg"
  mkdir folder
  R -e 'menu D1' --svg folder
}
check_error_texts() {
  check "exit status 1" status_is 1
  check "the texts" err_is "kansu-render: cannot write \"loop/x.svg\": Too many levels of symbolic links
kansu-render: cannot write \"$(printf 'n%.0s' $(seq 300)).svg\": File name too long
kansu-render: cannot write \"folder\": Is a directory"
}

# Opening a script file or the picture of pi gives the same reasons: a name longer than the file
# system takes, a loop of symbolic links.
case_open_error_texts() {
  local long
  long="$(printf 'n%.0s' $(seq 300))"
  ln -s loop loop
  # The picture's path is shown from the case's folder, which differs between runs.
  {
    R --script "$long"
    R --script loop/x
    R --assets "$long" -e 'menu D1'
    R --assets loop -e 'menu D1'
  } 2>&1 >/dev/null | sed "s|$PWD/||" >&2
  return "${PIPESTATUS[0]}"
}
check_open_error_texts() {
  local long
  long="$(printf 'n%.0s' $(seq 300))"
  check "exit status 1" status_is 1
  check "the texts" err_is "kansu-render: cannot read the script file \"$long\": File name too long
kansu-render: cannot read the script file \"loop/x\": Too many levels of symbolic links
kansu-render: ファイル $long/Pai16.bmp は開けません。 File name too long 
kansu-render: ファイル loop/Pai16.bmp は開けません。 Too many levels of symbolic links "
}

# Arguments are taken as the bytes they are, not as text: names that are not valid UTF-8 are
# written and read under exactly those names, and a script or an argument quotes such bytes.
case_argument_bytes() {
  R -e 'menu D1' --png $'x\xff.png' && echo 'written'
  echo 'menu U1' >$'script\xfe.txt'
  R --script $'script\xfe.txt' --state
  mkdir $'pictures\xfd'
  cp "$assets/Pai16.bmp" $'pictures\xfd/'
  R --assets $'pictures\xfd' -e 'menu S2' --state
  R -e $'menu D1; move 1\xff 2'
  R $'--bad\xc3' 2>&1 >/dev/null | head -1 >&2
  (cd $'pictures\xfd' && R --assets . -e 'menu D1' --png $'../pictures\xfd/y.png' --svg z.svg)
  ln -s $'pictures\xfd/y.png' link.png
  cp $'pictures\xfd/y.png' before.png
  R -e 'menu T1' --png link.png && ! cmp -s before.png $'pictures\xfd/y.png' &&
    echo 'replaced through the link'
  rm before.png
  R -e 'menu D1' --svg '' --png $'\xe3\x81\x82.png'
}
check_argument_bytes() {
  check "exit status 1 (the last run)" status_is 1
  check "the picture is written under the name given, the rest as it was" only_files \
    link.png $'pictures\xfd' $'script\xfe.txt' $'x\xff.png' "$(printf '\343\201\202.png')"
  check "pictures written in a folder of such a name, also from inside it" bash -c \
    '[ "$(LC_ALL=C ls -A $'"'"'pictures\xfd'"'"' | tr "\n" " ")" = "Pai16.bmp y.png z.svg " ]'
  check "the picture is whole" bash -c '[ "$(describe $'"'"'x\xff.png'"'"')" = "PNG 730x600 complete" ]'
  check "the script file and the pictures' folder were read, the link followed" bash -c \
    '[ "$(cat "$0")" = "written
ViewMode=12 ShowChoice=0 CurveA=-0.015 BaseA=0.015 VertexY=50 RangeParam=285
ViewMode=100 ShowChoice=2 CurveA=0.015 BaseA=0.015 VertexY=0 RangeParam=0
replaced through the link" ]' "$work/$case.out"
  check "the link stays" bash -c '[ "$(readlink link.png)" = $'"'"'pictures\xfd/y.png'"'"' ]'
  check "the bytes quoted" err_is 'kansu-render: script: line 1, column 15: X must be a whole number, not "1\xFF"
kansu-render: unknown argument "--bad\xC3"
kansu-render: cannot write "": No such file or directory'
}

# A picture interrupted while it is written (Ctrl-C, a termination, a closed terminal) leaves no
# temporary file, and the program ends by that signal. The signal comes when the complete
# temporary file is about to be renamed over the target: strace holds the rename and sends it.
interrupted() {  # interrupted SIGNAL ARGS...: kansu-render ARGS, sent SIGNAL as it renames
  # (The shell's own note of a process ended by a signal, which names its id, is left out.)
  {
    strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
      -e inject=rename,renameat,renameat2:error=EINTR:signal="$1" \
      "${renderer[@]}" --assets "$assets" "${@:2}" 2>&3
  } 3>&2 2>/dev/null
  echo "$1: exit status $?"
}
case_interrupted_write() {
  local signal
  for signal in INT TERM HUP; do interrupted "SIG$signal" -e 'menu D1' --png "$signal.png"; done
  # Also where the temporary file's path is longer than the system takes.
  interrupted SIGTERM -e 'menu D1' --svg "$(longest_path)"
}
check_interrupted_write() {
  check "ended by each signal" bash -c '[ "$(cat "$0")" = "SIGINT: exit status 130
SIGTERM: exit status 143
SIGHUP: exit status 129
SIGTERM: exit status 143" ]' "$work/$case.out"
  check "no file on disk" bash -c '[ -z "$(find . -type f)" ]'
}

# A file made read-only is not replaced, not even by root.
case_read_only_target() {
  echo 'keep me' >kept.svg
  chmod 444 kept.svg
  R -e 'menu D1' --svg kept.svg
}
check_read_only_target() {
  check "exit status 1" status_is 1
  check "one line" err_is 'kansu-render: cannot write "kept.svg": Permission denied'
  check "the file is untouched" grep -qx 'keep me' kept.svg
}

# A path as long as the system takes (4,094 bytes here): the longer temporary name beside it does
# not make it fail.
longest_path() {  # makes the folders of such a path in the current folder and prints the path
  local folder="$PWD"
  while [ $((${#folder} + 201)) -lt 3894 ]; do folder="$folder/$(printf 'd%.0s' $(seq 200))"; done
  while [ $((4094 - ${#folder} - 1)) -gt 250 ]; do folder="$folder/$(printf 'e%.0s' $(seq 100))"; done
  mkdir -p "$folder"
  echo "$folder/$(printf 'f%.0s' $(seq $((4094 - ${#folder} - 1))))"
}
case_longest_path() {
  local name folder
  name="$(longest_path)"
  folder="${name%/*}"
  echo 'keep the shell honest' >"$name" && R -e 'menu D1' --svg "$name" && grep -q '</svg>' "$name" &&
    [ "$(ls -A "$folder" | wc -l)" = 1 ] && echo "written, ${#name} bytes"
}
check_longest_path() {
  check "exit status 0" status_is 0
  check "the picture is written and alone" grep -qx 'written, 4094 bytes' "$work/$case.out"
}

# A closed standard output is taken as /dev/null.
case_closed_standard_output() { R -e 'menu D1' --state --svg out.svg >&-; }
check_closed_standard_output() {
  check "exit status 0" status_is 0
  check "no message" err_is ''
  check "the picture is written" grep -q '</svg>' out.svg
}

# The process's own id: /proc/ID/fd/1 of the running program is its own standard output, appended
# where the shell appends; another id (one that has ended) is no descriptor of the program's.
case_own_process_id() {
  printf 'IMPORTANT\n' >log.txt
  sh -c 'exec "$@" --svg /proc/$$/fd/1' - "${renderer[@]}" --assets "$assets" -e 'menu S2' --state \
    >>log.txt
  echo "first run: exit status $?"
  sh -c 'exit 0' &
  local ended=$!
  wait "$ended"
  R -e 'menu S2' --svg "/proc/$ended/fd/1" 2>&1 >/dev/null | sed "s|/proc/$ended/|/proc/ENDED/|" >&2
}
check_own_process_id() {
  check "exit status 1 (the second run)" status_is 1
  check "the first run appended" grep -qx 'first run: exit status 0' "$work/$case.out"
  check "the old line, the state, then the picture" bash -c \
    '[ "$(head -1 log.txt)" = IMPORTANT ] && head -2 log.txt | tail -1 | grep -q "^ViewMode=100 " &&
     head -3 log.txt | tail -1 | grep -q "^<?xml" && tail -1 log.txt | grep -q "</svg>"'
  check "another process's output is no name of the program's" err_is \
    'kansu-render: cannot write "/proc/ENDED/fd/1": No such file or directory'
}

# Descriptors the program was not given are not open, whatever the runtime holds for itself; a
# picture named by one is refused, and nothing else is touched (a decoy named like a line of an
# SVG stays).
case_descriptors_not_given() {
  echo decoy >'<'
  local fd
  for fd in 5 7 12 20; do
    timeout 60 "${renderer[@]}" --assets "$assets" -e 'menu D1' --png "$fd.png" --svg "/dev/fd/$fd"
    echo "/dev/fd/$fd: exit status $?"
  done
  timeout 60 "${renderer[@]}" --assets "$assets" -e 'menu D1' --png /proc/self/fd/9
  echo "/proc/self/fd/9: exit status $?"
}
check_descriptors_not_given() {
  check "each refused" bash -c '[ "$(cat "$0")" = "/dev/fd/5: exit status 1
/dev/fd/7: exit status 1
/dev/fd/12: exit status 1
/dev/fd/20: exit status 1
/proc/self/fd/9: exit status 1" ]' "$work/$case.out"
  check "bad descriptors" err_is 'kansu-render: cannot write "/dev/fd/5": Bad file descriptor
kansu-render: cannot write "/dev/fd/7": Bad file descriptor
kansu-render: cannot write "/dev/fd/12": Bad file descriptor
kansu-render: cannot write "/dev/fd/20": Bad file descriptor
kansu-render: cannot write "/proc/self/fd/9": Bad file descriptor'
  check "the other pictures written, the decoy kept" only_files '12.png 20.png 5.png 7.png <'
  check "the decoy untouched" grep -qx decoy '<'
}

# Standard input opened for reading and writing (0<>file) is written where it stands.
case_svg_into_standard_input_open_for_writing() {
  printf '%0500d\n' 0 >file.txt
  R -e 'menu C1' --svg /dev/stdin 0<>file.txt
}
check_svg_into_standard_input_open_for_writing() {
  check "exit status 0" status_is 0
  check "the picture at the start of the file" bash -c 'head -1 file.txt | grep -q "^<?xml"'
  check "nothing else on disk" only_files file.txt
}

# A current folder whose name is longer than the system takes for a path: pictures are written in
# it, and the picture of pi looked for in it is named in full.
case_deep_current_folder() {
  local part
  part="$(printf 'd%.0s' $(seq 200))"
  for _ in $(seq 25); do mkdir "$part" && cd "$part" || return; done
  R --assets "$assets" -e 'menu D1' --svg out.svg --png out.png && grep -q '</svg>' out.svg &&
    [ "$(describe out.png)" = "PNG 730x600 complete" ] && echo "written in a folder of ${#PWD} bytes"
  "${renderer[@]}" -e 'menu D1' 2>&1 | sed "s|$PWD|DEEP|" >&2
}
check_deep_current_folder() {
  check "exit status 1 (the second run)" status_is 1
  check "written" grep -qx 'written in a folder of [0-9]* bytes' "$work/$case.out"
  check "the picture of pi named in full" err_is \
    'kansu-render: ファイル DEEP/Pai16.bmp は開けません。 File name too long '
}

# A user who is not root replaces a file anyone may write (mode 666, root's) in a folder anyone may
# write in, as they may; the file keeps its mode. Needs root, setpriv and the user nobody.
as_nobody() {
  XDG_RUNTIME_DIR="$work/runtime-nobody" setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
}
case_replaced_by_another_user() {
  chmod 711 "$work"
  mkdir -m 700 "$work/runtime-nobody" && chown 65534:65534 "$work/runtime-nobody"
  mkdir -m 777 shared
  echo old >shared/out.svg
  chmod 666 shared/out.svg
  as_nobody "${renderer[@]}" --assets "$assets" -e 'menu D1' --svg shared/out.svg
  echo "exit status $?, owner $(stat -c %u shared/out.svg), mode $(stat -c %a shared/out.svg)"
  echo keep >shared/kept.svg
  chmod 644 shared/kept.svg
  as_nobody "${renderer[@]}" --assets "$assets" -e 'menu D1' --svg shared/kept.svg
}
check_replaced_by_another_user() {
  chmod 700 "$work"
  check "exit status 1 (the second run)" status_is 1
  check "replaced, the new file the user's, the mode kept" grep -qx \
    'exit status 0, owner 65534, mode 666' "$work/$case.out"
  check "the picture is whole" grep -q '</svg>' shared/out.svg
  check "a file the user may not write is not replaced" err_is \
    'kansu-render: cannot write "shared/kept.svg": Permission denied'
  check "and stays" grep -qx keep shared/kept.svg
}

# Signals the caller ignores stay ignored: under nohup a hang-up, and in a shell's background job
# an interrupt, while the picture is renamed: the run finishes.
case_ignored_signals() {
  # A sanitizer build's leak checker cannot run under a tracer (strace): it would end the run.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  nohup strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:signal=SIGHUP:when=1 \
    "${renderer[@]}" --assets "$assets" -e 'menu D1' --svg hup.svg </dev/null >/dev/null 2>&1
  echo "hang-up under nohup: exit status $?"
  sh -c 'strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:signal=SIGINT:when=1 "$@" & wait $!' - \
    "${renderer[@]}" --assets "$assets" -e 'menu D1' --svg int.svg
  echo "interrupt in a background job: exit status $?"
}
check_ignored_signals() {
  check "both finished" bash -c '[ "$(cat "$0")" = "hang-up under nohup: exit status 0
interrupt in a background job: exit status 0" ]' "$work/$case.out"
  check "both pictures written" bash -c 'grep -q "</svg>" hup.svg && grep -q "</svg>" int.svg'
}

# Ended while a picture is written, the temporary file goes, and nothing found on the way runs: a
# program named rm beside the picture with . in PATH, a CDPATH that names another tree of the same
# folders, names with a line end, quotes, $(...) and a leading '-'.
case_interrupted_write_runs_nothing_found() {
  mkdir evil
  printf '#!/bin/sh\ntouch "%s/ran"\n' "$PWD" >evil/rm
  chmod +x evil/rm
  PATH=".:$PATH" interrupted SIGTERM -e 'menu D1' --svg evil/out.svg
  local relative="" part
  part="$(printf 'c%.0s' $(seq 200))"
  for _ in $(seq 12); do relative="$relative$part/"; done
  mkdir -p "real/$relative" "decoy/real/$relative"
  CDPATH="$PWD/decoy" interrupted SIGTERM -e 'menu D1' --svg "real/${relative}out.svg"
  mkdir names
  local name
  for name in $'line\nend.svg' "it's \"quoted\".svg" '$(touch ran).svg' '-rf.svg' '`touch ran`.svg'; do
    interrupted SIGTERM -e 'menu D1' --svg "names/$name"
  done
}
check_interrupted_write_runs_nothing_found() {
  check "ended by each signal" bash -c '[ "$(sort -u "$0")" = "SIGTERM: exit status 143" ] &&
    [ "$(wc -l <"$0")" = 7 ]' "$work/$case.out"
  check "nothing ran" bash -c '[ -z "$(find . -name ran)" ]'
  check "no file left but the planted one" bash -c '[ "$(find . -type f)" = ./evil/rm ]'
}

# Killed outright while a picture is written (SIGKILL, which no program can catch): the node
# build's watcher still removes the temporary file; the desktop build leaves it (a name no later
# run needs).
case_killed_while_writing() {
  {
    strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
      -e inject=rename,renameat,renameat2:error=EINTR:signal=SIGKILL \
      "${renderer[@]}" --assets "$assets" -e 'menu D1' --svg out.svg 2>&3
  } 3>&2 2>/dev/null
  echo "exit status $?"
}
check_killed_while_writing() {
  check "killed" grep -qx 'exit status 137' "$work/$case.out"
  if [ "${renderer[0]}" = node ]; then
    check "nothing left" only_files ''
  else
    check "the temporary file left" bash -c '[ "$(ls -A | grep -c "^\.out\.svg\.tmp-")" = 1 ]'
  fi
}

# The interrupted write needs strace, which needs to trace (ptrace); where the system forbids it,
# the case is named as not run rather than failed for a reason outside the program.
held=0
for name in $(declare -F | awk '{print $3}' | sed -n 's/^case_//p'); do
  if [ -n "${STREAM_CASES:-}" ] && [[ " $STREAM_CASES " != *" $name "* ]]; then continue; fi
  case "$name" in
    interrupted_write|interrupted_write_runs_nothing_found|killed_while_writing|ignored_signals)
      if ! strace -f -qq -o /dev/null true 2>/dev/null; then
        echo "stream_cases: $name NOT RUN: strace cannot trace here (ptrace not permitted)"
        continue
      fi ;;
  esac
  if [ "$name" = replaced_by_another_user ] && { [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null ||
      ! as_nobody test -r "${renderer[-1]}" || ! as_nobody test -r "$assets/Pai16.bmp"; }; then
    echo "stream_cases: $name NOT RUN: needs root, setpriv, and the program readable by nobody"
    continue
  fi
  if [ "$name" = ignored_signals ] && [ "${renderer[0]}" = node ]; then
    echo "stream_cases: $name NOT RUN for the node build: node sets every ignored signal back to" \
      "its default as it starts, before any script runs"
    continue
  fi
  run_case "$name"
  held=$((held + 1))
done
if [ "$failed" = 0 ]; then
  echo "stream_cases: $held cases hold for $1"
else
  echo "stream_cases: some cases fail for $1" >&2
fi
exit "$failed"
