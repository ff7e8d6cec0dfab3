/*
 * Registers the component with its scene's physics world while it is enabled, and lists its two
 * vectors as scene-file fields.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vx {

void ConstantForce::OnEnable() { GetScene().Extension<PhysicsWorld>().GetImpl().AddConstantForce(*this); }

void ConstantForce::OnDisable() {
  // FindExtension may return null, in which case there is nothing to unregister from.
  if (PhysicsWorld* w = GetScene().FindExtension<PhysicsWorld>()) w->GetImpl().RemoveConstantForce(*this);
}

void ConstantForce::DescribeFields(FieldTable<ConstantForce>& pTable) {
  pTable.Field("mForce", &ConstantForce::mForce);
  pTable.Field("mTorque", &ConstantForce::mTorque);
}

VX_REGISTER_COMPONENT(ConstantForce);

}  // namespace vx
