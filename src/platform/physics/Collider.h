#pragma once
// Collider: the base of every shape physics sees on an object (box, sphere, capsule, mover).
// A running collider (enabled, object active) exists in its scene's PhysicsWorld; any other does not.
#include "platform/physics/Bounds.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace vx {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

class Collider : public Component {
 public:
  /// A shape in the collider's own frame, before the object's scale is applied.
  struct Shape {
    enum class Kind { Box, Sphere, Capsule };
    Kind mKind = Kind::Box;
    Vec3 mCenter{};
    Vec3 mHalfExtents{0.5f, 0.5f, 0.5f};  // box
    float mRadius = 0.5f;                 // sphere, capsule
    float mHeight = 2.0f;                 // capsule, end to end
    int mAxis = 1;                        // capsule: 0 x, 1 y, 2 z
    /// Exactly the same description, value for value (Vec3's own == allows a small distance).
    bool Same(const Shape& o) const {
      return mKind == o.mKind && mCenter.x == o.mCenter.x && mCenter.y == o.mCenter.y && mCenter.z == o.mCenter.z &&
             mHalfExtents.x == o.mHalfExtents.x && mHalfExtents.y == o.mHalfExtents.y &&
             mHalfExtents.z == o.mHalfExtents.z && mRadius == o.mRadius && mHeight == o.mHeight && mAxis == o.mAxis;
    }
  };

  // Scene-settable; the world reads them before every step, so writing them at run time works.
  /// Reports overlaps instead of colliding.
  bool mIsTrigger = false;
  /// Offset of the shape from the object's origin, in the object's local frame (scaled with it).
  Vec3 mCenter{};
  /// Restitution 0..1. A contact bounces by the larger value of the two colliders.
  float mBounciness = 0;
  /// Friction coefficient; a contact uses the mean of the two colliders.
  float mFriction = 0.6f;

  virtual Shape GetShape() const = 0;

  /// World axis-aligned bounds of the shape as the object's transform places it now (also while
  /// the collider is off).
  vx::Bounds Bounds() const;
  bool IsTrigger() const { return mIsTrigger; }
  void SetTrigger(bool pTrigger) { mIsTrigger = pTrigger; }
  /// The running RigidBody that owns this collider (on its object or a parent), or nullptr.
  RigidBody* AttachedRigidBody() const;
  /// Whether the collider is in its scene's physics world now.
  bool InWorld() const { return mState != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The world it is registered in, or nullptr.
  PhysicsWorld* World() const { return mWorld; }

 private:
  friend class PhysicsWorld;
  ColliderState* mState = nullptr;  // owned by mWorld while registered
  PhysicsWorld* mWorld = nullptr;
};

}  // namespace vx
