#pragma once
// Transform: an object's place relative to its parent (local) and to the world.
// World values are derived from the parent chain on demand; writes of world values convert to local.
#include <cstdint>

#include "platform/runtime/Math.h"

namespace vx {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& pObject) : mObject(&pObject) {}

  SceneObject& Object() const { return *mObject; }
  Transform* Parent() const;

  Vec3 LocalPosition() const { return mLocalPosition; }
  void SetLocalPosition(Vec3 p) { mLocalPosition = p; Touch(); }
  Quat LocalRotation() const { return mLocalRotation; }
  void SetLocalRotation(Quat q) { mLocalRotation = q.Normalized(); Touch(); }
  Vec3 LocalEulerAngles() const { return mLocalRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 pDegrees) { SetLocalRotation(Quat::Euler(pDegrees)); }
  Vec3 LocalScale() const { return mLocalScale; }
  void SetLocalScale(Vec3 s) { mLocalScale = s; Touch(); }

  Vec3 Position() const;
  void SetPosition(Vec3 pWorld);
  Quat Rotation() const;
  void SetRotation(Quat pWorld);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 pDegrees) { SetRotation(Quat::Euler(pDegrees)); }
  /// The world scale, ignoring shear from rotated non-uniform parents.
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 pPosition, Quat pRotation);

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Vec3 TransformPoint(Vec3 pLocal) const;
  Vec3 InverseTransformPoint(Vec3 pWorld) const;
  Vec3 TransformDirection(Vec3 pLocal) const { return Rotation() * pLocal; }
  Vec3 InverseTransformDirection(Vec3 pWorld) const { return Rotation().Inverse() * pWorld; }

  void Translate(Vec3 pWorldOffset) { SetPosition(Position() + pWorldOffset); }
  /// Rotates by Euler degrees in local space.
  void Rotate(Vec3 pDegrees) { SetLocalRotation(mLocalRotation * Quat::Euler(pDegrees)); }
  void RotateAround(Vec3 pPoint, Vec3 pAxis, float pDegrees);
  void LookAt(Vec3 pTarget, Vec3 pUp = Vec3::Up());

  /// Counts writes to this transform or any of its ancestors; lets physics tell a teleport
  /// from its own write-back.
  uint64_t Version() const;

  /// Forgets every remembered world value (a parent link changed).
  static void Invalidate() { ++sParentChanges; }
  /// Counts parent link changes in the program: an unchanged count means no ancestry changed.
  static uint64_t ParentChangeCount() { return sParentChanges; }

 private:
  friend class SceneObject;
  void Touch() {
    ++mVersion;
    Forget();
  }
  // World values as last worked out, so that reads between writes do not walk the parents again.
  // They are exactly the values the walk gives (the same operations), only not repeated. A write
  // forgets what this transform and its descendants remember; mHeld marks the transforms at or
  // above a remembered value, so the forgetting visits only those. A parent link change forgets
  // everything at once (all of it was remembered under an older count).
  enum Kept : uint8_t { kVersionKept = 1, kPositionKept = 2, kRotationKept = 4, kScaleKept = 8 };
  struct Remembered {
    uint64_t mVersion = 0;
    Vec3 mPosition{};
    Quat mRotation{};
    Vec3 mScale{};
    uint64_t mAt = ~0ull;  // sParentChanges when mKept and mHeld were set
    uint8_t mKept = 0;
    bool mHeld = false;
  };
  /// Whether this level leaves pPoint as it is, bit for bit, either way.
  bool PassesThrough(Vec3 pPoint) const;
  bool IsKept(Kept pWhat) const { return mRemembered.mAt == sParentChanges && (mRemembered.mKept & pWhat); }
  void Keep(Kept pWhat) const;
  void Forget();
  inline static uint64_t sParentChanges = 0;
  SceneObject* mObject;
  Vec3 mLocalPosition{};
  Quat mLocalRotation{};
  Vec3 mLocalScale = Vec3::One();
  uint64_t mVersion = 0;
  mutable Remembered mRemembered;
};

}  // namespace vx
