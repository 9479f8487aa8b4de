# One static library per layer folder, linking only the layers it may use.
#
#   gw_add_layer(<target> DEPS <layer targets...> [PRIVATE_DEPS <libraries...>])
#
# compiles every .cpp under the calling folder. DEPS are public (a layer's headers may include
# the headers of the layers it depends on); PRIVATE_DEPS stay inside the layer (third-party
# libraries of the engine). scripts/check_layers.sh checks that the includes agree with this.
function(gw_add_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPS;PRIVATE_DEPS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC gw_options ${arg_DEPS})
  if(arg_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE_DEPS})
  endif()
endfunction()
