#!/bin/sh
# Checks that the Debian packages of the named groups in tools/debian-packages.txt
# are installed and installs the missing ones with apt-get (through sudo when not
# root). Where neither works it names them and fails. A package of another
# architecture is named NAME:ARCH (Debian multiarch, e.g. libsqlite3-dev:arm64);
# ARCH is added to dpkg's foreign architectures before the install.
#
#   tools/debian_packages.sh SECTION...      e.g. tools/debian_packages.sh test
set -eu
list="$(dirname "$0")/debian-packages.txt"
[ $# -gt 0 ] || { echo "usage: $0 SECTION..." >&2; exit 2; }

wanted=""
for section in "$@"; do
  found=$(awk -v want="[$section]" '
    /^[[:space:]]*(#|$)/ { next }
    /^\[/ { in_section = ($1 == want); seen = seen || in_section; next }
    in_section { print $1 }
    END { if (!seen) exit 1 }' "$list") || {
    echo "$0: no section [$section] in $list" >&2
    exit 2
  }
  wanted="$wanted $found"
done

native=$(dpkg --print-architecture 2>/dev/null || true)
# Whether a package is installed: a plain name means the machine's own
# architecture (where an ARCH: copy may be installed beside it), or "all".
installed() {
  case $1 in
    *:*) names=$1 ;;
    *) names="$1:$native $1" ;;
  esac
  for name in $names; do
    if status=$(dpkg-query -W -f='${db:Status-Status}\n' "$name" 2>/dev/null); then
      [ "$status" = installed ] && return 0
      return 1
    fi
  done
  return 1
}

missing=""
for package in $wanted; do
  installed "$package" || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

# The architectures of missing NAME:ARCH packages that dpkg does not know yet.
known="$native $(dpkg --print-foreign-architectures 2>/dev/null | tr '\n' ' ')"
new_architectures=""
for package in $missing; do
  case $package in
  *:*) architecture=${package##*:} ;;
  *) continue ;;
  esac
  case " $known $new_architectures " in
  *" $architecture "*) ;;
  *) new_architectures="$new_architectures $architecture" ;;
  esac
done

fail() {
  echo "Missing Debian packages:$missing" >&2
  echo "$1 Install them and run this again:" >&2
  for architecture in $new_architectures; do
    echo "  sudo dpkg --add-architecture $architecture" >&2
  done
  [ -z "$new_architectures" ] || echo "  sudo apt-get update" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
}

command -v apt-get >/dev/null 2>&1 || fail "apt-get is not available here."
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  as_root="sudo"
else
  fail "Installing them needs root or sudo."
fi

echo "Installing missing Debian packages:$missing"
export DEBIAN_FRONTEND=noninteractive
for architecture in $new_architectures; do
  $as_root dpkg --add-architecture "$architecture" || fail "dpkg --add-architecture $architecture failed."
done
# A fresh machine may have no package lists yet, nor any of a new architecture.
$as_root apt-get update -qq || fail "apt-get update failed."
# shellcheck disable=SC2086 # one word a package
$as_root apt-get install -y -qq --no-install-recommends $missing </dev/null || fail "apt-get install failed."
