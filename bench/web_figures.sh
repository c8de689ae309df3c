#!/usr/bin/env bash
# The browser edition's figures: the page's size (raw and gzipped), the time from navigation to
# the interactive page in headless Chromium, and one redraw in the page for the heaviest
# quadratic and trigonometric cases beside native kansu-bench, measured in the same run; the same
# redraw (DrawView, the copy alone, both) in Chromium, Firefox ESR and WebKitGTK side by side (an
# engine that is missing or does not start is named, and the others measured); then the site's
# files and its start online beside offline.
# Usage: bench/web_figures.sh [NATIVE_BUILD] [WEB_BUILD]   (defaults: build, build-web; run
# scripts/setup and scripts/web first). KANSU_FIRST_ENGINES=firefox,webkit also measures the first
# picture of each command in Firefox and WebKitGTK; KANSU_FIGURES=first prints only those, and
# KANSU_FIGURES=motion only the pictures a second of a moving pointer (web/tests/motion_figures.mjs).
#
# The first-picture table: each command's first picture on a fresh page (after the page's
# warm-up and half a second) against a later one of the same command after another view, both
# through the page's own command and movement paths, with the copies and the layout they cause.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
web="$(cd "${2:-$root/build-web}" && pwd)"
(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
export KANSU_PAGE="$web/kansu.html"
if [ -x "$native/bench/kansu-bench" ]; then export KANSU_BENCH="$native/bench/kansu-bench"; fi
node "$root/web/tests/figures.mjs"
echo
if [ "${KANSU_FIGURES:-all}" = all ]; then
  node "$root/web/tests/engine_figures.mjs"
fi
echo
KANSU_SITE="$web/site" node "$root/web/tests/site_figures.mjs"
