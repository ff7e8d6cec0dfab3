// A layer check fixture: game code naming engine libraries.
#include <SDL2/SDL.h>
#include <btBulletDynamicsCommon.h>
#include "platform/runtime/Math.h"
