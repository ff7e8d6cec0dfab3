#pragma once
// RaycastHit: one result of a ray or sphere cast.
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
  /// The collider hit; the pointer is valid during this frame only (keep mColliderRef instead).
  Collider* mCollider = nullptr;
  Ref<Collider> mColliderRef;
  /// World point of the hit (for a sphere cast, the point on the collider's surface).
  Vec3 mPoint{};
  /// Surface normal at the hit, pointing back towards the caster.
  Vec3 mNormal{};
  /// Distance along the cast from its origin, in units.
  float mDistance = 0;
  /// mDistance divided by the cast's length.
  float mFraction = 0;

  explicit operator bool() const { return mCollider != nullptr; }
  SceneObject* GetObject() const;
  /// The body that owns the hit collider, or nullptr.
  RigidBody* GetRigidBody() const;
};

}  // namespace vx
