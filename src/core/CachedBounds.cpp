#include "core/CachedBounds.h"

namespace vx {

namespace {

// Exact comparisons: Vec3's own == allows a small distance.
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
  return a.mKind == b.mKind && Same(a.mCenter, b.mCenter) && Same(a.mHalfExtents, b.mHalfExtents) &&
         a.mRadius == b.mRadius && a.mHeight == b.mHeight && a.mAxis == b.mAxis;
}

}  // namespace

const Bounds& CachedBounds::Of(const Collider& pCollider) {
  // The version counts writes to the transform and to every parent, so an equal version and shape
  // give the same bounds.
  const uint64_t aVersion = pCollider.GetTransform().Version();
  const Collider::Shape aShape = pCollider.GetShape();
  if (!(mCollider == pCollider.Id()) || aVersion != mVersion || !SameShape(aShape, mShape)) {
    mCollider = pCollider.Id();
    mVersion = aVersion;
    mShape = aShape;
    mBounds = pCollider.Bounds();
  }
  return mBounds;
}

}  // namespace vx
