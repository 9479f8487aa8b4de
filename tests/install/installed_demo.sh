#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the prefix, and plays the whole road with the
# installed program from another folder; then the data lookup's errors and its override.
# usage: installed_demo.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gw-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "installed_demo: $*" >&2; exit 1; }

# The player's folders point into the scratch area, so nothing of a real player is touched.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config \
       XDG_STATE_HOME=$scratch/home/state
unset GROUNDWORKS_DATA_DIR
mkdir -p "$HOME" "$scratch/elsewhere"

# As `make install` does it: the program stripped.
cmake --install "$build" --prefix "$scratch/prefix" --strip > "$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "cmake --install failed"; }

# What a desktop and a player expect under the prefix.
for f in games/groundworks share/groundworks/levels.json share/groundworks/settings.default.json \
         share/groundworks/whole_road.scn share/applications/groundworks.desktop \
         share/icons/hicolor/scalable/apps/groundworks.svg share/man/man6/groundworks.6.gz \
         share/doc/groundworks/README.md share/doc/groundworks/copyright; do
    [ -f "$scratch/prefix/$f" ] || fail "$f is not installed"
done
for size in 16 32 48 64 128 256; do
    icon=$scratch/prefix/share/icons/hicolor/${size}x$size/apps/groundworks.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
done
# Debian's games layout: the program in games/.
[ -x "$scratch/prefix/games/groundworks" ] || fail "games/groundworks is not executable"
file -b "$scratch/prefix/games/groundworks" | grep -q ', stripped' ||
    fail "games/groundworks is not stripped: $(file -b "$scratch/prefix/games/groundworks")"

# The menu entry starts the installed program and names an installed icon.
desktop=$scratch/prefix/share/applications/groundworks.desktop
[ "$(sed -n 1p "$desktop")" = "[Desktop Entry]" ] || fail "desktop entry: no [Desktop Entry] group first"
for key in Type=Application Name= Exec= Icon= Categories=; do
    grep -q "^$key" "$desktop" || fail "desktop entry: no $key line"
done
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$scratch/prefix/games/$exec_program" ] || fail "desktop entry runs $exec_program, not installed"
exec_command=$(sed -n 's/^Exec=[^ ]* *\([^ ]*\).*/\1/p' "$desktop")
if [ -n "$exec_command" ]; then
    "$scratch/prefix/games/$exec_program" --help | grep -q "^  $exec_command " ||
        fail "desktop entry runs \"$exec_program $exec_command\", a command --help does not list"
fi
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$scratch/prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
    fail "desktop entry names icon $icon_name, not installed"

# The man page formats without a warning and describes every command --help lists.
zcat "$scratch/prefix/share/man/man6/groundworks.6.gz" > "$scratch/groundworks.6"
warnings=$(groff -t -man -Tutf8 -ww -z "$scratch/groundworks.6" 2>&1)
[ -z "$warnings" ] || fail "man page: $warnings"
page=$(groff -t -man -Tutf8 "$scratch/groundworks.6" 2>/dev/null | sed 's/.\x08//g')
commands=$("$scratch/prefix/games/groundworks" --help | sed -n '/^commands:/,/^$/s/^  \([a-z-][a-z-]*\).*/\1/p')
[ -n "$commands" ] || fail "--help lists no commands"
for c in $commands; do
    grep -q -- "^       $c\b" <<< "$page" || fail "man page does not describe $c"
done
options=$("$scratch/prefix/games/groundworks" --help | sed -n '/^commands:/,/^$/p' | grep -o -- '--[a-z][a-z-]*' | sort -u)
for o in $options; do
    grep -qF -- "$o" <<< "$page" || fail "man page does not mention $o"
done
version=$("$scratch/prefix/games/groundworks" --version)
# The version, and the commit when built from a checkout.
[[ $version =~ ^groundworks\ [0-9]+\.[0-9]+\.[0-9]+(\ \(commit\ [0-9a-f]{12}(\ with\ local\ changes)?\))?$ ]] ||
    fail "--version printed \"$version\""
version=${version%% (commit *}
grep -qF "\"$version\"" <<< "$(sed -n '/^\.TH/p' "$scratch/groundworks.6")" ||
    fail "man page is not of version ${version#groundworks }"

# The same transcript as the build tree's program, past the line naming the script.
"$build/groundworks" demo > "$scratch/build-demo.txt" || fail "the build tree's demo failed"
mv "$scratch/prefix" "$scratch/moved"
cd "$scratch/elsewhere"
"$scratch/moved/games/groundworks" demo > "$scratch/installed-demo.txt" ||
    fail "the installed demo failed: $(tail -n 3 "$scratch/installed-demo.txt")"
diff <(tail -n +2 "$scratch/build-demo.txt") <(tail -n +2 "$scratch/installed-demo.txt") > /dev/null ||
    fail "the installed demo's transcript differs from the build tree's"
grep -q "^0 0.000 script $scratch/moved/share/groundworks/whole_road.scn$" "$scratch/installed-demo.txt" ||
    fail "the installed demo did not play the installed script: $(head -n 1 "$scratch/installed-demo.txt")"

# A symbolic link to the program (as a launcher folder might hold) still finds the data.
ln -s "$scratch/moved/games/groundworks" "$scratch/elsewhere/gw-link"
./gw-link demo > /dev/null || fail "the demo through a symbolic link failed"

# The override: another data folder is used as it stands; a folder without data is named.
GROUNDWORKS_DATA_DIR=$build/data "$scratch/moved/games/groundworks" run --quiet \
    "$build/data/whole_road.scn" > /dev/null || fail "GROUNDWORKS_DATA_DIR=$build/data failed"
expect_one_line_error() {  # DESCRIPTION TEXT... -- COMMAND...
    local what=$1; shift
    local needles=(); while [ "$1" != -- ]; do needles+=("$1"); shift; done; shift
    local status=0
    "$@" > "$scratch/out.txt" 2> "$scratch/err.txt" || status=$?
    [ "$status" -eq 2 ] || fail "$what: exit status $status, not 2"
    [ "$(wc -l < "$scratch/err.txt")" -eq 1 ] || fail "$what: not one line: $(cat "$scratch/err.txt")"
    for n in "${needles[@]}"; do
        grep -qF -- "$n" "$scratch/err.txt" || fail "$what: \"$n\" not in: $(cat "$scratch/err.txt")"
    done
}
expect_one_line_error "override without data" "$scratch/nowhere" GROUNDWORKS_DATA_DIR -- \
    env GROUNDWORKS_DATA_DIR="$scratch/nowhere" "$scratch/moved/games/groundworks" demo
rm -r "$scratch/moved/share/groundworks"
expect_one_line_error "installed data removed" "$scratch/moved/games/data" \
    "$scratch/moved/share/groundworks" levels.json -- "$scratch/moved/games/groundworks" demo
expect_one_line_error "run without data" "$scratch/moved/share/groundworks" -- \
    "$scratch/moved/games/groundworks" run "$build/data/whole_road.scn"
echo "installed_demo: ok"
