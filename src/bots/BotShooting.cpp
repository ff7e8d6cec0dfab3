#include "bots/BotShooting.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace vx {

VX_REGISTER_COMPONENT(BotShooting);

void BotShooting::DescribeFields(FieldTable<BotShooting>& pTable) {
  pTable.Field("mCrosshair", &BotShooting::mCrosshair)
      .Field("mAccuracyProbability", &BotShooting::mAccuracyProbability)
      .Field("mShootingArea", &BotShooting::mShootingArea);
}

void BotShooting::ShootDownPlayer() {}

void BotShooting::InterruptRoutine() {}

}  // namespace vx
