#pragma once
// The physics layers of the court that game code names (the scene files give every object its
// layer; the layer collision matrix is scene data too).
#include <cstdint>

#include "platform/physics/PhysicsWorld.h"

namespace vx {

struct CourtLayers {
  static constexpr int kThrowSurface = 15;       ///< where a throw tap lands
  static constexpr int kTrajectorySensor = 16;   ///< the bots' sensors that see a throw coming
  static constexpr int kPlayerDamage = 17;       ///< the players' damage sensors
  static constexpr int kMovementSurface = 19;    ///< where the movement target is placed

  static constexpr int Mask(int pLayer) { return static_cast<int>(PhysicsWorld::LayerMask(pLayer)); }
};

}  // namespace vx
