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
"$build/quorbel" || status=$?
echo
if [ -f AGES.ANS ]; then
  # The bulletin is code page 437; the terminal speaks UTF-8.
  if iconv -f CP437 -t UTF-8 </dev/null >/dev/null 2>&1; then
    iconv -f CP437 -t UTF-8 AGES.ANS
  else
    # Without iconv the colours still show; the box and bar glyphs become '#'.
    LC_ALL=C tr '\200-\377' '#' <AGES.ANS
    echo
    echo "(iconv with code page 437 is not installed: box and bar glyphs are shown as #.)"
  fi
  printf '\033[0m\n'
  echo "The bulletin files are in $board (AGES.ANS and AGES.BBS)."
fi
exit $status
