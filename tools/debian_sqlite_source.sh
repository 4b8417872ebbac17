#!/bin/sh
# Writes DIRECTORY/sqlite3.c and sqlite3.h, SQLite's amalgamation, made from
# Debian's own source package of the sqlite3 version installed here (the one
# the Linux builds link), with Debian's patches: Debian has no libsqlite3 for
# MinGW, and the Windows build should not carry another SQLite than the
# packages do. The deb-src entries live in a private apt state under
# DIRECTORY for this one download; the system's apt is left as it is.
# Needs apt-get, dpkg-source (dpkg-dev), a C compiler and tclsh (tcl).
#
#   tools/debian_sqlite_source.sh DIRECTORY
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DIRECTORY" >&2; exit 2; }
out=$1
fail() {
  echo "$0: $*" >&2
  exit 1
}

for tool in apt-get apt-cache dpkg-source tclsh cc make; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is missing (sh tools/debian_packages.sh build windows installs what this needs)"
done
version=$(dpkg-query -W -f='${Version}' "libsqlite3-dev:$(dpkg --print-architecture)" 2>/dev/null) ||
  fail "libsqlite3-dev is not installed: its version is the one built for Windows"
upstream=${version#*:}
upstream=${upstream%%-*}

mkdir -p "$out"
work="$out/debian-source"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"

# The source suites beside the binary ones that offer this version, e.g.
# "http://deb.debian.org/debian bookworm/main amd64 Packages".
apt-cache madison sqlite3 libsqlite3-dev |
  awk -F' [|] ' -v want="$version" '$2 == want { split($3, f, " "); print f[1], f[2] }' |
  sort -u | while read -r uri suite_component; do
  echo "deb-src $uri ${suite_component%%/*} ${suite_component#*/}"
done >"$work/sources.list"
[ -s "$work/sources.list" ] || fail "no apt source offers sqlite3 $version (apt-get update first?)"

apt_private() {
  timeout 120 apt-get -q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}
echo "SQLite $version from Debian's source package"
apt_private update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update of the source lists failed"; }
(cd "$work" && apt_private source "sqlite3=$version") >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get source sqlite3=$version failed"; }

mkdir -p "$work/build"
(
  cd "$work/build"
  timeout 120 ../"sqlite3-$upstream"/configure --disable-tcl --disable-readline --disable-shared >configure.log 2>&1 &&
    timeout 180 make sqlite3.c >make.log 2>&1
) || { tail -n 20 "$work/build/"*.log >&2; fail "making the amalgamation failed"; }
grep -q "^#define SQLITE_VERSION  *\"$upstream\"" "$work/build/sqlite3.h" ||
  fail "the amalgamation is not version $upstream"

# Whole or not at all: the build takes the files as made once they exist.
cp "$work/build/sqlite3.h" "$out/sqlite3.h.new"
cp "$work/build/sqlite3.c" "$out/sqlite3.c.new"
mv "$out/sqlite3.h.new" "$out/sqlite3.h"
mv "$out/sqlite3.c.new" "$out/sqlite3.c"
echo "$version" >"$out/VERSION"
rm -rf "$work"
