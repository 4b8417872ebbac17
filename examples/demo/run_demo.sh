#!/bin/sh
# Runs Quorbel on the demo board and shows the ANSI bulletin as a caller sees it.
set -eu
build_dir=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build_dir" && pwd)
board="$here/run"

rm -rf "$board"
mkdir -p "$board"
cp "$here/QUORBEL.CFG" "$board/"
"$build/quorbel_demo_users" "$board/USERS.DAT"
cd "$board"
status=0
# The bulletin is drawn after the progress lines, in UTF-8 for today's terminals.
"$build/quorbel" --preview || status=$?
echo
if [ -f AGES.ANS ]; then
  echo "The bulletin files are in $board (AGES.ANS and AGES.BBS)."
fi
exit $status
