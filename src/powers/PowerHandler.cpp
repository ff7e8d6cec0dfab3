#include "powers/PowerHandler.h"

#include "platform/io/ComponentRegistry.h"
#include "powers/BallPowerParentScript.h"

namespace vx {

VX_REGISTER_COMPONENT(PowerHandler);

void PowerHandler::Awake() {
  if (!mInstance) mInstance = this;
}

void PowerHandler::InitializePlayerInfo() {}

void PowerHandler::UseBallPower(int /*pBallId*/, BallPowers /*pBallPower*/) {}

void PowerHandler::DiffuseBallPower(int /*pBallId*/) {}

BallPowerParentScript* PowerHandler::GetBallPower(BallPowers /*pBallPower*/) { return nullptr; }

}  // namespace vx
