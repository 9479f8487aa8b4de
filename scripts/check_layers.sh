#!/usr/bin/env bash
# Fails when a source file includes across a layer the wrong way, or a third-party header outside
# the layers that own it. The table below is the one in README.md; keep them together.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sources.sh

# folder: the folders its files may include (besides its own).
declare -A allowed=(
    [platform]=""
    [backends]="platform"
    [harness]="platform"
    [core]="platform"
    [ads]="platform"
    [sitework]="platform core"
    [audio]="platform core"
    [vehicle]="platform core ads"
    [frontend]="platform core ads"
    [ui]="platform core ads vehicle"
    [content]="platform core ads sitework audio vehicle frontend ui"
    [hooks]="platform harness core ads sitework audio vehicle frontend ui content"
    [autopilot]="platform harness core ads sitework audio vehicle frontend ui content hooks"
    [app]="platform backends harness core ads sitework audio vehicle frontend ui content hooks autopilot"
    [bench]="platform backends harness core ads sitework audio vehicle frontend ui content hooks autopilot"
    [fuzz]="platform harness core ads sitework audio vehicle frontend ui content"
    [soak]="platform harness core ads sitework audio vehicle frontend ui content hooks"
)
# Third-party headers (by include prefix) and the folders allowed to include them.
declare -A thirdparty=(
    [btBulletDynamicsCommon]="platform"
    [BulletCollision]="platform"
    [BulletDynamics]="platform"
    [LinearMath]="platform"
    [sqlite3]="platform"
    [nlohmann]="platform"
    [SDL]="backends"
    [GL]="backends"
    [GLES3]="backends"
    [emscripten]="backends"
    [stb]="backends"
)

failures=0
report() {
    echo "$1:$2: $3" >&2
    failures=$((failures + 1))
}

contains() {
    local word=$1
    shift
    for w in $*; do [[ $w == "$word" ]] && return 0; done
    return 1
}

while IFS= read -r file; do
    layer=${file%%/*}
    [[ $layer == tests ]] && continue  # tests may use every layer
    [[ -v allowed[$layer] ]] || continue
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
        path=${BASH_REMATCH[2]}
        top=${path%%/*}
        stem=${top%.h}
        if [[ ${BASH_REMATCH[1]} == '"' && $path == */* && -v allowed[$top] ]]; then
            if [[ $top != "$layer" ]] && ! contains "$top" ${allowed[$layer]}; then
                report "$file" "$lineno" "$layer/ may not include $path (a $top/ header)"
            fi
            if [[ $path == platform/internal/* && $layer != platform ]]; then
                report "$file" "$lineno" "$path is private to the engine layer"
            fi
            if [[ $path == platform/testing.h ]] && ! contains "$layer" platform harness bench; then
                report "$file" "$lineno" "$path is for the harness and the tests only"
            fi
        elif [[ -v thirdparty[$stem] ]]; then
            if ! contains "$layer" ${thirdparty[$stem]}; then
                report "$file" "$lineno" "$layer/ may not include the third-party header $path"
            fi
        fi
    done <"$file"
done < <(gw_sources '*.h' '*.hpp' '*.cpp' | tr '\0' '\n')

# The engine's public headers expose no third-party header at all.
while IFS= read -r file; do
    [[ $file == platform/internal/* ]] && continue
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]] || continue
        path=${BASH_REMATCH[1]}
        stem=${path%%/*}
        stem=${stem%.h}
        [[ -v thirdparty[$stem] ]] && report "$file" "$lineno" "public engine header includes $path"
    done <"$file"
done < <(gw_sources 'platform/*.h' | tr '\0' '\n')

if ((failures > 0)); then
    echo "check_layers: $failures include(s) across the layers the wrong way" >&2
    exit 1
fi
echo "check_layers: every include follows the layers"
