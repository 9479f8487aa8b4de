# One static library per layer folder, linking only the layers it may use. These declarations
# are the one table of the layers: the build writes them out (gw_write_layer_table) for
# scripts/check_layers.sh, which checks the includes and README.md's layer map against them.
#
#   gw_add_layer(<target> DEPS <layer targets...> [PRIVATE_DEPS <libraries...>]
#                [THIRD_PARTY <include prefixes...>])
#
# compiles every .cpp under the calling folder, except in sub-folders that declare a layer of
# their own. DEPS are public (a layer's headers may include the headers of the layers it depends
# on, and of theirs); PRIVATE_DEPS stay inside the layer (third-party libraries), and
# THIRD_PARTY names the headers of theirs (by the first part of the include path) the layer's
# sources may include; its public headers include none of them.
function(gw_add_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPS;PRIVATE_DEPS;THIRD_PARTY")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${nested})
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC gw_options ${arg_DEPS})
  if(arg_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE_DEPS})
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(JOIN "," deps ${arg_DEPS})
  string(JOIN "," third ${arg_THIRD_PARTY})
  set_property(GLOBAL APPEND PROPERTY GW_LAYER_TABLE "layer|${folder}|${target}|${deps}|${third}")
endfunction()

# A folder of programs above the layers: its sources may include what the layers its programs
# link may include.
function(gw_add_program_folder folder)
  set(deps)
  foreach(target ${ARGN})
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib ${libs})
      if(lib MATCHES "^gw_" AND NOT lib STREQUAL "gw_options")
        list(APPEND deps ${lib})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES deps)
  string(JOIN "," deps ${deps})
  string(JOIN "," targets ${ARGN})
  set_property(GLOBAL APPEND PROPERTY GW_LAYER_TABLE "program|${folder}|${targets}|${deps}|")
endfunction()

# Writes the table, one declaration a line in the order made (lowest layer first):
# kind|folder|target(s)|the layers it uses|the third-party headers it may include, lists
# comma-separated.
function(gw_write_layer_table file)
  get_property(lines GLOBAL PROPERTY GW_LAYER_TABLE)
  string(JOIN "\n" text ${lines})
  file(WRITE ${file} "${text}\n")
endfunction()
