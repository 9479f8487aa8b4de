#!/usr/bin/env bash
# Builds the browser build's C and C++ libraries (Bullet, SDL2, SQLite) for WebAssembly from
# Debian's own source packages, at the versions the desktop build links, into build/web-deps/.
# The source entry is derived from this machine's configured Debian sources; apt's own
# configuration is left untouched (a private apt folder under build/ holds the lists).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD/build/web-deps"
apt_dir="$root/apt"
src_dir="$root/src"
prefix="$root/prefix"
jobs="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The desktop build's library package -> its Debian source package.
declare -A source_of=([libbullet-dev]=bullet [libsdl2-dev]=libsdl2 [libsqlite3-dev]=sqlite3)

log() { echo "web-deps: $*"; }

# Every configured 'deb' entry, in either file format, turned into the matching 'deb-src' entry.
write_source_entries() {
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/parts/derived.sources"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -e 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" >> "$apt_dir/parts/derived.sources"
    echo >> "$apt_dir/parts/derived.sources"
  done
  : > "$apt_dir/parts/derived.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -e 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/parts/derived.list"
  done
  if ! grep -q . "$apt_dir/parts/derived.sources" "$apt_dir/parts/derived.list"; then
    echo "web-deps: no Debian 'deb' entry found in /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
    exit 2
  fi
}

private_apt() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o Debug::NoDropPrivs=true "$@"
}

# Downloads the source package behind a desktop -dev package, at the installed version.
fetch_source() {
  local dev="$1" pkg="${source_of[$1]}" version
  version="$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)"
  if [ -z "$version" ]; then
    echo "web-deps: $dev is not installed; run scripts/setup.sh first" >&2
    exit 2
  fi
  if ls "$src_dir/${pkg}_"*.dsc > /dev/null 2>&1 && grep -q "^Version: $version$" "$src_dir/${pkg}_"*.dsc; then
    return
  fi
  log "fetching $pkg $version"
  (cd "$src_dir" && private_apt source --download-only "$pkg=$version" > /dev/null)
}

# Unpacks a fetched source package once, with Debian's patches applied, and prints its folder.
unpack() {
  local pkg="$1" dsc dir
  dsc="$(ls "$src_dir/${pkg}_"*.dsc | head -n1)"
  dir="$src_dir/$(basename "${dsc%.dsc}")"
  [ -d "$dir" ] || dpkg-source --no-check -x "$dsc" "$dir" > /dev/null
  echo "$dir"
}

build_bullet() {
  [ -f "$prefix/lib/libBulletDynamics.a" ] && return
  local src
  src="$(unpack bullet)"
  log "building Bullet"
  emcmake cmake -S "$src" -B "$root/build-bullet" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF > "$root/bullet.log"
  cmake --build "$root/build-bullet" -j "$jobs" >> "$root/bullet.log"
  cmake --install "$root/build-bullet" >> "$root/bullet.log"
}

build_sdl2() {
  [ -f "$prefix/lib/libSDL2.a" ] && return
  local src
  src="$(unpack libsdl2)"
  log "building SDL2"
  emcmake cmake -S "$src" -B "$root/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF > "$root/sdl2.log"
  cmake --build "$root/build-sdl2" -j "$jobs" >> "$root/sdl2.log"
  cmake --install "$root/build-sdl2" >> "$root/sdl2.log"
}

# SQLite's tree generates its single-file form with host tools (a C compiler and tclsh), which is
# then compiled for WebAssembly.
build_sqlite() {
  [ -f "$prefix/lib/libsqlite3.a" ] && return
  local src gen="$root/build-sqlite-host"
  src="$(unpack sqlite3)"
  log "building SQLite"
  mkdir -p "$gen" "$prefix/lib" "$prefix/include"
  (cd "$gen" && "$src/configure" > "$root/sqlite.log" && make sqlite3.c >> "$root/sqlite.log")
  emcc -O2 -c "$gen/sqlite3.c" -o "$gen/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >> "$root/sqlite.log" 2>&1
  emar rcs "$prefix/lib/libsqlite3.a" "$gen/sqlite3.o"
  cp "$gen/sqlite3.h" "$prefix/include/"
}

# Header-only Debian packages the sources include: their folders only, linked beside the libraries.
link_headers() {
  mkdir -p "$prefix/include-headers"
  local dir
  for dir in /usr/include/nlohmann /usr/include/stb; do
    [ -d "$dir" ] && ln -sfn "$dir" "$prefix/include-headers/$(basename "$dir")"
  done
}

mkdir -p "$src_dir" "$prefix"
link_headers
write_source_entries
log "reading the source lists"
private_apt update > "$root/apt-update.log"
for dev in libbullet-dev libsdl2-dev libsqlite3-dev; do fetch_source "$dev"; done
build_bullet
build_sdl2
build_sqlite
log "ready in $prefix"
