#pragma once
// CharacterMover: moves its object by a displacement, sliding along static colliders instead of
// passing through them. It is also an upright capsule collider (an obstacle for others, and it
// meets triggers); disabling the component removes that capsule, and Move then simply translates.
// It collides with solid colliders that have no dynamic body and are not under its own object.
#include <cstdint>

#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldTable;

class CharacterMover : public Collider {
 public:
  enum Flags : uint32_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

  float mRadius = 0.5f;
  /// End to end, caps included.
  float mHeight = 2.0f;
  /// Gap kept between the capsule and what it slides along, in units.
  float mSkinWidth = 0.01f;

  /// Moves by pDisplacement (world units) with push-out, sweep and slide (up to three passes).
  /// Returns which sides met something (kSides, kAbove, kBelow).
  uint32_t Move(Vec3 pDisplacement);
  /// The flags of the last Move.
  uint32_t LastFlags() const { return mLastFlags; }

  Shape GetShape() const override;
  static void DescribeFields(FieldTable<CharacterMover>& pTable);

 private:
  uint32_t mLastFlags = kNone;
};

}  // namespace vx
