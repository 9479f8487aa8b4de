#!/usr/bin/env bash
# Fails when a class-wide value (a static data member defined in the engine or the game) is not
# registered with GW_CLASS_WIDE right after its definition, so the one snapshot and restore of
# the class-wide values (platform/class_wide.h) always covers every one of them. Also fails on
# a static data member defined inside its class (`static inline`), which has no definition to
# register beside.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sources.sh

folders=(platform services kit core ads sitework audio vehicle frontend ui content)
patterns=()
for f in "${folders[@]}"; do patterns+=("$f/*.cpp" "$f/*.h"); done

failed=0
while IFS= read -r -d '' file; do
    # A definition at namespace scope: `Type Class::name;`, `... = value;`, `...{...};` or
    # `...(args);` on one line, not a function (no body follows) and not a using-declaration.
    while IFS= read -r hit; do
        line=${hit%%:*}
        text=${hit#*:}
        name=$(sed -E 's/^.*[ *&]([A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*)( = .*|\{.*\}|\(.*\))?;$/\1/' <<<"$text")
        if ! grep -qE "^GW_CLASS_WIDE\(${name}\);" "$file"; then
            echo "$file:$line: class-wide value $name is not registered: add GW_CLASS_WIDE($name); after it" >&2
            failed=1
        fi
    done < <(grep -nE '^[A-Za-z_][A-Za-z0-9_:<>, *&()]* [*&]?[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*( = [^;]*|\{[^;]*\}|\([^;]*\))?;$' "$file" \
        | grep -vE '^[0-9]+:(using|return|namespace|typedef|friend) ' || true)
    # Defined in its class: nothing to register beside.
    while IFS= read -r hit; do
        echo "$file:${hit%%:*}: static member defined in its class; define it in the .cpp and register it with GW_CLASS_WIDE" >&2
        failed=1
    done < <(grep -nE '^\s*(static inline|inline static) [^()]*(=[^;]*)?;' "$file" || true)
done < <(gw_sources "${patterns[@]}")
exit "$failed"
