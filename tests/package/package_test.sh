#!/usr/bin/env bash
# The Debian package, checked as a user's machine meets it:
#  1. its control data and the exact list of files it installs;
#  2. the menu entry and the AppStream data pass their validators; the icons have their sizes;
#  3. (as root) it installs, the menu entry's command line started from its Path under Xvfb, from
#     a folder without Pai16.bmp, opens the window (and the projector action a window twice the
#     size), and removing it leaves the machine as it found it.
# Usage: tests/package/package_test.sh [build/kansu_<version>_amd64.deb]
# Screenshots of the two windows are left in build/package-test/ for whoever looks.
set -euo pipefail
cd "$(dirname "$0")/../.."

deb="${1:-$(ls build/kansu_*_amd64.deb | head -n 1)}"
id=io.github.kansu.Kansu
out=build/package-test
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
failures=0
fail() { echo "package test: FAIL: $*" >&2; failures=$((failures + 1)); }
check() { if ! "$@"; then fail "$*"; fi; }

# ---- 1. Control data and contents ----
[[ "$(basename "$deb")" =~ ^kansu_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || fail "file name $deb"
control() { dpkg-deb -f "$deb" "$1"; }
check test "$(control Package)" = kansu
check test "$(control Architecture)" = amd64
depends="$(control Depends)"
for dep in fonts-ipafont-gothic qt6-translations-l10n libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

expected_files="./usr/bin/kansu
./usr/bin/kansu-render
./usr/share/applications/$id.desktop
./usr/share/doc/kansu/changelog.gz
./usr/share/doc/kansu/copyright
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/kansu/Pai16.bmp
./usr/share/man/man1/kansu-render.1.gz
./usr/share/man/man1/kansu.1.gz
./usr/share/metainfo/$id.metainfo.xml"
files="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)"
if [ "$files" != "$expected_files" ]; then
  fail "package contents differ:"$'\n'"$(diff <(echo "$expected_files") <(echo "$files") || true)"
fi
modes="$(dpkg-deb -c "$deb" | awk '$6 ~ /^\.\/usr\/bin\/./ {print $1}' | sort -u)"
check test "$modes" = "-rwxr-xr-x"
check test -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')"

# ---- 2. Validators, icons, the entry's keys ----
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/$id.desktop"
check desktop-file-validate "$desktop"
check appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
check xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
for size in 48 256; do
  got="$(identify -format '%w %h %m' "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")"
  check test "$got" = "$size $size PNG"
done
cmp -s "$root/usr/share/kansu/Pai16.bmp" assets/Pai16.bmp || fail "Pai16.bmp differs from assets/"
# The changelog's newest entry is the package's version; the licence file is the project's.
doc="$root/usr/share/doc/kansu"
check test "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l- -S Version)" = "$(control Version)"
grep -q '^License: Expat$' "$doc/copyright" || fail "copyright does not state the Expat licence"
grep -q '^Files: canvas/glyph_atlas.inc$' "$doc/copyright" || fail "copyright misses the glyph atlas"
# The manual pages format without a warning from groff.
for page in kansu kansu-render; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
# Debian's own checks: no error and no warning (lintian's output is kept for whoever looks).
if lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.txt" 2>&1; then
  :
else
  fail "lintian:"$'\n'"$(cat "$out/lintian.txt")"
fi
key() {  # key SECTION NAME: the value of NAME in [SECTION] of the installed entry
  awk -v section="[$1]" -v name="$2" '
    /^\[/ { inside = ($0 == section) }
    inside && index($0, name "=") == 1 { print substr($0, length(name) + 2); exit }' "$desktop"
}
check test "$(key 'Desktop Entry' Name)" = "関数のグラフ"
check test "$(key 'Desktop Entry' 'Name[en]')" = "Function Graphs"
check test "$(key 'Desktop Entry' Categories)" = "Education;Math;"
check test "$(key 'Desktop Entry' Path)" = /usr/share/kansu
check test "$(key 'Desktop Entry' Exec)" = kansu
check test "$(key 'Desktop Entry' Icon)" = "$id"
check test "$(key 'Desktop Entry' StartupWMClass)" = kansu
check test "$(key 'Desktop Action projector' Name)" = "プロジェクター用（拡大）"
check test "$(key 'Desktop Action projector' Exec)" = "kansu --scale fit"

# ---- 3. Install, start from the menu entry, remove ----
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if dpkg-query -W -f='${Status}' kansu 2>/dev/null | grep -q 'installed'; then
  fail "kansu is installed on this machine already; the install test will not touch it"
else
  watched=(/usr/bin /usr/share/applications /usr/share/icons/hicolor /usr/share/metainfo /usr/share)
  snapshot() { find "${watched[@]}" -maxdepth 4 -print 2>/dev/null | grep -v -e '\.cache$' | sort; }
  before="$(snapshot)"

  xvfb_pid=
  program_pid=
  # dpkg refuses at once while another install holds its lock (an apt-get of another program on
  # the same machine); wait for it, as apt-get's DPkg::Lock::Timeout does. LOG gets dpkg's output.
  dpkg_waiting() {
    local log=$1 waited=0
    shift
    until "${sudo_cmd[@]}" dpkg "$@" >"$log" 2>&1; do
      if ! grep -q 'frontend lock' "$log" || [ "$waited" -ge 600 ]; then return 1; fi
      sleep 2
      waited=$((waited + 2))
    done
  }
  cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    dpkg_waiting "$work/dpkg-cleanup.log" --purge kansu || true
    rm -rf "$work"
  }
  trap cleanup EXIT

  dpkg_waiting "$out/dpkg-install.log" -i "$deb" || fail "dpkg -i (see $out/dpkg-install.log)"
  installed_entry="/usr/share/applications/$id.desktop"
  check test -x /usr/bin/kansu
  check test "$(env -u DISPLAY /usr/bin/kansu --version)" = "kansu $(control Version)"
  check test -f /usr/share/kansu/Pai16.bmp

  # A display of our own: the server picks a free one and names it once it takes connections.
  # It does not reset when its last client leaves (a desktop never does: its session stays
  # connected), so the second program does not come while it resets and find no display.
  Xvfb -displayfd 3 -screen 0 1800x1500x24 -nolisten tcp -noreset 3>"$out/display" >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    grep -q '^[0-9]' "$out/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  display=":$(head -n 1 "$out/display" 2>/dev/null)"
  [ "$display" != ":" ] || fail "the X server did not start (log: $(cat "$out/xvfb.log"))"

  # Starts the entry's command line (section, expected window size) as a launcher does: in the
  # entry's Path, from a folder that has no Pai16.bmp.
  launch() {
    local section="$1" width="$2" height="$3" name="$4"
    local exec path
    exec="$(awk -v section="[$section]" '/^\[/ { inside = ($0 == section) }
      inside && index($0, "Exec=") == 1 { print substr($0, 6); exit }' "$installed_entry")"
    path="$(awk '/^\[/ { inside = ($0 == "[Desktop Entry]") }
      inside && index($0, "Path=") == 1 { print substr($0, 6); exit }' "$installed_entry")"
    local empty="$work/$name-folder"
    mkdir -p "$empty"
    (cd "$empty" && test ! -e Pai16.bmp && cd "$path" &&
      exec env -u QT_QPA_PLATFORM DISPLAY="$display" PATH=/usr/bin:/bin sh -c "exec $exec") \
      >"$out/$name.log" 2>&1 &
    program_pid=$!
    local window=
    for _ in $(seq 150); do
      # The program's own window with the caption (its legacy name property depends on the
      # locale, the caption does not).
      local id
      for id in $(DISPLAY="$display" xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true); do
        if DISPLAY="$display" xdotool getwindowname "$id" 2>/dev/null | grep -q '関数のグラフ'; then
          window="$id"
          break
        fi
      done
      [ -n "$window" ] && break
      kill -0 "$program_pid" 2>/dev/null || break
      sleep 0.2
    done
    if [ -z "$window" ]; then
      fail "$name: no window (log: $(cat "$out/$name.log"))"
    else
      sleep 1
      local geometry
      geometry="$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
      local w h
      w="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
      h="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
      # The client area is 746 x 632 below a menu bar (about 20 pixels), times the scale.
      [ "$w" = "$width" ] || fail "$name: window width $w, expected $width"
      [ "$h" -gt "$height" ] && [ "$h" -lt $((height + 40 * width / 746)) ] ||
        fail "$name: window height $h, expected $height plus a menu bar"
      # For the screenshot: the sine view, chosen by its access keys.
      DISPLAY="$display" xdotool windowfocus --sync "$window" key alt+s sleep 0.3 key s sleep 0.5 ||
        true
      DISPLAY="$display" import -window root "$out/$name.png" || fail "$name: screenshot"
      kill -0 "$program_pid" 2>/dev/null || fail "$name: the program ended"
    fi
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
  }
  launch "Desktop Entry" 746 632 launcher
  launch "Desktop Action projector" 1492 1264 projector

  dpkg_waiting "$out/dpkg-purge.log" --purge kansu || fail "dpkg --purge"
  if dpkg-query -W -f='${Status}' kansu 2>/dev/null | grep -q 'installed'; then
    fail "kansu is still installed"
  fi
  while read -r f; do
    [ -e "${f#.}" ] && fail "left behind: ${f#.}"
  done <<<"$expected_files"
  after="$(snapshot)"
  if [ "$before" != "$after" ]; then
    fail "the machine differs after removal:"$'\n'"$(diff <(echo "$before") <(echo "$after") || true)"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "package test: $failures failure(s)" >&2
  exit 1
fi
echo "package test: $(basename "$deb") passed (screenshots in $out/)"
