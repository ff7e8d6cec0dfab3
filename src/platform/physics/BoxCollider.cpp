/*
 * Supplies a box shape and its scene-file fields, the shared collider ones first.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"

namespace vx {

Collider::Shape BoxCollider::GetShape() const {
  Shape s;
  s.mKind = Shape::Kind::Box;
  s.mCenter = mCenter;
  // Shapes hold half extents: mSize (10, 0.2, 20) becomes (5, 0.1, 10).
  s.mHalfExtents = mSize * 0.5f;
  return s;
}

void BoxCollider::DescribeFields(FieldTable<BoxCollider>& pTable) {
  DescribeColliderFields(pTable);
  pTable.Field("mSize", &BoxCollider::mSize);
}

VX_REGISTER_COMPONENT(BoxCollider);

}  // namespace vx
