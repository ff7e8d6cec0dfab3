/*
 * Turns local values into world values by recursing up the parent chain, and world values back
 * into local ones by undoing the parents first. Derived values are remembered per transform under
 * the current parent-change count, while a root answers straight from its local fields. World
 * setters end in the local setters, whose Touch raises the version and forgets what this transform
 * and its descendants remember.
 */
#include "platform/runtime/Transform.h"

#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

/// Finite, and no component a negative zero.
bool PlainPoint(Vec3 p) {
  // Negative zero compares equal to zero, so only the sign bit tells them apart; adding a positive
  // zero would turn it positive, and an infinity times zero would give NaN.
  auto aPlain = [](float v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); };
  return aPlain(p.x) && aPlain(p.y) && aPlain(p.z);
}

}  // namespace

bool Transform::PassesThrough(Vec3 p) const {
  // No offset, no turn, unit scale (a grouping object): the full arithmetic only adds and
  // multiplies zeros and ones, which leaves every finite value but a negative zero exactly as it
  // was. Such a level hands the point on untouched.
  return mLocalPosition.x == 0 && mLocalPosition.y == 0 && mLocalPosition.z == 0 && mLocalRotation.x == 0 &&
         mLocalRotation.y == 0 && mLocalRotation.z == 0 && mLocalRotation.w == 1 && mLocalScale.x == 1 &&
         mLocalScale.y == 1 && mLocalScale.z == 1 && PlainPoint(p);
}

Transform* Transform::Parent() const {
  SceneObject* aParent = mObject->Parent();
  return aParent ? &aParent->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
  const Transform* aParent = Parent();
  if (!aParent) return mLocalPosition;
  if (!IsKept(kPositionKept)) {
    // TransformPoint walks up using each ancestor's local values, so only this transform's
    // position is remembered here, not theirs.
    mRemembered.mPosition = aParent->TransformPoint(mLocalPosition);
    Keep(kPositionKept);
  }
  return mRemembered.mPosition;
}

void Transform::SetPosition(Vec3 pWorld) {
  const Transform* aParent = Parent();
  SetLocalPosition(aParent ? aParent->InverseTransformPoint(pWorld) : pWorld);
}

Quat Transform::Rotation() const {
  const Transform* aParent = Parent();
  if (!aParent) return mLocalRotation;
  if (!IsKept(kRotationKept)) {
    mRemembered.mRotation = aParent->Rotation() * mLocalRotation;
    Keep(kRotationKept);
  }
  return mRemembered.mRotation;
}

void Transform::SetRotation(Quat pWorld) {
  const Transform* aParent = Parent();
  // World is parent times local, so local is the parent's inverse times world; quaternion products
  // depend on this order.
  SetLocalRotation(aParent ? aParent->Rotation().Inverse() * pWorld : pWorld);
}

void Transform::SetPositionAndRotation(Vec3 pPosition, Quat pRotation) {
  SetPosition(pPosition);
  SetRotation(pRotation);
}

Vec3 Transform::LossyScale() const {
  const Transform* aParent = Parent();
  if (!aParent) return mLocalScale;
  if (!IsKept(kScaleKept)) {
    mRemembered.mScale = Vec3::Scale(aParent->LossyScale(), mLocalScale);
    Keep(kScaleKept);
  }
  return mRemembered.mScale;
}

Vec3 Transform::TransformPoint(Vec3 pLocal) const {
  // Scale, then turn, then move: with position (10,0,0), no turn and scale 2, the local point
  // (1,0,0) becomes (12,0,0) in the parent.
  Vec3 aInParent = PassesThrough(pLocal) ? pLocal : mLocalPosition + mLocalRotation * Vec3::Scale(mLocalScale, pLocal);
  const Transform* aParent = Parent();
  return aParent ? aParent->TransformPoint(aInParent) : aInParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 pWorld) const {
  const Transform* aParent = Parent();
  // The outermost parent is undone first, then this level in reverse order: subtract the position,
  // unturn, divide by the scale.
  Vec3 aInParent = aParent ? aParent->InverseTransformPoint(pWorld) : pWorld;
  if (PassesThrough(aInParent)) return aInParent;
  Vec3 aUnrotated = mLocalRotation.Inverse() * (aInParent - mLocalPosition);
  // An axis scaled to zero has lost its coordinate, so it reads back as 0 instead of an infinity
  // or NaN.
  auto aSafeDiv = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {aSafeDiv(aUnrotated.x, mLocalScale.x), aSafeDiv(aUnrotated.y, mLocalScale.y),
          aSafeDiv(aUnrotated.z, mLocalScale.z)};
}

void Transform::RotateAround(Vec3 pPoint, Vec3 pAxis, float pDegrees) {
  Quat aTurn = Quat::AngleAxis(pDegrees, pAxis);
  SetPosition(pPoint + aTurn * (Position() - pPoint));
  SetRotation(aTurn * Rotation());
}

void Transform::LookAt(Vec3 pTarget, Vec3 pUp) {
  Vec3 aDirection = pTarget - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (aDirection.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(aDirection, pUp));
}

uint64_t Transform::Version() const {
  const Transform* aParent = Parent();
  if (!aParent) return mVersion;
  if (!IsKept(kVersionKept)) {
    // A sum, so a write at any level shows: own 3 and parent 5 give 8, and one more parent write
    // gives 9.
    mRemembered.mVersion = mVersion + aParent->Version();
    Keep(kVersionKept);
  }
  return mRemembered.mVersion;
}

// Forget descends only through held transforms, so every ancestor of a remembered value must be
// held too; a gap would leave that value stale after a write higher up.
void Transform::Keep(Kept pWhat) const {
  // Mark the way up, to the first transform already marked (those above it are marked too).
  for (const Transform* t = this; t; t = t->Parent()) {
    Remembered& r = t->mRemembered;
    // Flags set under an older count describe another ancestry and are cleared before new ones
    // join them.
    if (r.mAt != sParentChanges) {
      r.mAt = sParentChanges;
      r.mKept = 0;
      r.mHeld = false;
    }
    if (r.mHeld) break;
    r.mHeld = true;
  }
  mRemembered.mKept |= pWhat;
}

void Transform::Forget() {
  Remembered& r = mRemembered;
  // Not held means no descendant remembers anything either, so the whole subtree can be skipped.
  if (r.mAt != sParentChanges || !r.mHeld) return;  // nothing remembered here or below
  r.mKept = 0;
  r.mHeld = false;
  const SceneObject& o = *mObject;
  for (std::size_t i = 0, n = o.ChildCount(); i < n; ++i) o.GetChild(i)->GetTransform().Forget();
}

}  // namespace vx
