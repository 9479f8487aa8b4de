# The browser build's libraries: Bullet, SQLite and SDL2 compiled for WebAssembly from Debian's
# source packages by scripts/web-deps.sh into GW_WEB_DEPS, and the header-only Debian packages
# (JSON, stb) linked in beside them, under the same names the desktop build uses.
set(GW_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps/prefix
    CACHE PATH "Where scripts/web-deps.sh installed the browser build's libraries")
if(NOT EXISTS ${GW_WEB_DEPS}/lib/libBulletDynamics.a)
  message(FATAL_ERROR "no browser libraries in ${GW_WEB_DEPS}: run scripts/web-deps.sh first")
endif()

set(BULLET_INCLUDE_DIRS ${GW_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES ${GW_WEB_DEPS}/lib/libBulletDynamics.a ${GW_WEB_DEPS}/lib/libBulletCollision.a
                     ${GW_WEB_DEPS}/lib/libLinearMath.a)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${GW_WEB_DEPS}/lib/libsqlite3.a
                                                 INTERFACE_INCLUDE_DIRECTORIES ${GW_WEB_DEPS}/include)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${GW_WEB_DEPS}/lib/libSDL2.a
                                            INTERFACE_INCLUDE_DIRECTORIES ${GW_WEB_DEPS}/include)

# Header-only packages: only their own folders, never the host's whole /usr/include.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${GW_WEB_DEPS}/include-headers)
add_library(gw_stb INTERFACE IMPORTED)
set_target_properties(gw_stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${GW_WEB_DEPS}/include-headers)

# Exceptions on (the JSON reader reports a damaged file by throwing); the older coroutine header
# of this standard library is deprecated but is the one it has.
target_compile_options(gw_options INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine
                                            -Wno-dollar-in-identifier-extension)
target_link_options(gw_options INTERFACE -fexceptions)
