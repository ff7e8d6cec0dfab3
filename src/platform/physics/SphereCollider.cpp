/*
 * Describes the sphere to its users as a Shape built afresh from the current fields, without
 * applying the object's scale, and adds mRadius to the shared collider fields.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"

namespace vx {

Collider::Shape SphereCollider::GetShape() const {
  Shape s;
  s.mKind = Shape::Kind::Sphere;
  s.mCenter = mCenter;
  s.mRadius = mRadius;
  return s;
}

void SphereCollider::DescribeFields(FieldTable<SphereCollider>& pTable) {
  DescribeColliderFields(pTable);
  pTable.Field("mRadius", &SphereCollider::mRadius);
}

VX_REGISTER_COMPONENT(SphereCollider);

}  // namespace vx
