#!/usr/bin/env bash
# The folders stack: a header of a folder compiles with its own include root and with every
# root above it, and not with a root below it. The Linux layer's headers are seen only by the
# binary and the tests of the real machine. Usage: layering_check.sh <c++ compiler> <build dir> <source dir>
set -euo pipefail
compiler="$1" roots="$2/include_roots" src="$3/src"
layers=(platform values core ui correction flow)
failures=0

compiles() {  # root, header
  echo "#include \"$2\"" | "$compiler" -std=c++20 -fsyntax-only -x c++ -I "$roots/$1" - 2>/dev/null
}
expect() {  # outcome, root, header
  if compiles "$2" "$3"; then seen=compile; else seen=refuse; fi
  if [ "$seen" != "$1" ]; then
    echo "FAIL: $3 with the $2 include root: expected the compiler to $1 it, it did $seen it"
    failures=$((failures + 1))
  fi
}
first_header() { (cd "$src" && ls "$1"/*.hpp | head -1); }

for i in "${!layers[@]}"; do
  header="$(first_header "${layers[$i]}")"
  expect compile "${layers[$i]}" "$header"
  for j in "${!layers[@]}"; do
    [ "$j" -lt "$i" ] && expect refuse "${layers[$j]}" "$header"
  done
done
linux_header="$(first_header platform/linux)"
expect compile platform_linux "$linux_header"
expect compile main "$linux_header"
for root in "${layers[@]}" tests; do expect refuse "$root" "$linux_header"; done

[ "$failures" -eq 0 ] && echo "layering: every upward include refused"
exit "$failures"
