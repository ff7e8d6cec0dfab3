#include "platform/runtime/Transform.h"

#include "platform/runtime/SceneObject.h"

namespace vx {

Transform* Transform::Parent() const {
  SceneObject* aParent = mObject->Parent();
  return aParent ? &aParent->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
  const Transform* aParent = Parent();
  if (!aParent) return mLocalPosition;
  if (mRemembered.mPositionAt != sWrites) {
    mRemembered.mPosition = aParent->TransformPoint(mLocalPosition);
    mRemembered.mPositionAt = sWrites;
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
  if (mRemembered.mRotationAt != sWrites) {
    mRemembered.mRotation = aParent->Rotation() * mLocalRotation;
    mRemembered.mRotationAt = sWrites;
  }
  return mRemembered.mRotation;
}

void Transform::SetRotation(Quat pWorld) {
  const Transform* aParent = Parent();
  SetLocalRotation(aParent ? aParent->Rotation().Inverse() * pWorld : pWorld);
}

void Transform::SetPositionAndRotation(Vec3 pPosition, Quat pRotation) {
  SetPosition(pPosition);
  SetRotation(pRotation);
}

Vec3 Transform::LossyScale() const {
  const Transform* aParent = Parent();
  if (!aParent) return mLocalScale;
  if (mRemembered.mScaleAt != sWrites) {
    mRemembered.mScale = Vec3::Scale(aParent->LossyScale(), mLocalScale);
    mRemembered.mScaleAt = sWrites;
  }
  return mRemembered.mScale;
}

Vec3 Transform::TransformPoint(Vec3 pLocal) const {
  Vec3 aInParent = mLocalPosition + mLocalRotation * Vec3::Scale(mLocalScale, pLocal);
  const Transform* aParent = Parent();
  return aParent ? aParent->TransformPoint(aInParent) : aInParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 pWorld) const {
  const Transform* aParent = Parent();
  Vec3 aInParent = aParent ? aParent->InverseTransformPoint(pWorld) : pWorld;
  Vec3 aUnrotated = mLocalRotation.Inverse() * (aInParent - mLocalPosition);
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
  if (aDirection.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(aDirection, pUp));
}

uint64_t Transform::Version() const {
  const Transform* aParent = Parent();
  if (!aParent) return mVersion;
  if (mRemembered.mVersionAt != sWrites) {
    mRemembered.mVersion = mVersion + aParent->Version();
    mRemembered.mVersionAt = sWrites;
  }
  return mRemembered.mVersion;
}

}  // namespace vx
