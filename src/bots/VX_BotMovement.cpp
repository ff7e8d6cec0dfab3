#include "bots/VX_BotMovement.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/ClipPlayer.h"

namespace vx {

VX_REGISTER_COMPONENT(VX_BotMovement);

void VX_BotMovement::DescribeFields(FieldTable<VX_BotMovement>& pTable) {
  pTable.Field("mBotPlayer", &VX_BotMovement::mBotPlayer)
      .Field("mTargetPos", &VX_BotMovement::mTargetPos)
      .Field("mBotAnimation", &VX_BotMovement::mBotAnimation)
      .Field("mEvasionProbability", &VX_BotMovement::mEvasionProbability)
      .Field("mWaitTime", &VX_BotMovement::mWaitTime)
      .Field("mTimeLimit", &VX_BotMovement::mTimeLimit)
      .Field("mMovementArea", &VX_BotMovement::mMovementArea)
      .Field("mRandomMovementArea", &VX_BotMovement::mRandomMovementArea)
      .Field("GameActive", &VX_BotMovement::GameActive)
      .Field("mMaxDepth", &VX_BotMovement::mMaxDepth)
      .Field("mEvadeDistance", &VX_BotMovement::mEvadeDistance)
      .Field("mChaseWaitLimit", &VX_BotMovement::mChaseWaitLimit);
}

}  // namespace vx
