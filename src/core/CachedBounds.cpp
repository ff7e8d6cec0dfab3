#include "core/CachedBounds.h"

namespace vx {

const Bounds& CachedBounds::Of(const Collider& pCollider) {
  // The version counts writes to the transform and to every parent, so an equal version and shape
  // give the same bounds.
  const uint64_t aVersion = pCollider.GetTransform().Version();
  const Collider::Shape aShape = pCollider.GetShape();
  if (!(mCollider == pCollider.Id()) || aVersion != mVersion || !aShape.Same(mShape)) {
    mCollider = pCollider.Id();
    mVersion = aVersion;
    mShape = aShape;
    mBounds = pCollider.Bounds();
  }
  return mBounds;
}

}  // namespace vx
