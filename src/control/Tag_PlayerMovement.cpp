#include "control/Tag_PlayerMovement.h"

#include "control/TouchHandler.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/ClipPlayer.h"

namespace vx {

VX_REGISTER_COMPONENT(Tag_PlayerMovement);

void Tag_PlayerMovement::DescribeFields(FieldTable<Tag_PlayerMovement>& pTable) {
  pTable.Field("speed", &Tag_PlayerMovement::speed)
      .Field("mController", &Tag_PlayerMovement::mController)
      .Field("mCharacter", &Tag_PlayerMovement::mCharacter)
      .Field("mPlayerMovementTarget", &Tag_PlayerMovement::mPlayerMovementTarget)
      .Field("mTouchHandler", &Tag_PlayerMovement::mTouchHandler)
      .Field("mTapToMove", &Tag_PlayerMovement::mTapToMove)
      .Field("mPlayerTransform", &Tag_PlayerMovement::mPlayerTransform)
      .Field("mAnimation", &Tag_PlayerMovement::mAnimation)
      .Field("mOnOut", &Tag_PlayerMovement::mOnOut);
}

}  // namespace vx
