#pragma once
// CapsuleCollider: a capsule of mRadius and end-to-end mHeight along local axis mDirection.
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldTable;

class CapsuleCollider : public Collider {
 public:
  float mRadius = 0.5f;
  /// End to end, caps included; never less than twice the radius.
  float mHeight = 2.0f;
  /// The long axis: 0 x, 1 y, 2 z.
  int mDirection = 1;

  Shape GetShape() const override;
  static void DescribeFields(FieldTable<CapsuleCollider>& pTable);
};

}  // namespace vx
