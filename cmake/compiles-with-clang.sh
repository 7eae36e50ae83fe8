#!/bin/bash
# Checks that clang takes every C++ source of a build, which the build itself
# compiles with GCC: the sanitizer and fuzzing builds use clang, and a source
# only clang refuses would stop them. Runs JOBS checks at once (4 by default)
# and names every source refused. Usage: compiles-with-clang.sh BUILD_FOLDER
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: compiles-with-clang.sh BUILD_FOLDER}
jobs=${JOBS:-4}
command -v clang++ >/dev/null || { echo "clang++ is not installed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -DBUILD_FOLDER="$build" -DOUTPUT="$work/commands" -P "$root/cmake/ClangCommands.cmake" || exit 1
total=$(wc -l < "$work/commands")
[ "$total" -gt 0 ] || { echo "no source to check in $build"; exit 1; }

check() {
    local number=$1 command=$2
    bash -c "$command" > "$work/$number.log" 2>&1 || echo "$command" > "$work/$number.refused"
}
number=0
while IFS= read -r command; do
    number=$((number + 1))
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    check "$number" "$command" &
done < "$work/commands"
wait

refused=0
for listing in "$work"/*.refused; do
    [ -e "$listing" ] || continue
    refused=$((refused + 1))
    echo "clang refuses: $(sed 's/.* //' "$listing")"
    cat "${listing%.refused}.log"
done
echo "clang took $((total - refused)) of $total sources"
[ "$refused" -eq 0 ]
