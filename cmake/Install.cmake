# Installing and packaging: the program, its assets, a desktop entry and an icon the game draws
# itself. `cmake --install BUILD --prefix P` gives P/bin/vexhurl, P/share/vexhurl/assets,
# P/share/applications/vexhurl.desktop and P/share/icons/hicolor/256x256/apps/vexhurl.png;
# scripts/package makes a Debian package of the same files with CPack.
# Installing takes what is built: making a package builds the program alone (scripts/package), not
# the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS vexhurl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VEXHURL_ASSET_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/vexhurl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# After the program and the assets are in place, the installed copy draws the icon (GL through
# SDL's offscreen driver, as the rendered tests draw).
install(CODE "
  set(aRoot \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  execute_process(COMMAND \${CMAKE_COMMAND}
    -DVEXHURL_PROGRAM=\${aRoot}/${CMAKE_INSTALL_BINDIR}/vexhurl
    -DVEXHURL_ICON_SCENE=\${aRoot}/${VEXHURL_ASSET_INSTALL_DIR}/scenes/icon.json
    -DVEXHURL_ICON=\${aRoot}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps/vexhurl.png
    -P ${CMAKE_SOURCE_DIR}/cmake/DrawIcon.cmake RESULT_VARIABLE aDrawn)
  if(NOT aDrawn EQUAL 0)
    message(FATAL_ERROR \"the icon was not drawn\")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${aRoot}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps/vexhurl.png)
")

set(CPACK_PACKAGE_NAME vexhurl)
set(CPACK_PACKAGE_VENDOR "Vexhurl")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D dodgeball arena game")
set(CPACK_PACKAGE_DESCRIPTION "A single-player 3D dodgeball arena game: league matches, death matches and duels against bots, with powers, coins, trophies and a store.")
set(CPACK_PACKAGE_CONTACT "Vexhurl developers <vexhurl@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vexhurl_<version>_<arch>.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
# The libraries the program links come from dpkg-shlibdeps; what it opens at run time is named
# here: the fonts, the GL driver, and SDL with its mixer (opened when a window or sound is wanted;
# the versions are those the packages' symbol files give for the functions the game calls).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libgl1, libgl1-mesa-dri, libegl1, libsdl2-2.0-0 (>= 2.0.12), libsdl2-mixer-2.0-0 (>= 2.6.0)")
include(CPack)
