#!/usr/bin/env bash
# Checks what Quorbel installs, on a throwaway machine as root (CI):
#   - `make install` into a DESTDIR: exactly the expected tree, the binary runs
#     the demo board and tells its version, the manual page renders;
#   - `make package` for amd64 and ARCH=arm64: lintian finds no error, the
#     binary needs nothing but glibc (SQLite linked in, which the copyright
#     file notes), Depends names the glibc it asks for and the README says so;
#   - the amd64 .deb: dpkg -i puts quorbel on PATH, `man quorbel` finds the
#     page, the systemd recipe verifies, dpkg -r removes every file.
#
#   tools/packages_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -n 's/^project(quorbel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "packages_test: $*" >&2; exit 1; }

# A fresh demo board in $board.
board="$work/board"
fresh_demo_board() {
  rm -rf "$board" && mkdir "$board"
  cp examples/demo/QUORBEL.CFG "$board/"
  build/quorbel_demo_users "$board/USERS.DAT"
}

# Runs the binary $1 on a fresh demo board and checks that both bulletins appear.
runs_demo_board() {
  fresh_demo_board
  (cd "$board" && "$1" </dev/null >/dev/null) || fail "$1 failed on the demo board"
  [[ -s $board/AGES.ANS && -s $board/AGES.BBS ]] || fail "$1 wrote no bulletins"
  [[ $("$1" --version) == "quorbel $version" ]] || fail "$1 --version is not quorbel $version"
}

# The manual page at $1 renders without a warning.
manual_renders() {
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >"$work/manual.txt") || fail "man -l $1 failed"
  [[ -z $warnings ]] || fail "man -l $1 warns: $warnings"
  grep -q quorbel "$work/manual.txt" || fail "man -l $1 shows no page"
}

make build >/dev/null

echo "== make install DESTDIR PREFIX=/usr/local"
destdir="$work/destdir"
make install DESTDIR="$destdir" PREFIX=/usr/local >/dev/null
expected="bin/quorbel
share/doc/quorbel/LICENSE
share/doc/quorbel/README.md
share/doc/quorbel/changelog.gz
share/doc/quorbel/copyright
share/doc/quorbel/examples/QUORBEL.CFG
share/doc/quorbel/examples/enigma-event.hjson
share/doc/quorbel/examples/mystic-event.txt
share/doc/quorbel/examples/nginx-bulletin.conf
share/doc/quorbel/examples/quorbel.crontab
share/doc/quorbel/examples/quorbel.service
share/doc/quorbel/examples/quorbel.timer
share/doc/quorbel/examples/renegade.crontab
share/doc/quorbel/examples/synchronet-event.txt
share/doc/quorbel/examples/wwiv-event.txt
share/doc/quorbel/figures.schema.json
share/man/man1/quorbel.1.gz"
installed=$(cd "$destdir/usr/local" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed == "$expected" ]] || fail "installed tree differs:
$(diff <(echo "$expected") <(echo "$installed"))"
[[ -z $(find "$destdir" -mindepth 1 -maxdepth 1 ! -name usr) ]] || fail "files outside PREFIX"
runs_demo_board "$destdir/usr/local/bin/quorbel"
manual_renders "$destdir/usr/local/share/man/man1/quorbel.1.gz"

