/*
 * Applies the engine's settings to Bullet objects that the caller owns, holding no state but the
 * two shared sphere-box makers and writing one Bullet global, the tree margin.
 */
#include "platform/physics/BulletSetup.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace vx {

void BulletSetup::UseSphereBoxTest(btCollisionDispatcher& pDispatcher) {
  // The dispatcher keeps the pointers: one pair of makers for the whole program.
  static btSphereBoxCollisionAlgorithm::CreateFunc sSphereBox;
  // The algorithm expects the sphere first; m_swapped tells it that this pair arrives box first.
  static btSphereBoxCollisionAlgorithm::CreateFunc sBoxSphere = [] {
    btSphereBoxCollisionAlgorithm::CreateFunc f;
    f.m_swapped = true;
    return f;
  }();
  pDispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sSphereBox);
  pDispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sBoxSphere);
  pDispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sSphereBox);
  pDispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sBoxSphere);
}

void BulletSetup::SetBoundsReach(btDbvtBroadphase& pBroadphase) {
  pBroadphase.setVelocityPrediction(PhysicsWorld::kBoundsLead);
  gDbvtMargin = PhysicsWorld::kBoundsMargin;
}

void BulletSetup::SetBodyFlags(btRigidBody& pBody) {
  // Other flags are kept. Set these before adding the body to a world, since Bullet then gives the
  // world's gravity to a body without the disabling flag.
  pBody.setFlags((pBody.getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

}  // namespace vx
