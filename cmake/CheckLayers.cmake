# Checks the include rules between the layers (run with -DVEXHURL_SOURCE_ROOT=<folder holding src/>):
# the engine (src/platform) includes no game or app header; the game folders and the app include
# none of SDL, GL, Bullet or SQLite, nor the engine's private physics header; and a game room
# includes only the rooms below it (docs/conventions.md has the order) and the sinks every room may
# write to. The court benchmark library under bench/court is the one place outside the engine
# allowed Bullet (it is not checked). Prints one line per broken rule and fails when there is any.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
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

# The game's rooms, lowest first; a room may include the rooms before it in this list.
set(aRoomOrder core ball control bots powers services progression flow app)
# control and bots stand side by side: neither includes the other.
set(aSideBySide control bots)
# Sinks that any room may include: they include only core and the engine.
set(aSinks services/EventLog services/AnalyticsManager progression/PlayerPrefHandler powers/AudioManager powers/FXManager)
foreach(aRoom IN LISTS aRoomOrder)
  list(FIND aRoomOrder ${aRoom} aRank)
  file(GLOB aFiles "${VEXHURL_SOURCE_ROOT}/src/${aRoom}/*.h" "${VEXHURL_SOURCE_ROOT}/src/${aRoom}/*.cpp")
  foreach(aFile IN LISTS aFiles)
    file(STRINGS "${aFile}" aHits REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${aGameAlternatives})/[A-Za-z_]+\\.h\"")
    foreach(aHit IN LISTS aHits)
      string(REGEX REPLACE "^[^\"]*\"([a-z]+)/([A-Za-z_]+)\\.h\".*$" "\\1" aOther "${aHit}")
      string(REGEX REPLACE "^[^\"]*\"([a-z]+)/([A-Za-z_]+)\\.h\".*$" "\\1/\\2" aHeader "${aHit}")
      list(FIND aRoomOrder ${aOther} aOtherRank)
      list(FIND aSinks ${aHeader} aSink)
      set(aUpward FALSE)
      if(NOT aOther STREQUAL aRoom AND aSink EQUAL -1)
        if(aOtherRank GREATER aRank)
          set(aUpward TRUE)
        elseif(aRoom IN_LIST aSideBySide AND aOther IN_LIST aSideBySide)
          set(aUpward TRUE)
        endif()
      endif()
      if(aUpward)
        file(RELATIVE_PATH aShown "${VEXHURL_SOURCE_ROOT}" "${aFile}")
        message("${aShown}: a room includes a higher one: ${aHit}")
        math(EXPR aBroken "${aBroken} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(aBroken GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${aBroken} include(s) break the layer rules")
endif()
message("CheckLayers: the layer rules hold")
