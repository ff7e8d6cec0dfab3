#pragma once
// ConstantForce: a world-space force and torque applied to the RigidBody on the same object at
// every physics step while this component runs.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace vx {

template <class T>
class FieldTable;

class ConstantForce : public Component {
 public:
  /// Newtons, world space.
  Vec3 mForce{};
  /// Newton-metres, world space.
  Vec3 mTorque{};

  static void DescribeFields(FieldTable<ConstantForce>& pTable);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vx
