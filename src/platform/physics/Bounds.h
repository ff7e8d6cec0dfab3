#pragma once
// Bounds: a world-space axis-aligned box, as colliders report their extent.
#include "platform/runtime/Math.h"

namespace vx {

struct Bounds {
  Vec3 mMin{};
  Vec3 mMax{};

  Vec3 Center() const { return (mMin + mMax) * 0.5f; }
  Vec3 Size() const { return mMax - mMin; }
  /// Half the size.
  Vec3 Extents() const { return (mMax - mMin) * 0.5f; }
  /// Inside or on the boundary on all three axes.
  bool Contains(Vec3 p) const {
    return p.x >= mMin.x && p.x <= mMax.x && p.y >= mMin.y && p.y <= mMax.y && p.z >= mMin.z && p.z <= mMax.z;
  }
  bool Intersects(const Bounds& o) const {
    return mMin.x <= o.mMax.x && mMax.x >= o.mMin.x && mMin.y <= o.mMax.y && mMax.y >= o.mMin.y &&
           mMin.z <= o.mMax.z && mMax.z >= o.mMin.z;
  }
  /// Grows the box to hold p.
  void Encapsulate(Vec3 p) {
    mMin = {std::min(mMin.x, p.x), std::min(mMin.y, p.y), std::min(mMin.z, p.z)};
    mMax = {std::max(mMax.x, p.x), std::max(mMax.y, p.y), std::max(mMax.z, p.z)};
  }
};

}  // namespace vx