for arch in amd64 arm64; do
  echo "== make package ARCH=$arch"
  dir=build-release
  [[ $arch == arm64 ]] && dir=build-arm64
  rm -f "$dir"/*.deb "$dir"/*.tar.gz
  make package ARCH="$arch" >/dev/null
  deb="$dir/quorbel_${version}_${arch}.deb"
  tarball="$dir/quorbel-${version}-Linux-${arch}.tar.gz"
  [[ -f $deb && -f $tarball ]] || fail "no $deb or $tarball"
  tar -tzf "$tarball" | grep -qx "quorbel-${version}-Linux-${arch}/bin/quorbel" || fail "$tarball has no bin/quorbel"
  [[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] || fail "$deb is not for $arch"
  [[ $(dpkg-deb -f "$deb" Section) == utils ]] || fail "$deb is not in utils"

  # Nothing but glibc's libraries; libstdc++ and libgcc are inside.
  needed=$(objdump -p "$dir/quorbel" | awk '$1 == "NEEDED" { print $2 }' | LC_ALL=C sort | tr '\n' ' ')
  [[ $needed =~ ^(libc\.so\.6 |libm\.so\.6 |ld-linux[-a-z0-9_.]*\.so\.[0-9] )+$ ]] ||
    fail "$dir/quorbel needs more than glibc: $needed"
  glibc=$(objdump -T "$dir/quorbel" | grep -o 'GLIBC_[0-9.]*[0-9]' | sed 's/GLIBC_//' | sort -V | tail -n 1)
  [[ $(dpkg-deb -f "$deb" Depends) == "libc6 (>= $glibc)" ]] || fail "$deb Depends is not libc6 (>= $glibc)"
  grep -q "glibc $glibc or newer" README.md || fail "README does not say that glibc $glibc is needed"
  # SQLite is linked in for ENiGMA user bases, and the copyright file says so.
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quorbel/copyright | grep 'includes SQLite' >/dev/null ||
    fail "the copyright file of $deb has no note on the SQLite it includes"

  # One lintian run: its findings shown, its status the verdict.
  lintian_status=0
  findings=$(lintian --no-cfg --fail-on error "$deb" 2>&1) || lintian_status=$?
  printf '%s' "$findings" | grep -v 'running with root privileges' || true
  [[ $lintian_status -eq 0 ]] || fail "lintian finds errors in $deb"
done

echo "== dpkg -i build-release/quorbel_${version}_amd64.deb"
dpkg -s quorbel >/dev/null 2>&1 && fail "quorbel is installed already; this test needs a machine without it"
trap 'dpkg -r quorbel >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -i "build-release/quorbel_${version}_amd64.deb" >/dev/null
files=$(dpkg -L quorbel)
[[ $(command -v quorbel) == /usr/bin/quorbel ]] || fail "quorbel is not on PATH"
runs_demo_board quorbel
# Every recipe, README and manual line names the binary where the .deb puts it,
# and one run time (04:10, or 4:10 am in ENiGMA's schedule).
paths=$(grep -rohE '[/a-z]*bin/quorbel\b' README.md man/quorbel.1 examples | sort -u)
[[ $paths == /usr/bin/quorbel ]] || fail "the recipes name other binaries: $paths"
# A time of day stands alone: 10:10:10 in a date's description is no run time.
times=$(grep -rohP '(?<![:\d])\d{1,2}:\d{2}(:00)?(?![:\d])' README.md man/quorbel.1 examples | sed 's/^0//; s/:00$//' | sort -u)
[[ $times == 4:10 ]] || fail "the recipes name other run times: $times"
# The crontab line as written (with a Synchronet board of its own for /sbbs) runs from the .deb.
read -r minute hour _ _ _ command < <(grep -v '^#' examples/quorbel.crontab)
[[ "$hour:$minute" == 4:10 ]] || fail "the crontab line runs at $hour:$minute"
sbbs="$work/sbbs"
mkdir -p "$sbbs/ctrl" "$sbbs/data/user" "$sbbs/text/menu"
printf 'name = Package Board\n[dir]\ndata = ../data/\n' >"$sbbs/ctrl/main.ini"
build/quorbel_bbs_user_base synchronet "$sbbs/data/user/user.tab" 50 >/dev/null
output=$(sh -c "${command//\/sbbs/$sbbs}" </dev/null) || fail "the crontab line fails: $output"
[[ -z $output && -s $sbbs/text/menu/ages.ans && -s $sbbs/text/menu/ages.asc ]] ||
  fail "the crontab line prints on success or writes nothing"
[[ $(man -w quorbel) == /usr/share/man/man1/quorbel.1.gz ]] || fail "man quorbel does not find the page"
manual_renders /usr/share/man/man1/quorbel.1.gz
# The recipe's unit files, checked against the installed binary.
systemd-analyze verify "$root/examples/quorbel.service" "$root/examples/quorbel.timer" ||
  fail "systemd-analyze verify finds fault with the recipe"
dpkg -r quorbel >/dev/null
dpkg -s quorbel >/dev/null 2>&1 && fail "dpkg -r left quorbel installed"
while read -r path; do
  [[ -d $path || ! -e $path ]] || fail "dpkg -r left $path"
done <<<"$files"
[[ ! -e /usr/share/doc/quorbel ]] || fail "dpkg -r left /usr/share/doc/quorbel"
echo "packages_test: all checks passed"
