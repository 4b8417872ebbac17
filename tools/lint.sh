#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over src/ without the unit
# tests: the Linux build's sources with BUILD_DIR's compile database, then the
# Windows platform with the MinGW cross build's in WINDOWS_DIR, read as the
# MinGW compiler reads it (its target and its C++ headers). Paths are made
# absolute, so that build directories anywhere work.
#
#   tools/lint.sh BUILD_DIR WINDOWS_DIR JOBS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
jobs=$3
cd "$root"

# The layers, lowest first: a file in src/X includes from X itself and from
# folders of a lower rank only. config and sources share a rank, so neither
# includes the other (nothing needs to: the configuration names paths, the
# sources read them). The statistics stay pure: common and stats alone. The
# tests may include their support code in tests/support as well.
check_layers() {
  local -A rank=([common]=0 [platform]=1 [stats]=2 [config]=3 [sources]=3 [boards]=4
    [screens]=5 [console]=6 [app]=7)
  local failed=0 file folder line included
  while IFS= read -r file; do
    folder=${file#src/}
    folder=${folder%%/*}
    [[ -n ${rank[$folder]+set} ]] || {
      echo "$file: src/$folder is not a layer tools/lint.sh knows" >&2
      failed=1
      continue
    }
    while IFS= read -r line; do
      included=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*/\1/p' <<<"${line#*:}")
      [[ -n $included && $included != "$folder" ]] || continue
      if [[ $included == support && $file == *_test.cc ]]; then continue; fi
      if [[ $folder == stats && $included != common ]] ||
        [[ -z ${rank[$included]+set} ]] || ((rank[$included] >= rank[$folder])); then
        echo "$file:${line%%:*}: src/$folder may not include \"${line#*\"}" \
          "(layers: common < platform < stats < config, sources < boards < screens < console < app)" >&2
        failed=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$file" || true)
  done < <(find src -type f \( -name '*.cc' -o -name '*.h' -o -name '*.in' \) | sort)
  return "$failed"
}
echo "layers of the includes in src/"
check_layers

# Left out: two style checks (raw loops, a local named like a member function)
# and a false finding in number_format.cc: Text writes chars_ before it reads them.
suppressed=(--suppress=missingIncludeSystem --suppress=useStlAlgorithm --suppress=shadowFunction
  "--suppress=uninitMemberVarPrivate:$root/src/common/number_format.cc")
# The unit tests and the support code they share are not the program.
skipped=(-i"$root/tests" -i"$root/tools")
while IFS= read -r test; do skipped+=(-i"$test"); done < <(find "$root/src" -name '*_test.cc')

# Outside src/platform the platform is seen through its facets alone: the
# headers platform.h gathers. The whole Platform only in the composition root
# (main and run, which hand out the facets) and in the tests' fake of it; no
# system's own platform header anywhere.
check_platform_includes() {
  local facets composition_root=" src/app/main.cc src/app/run.cc tests/support/fake_platform.h "
  local failed=0 found file header
  facets=" $(sed -n 's|^#include "platform/\([^"]*\)"$|\1|p' src/platform/platform.h | tr '\n' ' ') "
  while IFS= read -r found; do
    file=${found%%:*}
    header=$(sed -n 's|.*#[[:space:]]*include[[:space:]]*"platform/\([^"]*\)".*|\1|p' <<<"${found#*:*:}")
    [[ $header == platform.h && $composition_root == *" $file "* ]] && continue
    [[ $header != platform.h && $header != linux_* && $header != windows_* && $facets == *" $header "* ]] && continue
    case $header in
      platform.h) echo "$found: the whole Platform only in $(xargs <<<"$composition_root"); take the facets used" >&2 ;;
      linux_* | windows_*) echo "$found: a system's own platform header is for src/platform alone" >&2 ;;
      *) echo "$found: platform/$header is no facet; outside src/platform take one of $(xargs <<<"$facets")" >&2 ;;
    esac
    failed=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/' src tests --include='*.h' \
    --include='*.cc' --include='*.in' | grep -v '^src/platform/' || true)
  return "$failed"
}
echo "platform facets outside src/platform"
check_platform_includes

linux_sources=$(find "$root/src" -name '*.cc' ! -name '*_test.cc' ! -name 'windows_*' | sort)
windows_sources=$(find "$root/src" -name 'windows_*.cc' ! -name '*_test.cc' | sort)

tidy() {
  local database=$1
  shift
  xargs -P "$jobs" -n 2 clang-tidy -p "$database" --quiet "$@" 2>&1 | { grep -v "warnings generated" || true; }
}

echo "clang-tidy over $(wc -l <<<"$linux_sources") files ($build)"
tidy "$build" <<<"$linux_sources"
echo "cppcheck ($build)"
# As the Linux compiler does, cppcheck is told it is on Linux.
cppcheck --project="$build/compile_commands.json" "${skipped[@]}" -D__linux__ --std=c++20 \
  --enable=warning,style,performance,portability "${suppressed[@]}" --inline-suppr \
  --error-exitcode=1 --quiet -j "$jobs"

# clang reads the MinGW compile database as MinGW's g++ would: for its target,
# with its C++ library headers first.
# sed stops at the first command itself: `| head` would end it with SIGPIPE under pipefail.
mingw=$(sed -n 's|^ *"command": "\([^ ]*\) .*|\1|p;T;q' "$windows/compile_commands.json")
mingw_arguments=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
while IFS= read -r directory; do
  mingw_arguments+=("--extra-arg=-isystem$directory")
done < <("$mingw" -E -x c++ -v - </dev/null 2>&1 |
  sed -n '/#include <...> search starts here/,/End of search list/s|^ \(.*/c++.*\)|\1|p')
echo "clang-tidy over $(wc -l <<<"$windows_sources") files ($windows, MinGW)"
tidy "$windows" "${mingw_arguments[@]}" <<<"$windows_sources"
echo "cppcheck ($windows, MinGW)"
# The MinGW build also compiles SQLite's amalgamation, which is made only when
# that build runs: cppcheck is given our own sources' entries alone.
ours=$(mktemp -d)
trap 'rm -rf "$ours"' EXIT
python3 - "$windows/compile_commands.json" "$ours/compile_commands.json" "$root/src/" <<'EOF'
import json
import sys

entries = json.load(open(sys.argv[1]))
json.dump([e for e in entries if e["file"].startswith(sys.argv[3])], open(sys.argv[2], "w"))
EOF
cppcheck --project="$ours/compile_commands.json" --file-filter="$root/src/platform/windows_*" \
  "${skipped[@]}" --platform=win64 -D_WIN32 --std=c++20 \
  --enable=warning,style,performance,portability "${suppressed[@]}" --inline-suppr \
  --error-exitcode=1 --quiet -j "$jobs"
