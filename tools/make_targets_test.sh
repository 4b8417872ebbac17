#!/usr/bin/env bash
# The make targets fail loudly and recover, in a copy of this tree:
#   - with a tool hidden from PATH each target stops at once with a non-zero
#     status, naming the Debian package and the apt-get line that installs it,
#     and makes nothing; `make test` installs nothing (apt-get is never called);
#   - a failed configure (a broken MinGW compiler) leaves no directory that the
#     next make takes for configured: with the compiler back `make windows-zip`
#     builds, and every file in the zip is there and not empty;
#   - `make package` stops when SQLite cannot be linked in.
#
#   tools/make_targets_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "make_targets_test: $*" >&2; exit 1; }

tree=$work/tree
mkdir "$tree"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$tree"

# PATH without the named programs: every other program of PATH, linked.
path_without() {
  local dir=$work/path-without-${1//[^a-zA-Z0-9]/_} entry name
  rm -rf "$dir" && mkdir "$dir"
  IFS=: read -ra entries <<<"$PATH"
  for entry in "${entries[@]}"; do
    for program in "$entry"/*; do
      name=${program##*/}
      [[ -x $program && ! -e $dir/$name ]] && ln -s "$program" "$dir/$name"
    done
  done
  for name in "$@"; do rm -f "$dir/$name"; done
  echo "$dir"
}

# apt-get and sudo that note that they were called, in front of PATH.
spies=$work/spies
mkdir "$spies"
for name in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$name" "$work" >"$spies/$name"
  chmod +x "$spies/$name"
done

# target | programs hidden | the package the message names
cases="build | cmake | cmake
build | c++ | build-essential
test | tmux | tmux
unit-test | strace | strace
lint | clang-format | clang-format
fuzz | clang++ | clang
preview | ansilove | ansilove
windows | x86_64-w64-mingw32-g++-posix | g++-mingw-w64-x86-64-posix
windows-zip | col | bsdextrautils
windows-zip | man | man-db
test-windows | wine | wine"
while IFS='|' read -r target hidden package; do
  read -r target <<<"$target"
  read -r package <<<"$package"
  read -ra hidden <<<"$hidden"
  before=$(ls -A "$tree")
  status=0
  PATH=$spies:$(path_without "${hidden[@]}") make -C "$tree" "$target" >"$work/out" 2>&1 || status=$?
  what="make $target without ${hidden[*]}"
  [[ $status -ne 0 ]] || fail "$what exits 0"
  grep '^Missing Debian packages:' "$work/out" | grep -qF " $package" ||
    fail "$what does not name $package: $(cat "$work/out")"
  grep -E '^  (sudo )?apt-get install ' "$work/out" | grep -qF " $package" || fail "$what gives no apt-get line"
  [[ $(ls -A "$tree") == "$before" ]] || fail "$what made $(comm -13 <(echo "$before") <(ls -A "$tree"))"
  echo "make $target without ${hidden[*]}: stops, names $package"
done <<<"$cases"

# A library is asked of dpkg: one that dpkg says is missing is named, and `make test`
# still installs nothing.
printf '#!/bin/sh\ncase "$*" in *libgtest-dev*) echo not-installed ;; *) exec %s "$@" ;; esac\n' \
  "$(command -v dpkg-query)" >"$spies/dpkg-query"
chmod +x "$spies/dpkg-query"
status=0
PATH=$spies:$PATH make -C "$tree" test >"$work/out" 2>&1 || status=$?
rm "$spies/dpkg-query"
[[ $status -ne 0 ]] && grep -q '^Missing Debian packages:.* libgtest-dev\b' "$work/out" ||
  fail "make test without libgtest-dev: $(cat "$work/out")"
[[ ! -e $work/called ]] || fail "the checks called $(cat "$work/called")"
echo "make test without libgtest-dev: stops, names it, installs nothing"

# A MinGW compiler that is there but broken: the configure fails, and the
# directory is not taken for configured afterwards.
broken=$work/broken
mkdir "$broken"
printf '#!/bin/sh\nexit 1\n' >"$broken/x86_64-w64-mingw32-g++-posix"
chmod +x "$broken/x86_64-w64-mingw32-g++-posix"
status=0
PATH=$broken:$PATH make -C "$tree" windows-zip >"$work/out" 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "make windows-zip with a broken compiler exits 0"
[[ ! -e $tree/build-windows/configured.stamp ]] || fail "a failed configure left its stamp"
ls "$tree"/quorbel-*-win64.zip >/dev/null 2>&1 && fail "a failed make windows-zip left a zip"
make -C "$tree" windows-zip >"$work/out" 2>&1 || fail "make windows-zip does not recover: $(tail -n 20 "$work/out")"
zip=$(ls "$tree"/quorbel-*-win64.zip)
mkdir "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip")
for name in quorbel.exe README.TXT LICENSE.TXT QUORBEL.CFG QUORBEL.TXT; do
  [[ -s $work/unzipped/$name ]] || fail "$zip has no $name, or an empty one"
done
grep -q '^NAME' "$work/unzipped/QUORBEL.TXT" || fail "QUORBEL.TXT in $zip is not the manual"
echo "make windows-zip after a failed configure: recovers, the zip is whole"

# No package without SQLite: configured as if libsqlite3-dev were missing.
status=0
without_sqlite='-DQUORBEL_TESTS=OFF -DQUORBEL_STATIC_SQLITE=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON'
make -C "$tree" package RELEASE_FLAGS="$without_sqlite" >"$work/out" 2>&1 || status=$?
[[ $status -ne 0 ]] && grep -q 'libsqlite3-dev' "$work/out" || fail "make package without SQLite: $(cat "$work/out")"
ls "$tree"/build-release/*.deb >/dev/null 2>&1 && fail "make package without SQLite made a package"
echo "make package without SQLite: stops, names libsqlite3-dev"
echo "make_targets_test: all checks passed"
