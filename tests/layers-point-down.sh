#!/usr/bin/env bash
# Each library of src/ links only libraries of its own folder or of a folder below it, in this order, so
# that no folder links one above it and no two folders link each other.
set -euo pipefail
order=(platform store network shell announce phonelist blocking report setup monitor app)
rank() { local i; for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo 99; }
src="$(dirname "$0")/../src"
declare -A folderOf
for folder in "${order[@]}"; do
    for library in $(grep -ohE 'qt_add_(library|executable)\((nimbrel\w*)' "$src/$folder/CMakeLists.txt" | sed 's/.*(//'); do
        folderOf[$library]=$folder
    done
done
status=0
for folder in "${order[@]}"; do
    for dependency in $(sed -n '/target_link_libraries/,/)/p' "$src/$folder/CMakeLists.txt" | grep -oE 'nimbrel_\w+' | sort -u); do
        to=${folderOf[$dependency]:-}
        if [ -z "$to" ]; then
            echo "src/$folder links $dependency, which no folder builds"; status=1
        elif [ "$(rank "$to")" -gt "$(rank "$folder")" ]; then
            echo "src/$folder links $dependency of src/$to, a folder above it"; status=1
        fi
    done
done
exit $status
