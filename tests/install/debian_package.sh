#!/usr/bin/env bash
# Builds the Debian package into a scratch folder, checks what it declares and holds, unpacks it
# into a scratch root and plays the whole road with the unpacked program from another folder.
# usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gw-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "debian_package: $*" >&2; exit 1; }
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config \
       XDG_STATE_HOME=$scratch/home/state
unset GROUNDWORKS_DATA_DIR
mkdir -p "$HOME" "$scratch/elsewhere"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$scratch"/out/groundworks_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single groundworks_*.deb: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = groundworks ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Version)" = "$("$build/groundworks" --version | sed 's/^groundworks //; s/ (commit .*)$//')" ] ||
    fail "Version $(field Version) is not the program's"

# Every library the program links comes from a package the .deb depends on.
depends=$(field Depends)
depend_names=$(sed 's/ *([^)]*)//g; s/ *| */\n/g; s/, */\n/g' <<< "$depends")
for lib in $(objdump -p "$build/groundworks" | sed -n 's/^ *NEEDED *//p'); do
    path=$(ldconfig -p | sed -n "s/^\t$lib (.*) => //p" | head -n 1)
    [ -n "$path" ] || fail "cannot tell where $lib is"
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "no Debian package holds $lib ($path)"
    grep -qxF "$owner" <<< "$depend_names" || fail "Depends ($depends) lacks $owner for $lib"
done

# Contents: everything under /usr, owned by root, the program stripped, the man page compressed.
dpkg-deb -c "$deb" > "$scratch/contents.txt"
awk '{print $6}' "$scratch/contents.txt" | grep -v '^\./usr\(/\|$\)' | grep -v '^\./$' &&
    fail "files outside /usr"
awk '{print $2}' "$scratch/contents.txt" | grep -v '^root/root$' && fail "files not owned by root"
for f in ./usr/games/groundworks ./usr/share/metainfo/org.example.groundworks.metainfo.xml \
         ./usr/share/groundworks/levels.json ./usr/share/groundworks/whole_road.scn \
         ./usr/share/applications/groundworks.desktop ./usr/share/man/man6/groundworks.6.gz \
         ./usr/share/doc/groundworks/copyright ./usr/share/doc/groundworks/changelog.gz \
         ./usr/share/icons/hicolor/48x48/apps/groundworks.png; do
    grep -q " $f$" "$scratch/contents.txt" || fail "$f is not in the package"
done

dpkg-deb -x "$deb" "$scratch/root"
file -b "$scratch/root/usr/games/groundworks" | grep -q ', stripped' ||
    fail "usr/games/groundworks is not stripped: $(file -b "$scratch/root/usr/games/groundworks")"
[ ! -e "$scratch/root/usr/bin" ] || fail "files in usr/bin: the program belongs in usr/games"
# Nothing of the build machine in the program: no debug info naming the build folder.
! grep -qaF "$build" "$scratch/root/usr/games/groundworks" ||
    fail "usr/games/groundworks names the build folder $build"

# Debian's own checks: no lintian error or warning, a valid desktop entry.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$scratch/lintian.txt" 2>&1 ||
    { cat "$scratch/lintian.txt"; fail "lintian refuses the package"; }
desktop-file-validate "$scratch/root/usr/share/applications/groundworks.desktop" ||
    fail "the desktop entry is not valid"
# The software centres' entry: valid, of this release, its screenshot installed beside it.
metainfo=$scratch/root/usr/share/metainfo/org.example.groundworks.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metadata in usr/share/metainfo"
appstreamcli validate --no-net --pedantic "$metainfo" > "$scratch/appstream.txt" 2>&1 ||
    { cat "$scratch/appstream.txt"; fail "appstreamcli refuses the metadata"; }
grep -qF "<release version=\"$(field Version)\"" "$metainfo" ||
    fail "the AppStream release is not the package's version"
grep -qF "<launchable type=\"desktop-id\">groundworks.desktop</launchable>" "$metainfo" ||
    fail "the AppStream metadata does not launch the installed desktop entry"
screenshot=$(sed -n 's|.*<image[^>]*>.*/\(screenshots/[^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$screenshot" ] || fail "the AppStream metadata has no screenshot"
file -b "$scratch/root/usr/share/groundworks/$screenshot" | grep -q '^PNG image data, 1280 x 720,' ||
    fail "the screenshot $screenshot is not installed as a 1280x720 PNG"
# Files the program reads from other packages (a font, say) come with a package it depends on.
program_paths=$(strings -n 8 "$scratch/root/usr/games/groundworks" | grep -o '^/usr/share/[[:graph:]]*' |
                sort -u || true)
for path in $program_paths; do
    case $path in /usr/share/groundworks | /usr/share/groundworks/*) continue ;; esac
    owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "the program reads $path, which no installed package holds"
    grep -qxF "$owner" <<< "$depend_names" || fail "Depends ($depends) lacks $owner for $path"
done

changelog=$scratch/changelog
zcat "$scratch/root/usr/share/doc/groundworks/changelog.gz" > "$changelog"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$(field Version)" ] ||
    fail "the changelog's version is not the package's"
[ "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" = "$(field Maintainer)" ] ||
    fail "the changelog's maintainer is not the package's"
release_day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
grep -qF "<release version=\"$(field Version)\" date=\"$release_day\"/>" "$metainfo" ||
    fail "the AppStream release's date is not the changelog's ($release_day)"
cd "$scratch/elsewhere"
"$scratch/root/usr/games/groundworks" demo > "$scratch/demo.txt" ||
    fail "the unpacked demo failed: $(tail -n 3 "$scratch/demo.txt")"
tail -n 1 "$scratch/demo.txt" | grep -Eq '^[1-9][0-9]* passed, 0 failed$' ||
    fail "the unpacked demo ended: $(tail -n 1 "$scratch/demo.txt")"
echo "debian_package: ok ($(basename "$deb"), Depends: $depends)"
