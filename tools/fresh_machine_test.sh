#!/usr/bin/env bash
# A newcomer's first two commands on a fresh machine: a minimal Debian 12
# (debootstrap --variant=minbase) with only build-essential, cmake and git, a
# clone of this tree's HEAD in it, then `make demo` and `make test` as the
# README says, as root. Everything is made anew each time and removed after.
#
#   tools/fresh_machine_test.sh       (as root; DEBIAN_MIRROR overrides the mirror)
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[[ $(id -u) -eq 0 ]] || { echo "fresh_machine_test.sh needs root (debootstrap, chroot)" >&2; exit 1; }
sh tools/debian_packages.sh fresh-machine

machine=$(mktemp -d /var/tmp/quorbel-fresh-machine.XXXXXX)
# The chroot's mounts live only in the private mount namespace below, so
# removing the directory never reaches into the host's /dev or /proc.
cleanup() {
  local pid
  for pid in /proc/[0-9]*; do
    # A process still running in the chroot (a test's tmux server) holds it.
    [[ $(readlink "$pid/root" 2>/dev/null) == "$machine" ]] && { kill -9 "${pid#/proc/}" 2>/dev/null || true; }
  done
  rm -rf --one-file-system "$machine"
  rm -f "$machine.log" "$machine-make.log"
}
trap cleanup EXIT
chmod 755 "$machine"

started=$SECONDS
debootstrap --variant=minbase --include=build-essential,cmake,git bookworm "$machine" "$mirror" \
  >"$machine.log" 2>&1 || { tail -n 20 "$machine.log" >&2; exit 1; }
echo "fresh machine: debootstrap took $((SECONDS - started)) s"
cp /etc/resolv.conf "$machine/etc/resolv.conf"
git clone --quiet --no-hardlinks "$tree" "$machine/home/sysop/quorbel"

jobs=()
[[ -n ${JOBS:-} ]] && jobs=("JOBS=$JOBS")
started=$SECONDS
log=$machine-make.log
# / of the chroot is a mount point of its own, so that the tests' `unshare -m`
# can make its mounts private there.
if ! unshare --mount --propagation private -- sh -c '
  set -e
  mount --bind "$1" "$1"
  mount -t proc proc "$1/proc"
  mount -t sysfs sysfs "$1/sys"
  mount --rbind /dev "$1/dev"
  shift
  exec chroot "$@"' sh "$machine" "$machine" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${jobs[@]}" \
  sh -c 'cd /home/sysop/quorbel && make demo && make test' >"$log" 2>&1; then
  tail -n 150 "$log" >&2
  rm -f "$log"
  echo "fresh machine: make demo or make test failed" >&2
  exit 1
fi
# The demo's title row, the two test summaries and what they skipped.
grep -E 'presents CALLERS BY AGE|tests passed|tests failed|^[[:space:]]+[0-9]+ - .*\(Skipped\)$' "$log" || true
rm -f "$log"
echo "fresh machine: make demo and make test took $((SECONDS - started)) s"
