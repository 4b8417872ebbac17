#!/bin/sh
# The Debian packages of the named groups in tools/debian-packages.txt: names
# the missing ones and installs them with apt-get (through sudo when not root);
# where neither works it names them and fails. With --check it installs
# nothing: it names what is missing with the one command that installs it and
# fails. A package of another architecture is named NAME:ARCH (Debian
# multiarch, e.g. libsqlite3-dev:arm64); ARCH is added to dpkg's foreign
# architectures before the install.
#
#   tools/debian_packages.sh [--check] GROUP...      e.g. tools/debian_packages.sh --check test
set -eu
list="$(dirname "$0")/debian-packages.txt"
check_only=false
if [ "${1:-}" = --check ]; then
  check_only=true
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--check] GROUP..." >&2; exit 2; }

# One line a package: its name, then the programs it puts on PATH, if any.
wanted=""
for group in "$@"; do
  found=$(awk -v want="[$group]" '
    /^[[:space:]]*(#|$)/ { next }
    /^\[/ { in_group = ($1 == want); seen = seen || in_group; next }
    in_group { print }
    END { if (!seen) exit 1 }' "$list") || {
    echo "$0: no group [$group] in $list" >&2
    exit 2
  }
  wanted="$wanted
$found"
done

native=$(dpkg --print-architecture 2>/dev/null || true)
# Whether dpkg has the package installed: a plain name means the machine's own
# architecture (where an ARCH: copy may be installed beside it), or "all".
# Without dpkg (not Debian) a library cannot be checked here; the build names
# what it does not find.
dpkg_has() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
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

# A package that puts programs on PATH is there when they all are; any other
# when dpkg has it.
missing=""
while read -r package programs; do
  [ -n "$package" ] || continue
  case " $missing " in *" $package "*) continue ;; esac
  if [ -n "$programs" ]; then
    for program in $programs; do
      command -v "$program" >/dev/null 2>&1 || { missing="$missing $package"; break; }
    done
  else
    dpkg_has "$package" || missing="$missing $package"
  fi
done <<EOF
$wanted
EOF
if [ -z "$missing" ]; then
  $check_only || echo "Debian packages of the groups $*: all installed"
  exit 0
fi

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

sudo="sudo "
[ "$(id -u)" -ne 0 ] || sudo=""
fail() {
  echo "Missing Debian packages:$missing" >&2
  echo "${1:+$1 }Install them with:" >&2
  for architecture in $new_architectures; do
    echo "  ${sudo}dpkg --add-architecture $architecture" >&2
  done
  [ -z "$new_architectures" ] || echo "  ${sudo}apt-get update" >&2
  echo "  ${sudo}apt-get install$missing" >&2
  exit 1
}

! $check_only || fail ""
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
