/*
 * Carries a bot from taking a ball to throwing it through one routine: a roll for aim or miss, a
 * wait, then attempts until one isn't blocked. Each attempt draws an opponent from the
 * coordinator's active members, sweeps the line of fire for team-mates, and hands direction and
 * aim point to PlayerColliderManager. The team lists behind that test come from the roster and are
 * filled once, on the first start or pick-up that finds it.
 */
#include "bots/BotShooting.h"

#include <algorithm>

#include "ball/BallManagement.h"
#include "ball/PlayerColliderManager.h"
#include "ball/PlayerCollisionHandler.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerProperties.h"
#include "core/Wiring.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Random.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(BotShooting);

void BotShooting::DescribeFields(FieldTable<BotShooting>& pTable) {
  pTable.Field("mCrosshair", &BotShooting::mCrosshair)
      .Field("mAccuracyProbability", &BotShooting::mAccuracyProbability)
      .Field("mShootingArea", &BotShooting::mShootingArea);
}

void BotShooting::Start() { SetUp(); }

void BotShooting::SetUp() {
  if (mSetUp) return;
  PlayerStats* aRoster = PlayerStats::mInstance.Get();
  mPlayerProperty = GetComponent<PlayerProperties>();
  if (!aRoster || !mPlayerProperty) return;
  // Set only once the roster and the bot's properties are there, so a call that came too early can
  // be repeated; from here on, a second call can't add the ids twice.
  mSetUp = true;
  const PlayerProfile* aOwn = PlayerStats::Find(mPlayerProperty->mPlayerId);
  if (!aOwn) return;
  mPlayerTeam = aOwn->mTeam;
  bool aEnemySeen = false;
  for (const auto& [aId, aProfile] : aRoster->mPlayerProfileAccessor) {
    if (aProfile->mTeam == mPlayerTeam) {
      mTeamIndices.push_back(aId);
    } else {
      mEnemyIndices.push_back(aId);
      // Every player not on the bot's team counts as an enemy, and the first one met names the
      // enemy team.
      if (!aEnemySeen) mEnemyTeam = aProfile->mTeam;
      aEnemySeen = true;
    }
  }
}

void BotShooting::ShootDownPlayer() {
  SetUp();
  // A routine still waiting from an earlier ball is ended first, so that two of them never run
  // side by side.
  StopRoutine(mShootRoutine);
  mShootRoutine = StartRoutine(ShootWithDelay());
}

void BotShooting::InterruptRoutine() {
  if (mShootRoutine) StopRoutine(mShootRoutine);
}

Routine BotShooting::ShootWithDelay() {
  // Aim or miss is decided once, at the pick-up; only the opponent is drawn again on each attempt.
  const int aTargetTeam = mEnemyTeam;
  // The roll runs from 0 to 99, so an accuracy of 100 is always aimed, 0 never, and 70 on the 70
  // rolls from 0 to 69.
  const bool aAimed = mAccuracyProbability > static_cast<float>(Random::Range(0, 100));
  Vec3 aMissPoint{};
  if (!aAimed) {
    const Collider* aArea = mShootingArea.Get();
    const Bounds aBounds = aArea ? aArea->Bounds() : Bounds{};
    const float x = Random::Range(aBounds.mMin.x, aBounds.mMax.x);
    const float z = Random::Range(aBounds.mMin.z, aBounds.mMax.z);
    aMissPoint = {x, 0, z};
  }
  co_await WaitSeconds(kShootDelay);
  while (AttemptThrow(aTargetTeam, aAimed, aMissPoint) == Attempt::Blocked) co_await NextFrame();
}

BotShooting::Attempt BotShooting::AttemptThrow(int pTargetTeam, bool pAimed, Vec3 pMissPoint) {
  const PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get();
  if (!aCoordinator) {
    ReportMissing(*this, "PlayerCoordinator in the scene", "bots find nobody to throw at");
    // Answering NobodyLeft ends the routine; Blocked would repeat the report every frame.
    return Attempt::NobodyLeft;
  }
  // A seated bot does not throw (its ball was dropped when it went out).
  if (mPlayerProperty && aCoordinator->IsOut(mPlayerProperty->mPlayerId)) return Attempt::NobodyLeft;
  const auto aTeam = aCoordinator->mActiveMembers.find(pTargetTeam);
  if (aTeam == aCoordinator->mActiveMembers.end() || aTeam->second.empty()) return Attempt::NobodyLeft;
  const std::vector<int>& aActive = aTeam->second;
  // For a miss the drawn opponent doesn't affect the aim; it only has to have a profile and
  // appears in the log.
  const int aTargetId = aActive[static_cast<std::size_t>(Random::Range(0, static_cast<int>(aActive.size())))];
  const PlayerProfile* aTarget = PlayerStats::Find(aTargetId);
  if (!aTarget) return Attempt::Blocked;

  Vec3 aAimPoint = pMissPoint;
  if (pAimed) {
    const SceneObject* aTargetBody = aTarget->mPlayer.Get();
    const Vec3 aAt = aTargetBody ? aTargetBody->GetTransform().Position() : Vec3{};
    aAimPoint = {aAt.x, kAimHeight, aAt.z};
  }
  if (SceneObject* aCrosshair = mCrosshair.Get()) aCrosshair->GetTransform().SetPosition(aAimPoint);
  const Vec3 aFrom = GetTransform().Position();
  const Vec3 aDirection = (aAimPoint - aFrom).Normalized();

  // The sweep starts inside the bot's own hit collider: leave the bot's own body out of it.
  RaycastHit aHit;
  if (Physics::SphereCast(aFrom, kLineOfFireRadius, aDirection, aHit, kLineOfFireDistance,
                          static_cast<uint32_t>(mPlayerDamageLayerMask), true, &GetObject())) {
    const PlayerCollisionHandler* aHandler = aHit.mCollider->GetObject().GetComponent<PlayerCollisionHandler>();
    // Only a team-mate blocks: a hit on an opponent, or on a collider without a handler, lets the
    // throw go ahead.
    if (aHandler && std::find(mTeamIndices.begin(), mTeamIndices.end(), aHandler->mPlayerId) != mTeamIndices.end())
      return Attempt::Blocked;
  }

  const int aOwnId = mPlayerProperty ? mPlayerProperty->mPlayerId : 0;
  const PlayerProfile* aOwn = PlayerStats::Find(aOwnId);
  if (EventLog::IsOpen() && aOwn && aOwn->mHeldBall)
    EventLog::Write("bot_throw", {{"bot", aOwnId},
                                  {"ball", aOwn->mHeldBall->mBallID},
                                  {"target", aTargetId},
                                  {"aimed", pAimed},
                                  {"point", {aAimPoint.x, aAimPoint.y, aAimPoint.z}}});
  // The attempt counts as thrown even without a dispatcher, which ends the routine instead of
  // retrying each frame.
  if (PlayerColliderManager* aDispatch = PlayerColliderManager::mInstance.Get())
    aDispatch->ThrowPlayerBall(aOwnId, aDirection, aAimPoint);
  else
    ReportMissing(*this, "PlayerColliderManager in the scene", "bots throw nothing");
  return Attempt::Thrown;
}

}  // namespace vx
