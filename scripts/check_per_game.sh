#!/usr/bin/env bash
# Fails on a value the whole process would share: a static data member defined at namespace scope
# in the engine or the game (`int LevelManager::dumperTasks = 0;`), or one defined inside its
# class (`static inline`). What a class keeps class-wide belongs to one game: a field of the
# class's ClassWide part, named with gw::PerGame (platform/session.h), so two engines never share
# it and every new engine starts from its defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sources.sh

folders=(platform kit services core ads sitework audio vehicle frontend ui content)
patterns=()
for f in "${folders[@]}"; do patterns+=("$f/*.cpp" "$f/*.h"); done

failed=0
while IFS= read -r -d '' file; do
    # A definition at namespace scope: `Type Class::name;`, `... = value;`, `...{...};` or
    # `...(args);` on one line, not a function (no body follows) and not a using-declaration.
    while IFS= read -r hit; do
        echo "$file:${hit%%:*}: a static data member is shared by every game in the process; make it a field of the class's ClassWide part named with gw::PerGame" >&2
        failed=1
    done < <(grep -nE '^[A-Za-z_][A-Za-z0-9_:<>, *&()]* [*&]?[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*( = [^;]*|\{[^;]*\}|\([^;]*\))?;$' "$file" \
        | grep -vE '^[0-9]+:(using|return|namespace|typedef|friend) ' || true)
    while IFS= read -r hit; do
        echo "$file:${hit%%:*}: a static data member defined in its class is shared by every game in the process; make it a field of the class's ClassWide part named with gw::PerGame" >&2
        failed=1
    done < <(grep -nE '^\s*(static inline|inline static) [^()]*(=[^;]*)?;' "$file" || true)
done < <(gw_sources "${patterns[@]}")
exit "$failed"
