# Writes the browser build's service worker (sw.js) from its template: the list of the build's
# files and a build name made from their contents, so each build caches its own files.
# cmake -DWEB_DIR=... -DTEMPLATE=... -DFILES="a;b" -P WebOffline.cmake
set(all "")
set(quoted "'./'")
foreach(f ${FILES})
  file(SHA256 ${WEB_DIR}/${f} one)
  string(APPEND all "${f}:${one};")
  string(APPEND quoted ", '${f}'")
endforeach()
string(SHA256 build "${all}")
string(SUBSTRING ${build} 0 16 GW_WEB_BUILD)
set(GW_WEB_FILES "${quoted}")
configure_file(${TEMPLATE} ${WEB_DIR}/sw.js @ONLY)
