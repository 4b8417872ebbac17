#!/bin/sh
# Draws a web page with headless Chromium into a PNG the size of the window,
# with a fresh profile and nothing fetched but the page. The browser test and
# `make preview` both draw through this.
#
#   tools/page_screenshot.sh PAGE.html|URL OUT.png WIDTH HEIGHT
#
# Exits 1 with Chromium's own output on standard error when it draws nothing.
set -eu
case $1 in
  http://*) page=$1 ;;
  *) page=file://$(realpath "$1") ;;
esac
out=$2
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
rm -f "$out"
# Chromium's sandbox refuses to start as root; anyone else keeps it.
sandbox=
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
HOME=$profile timeout 60 chromium --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --hide-scrollbars --user-data-dir="$profile" --window-size="$3,$4" $sandbox \
  --screenshot="$out" "$page" >"$profile/log" 2>&1 || true
if [ ! -s "$out" ]; then
  cat "$profile/log" >&2
  exit 1
fi
