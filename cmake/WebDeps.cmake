# The browser build's libraries, under the names the desktop build finds them by. They are static
# archives in build/web-deps/prefix (scripts/web-deps), linked by full path: the sysroot's own
# SDL2 config would map SDL2::SDL2 to an emscripten port, which would try to download it.
set(_web_lib "${VEXHURL_WEB_DEPS}/lib")
set(_web_inc "${VEXHURL_WEB_DEPS}/include")
if(NOT EXISTS "${_web_lib}/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${VEXHURL_WEB_DEPS}: run scripts/web-deps (scripts/web does).")
endif()

function(_web_library pTarget)
  add_library(${pTarget} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  set_target_properties(${pTarget} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}")
  list(TRANSFORM A_LIBS PREPEND "${_web_lib}/")
  set_target_properties(${pTarget} PROPERTIES INTERFACE_LINK_LIBRARIES "${A_LIBS}")
endfunction()

_web_library(SDL2::SDL2 INCLUDES "${_web_inc}/SDL2" LIBS libSDL2.a)
_web_library(PkgConfig::SDL2_MIXER INCLUDES "${_web_inc}/SDL2" LIBS libSDL2_mixer.a)
_web_library(PkgConfig::BULLET INCLUDES "${_web_inc}/bullet"
             LIBS libBulletSoftBody.a libBulletDynamics.a libBulletCollision.a libLinearMath.a)
_web_library(SQLite::SQLite3 INCLUDES "${_web_inc}" LIBS libsqlite3.a)
# GLES 3 headers stand in for libepoxy (see src/platform/web/compat).
_web_library(PkgConfig::EPOXY INCLUDES "")

find_package(nlohmann_json 3.11 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
if(VEXHURL_TESTS)
  find_package(GTest REQUIRED)
endif()

# The older clang and libc++ of this emscripten need a few stand-ins, found before the library's.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
# clang 14 finds the coroutine traits under std::experimental and says so at every routine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM blocks name their arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension)
