#!/bin/sh
# Writes into ZIP_DIR the text files of the Windows zip that are made, not
# copied: README.TXT from packaging/windows/README.TXT with the version, the
# sample board's size and the options as `quorbel --help` gives them; the
# sample board (QUORBEL.CFG and SAMPLE/USERS.DAT, made by the demo tool of the
# Linux build in BUILD_DIR); the Task Scheduler task QUORBEL.XML in UTF-16
# with a byte order mark, as the Task Scheduler writes its own. Text files get
# CR LF line ends.
#
#   tools/windows_zip_files.sh ZIP_DIR BUILD_DIR VERSION
set -eu
[ $# -eq 3 ] || { echo "usage: $0 ZIP_DIR BUILD_DIR VERSION" >&2; exit 2; }
zip=$1
build=$2
version=$3
source=$(dirname "$0")/../packaging/windows
sample_users=60

crlf() { sed 's/\r*$/\r/'; }

mkdir -p "$zip/SAMPLE"
"$build/quorbel_demo_users" "$zip/SAMPLE/USERS.DAT" "$sample_users"
crlf <"$source/QUORBEL.CFG" >"$zip/QUORBEL.CFG"

"$build/quorbel" --help | sed 's/^/  /; s/ *$//' >"$zip/options.txt"
[ -s "$zip/options.txt" ] || { echo "$0: $build/quorbel --help printed nothing" >&2; exit 1; }
awk -v version="$version" -v users="$sample_users" -v options="$zip/options.txt" '
  $0 == "@OPTIONS@" { while ((getline line < options) > 0) print line; next }
  { gsub(/@VERSION@/, version); gsub(/@SAMPLE_USERS@/, users); print }' \
  "$source/README.TXT" | crlf >"$zip/README.TXT"
rm "$zip/options.txt"

{
  printf '\377\376'
  crlf <"$source/QUORBEL.XML" | iconv -f UTF-8 -t UTF-16LE
} >"$zip/QUORBEL.XML"
