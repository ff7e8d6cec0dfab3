#pragma once
// Collision: what OnCollisionEnter receives when two solid colliders start touching.
// Built after the physics step from the contact manifolds; valid only during the call.
#include <cstdint>
#include <span>

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
  /// World position of the contact (midway between the two surfaces).
  Vec3 mPoint{};
  /// Unit normal pointing from the other collider towards the receiving one.
  Vec3 mNormal{};
  /// Signed distance between the surfaces; negative while they overlap.
  float mSeparation = 0;
};

struct Collision {
  /// The other collider of the contact; the pointer is valid during this frame only.
  Collider* mCollider = nullptr;
  Ref<Collider> mColliderRef;
  /// The receiving side's own collider.
  Collider* mThisCollider = nullptr;
  /// The body that owns the other collider, or nullptr for a static one.
  RigidBody* mRigidBody = nullptr;
  /// Velocity of the receiving side minus that of the other side, before the step that found the
  /// contact (units per second).
  Vec3 mRelativeVelocity{};
  /// Contact points, deepest first.
  std::span<const ContactPoint> mContacts;

  int ContactCount() const { return static_cast<int>(mContacts.size()); }
  const ContactPoint& GetContact(int pIndex) const { return mContacts[static_cast<std::size_t>(pIndex)]; }
  /// The other collider's object.
  SceneObject& GetObject() const;
};

}  // namespace vx
