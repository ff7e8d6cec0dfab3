/*
 * Supplies a capsule shape from the component's current fields, and lists those fields for scene
 * files after the shared collider ones.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"

namespace vx {

Collider::Shape CapsuleCollider::GetShape() const {
  Shape s;
  s.mKind = Shape::Kind::Capsule;
  s.mCenter = mCenter;
  s.mRadius = mRadius;
  s.mHeight = mHeight;
  // Passed on as set; Collider::Bounds clamps it to 0..2.
  s.mAxis = mDirection;
  return s;
}

void CapsuleCollider::DescribeFields(FieldTable<CapsuleCollider>& pTable) {
  DescribeColliderFields(pTable);
  pTable.Field("mRadius", &CapsuleCollider::mRadius);
  pTable.Field("mHeight", &CapsuleCollider::mHeight);
  pTable.Field("mDirection", &CapsuleCollider::mDirection);
}

VX_REGISTER_COMPONENT(CapsuleCollider);

}  // namespace vx
