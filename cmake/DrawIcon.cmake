# Run at install time: the installed game draws its own icon (the icon scene, rendered offscreen at
# 256 x 256) into the icon theme folder. Inputs: VEXHURL_PROGRAM, VEXHURL_ICON_SCENE, VEXHURL_ICON.
get_filename_component(aFolder "${VEXHURL_ICON}" DIRECTORY)
file(MAKE_DIRECTORY "${aFolder}")
string(RANDOM LENGTH 8 aTag)
set(aData "${aFolder}/.vexhurl-icon-${aTag}")
# The sanitizer builds check leaks in our code only: the GL driver keeps what it keeps.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          "${VEXHURL_PROGRAM}" --data-dir "${aData}" --scene "${VEXHURL_ICON_SCENE}" --window 256x256
          --screenshot "${VEXHURL_ICON}" --frames 2
  RESULT_VARIABLE aResult OUTPUT_VARIABLE aOutput ERROR_VARIABLE aOutput)
file(REMOVE_RECURSE "${aData}")
if(NOT aResult EQUAL 0 OR NOT EXISTS "${VEXHURL_ICON}")
  message(FATAL_ERROR "vexhurl could not draw its icon (${aResult}): ${aOutput}")
endif()
message(STATUS "Drawn: ${VEXHURL_ICON}")
