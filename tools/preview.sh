#!/bin/sh
# Runs the demo board and draws its two bulletins as a caller's screen with
# ansilove: OUT/ages-ansi.png (AGES.ANS) and OUT/ages-plain.png (AGES.BBS);
# and its web page as headless Chromium shows it: OUT/ages-page.png.
#
#   tools/preview.sh BUILD_DIR OUT
set -eu
build_dir=$1
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
board="$root/examples/demo/run"

sh "$root/examples/demo/run_demo.sh" "$build_dir" >/dev/null
mkdir -p "$out"
# Both are plain code page 437 text with ANSI sequences for ansilove; the
# .BBS extension would otherwise be taken for PCBoard colour codes.
ansilove -q -t ans -o "$out/ages-ansi.png" "$board/AGES.ANS"
ansilove -q -t ans -o "$out/ages-plain.png" "$board/AGES.BBS"
build=$(cd "$build_dir" && pwd)
(cd "$board" && "$build/quorbel" -q --html AGES.html)
sh "$root/tools/page_screenshot.sh" "$board/AGES.html" "$out/ages-page.png" 1280 720
echo "Drawn: $out/ages-ansi.png $out/ages-plain.png $out/ages-page.png"
