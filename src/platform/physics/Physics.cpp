/*
 * Forwards physics queries to the world of the active scene. The world is looked up at each call,
 * so queries follow a change of scene and no pointer is kept. Without an active scene they report
 * no hit or a count of zero.
 */
#include "platform/physics/Physics.h"

#include "platform/runtime/SceneManager.h"

namespace vx {

PhysicsWorld* Physics::World() {
  Scene* aScene = SceneManager::Instance().ActiveScene();
  return aScene ? &aScene->Extension<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(Vec3 pOrigin, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance, uint32_t pLayerMask,
                      bool pHitTriggers, const SceneObject* pIgnore) {
  // Cleared before the lookup, so a call without a world does not leave the previous hit in pHit.
  pHit = {};
  PhysicsWorld* w = World();
  return w && w->Raycast(pOrigin, pDirection, pHit, pMaxDistance, pLayerMask, pHitTriggers, pIgnore);
}

int Physics::RaycastAll(Vec3 pOrigin, Vec3 pDirection, std::vector<RaycastHit>& pHits, float pMaxDistance,
                        uint32_t pLayerMask, bool pHitTriggers, const SceneObject* pIgnore) {
  pHits.clear();
  PhysicsWorld* w = World();
  return w ? w->RaycastAll(pOrigin, pDirection, pHits, pMaxDistance, pLayerMask, pHitTriggers, pIgnore) : 0;
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 pOrigin, Vec3 pDirection, float pMaxDistance, uint32_t pLayerMask) {
  std::vector<RaycastHit> aHits;
  // Triggers and the ignored object take the defaults of the overload that fills a caller's
  // vector.
  RaycastAll(pOrigin, pDirection, aHits, pMaxDistance, pLayerMask);
  return aHits;
}

bool Physics::SphereCast(Vec3 pOrigin, float pRadius, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance,
                         uint32_t pLayerMask, bool pHitTriggers, const SceneObject* pIgnore) {
  pHit = {};
  PhysicsWorld* w = World();
  return w && w->SphereCast(pOrigin, pRadius, pDirection, pHit, pMaxDistance, pLayerMask, pHitTriggers, pIgnore);
}

int Physics::OverlapSphere(Vec3 pCenter, float pRadius, std::vector<Collider*>& pOut, uint32_t pLayerMask,
                           bool pHitTriggers) {
  // Emptied even when there is no world, so old results never remain beside a count of zero.
  pOut.clear();
  PhysicsWorld* w = World();
  return w ? w->OverlapSphere(pCenter, pRadius, pOut, pLayerMask, pHitTriggers) : 0;
}

}  // namespace vx
