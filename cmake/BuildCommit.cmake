# SPDX-License-Identifier: MIT
# Run at every build (cmake -P): writes OUTPUT, a header naming the commit the program is built
# from, when that differs from what the header says, so an unchanged commit rebuilds nothing.
# Outside a git checkout (a release tarball) the commit is empty.
# usage: cmake -DSOURCE_DIR=... -DOUTPUT=... -P BuildCommit.cmake
set(commit "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(commit "")
  else()
    # Sources changed since that commit are said too.
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} status --porcelain
                            --untracked-files=no
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT changes STREQUAL "")
      string(APPEND commit " with local changes")
    endif()
  endif()
endif()
set(text "// Written by the build (cmake/BuildCommit.cmake).\n#define GW_BUILD_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
