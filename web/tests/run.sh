#!/usr/bin/env bash
# The browser tests of the page (headless Chromium), the page in the three engines students meet
# (Chromium, Firefox ESR, WebKitGTK), then a minute of random input on it (Chromium).
# Usage: web/tests/run.sh NATIVE_BUILD WEB_BUILD [FUZZ_SECONDS]
#   NATIVE_BUILD holds kansu-render (the pixels the page must show), WEB_BUILD kansu.html and
#   the site (site/).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:?native build folder}" && pwd)"
web="$(cd "${2:?web build folder}" && pwd)"
seconds="${3:-60}"

# puppeteer-core at the version of the lock file; it drives the system's chromium and
# downloads no browser.
(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)

export KANSU_PAGE="$web/kansu.html"
export KANSU_FAULTS_PAGE="$web/kansu-faults.html"
export KANSU_FORM="$web/form.json"
export KANSU_RENDER="$native/kansu-render"
export KANSU_ASSETS="$root/assets"
export KANSU_SITE="$web/site"
node --test "$root/web/tests/page.test.mjs"
KANSU_WEB_BUILD="$web" node --test "$root/web/tests/render_package.test.mjs"
node --test "$root/web/tests/sound.test.mjs"
node --test "$root/web/tests/accessibility.test.mjs"
node --test "$root/web/tests/reading.test.mjs"
node --test "$root/web/tests/colors.test.mjs"
node --test "$root/web/tests/site.test.mjs"
node --test "$root/web/tests/frozen_links.test.mjs"
node --test "$root/web/tests/devices.test.mjs"
# Each engine's time, for the figures of what the browser tests cost.
for engine in chromium firefox webkit; do
  start=$(date +%s)
  KANSU_ENGINE=$engine node --test "$root/web/tests/engines.test.mjs"
  echo "# engine $engine: $(($(date +%s) - start)) s"
done
node "$root/web/tests/fuzz.mjs" "$seconds"
