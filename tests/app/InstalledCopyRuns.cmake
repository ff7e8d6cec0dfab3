# An installed copy runs anywhere: installs the build into a fresh prefix, then runs the installed
# program headless from another folder with no asset folder named, and once with a wrong one.
# Inputs: VEXHURL_BINARY_DIR (the build), VEXHURL_SOURCE_DIR.
set(aRoot "${VEXHURL_BINARY_DIR}/installed-copy-test")
set(aPrefix "${aRoot}/prefix")
file(REMOVE_RECURSE "${aRoot}")
file(MAKE_DIRECTORY "${aRoot}/elsewhere")

function(Fail pWhat)
  message(FATAL_ERROR "installed copy: ${pWhat}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${VEXHURL_BINARY_DIR}" --prefix "${aPrefix}"
                RESULT_VARIABLE aResult OUTPUT_VARIABLE aOutput ERROR_VARIABLE aOutput)
if(NOT aResult EQUAL 0)
  Fail("cmake --install failed (${aResult}): ${aOutput}")
endif()
foreach(aFile bin/vexhurl share/vexhurl/assets/scenes/scenes.json share/vexhurl/assets/scenes/icon.json
              share/applications/vexhurl.desktop share/icons/hicolor/256x256/apps/vexhurl.png)
  if(NOT EXISTS "${aPrefix}/${aFile}")
    Fail("${aFile} is not installed")
  endif()
endforeach()
file(READ "${aPrefix}/share/icons/hicolor/256x256/apps/vexhurl.png" aSignature LIMIT 8 HEX)
if(NOT aSignature STREQUAL "89504e470d0a1a0a")
  Fail("the icon is not a PNG (${aSignature})")
endif()
# Nothing in the program points back at the sources.
file(STRINGS "${aPrefix}/bin/vexhurl" aSourcePaths REGEX "${VEXHURL_SOURCE_DIR}/assets")
if(aSourcePaths)
  Fail("the program names the source assets: ${aSourcePaths}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=VEXHURL_ASSET_DIR
          "${aPrefix}/bin/vexhurl" --headless --frames 240 --data-dir "${aRoot}/data" --log-events "${aRoot}/events.jsonl"
  WORKING_DIRECTORY "${aRoot}/elsewhere" RESULT_VARIABLE aResult OUTPUT_VARIABLE aOutput ERROR_VARIABLE aOutput)
if(NOT aResult EQUAL 0)
  Fail("the headless run exited ${aResult}: ${aOutput}")
endif()
file(READ "${aRoot}/events.jsonl" aEvents)
if(NOT aEvents MATCHES "\"name\":\"splash\".*\"name\":\"practice\"")
  Fail("the run did not reach the main menu: ${aEvents}")
endif()

# A named folder wins, and a wrong one is a failure that names it (exit 1), not a crash.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VEXHURL_ASSET_DIR=${aRoot}/no-assets
          "${aPrefix}/bin/vexhurl" --headless --frames 10 --data-dir "${aRoot}/data"
  WORKING_DIRECTORY "${aRoot}/elsewhere" RESULT_VARIABLE aResult OUTPUT_VARIABLE aOutput ERROR_VARIABLE aOutput)
if(NOT aResult EQUAL 1 OR NOT aOutput MATCHES "vexhurl: .*no-assets")
  Fail("a missing VEXHURL_ASSET_DIR gave ${aResult}: ${aOutput}")
endif()
file(REMOVE_RECURSE "${aRoot}")
message(STATUS "installed copy: ran from ${aRoot}/elsewhere")
