#!/usr/bin/env bash
# Checks a release folder as a school's IT receives it (scripts/release makes it):
#  1. SHA256SUMS lists exactly the release's files and they verify; a changed byte fails it;
#  2. the Debian package is this version's;
#  3. the site from the zip, unzipped under a path of a static server, serves and starts offline;
#     kansu.html opens from a file (web/tests/release.test.mjs, headless Chromium);
#  4. the npm package installs into a clean prefix with no registry and no cache, and its
#     kansu-render draws what the native one draws (same test file).
# Usage: tests/release/release_test.sh DIST NATIVE_BUILD
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dist="$(cd "${1:?release folder}" && pwd)"
native="$(cd "${2:?native build folder, with kansu-render}" && pwd)"
version="$(sed -n 's/^project(kansu VERSION \([0-9][0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "release test: FAIL: $*" >&2; failures=$((failures + 1)); }

# ---- 1. Checksums ----
expected="SHA256SUMS
kansu-render-$version.tgz
kansu-site-$version.zip
kansu.html
kansu_${version}_amd64.deb"
present="$(cd "$dist" && ls -A | LC_ALL=C sort)"
[ "$present" = "$expected" ] || fail "the release's files:"$'\n'"$(diff <(echo "$expected") <(echo "$present") || true)"
listed="$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort)"
[ "$listed" = "$(grep -vx SHA256SUMS <<<"$expected")" ] || fail "SHA256SUMS lists: $listed"
(cd "$dist" && sha256sum --strict --quiet -c SHA256SUMS) || fail "the checksums do not verify"
# The check can fail: the same folder with one byte of the page changed.
cp -r "$dist" "$work/tampered"
printf 'X' | dd of="$work/tampered/kansu.html" bs=1 seek=100 conv=notrunc status=none
if (cd "$work/tampered" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1); then
  fail "a changed kansu.html passes the checksums"
fi

# ---- 2. The Debian package ----
deb="$dist/kansu_${version}_amd64.deb"
[ "$(dpkg-deb -f "$deb" Package)" = kansu ] || fail "the package's name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"

# ---- 3. The site from the zip, one folder in it, served under a path ----
python3 - "$dist/kansu-site-$version.zip" "$work/www/schools/math" <<'PY' || fail "unzipping the site"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    top = {name.split("/")[0] for name in names}
    if len(top) != 1 or any(name.count("/") != 1 for name in names):
        sys.exit("the zip is not one flat folder: %s" % sorted(names))
    z.extractall(sys.argv[2])
PY
site_path="schools/math/kansu-site-$version"
for f in index.html sw.js kansu.wasm manifest.webmanifest LICENSE.txt; do
  [ -f "$work/www/$site_path/$f" ] || fail "the site's zip lacks $f"
done

# ---- 4. The npm package into a clean prefix: no registry, an empty cache ----
prefix="$work/prefix"
if ! npm install -g --prefix "$prefix" --cache "$work/npm-cache" --offline --no-audit --no-fund \
    --loglevel=error "$dist/kansu-render-$version.tgz" >"$work/npm.log" 2>&1; then
  fail "npm install of the tarball: $(cat "$work/npm.log")"
fi
[ -x "$prefix/bin/kansu-render" ] || fail "npm installed no kansu-render in $prefix/bin"

# The browser and the renderers (puppeteer-core from web/'s lock file, as the browser tests).
[ -f "$root/web/node_modules/.package-lock.json" ] ||
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
if ! KANSU_RELEASE_WWW="$work/www" KANSU_RELEASE_PATH="$site_path" \
    KANSU_RELEASE_PAGE="$dist/kansu.html" KANSU_RELEASE_BIN="$prefix/bin/kansu-render" \
    KANSU_RENDER="$native/kansu-render" KANSU_ASSETS="$root/assets" \
    node --test "$root/web/tests/release.test.mjs"; then
  fail "web/tests/release.test.mjs"
fi

if [ "$failures" -ne 0 ]; then
  echo "release test: $failures failure(s)" >&2
  exit 1
fi
echo "release test: $(basename "$dist")/ of kansu $version passed"
