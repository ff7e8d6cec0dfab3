#pragma once
// SphereCollider: a sphere of mRadius around mCenter; the largest axis of the object's scale applies.
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldTable;

class SphereCollider : public Collider {
 public:
  float mRadius = 0.5f;

  Shape GetShape() const override;
  static void DescribeFields(FieldTable<SphereCollider>& pTable);
};

}  // namespace vx
