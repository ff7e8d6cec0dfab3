# The page: build/web/index.html, vexhurl.js, vexhurl.wasm and vexhurl.data (the assets and
# fonts, packed at the paths the desktop build reads them from).
set(VEXHURL_WEB_OUT "${CMAKE_BINARY_DIR}")
set_target_properties(vexhurl PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VEXHURL_WEB_OUT}" SUFFIX ".js")
target_link_options(vexhurl PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # The page reads the game's state and files for the browser tests.
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"UTF8ToString\"]"
  # SDL's audio needs these on this emscripten; the context resumes on the first tap.
  # (read from a file: the names begin with '$', which a shell would expand)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--preload-file ${VEXHURL_PACKED_ASSET_DIR}@${VEXHURL_PACKED_ASSET_DIR}"
  "SHELL:--preload-file ${VEXHURL_FONT_PATH}@${VEXHURL_FONT_PATH}"
  "SHELL:--preload-file ${VEXHURL_FONT_BOLD_PATH}@${VEXHURL_FONT_BOLD_PATH}")
# Relink when the packed files change.
file(GLOB_RECURSE _web_assets CONFIGURE_DEPENDS "${VEXHURL_PACKED_ASSET_DIR}/*")
set_property(TARGET vexhurl APPEND PROPERTY LINK_DEPENDS ${_web_assets})
configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${VEXHURL_WEB_OUT}/index.html" COPYONLY)

# The unit suite runs under node, reading and writing the real files (tests/data, the build tree).
if(TARGET vexhurl_tests)
  target_link_options(vexhurl_tests PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
endif()
