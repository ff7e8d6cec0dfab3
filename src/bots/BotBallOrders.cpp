/*
 * Turns orders from ball play and the coordinator into calls on a bot's own components, found
 * through the bot's profile for most orders. A taken ball ends the chase, starts the shooting
 * routine and sends the bot to its attack area; a throw sends it back to its defence area. Where
 * the bot or the component isn't there, that part of the order does nothing.
 */
#include "bots/BotBallOrders.h"

#include "bots/BotShooting.h"
#include "bots/NetSensor.h"
#include "bots/VX_BotMovement.h"
#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/PlayerStats.h"

namespace vx {

namespace {

// Declared before the two offers because both are built from it: objects of one file are
// initialised in order of declaration and destroyed in reverse.
BotBallOrders sOrders;
const HookOffer<BotOrders> kOfferOrders{sOrders};
const HookOffer<BotSwitch> kOfferSwitch{sOrders};

/// A bot's roaming area: its team's attack area while it holds a ball, its defence area after
/// the throw. Not in the practice match.
void SendBotTo(int pBotId, bool pAttack) {
  if (GameModeHandler::mGameMode == GameModeHandler::GameMode::PracticeMode) return;
  const PlayerStats::PlayerProfile* aBot = PlayerStats::Find(pBotId);
  const PlayerStats* aRoster = PlayerStats::mInstance.Get();
  VX_BotMovement* aMovement = aBot ? aBot->mBotMovement.Get() : nullptr;
  if (!aMovement || !aRoster) return;
  const bool aRed = aBot->mTeam == PlayerStats::kRedTeam;
  aMovement->mRandomMovementArea = pAttack ? (aRed ? aRoster->mRedAttackArea : aRoster->mBlueAttackArea)
                                           : (aRed ? aRoster->mRedDefenceArea : aRoster->mBlueDefenceArea);
}

}  // namespace

void BotBallOrders::SetBotRunning(const Ref<VX_BotMovement>& pMovement, bool pOn) {
  if (VX_BotMovement* aMovement = pMovement.Get()) aMovement->SetEnabled(pOn);
}

void BotBallOrders::BotTookBall(int pBotId) {
  const PlayerStats::PlayerProfile* aBot = PlayerStats::Find(pBotId);
  if (!aBot) return;
  // The two components are looked up apart, so a bot without one still gets the other's order.
  if (VX_BotMovement* aMovement = aBot->mBotMovement.Get()) {
    aMovement->mChasingBall = false;
    aMovement->mChasingBallPos = nullptr;
  }
  if (BotShooting* aShooting = aBot->mBotShooting.Get()) aShooting->ShootDownPlayer();
  SendBotTo(pBotId, true);
}

void BotBallOrders::BotThrew(int pBotId) { SendBotTo(pBotId, false); }

void BotBallOrders::StopBotThrow(int pBotId) {
  const PlayerStats::PlayerProfile* aBot = PlayerStats::Find(pBotId);
  if (BotShooting* aShooting = aBot ? aBot->mBotShooting.Get() : nullptr) aShooting->InterruptRoutine();
}

void BotBallOrders::TraceThrow(RigidBody* pBall, BallProfile& pProfile, Vec3 pDirection, Vec3 pLaunch) {
  if (NetSensor* aSensor = NetSensor::mInstance.Get()) aSensor->TraceTrajectory(pBall, pProfile, pDirection, pLaunch);
}

}  // namespace vx
