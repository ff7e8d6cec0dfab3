#pragma once
// CachedBounds: the world bounds of one collider that seldom moves (a court zone the bots test
// every frame), worked out again only once its transform, a parent's, or its shape has changed.
// The value is always the one Collider::Bounds gives at that moment.
#include "platform/physics/Collider.h"
#include "platform/runtime/Handle.h"

namespace vx {

class CachedBounds {
 public:
  const Bounds& Of(const Collider& pCollider);

 private:
  HandleId mCollider;
  uint64_t mVersion = 0;
  Collider::Shape mShape;
  Bounds mBounds;
};

}  // namespace vx
