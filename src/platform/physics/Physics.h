#pragma once
// Physics: queries on the active scene's world, for game code that has no scene at hand.
// Every call does nothing (and finds nothing) while no scene is active.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace vx {

class Physics {
 public:
  static constexpr uint32_t kAllLayers = PhysicsWorld::kAllLayers;
  static constexpr float kMaxDistance = PhysicsWorld::kMaxCastDistance;

  /// The active scene's world (made on first use), or nullptr without an active scene.
  static PhysicsWorld* World();

  static bool Raycast(Vec3 pOrigin, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance = kMaxDistance,
                      uint32_t pLayerMask = kAllLayers, bool pHitTriggers = true, const SceneObject* pIgnore = nullptr);
  static int RaycastAll(Vec3 pOrigin, Vec3 pDirection, std::vector<RaycastHit>& pHits, float pMaxDistance = kMaxDistance,
                        uint32_t pLayerMask = kAllLayers, bool pHitTriggers = true, const SceneObject* pIgnore = nullptr);
  static std::vector<RaycastHit> RaycastAll(Vec3 pOrigin, Vec3 pDirection, float pMaxDistance = kMaxDistance,
                                            uint32_t pLayerMask = kAllLayers);
  static bool SphereCast(Vec3 pOrigin, float pRadius, Vec3 pDirection, RaycastHit& pHit,
                         float pMaxDistance = kMaxDistance, uint32_t pLayerMask = kAllLayers, bool pHitTriggers = true,
                         const SceneObject* pIgnore = nullptr);
  static int OverlapSphere(Vec3 pCenter, float pRadius, std::vector<Collider*>& pOut, uint32_t pLayerMask = kAllLayers,
                           bool pHitTriggers = true);
  /// The mask of one layer, as scene values give it (layer 15 is 0x8000).
  static constexpr uint32_t LayerMask(int pLayer) { return PhysicsWorld::LayerMask(pLayer); }
};

}  // namespace vx
