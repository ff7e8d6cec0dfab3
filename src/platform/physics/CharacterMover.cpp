/*
 * Moves an object through the physics world, or by plain translation when it is in none, and
 * supplies its capsule shape.
 */
#include "platform/physics/CharacterMover.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vx {

uint32_t CharacterMover::Move(Vec3 pDisplacement) {
  if (PhysicsWorld* w = World()) {
    mLastFlags = w->GetImpl().MoveCharacter(*this, pDisplacement);
  } else {
    GetTransform().SetPosition(GetTransform().Position() + pDisplacement);
    mLastFlags = kNone;
  }
  return mLastFlags;
}

Collider::Shape CharacterMover::GetShape() const {
  Shape s;
  s.mKind = Shape::Kind::Capsule;
  s.mCenter = mCenter;
  s.mRadius = mRadius;
  s.mHeight = mHeight;
  // Fixed to y; Collider::Bounds likewise ignores a mover's rotation and scale.
  s.mAxis = 1;
  return s;
}

void CharacterMover::DescribeFields(FieldTable<CharacterMover>& pTable) {
  // mCenter is inherited, so its member pointer belongs to Collider and the type is spelled out.
  pTable.Field<Vec3>("mCenter", &CharacterMover::mCenter);
  pTable.Field("mRadius", &CharacterMover::mRadius);
  pTable.Field("mHeight", &CharacterMover::mHeight);
  pTable.Field("mSkinWidth", &CharacterMover::mSkinWidth);
}

VX_REGISTER_COMPONENT(CharacterMover);

}  // namespace vx
