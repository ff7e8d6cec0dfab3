# Checks the include rules between the layers (run with -DVEXHURL_SOURCE_ROOT=<folder holding src/>):
# the engine (src/platform) includes no game or app header; the game folders and the app include
# none of SDL, GL, Bullet or SQLite, nor the engine's private physics header. The court benchmark
# library under bench/court is the one place outside the engine allowed Bullet (it is not checked).
# Prints one line per broken rule and fails when there is any.
if(NOT VEXHURL_SOURCE_ROOT)
  message(FATAL_ERROR "CheckLayers: VEXHURL_SOURCE_ROOT is not set")
endif()
set(aGameFolders core ball control bots flow powers progression services app)
set(aBroken 0)

function(check_files pFolderGlob pPattern pWhat)
  file(GLOB_RECURSE aFiles "${VEXHURL_SOURCE_ROOT}/${pFolderGlob}/*.h" "${VEXHURL_SOURCE_ROOT}/${pFolderGlob}/*.cpp")
  foreach(aFile IN LISTS aFiles)
    file(STRINGS "${aFile}" aHits REGEX "${pPattern}")
    foreach(aHit IN LISTS aHits)
      file(RELATIVE_PATH aShown "${VEXHURL_SOURCE_ROOT}" "${aFile}")
      message("${aShown}: ${pWhat}: ${aHit}")
      math(EXPR aBroken "${aBroken} + 1")
    endforeach()
  endforeach()
  set(aBroken ${aBroken} PARENT_SCOPE)
endfunction()

list(JOIN aGameFolders "|" aGameAlternatives)
check_files("src/platform" "^[ \t]*#[ \t]*include[ \t]*[<\"](${aGameAlternatives})/" "the engine includes a game header")
foreach(aFolder IN LISTS aGameFolders)
  check_files("src/${aFolder}" "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|epoxy/|GL/|bt[A-Z]|Bullet|bullet/|LinearMath/|sqlite3)"
              "game code includes an engine library")
  check_files("src/${aFolder}" "^[ \t]*#[ \t]*include[ \t]*\"platform/physics/PhysicsWorldImpl.h\""
              "game code includes the engine's private physics header")
endforeach()

if(aBroken GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${aBroken} include(s) break the layer rules")
endif()
message("CheckLayers: the layer rules hold")
