#pragma once
// BotBallOrders: the bots' answer to ball play's orders (a bot took a ball, threw it, must give up
// its throw; a new throw for the net sensor to trace) and to the coordinator's (a bot goes out or
// comes back). One object for the program, offered when the program starts.
#include "ball/BallPlayHooks.h"
#include "core/MatchHooks.h"

namespace vx {

class BotBallOrders final : public BotOrders, public BotSwitch {
 public:
  void BotTookBall(int pBotId) override;
  void BotThrew(int pBotId) override;
  void StopBotThrow(int pBotId) override;
  void TraceThrow(RigidBody* pBall, BallProfile& pProfile, Vec3 pDirection, Vec3 pLaunch) override;
  void SetBotRunning(const Ref<VX_BotMovement>& pMovement, bool pOn) override;
};

}  // namespace vx
