# The browser build: emscripten's own platform file, plus what this machine's emscripten and
# CMake need to build the game. The libraries come from build/web-deps (scripts/web-deps).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(VEXHURL_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix" ABSOLUTE)
list(PREPEND CMAKE_FIND_ROOT_PATH "${VEXHURL_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${VEXHURL_WEB_DEPS}")

# emcmake's default emulator flag is refused by Node 20, and Node 20's fetch cannot read a file
# path: tests run under node with this instead.
find_program(VEXHURL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VEXHURL_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

# wasm-ld takes the GNU spelling; CMake 3.25 knows no whole-archive feature for this platform.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Exceptions are off by default in emscripten; the game reports bad files by throwing.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
