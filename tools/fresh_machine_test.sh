#!/usr/bin/env bash
# A newcomer on a fresh machine: a minimal Debian 12 (debootstrap
# --variant=minbase) with only build-essential, cmake and git, a clone of this
# tree's HEAD in it, then, as root and as the README says, `make demo`,
# `make deps`, `make test`, `make deps GROUPS=windows`, `make windows-zip` and
# `make package`. Both outputs are checked: the zip holds the exe, README,
# configuration and manual, none empty; the .deb installs, and its
# /usr/bin/quorbel reads a small ENiGMA base. Each step's time is printed.
# Everything is made anew each time and removed after.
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

# What the newcomer runs, each step timed, then the checks of what was made.
newcomer='
set -e
step() {
  started=$(date +%s)
  "$@"
  echo "fresh machine: $* took $(($(date +%s) - started)) s"
}
cd /home/sysop/quorbel
step make demo
step make deps
step make test
step make deps GROUPS=windows
step make windows-zip
step make package

zip=$(ls quorbel-*-win64.zip)
mkdir /tmp/zip
(cd /tmp/zip && cmake -E tar xf "/home/sysop/quorbel/$zip")
for name in quorbel.exe README.TXT QUORBEL.CFG QUORBEL.TXT; do
  [ -s "/tmp/zip/$name" ] || { echo "fresh machine: $zip has no $name, or an empty one"; exit 1; }
done
[ -z "$(find /tmp/zip -type f -empty)" ] || { echo "fresh machine: $zip holds empty files"; exit 1; }
grep -q "^NAME" /tmp/zip/QUORBEL.TXT || { echo "fresh machine: QUORBEL.TXT is not the manual"; exit 1; }
echo "fresh machine: $zip holds" $(cd /tmp/zip && ls)

dpkg -i build-release/quorbel_*_amd64.deb
mkdir -p /tmp/enigma/db
printf "ENiGMA Board\r\n\r\n\r\nAGES\r\nTop\r\nBottom\r\n" >/tmp/enigma/QUORBEL.CFG
build/quorbel_bbs_user_base enigma /tmp/enigma/db/user.sqlite3 12
/usr/bin/quorbel -C /tmp/enigma --users enigma:db/user.sqlite3 -q --no-wait
[ -s /tmp/enigma/AGES.ANS ] && [ -s /tmp/enigma/AGES.BBS ] ||
  { echo "fresh machine: the packaged quorbel wrote no bulletins from ENiGMA"; exit 1; }
echo "fresh machine: the .deb installs /usr/bin/quorbel, which reads an ENiGMA base"
'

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
  sh -c "$newcomer" >"$log" 2>&1; then
  tail -n 150 "$log" >&2
  rm -f "$log"
  echo "fresh machine: a step failed" >&2
  exit 1
fi
# The demo's title row, the two test summaries, what they skipped, the checks and the step times.
grep -E 'presents CALLERS BY AGE|tests passed|tests failed|^[[:space:]]+[0-9]+ - .*\(Skipped\)$|^fresh machine:' "$log" || true
rm -f "$log"
echo "fresh machine: everything in it took $((SECONDS - started)) s"
