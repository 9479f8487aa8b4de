#!/usr/bin/env bash
# Fails when a source file includes across a layer the wrong way, a third-party header outside
# the layers that own it, or when README.md's layer map disagrees with the build. The layers are
# the build's own declarations (gw_add_layer in each folder's CMakeLists.txt), written out by
# CMake as the table given here:
#
#   check_layers.sh BUILD_DIR/layers.txt
set -euo pipefail
table=$(realpath "${1:?usage: check_layers.sh LAYER_TABLE (written by the build as layers.txt)}")
cd "$(dirname "$0")/.."
source scripts/sources.sh

failures=0
report() {
    echo "$1:$2: $3" >&2
    failures=$((failures + 1))
}

contains() {
    local word=$1 w
    shift
    for w in $*; do [[ $w == "$word" ]] && return 0; done
    return 1
}

# The table: per folder its kind, target and direct layer targets; per target its folder.
declare -A kind_of=() target_of=() uses=() folder_of=() owns=()
order=()
while IFS='|' read -r kind folder target deps third; do
    [[ -n $kind ]] || continue
    kind_of[$folder]=$kind
    target_of[$folder]=$target
    uses[$folder]=${deps//,/ }
    for t in ${target//,/ }; do folder_of[$t]=$folder; done
    for h in ${third//,/ }; do owns[$h]="${owns[$h]:-} $folder"; done
    order+=("$folder")
done <"$table"
((${#order[@]} > 0)) || { echo "check_layers: $table names no layer" >&2; exit 1; }

# The folders a folder's files may include: its own and, through the layers it uses, every layer
# below them.
declare -A allowed=()
reachable() {
    local folder=$1 t
    for t in ${uses[$folder]}; do
        [[ -v folder_of[$t] ]] || continue
        local below=${folder_of[$t]}
        contains "$below" ${seen} && continue
        seen="$seen $below"
        reachable "$below"
    done
}
for folder in "${order[@]}"; do
    seen=""
    reachable "$folder"
    allowed[$folder]=$seen
done

# The declared folder a path lies in (the longest one), or nothing.
folder_for() {
    local path=$1 best="" f
    for f in "${order[@]}"; do
        [[ $path == "$f"/* && ${#f} -gt ${#best} ]] && best=$f
    done
    echo "$best"
}

declare -A folder_cache=()
while IFS= read -r file; do
    [[ $file == tests/* ]] && continue  # tests may use every layer
    layer=$(folder_for "$file")
    [[ -n $layer ]] || continue
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
        path=${BASH_REMATCH[2]}
        top=${path%%/*}
        stem=${top%.h}
        if [[ ${BASH_REMATCH[1]} == '"' && $path == */* ]]; then
            if [[ ! -v folder_cache[$path] ]]; then folder_cache[$path]=$(folder_for "$path"); fi
            into=${folder_cache[$path]}
            [[ -n $into ]] || continue
            if [[ $into != "$layer" ]] && ! contains "$into" ${allowed[$layer]}; then
                report "$file" "$lineno" "$layer/ may not include $path (a $into/ header)"
            fi
            if [[ $path == */internal/* && $into != "$layer" ]]; then
                report "$file" "$lineno" "$path is private to $into/"
            fi
            if [[ $path == */testing.h && $layer != "$into" ]] && ! contains "$layer" harness bench; then
                report "$file" "$lineno" "$path is for the harness and the tests only"
            fi
        elif [[ -v owns[$stem] ]]; then
            if ! contains "$layer" ${owns[$stem]}; then
                report "$file" "$lineno" "$layer/ may not include the third-party header $path"
            fi
        fi
    done <"$file"
done < <(gw_sources '*.h' '*.hpp' '*.cpp' | tr '\0' '\n')

# The public headers of a layer other layers build on expose no third-party header at all (the
# ones in internal/ may).
declare -A built_on=()
for folder in "${order[@]}"; do
    [[ ${kind_of[$folder]} == layer ]] || continue
    for t in ${uses[$folder]}; do [[ -v folder_of[$t] ]] && built_on[${folder_of[$t]}]=1; done
done
while IFS= read -r file; do
    [[ $file == */internal/* || $file == tests/* ]] && continue
    layer=$(folder_for "$file")
    [[ -n $layer && -v built_on[$layer] ]] || continue
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]] || continue
        path=${BASH_REMATCH[1]}
        stem=${path%%/*}
        stem=${stem%.h}
        [[ -v owns[$stem] ]] && report "$file" "$lineno" "public header of $layer/ includes $path"
    done <"$file"
done < <(gw_sources '*.h' | tr '\0' '\n')

# README.md's map: one row per layer, lowest first, naming its folder, its target and the
# layers it uses directly (by folder; parenthesised notes aside).
readme_rows=()
lineno=0
while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ $line =~ ^\|[[:space:]]*\`([a-z/]+)/\`[[:space:]]*\|[[:space:]]*\`([a-z_]+)\`[[:space:]]*\|([^|]*)\| ]] || continue
    folder=${BASH_REMATCH[1]} target=${BASH_REMATCH[2]} use=${BASH_REMATCH[3]}
    [[ -v kind_of[$folder] && ${kind_of[$folder]} == layer ]] || continue
    readme_rows+=("$folder")
    [[ ${target_of[$folder]} == "$target" ]] ||
        report README.md "$lineno" "$folder/ is built as ${target_of[$folder]}, not $target"
    use=$(sed -E 's/\([^)]*\)//g; s/,/ /g' <<<"$use")
    want=""
    for t in ${uses[$folder]}; do want="$want ${folder_of[$t]:-$t}"; done
    for w in $use; do
        [[ -v kind_of[$w] ]] || continue
        contains "$w" $want || report README.md "$lineno" "$folder/ does not use $w/ in the build"
    done
    for w in $want; do
        contains "$w" $use || report README.md "$lineno" "$folder/ uses $w/ in the build; the map omits it"
    done
done <README.md
declared=()
for folder in "${order[@]}"; do [[ ${kind_of[$folder]} == layer ]] && declared+=("$folder"); done
if [[ "${readme_rows[*]}" != "${declared[*]}" ]]; then
    report README.md 0 "the layer map lists (${readme_rows[*]}); the build declares, lowest first, (${declared[*]})"
fi

if ((failures > 0)); then
    echo "check_layers: $failures disagreement(s) with the layers" >&2
    exit 1
fi
echo "check_layers: every include follows the layers, and README.md's map is the build's"
