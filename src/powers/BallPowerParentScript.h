#pragma once
// BallPowerParentScript: the base of the ball powers (bloated, swinging and meteor throws). A power
// changes the balls its player throws while it is active. So far it holds the record the throw
// reads and the operations a power offers; the powers themselves are still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "powers/PowerHandler.h"

namespace vx {

class BallPowerParentScript : public Component {
 public:
  struct BallPowerBasicInfo {
    PowerHandler::BallPowers mPowerId = PowerHandler::BallPowers::None;
    /// Seconds the power stays active after activation.
    float mTimer = 5;
    /// The power chooses the throw direction through SetCustomDirection.
    bool mDirectional = false;

    static void DescribeFields(FieldTable<BallPowerBasicInfo>& pTable) {
      pTable.Field("mPowerId", &BallPowerBasicInfo::mPowerId)
          .Field("mTimer", &BallPowerBasicInfo::mTimer)
          .Field("mDirectional", &BallPowerBasicInfo::mDirectional);
    }
  };

  BallPowerBasicInfo mBasicInfo;

  /// Applies the power to a ball just launched.
  virtual void UseBallPower(int pBallId) = 0;
  /// Removes the power from a ball that stopped being lethal.
  virtual void DiffuseBallPower(int pBallId) = 0;
  /// The direction of a throw from pThrowerPosition aimed at pTargetPosition, or the zero vector to
  /// keep the thrower's own direction.
  virtual Vec3 SetCustomDirection(Vec3 pThrowerPosition, Vec3 pTargetPosition, int pBallId, int pTeamId) = 0;
};

}  // namespace vx
