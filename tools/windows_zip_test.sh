#!/usr/bin/env bash
# The Windows zip as a sysop unpacks it: exactly the files README.TXT lists,
# text files with CR LF, README.TXT (with every option of the exe's --help)
# and the manual in plain ASCII, the Task Scheduler task well-formed XML in
# UTF-16 whose command is the README's schtasks command; then, under wine,
# the zip unpacked into C:\QUORBEL: the README's first run and the task's
# command as written each write the sample board's bulletins.
#
#   tools/windows_zip_test.sh ZIP WINDOWS_BUILD_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 ZIP WINDOWS_BUILD_DIR" >&2; exit 2; }
zip=$(realpath "$1")
export WINEPREFIX
WINEPREFIX=$(realpath "$2")/wine
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
failures=0
fail() {
  echo "windows_zip_test: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k; rm -rf "$work"' EXIT
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")

# ---- What is in it ----
expected="LICENSE.TXT QUORBEL.CFG QUORBEL.TXT QUORBEL.XML README.TXT SAMPLE/USERS.DAT quorbel.exe"
actual=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$actual" = "$expected " ] || fail "the zip holds $actual, not $expected"
readme=$work/zip/README.TXT
for name in $expected; do
  grep -qF "  ${name//\//\\}" "$readme" || fail "README.TXT does not list $name"
done
for text in README.TXT QUORBEL.CFG QUORBEL.TXT LICENSE.TXT; do
  [ -s "$work/zip/$text" ] || fail "$text is empty"
  bare=$(grep -c $'[^\r]$\|^$' "$work/zip/$text" || true)
  [ "$bare" = 0 ] || fail "$text has $bare lines without CR LF"
done
for text in README.TXT QUORBEL.TXT; do
  LC_ALL=C grep -n $'[^\t\r -~]' "$work/zip/$text" && fail "$text is not plain ASCII"
done
grep -q '@[A-Z_]*@' "$readme" && fail "README.TXT has a placeholder left"
if ! grep -q '^NAME' "$work/zip/QUORBEL.TXT" || ! grep -q '^WINDOWS' "$work/zip/QUORBEL.TXT"; then
  fail "QUORBEL.TXT is not the manual page with its Windows section"
fi
grep -q $'\b' "$work/zip/QUORBEL.TXT" && fail "QUORBEL.TXT has overstrikes left"

help=$(cd "$work/zip" && wine quorbel.exe --help </dev/null) || fail "quorbel.exe --help failed"
options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[ -n "$options" ] || fail "quorbel.exe --help names no option"
for option in $options; do
  grep -qF -- "$option" "$readme" || fail "README.TXT does not explain $option"
done

# ---- The Task Scheduler task and the schtasks line ----
xml=$work/zip/QUORBEL.XML
[ "$(head -c 2 "$xml" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "QUORBEL.XML has no UTF-16 byte order mark"
xmllint --noout "$xml" || fail "QUORBEL.XML is not well-formed"
task() { xmllint --xpath "string(/*[local-name()='Task']/$1)" "$xml"; }
command=$(task "*[local-name()='Actions']/*[local-name()='Exec']/*[local-name()='Command']")
arguments=$(task "*[local-name()='Actions']/*[local-name()='Exec']/*[local-name()='Arguments']")
start=$(task "*[local-name()='Triggers']/*[local-name()='CalendarTrigger']/*[local-name()='StartBoundary']")
[ "$command" = 'C:\QUORBEL\quorbel.exe' ] || fail "the task runs $command"
[ "${start#*T}" = 04:10:00 ] || fail "the task starts at $start"
schtasks_line=$(grep -m1 '^  schtasks /create .* /tr ' "$readme" | tr -d '\r')
[[ $schtasks_line == *"/st 04:10 "* ]] || fail "the schtasks line runs at another time: $schtasks_line"
[[ $schtasks_line == *"/tr \"$command $arguments\""* ]] ||
  fail "the schtasks line runs another command than the task: $schtasks_line"

# Mystic's event holds a shell command of at most 80 characters.
mystic_shell=$(grep -m1 '^  Shell  ' "$readme" | tr -d '\r' | sed 's/^  Shell *//')
if [ -z "$mystic_shell" ] || [ ${#mystic_shell} -gt 80 ]; then
  fail "Mystic's Shell field cannot hold: $mystic_shell"
fi

# ---- Under wine, unpacked into C:\QUORBEL ----
folder=$WINEPREFIX/drive_c/QUORBEL
bulletins_written() {
  local what=$1 status=$2
  [ "$status" = 0 ] || fail "$what: exit status $status"
  cmp -s "$folder/SAMPLE/USERS.DAT" "$work/zip/SAMPLE/USERS.DAT" || fail "$what: USERS.DAT changed"
  [ ! -e "$folder/USERS.DAT" ] || fail "$what: a USERS.DAT was made beside the exe"
  [ -s "$folder/SAMPLE/AGES.ANS" ] || fail "$what: no SAMPLE\\AGES.ANS"
  local plain=$folder/SAMPLE/AGES.BBS
  grep -q 'The Sample Board presents CALLERS BY AGE' "$plain" || fail "$what: no sample board title"
  # The number column of the twelve age groups adds up to the sample's callers.
  local callers
  callers=$(LC_ALL=C awk -F $'\xb3' 'NF == 5 && $3 ~ /^ *[0-9]+ *$/ { sum += $3 } END { print sum + 0 }' "$plain")
  grep -q "SAMPLE\\\\USERS.DAT the sample board's user file ($callers callers)" "$readme" ||
    fail "$what: $callers callers counted, not the README's number"
}

rm -rf "$folder"
cp -r "$work/zip" "$folder"
status=0
(cd "$folder" && wine quorbel.exe </dev/null >"$work/first-run.txt") || status=$?
bulletins_written "the first run" "$status"
grep -q 'Creating Mono Screen: SAMPLE\\AGES.BBS' "$work/first-run.txt" ||
  fail "the first run shows: $(cat "$work/first-run.txt")"

rm -f "$folder"/SAMPLE/AGES.*
status=0
# shellcheck disable=SC2086 # the task's arguments, split as the Task Scheduler splits them
(cd / && wine "$command" $arguments </dev/null >"$work/task-run.txt") || status=$?
bulletins_written "the task's command" "$status"
[ ! -s "$work/task-run.txt" ] || fail "the task's quiet run printed: $(cat "$work/task-run.txt")"
rm -rf "$folder"

[ "$failures" = 0 ] || exit 1
echo "windows_zip_test: the zip's files, its task and its sample board's runs are as README.TXT says"
