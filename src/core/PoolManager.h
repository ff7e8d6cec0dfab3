#pragma once
// PoolManager: a component of the play scene that holds no data and does nothing; kept so the
// scene can name it.
#include "platform/runtime/Component.h"

namespace vx {

class PoolManager : public Component {};

}  // namespace vx
