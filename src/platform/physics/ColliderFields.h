#pragma once
// The scene-file fields every collider shares (private to platform/physics).
#include "platform/io/FieldTable.h"
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
void DescribeColliderFields(FieldTable<T>& pTable) {
  pTable.template Field<bool>("mIsTrigger", &T::mIsTrigger);
  pTable.template Field<Vec3>("mCenter", &T::mCenter);
  pTable.template Field<float>("mBounciness", &T::mBounciness);
  pTable.template Field<float>("mFriction", &T::mFriction);
}

}  // namespace vx
