#pragma once
// BoxCollider: a box of mSize (full edge lengths) around mCenter, turned and scaled with its object.
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldTable;

class BoxCollider : public Collider {
 public:
  /// Full edge lengths in local units.
  Vec3 mSize{1, 1, 1};

  Shape GetShape() const override;
  static void DescribeFields(FieldTable<BoxCollider>& pTable);
};

}  // namespace vx
