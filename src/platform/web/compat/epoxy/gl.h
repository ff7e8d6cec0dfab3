#pragma once
// libepoxy has no web build; WebGL 2 is GLES 3.0, whose functions emscripten links directly.
#include <GLES3/gl3.h>
