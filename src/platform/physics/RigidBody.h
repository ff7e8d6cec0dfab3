#pragma once
// RigidBody: makes its object move under physics. A running body owns the running colliders on its
// object and its children (down to the next body) as one shape; solid ones give it its extent and
// mass distribution, trigger ones ride along and report overlaps.
// Writing the object's transform teleports the body before the next step; after each step the
// body's pose is written back to the object. A kinematic body follows its transform instead.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace vx {

template <class T>
class FieldTable;
class PhysicsWorld;
struct BodyState;

class RigidBody : public Component {
 public:
  enum class ForceMode {
    Force,          ///< newtons, spread over the next step
    Acceleration,   ///< units/s², spread over the next step, mass ignored
    Impulse,        ///< newton-seconds, at once
    VelocityChange  ///< units/s, at once, mass ignored
  };

  // Scene-settable; the world reads them before every step.
  /// Kilograms; at least 0.001.
  float mMass = 1;
  /// Fraction of linear speed lost per second, 0..1.
  float mDrag = 0;
  /// Fraction of angular speed lost per second, 0..1.
  float mAngularDrag = 0.05f;
  bool mUseGravity = true;
  /// Moved only by its transform; pushes dynamic bodies, is not pushed.
  bool mIsKinematic = false;
  /// Swept every step so that a small fast body never passes through a wall or a trigger.
  bool mContinuous = false;
  /// Rotation is never changed by contacts.
  bool mFreezeRotation = false;
  /// Initial velocities (units/s, radians/s), kept while the body is not in the world.
  Vec3 mVelocity{};
  Vec3 mAngularVelocity{};

  Vec3 Velocity() const;
  void SetVelocity(Vec3 pVelocity);
  /// Radians per second about each world axis.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 pRadiansPerSecond);
  float Speed() const { return Velocity().Length(); }

  void AddForce(Vec3 pForce, ForceMode pMode = ForceMode::Force);
  void AddTorque(Vec3 pTorque, ForceMode pMode = ForceMode::Force);

  bool UseGravity() const { return mUseGravity; }
  void SetUseGravity(bool pUse) { mUseGravity = pUse; }
  bool IsKinematic() const { return mIsKinematic; }
  void SetKinematic(bool pKinematic) { mIsKinematic = pKinematic; }
  void SetContinuous(bool pContinuous) { mContinuous = pContinuous; }

  /// The body's pose: its object's world pose, including a teleport not yet synced.
  Vec3 Position() const;
  Quat Rotation() const;
  /// Moves the object and, from the next step or query on, the body (a teleport; velocities are kept).
  void SetPosition(Vec3 pPosition);
  void SetRotation(Quat pRotation);
  bool InWorld() const { return mState != nullptr; }

  static void DescribeFields(FieldTable<RigidBody>& pTable);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyState* mState = nullptr;  // owned by mWorld while registered
  PhysicsWorld* mWorld = nullptr;
};

}  // namespace vx
