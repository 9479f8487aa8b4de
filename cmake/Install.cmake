# SPDX-License-Identifier: MIT
# Installing the game like a Linux game: the program, its data, a desktop entry, the icon, the
# man page and the docs; the data copied beside the program in the build tree; the Debian package.
include(GNUInstallDirs)

# The game's read-only data, found at run time (platform/data_paths.cpp): `data` beside the
# program in a build tree, share/groundworks relative to the program once installed.
set(GW_DATA_FILES
    ${PROJECT_SOURCE_DIR}/assets/levels.json
    ${PROJECT_SOURCE_DIR}/assets/settings.default.json
    ${PROJECT_SOURCE_DIR}/tests/scenarios/whole_road.scn)
set(GW_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/groundworks)
# Debian's games layout: the program in PREFIX/games (/usr/games and /usr/local/games are on a
# Debian player's PATH). No link in PREFIX/bin: lintian refuses one in a package of section games.
set(GW_INSTALL_GAMESDIR games)
file(RELATIVE_PATH GW_DATA_FROM_BINDIR ${CMAKE_INSTALL_PREFIX}/${GW_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/groundworks)
target_compile_definitions(gw_platform PRIVATE GW_DATA_FROM_BINDIR="${GW_DATA_FROM_BINDIR}")

set(GW_BUILD_DATA_DIR ${PROJECT_BINARY_DIR}/data)
set(GW_BUILD_DATA_OUTPUTS)
foreach(file ${GW_DATA_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${GW_BUILD_DATA_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${GW_BUILD_DATA_DIR}/${name}
                     DEPENDS ${file} VERBATIM)
  list(APPEND GW_BUILD_DATA_OUTPUTS ${GW_BUILD_DATA_DIR}/${name})
endforeach()
add_custom_target(gw_data ALL DEPENDS ${GW_BUILD_DATA_OUTPUTS})
# Every program of the build tree reads the data beside it: the game, the tests and benchmarks.
get_property(GW_TARGETS DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${GW_TARGETS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    add_dependencies(${target} gw_data)
  endif()
endforeach()
if(TARGET groundworks)  # defined in app/, so not among the top folder's targets
  add_dependencies(groundworks gw_data)
endif()

# A browser build packs its data its own way and installs nothing.
if(EMSCRIPTEN)
  return()
endif()

# The icon and the compressed man page, made at build time.
set(GW_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
set(GW_ICON_SIZES 16 32 48 64 128 256)
add_executable(gw_make_icon ${PROJECT_SOURCE_DIR}/dist/make_icon.cpp)
target_link_libraries(gw_make_icon PRIVATE gw_options)
set(GW_ICON_OUTPUTS ${GW_DIST_DIR}/groundworks.svg)
foreach(size ${GW_ICON_SIZES})
  list(APPEND GW_ICON_OUTPUTS ${GW_DIST_DIR}/groundworks-${size}.png)
endforeach()
add_custom_command(OUTPUT ${GW_ICON_OUTPUTS}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${GW_DIST_DIR}
                   COMMAND gw_make_icon ${GW_DIST_DIR}
                   DEPENDS gw_make_icon VERBATIM)

# The man page and the changelog (Debian's format; the package is its own upstream), compressed
# as Debian wants them, without a time stamp so that the same sources give the same bytes.
set(GW_PACKAGE_MAINTAINER "Groundworks developers <groundworks@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
# The release's date is the newest CHANGELOG.md entry's ("## [VERSION] - YYYY-MM-DD"), written
# out as Debian's changelog wants it.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md GW_CHANGELOG_ENTRY
     REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9]+-[0-9]+-[0-9]+$" LIMIT_COUNT 1)
if(NOT GW_CHANGELOG_ENTRY MATCHES "^## \\[([0-9.]+)\\] - ([0-9]+)-([0-9]+)-([0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md: no entry \"## [VERSION] - YYYY-MM-DD\"")
endif()
set(GW_CHANGELOG_VERSION ${CMAKE_MATCH_1})
if(NOT GW_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${GW_CHANGELOG_VERSION}, the project's "
                      "version ${PROJECT_VERSION}: add the release's entry")
endif()
set(GW_RELEASE_DAY ${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4})  # ISO 8601, for AppStream
math(EXPR year "${CMAKE_MATCH_2}")
math(EXPR month "${CMAKE_MATCH_3}")
math(EXPR day "${CMAKE_MATCH_4}")
# The day of the week by Zeller's rule (0 = Saturday), January and February as months 13 and 14
# of the year before.
if(month LESS 3)
  math(EXPR month "${month} + 12")
  math(EXPR year "${year} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${month} + 1)) / 5 + ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
list(GET weekday_names ${weekday} weekday_name)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${CMAKE_MATCH_3} - 1")
list(GET month_names ${month_index} month_name)
set(GW_RELEASE_DATE "${weekday_name}, ${CMAKE_MATCH_4} ${month_name} ${CMAKE_MATCH_2} 12:00:00 +0000")
find_program(GZIP_PROGRAM gzip REQUIRED)
set(GW_GZIPPED)
foreach(doc groundworks.6 changelog)
  configure_file(${PROJECT_SOURCE_DIR}/dist/${doc}.in ${GW_DIST_DIR}/plain/${doc} @ONLY)
  add_custom_command(OUTPUT ${GW_DIST_DIR}/${doc}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${GW_DIST_DIR}/plain/${doc} ${GW_DIST_DIR}/${doc}
                     COMMAND ${GZIP_PROGRAM} -9nf ${GW_DIST_DIR}/${doc}
                     DEPENDS ${GW_DIST_DIR}/plain/${doc} VERBATIM)
  list(APPEND GW_GZIPPED ${GW_DIST_DIR}/${doc}.gz)
endforeach()
# The AppStream metadata (the software centres' entry) and its screenshot: level 1 as the window
# draws it, taken under Xvfb with the build's own program. AppStream names a screenshot by a web
# address; the package installs the same picture, for catalogue builders and mirrors.
set(GW_APPSTREAM_ID org.example.groundworks)
set(GW_HOMEPAGE "https://groundworks.example.org/")
set(GW_SCREENSHOT_DIR ${CMAKE_INSTALL_DATADIR}/groundworks/screenshots)
set(GW_SCREENSHOT_INSTALLED /usr/${GW_SCREENSHOT_DIR}/level-1.png)
configure_file(${PROJECT_SOURCE_DIR}/dist/groundworks.metainfo.xml.in
               ${GW_DIST_DIR}/${GW_APPSTREAM_ID}.metainfo.xml @ONLY)
find_program(XVFB_RUN xvfb-run REQUIRED)
add_custom_command(OUTPUT ${GW_DIST_DIR}/screenshots/level-1.png
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${GW_DIST_DIR}/screenshots
                   COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" $<TARGET_FILE:groundworks>
                           run --quiet --window ${PROJECT_SOURCE_DIR}/dist/screenshot.scn
                   WORKING_DIRECTORY ${GW_DIST_DIR}/screenshots
                   DEPENDS groundworks ${PROJECT_SOURCE_DIR}/dist/screenshot.scn VERBATIM)
add_custom_target(gw_dist ALL DEPENDS ${GW_ICON_OUTPUTS} ${GW_GZIPPED}
                                      ${GW_DIST_DIR}/screenshots/level-1.png)

# What `cmake --install` puts under the prefix.
install(TARGETS groundworks RUNTIME DESTINATION ${GW_INSTALL_GAMESDIR})
install(FILES ${GW_DATA_FILES} DESTINATION ${GW_DATA_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/groundworks.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GW_DIST_DIR}/groundworks.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${GW_ICON_SIZES})
  install(FILES ${GW_DIST_DIR}/groundworks-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME groundworks.png)
endforeach()
install(FILES ${GW_DIST_DIR}/groundworks.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${GW_DIST_DIR}/${GW_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GW_DIST_DIR}/screenshots/level-1.png DESTINATION ${GW_SCREENSHOT_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/scenarios.md
              ${PROJECT_SOURCE_DIR}/docs/settings.md ${PROJECT_SOURCE_DIR}/dist/copyright
              ${GW_DIST_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `make package`: a Debian package for /usr whose dependencies dpkg-shlibdeps reads off the
# libraries the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME groundworks)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${GW_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "Drive a dumper truck and a tracked excavator along checkpoint routes to\n"
    "parking spots, dig and repaint the terrain with the excavator's arm, pour\n"
    "the bucket into the dumper, haul sand, stones and concrete pipes and tip\n"
    "them out. Fifteen levels in a career and a rain mode. The game also plays\n"
    "headless under scenario scripts and prints what it did.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program opens at run time from other packages, which dpkg-shlibdeps cannot see: the
# window draws its text in DejaVu Sans, and SDL opens libGL (GLX and its vendor library) itself.
if(TARGET gw_backends)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
endif()
include(CPack)

# The installed program, moved elsewhere and started from another folder, plays the whole road;
# the package holds what a Debian game package holds and declares what it links.
add_test(NAME install.relocated_demo
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/installed_demo.sh ${PROJECT_BINARY_DIR})
set_tests_properties(install.relocated_demo PROPERTIES TIMEOUT 300 RESOURCE_LOCK gw_install)
if(NOT GW_SANITIZE)
  add_test(NAME install.debian_package
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/debian_package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.debian_package PROPERTIES TIMEOUT 600 RESOURCE_LOCK gw_install)
endif()
