#include "bots/NetSensor.h"

#include "ball/BallColliderHandler.h"
#include "ball/BallManagement.h"
#include "ball/PlayerCollisionHandler.h"
#include "bots/VX_BotMovement.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(NetSensor);

namespace {

constexpr int kRedTeam = PlayerStats::kRedTeam;
constexpr int kBlueTeam = PlayerStats::kBlueTeam;

}  // namespace

void NetSensor::DescribeFields(FieldTable<NetSensor>& pTable) {
  pTable.Field("mBotBlinded", &NetSensor::mBotBlinded).Field("mRayDistance", &NetSensor::mRayDistance);
}

void NetSensor::Awake() {
  if (!mInstance) mInstance = this;
}

void NetSensor::Start() {
  mLayerMask = CourtLayers::Mask(CourtLayers::kTrajectorySensor);
  PlayerStats* aRoster = PlayerStats::mInstance.Get();
  if (!aRoster) return;
  for (const auto& [aId, aProfile] : aRoster->mPlayerProfileAccessor) {
    // Id 0 gets no entry, and CounterBall passes over any hit player without one, so that player
    // is never steered.
    if (aProfile->mPlayerID == 0) continue;
    mBotMovementScripts[aId] = aProfile->mBotMovement;
    mIfEvading[aId] = false;
  }
  mIfEvadingKeys.clear();
  for (const auto& aEntry : mIfEvading) mIfEvadingKeys.push_back(aEntry.first);
}

void NetSensor::Update() { CounterBall(); }

void NetSensor::TraceTrajectory(RigidBody* /*aBall*/, BallProfile& aTempBallScript, Vec3 pDirection, Vec3 pPosition) {
  mRayOrigins.push_back(pPosition);
  mRayDirection.push_back(pDirection.Normalized());
  // A ball that isn't lethal when thrown is dropped on the next pass without a cast.
  mRayLimitCheck.push_back(aTempBallScript.mLethalMode);
  mRayProbability.push_back(Random::Range(0, 100));
  mBallScripts.push_back(aTempBallScript);
}

void NetSensor::RemoveTrace(std::size_t pIndex) {
  const auto aAt = static_cast<std::ptrdiff_t>(pIndex);
  mRayOrigins.erase(mRayOrigins.begin() + aAt);
  mRayDirection.erase(mRayDirection.begin() + aAt);
  mRayProbability.erase(mRayProbability.begin() + aAt);
  mRayLimitCheck.erase(mRayLimitCheck.begin() + aAt);
  mBallScripts.erase(mBallScripts.begin() + aAt);
}

bool NetSensor::AnyBotReacts(int pDraw) const {
  for (const auto& [aId, aScript] : mBotMovementScripts) {
    const VX_BotMovement* aBot = aScript.Get();
    if (aBot && !(aBot->mEvasionProbability < static_cast<float>(pDraw))) return true;
  }
  return false;
}

void NetSensor::CounterBall() {
  for (int aId : mIfEvadingKeys) mIfEvading[aId] = false;

  // The trace that takes a removed one's place is looked at in the same pass.
  bool aCast = false;
  for (std::size_t i = 0; i < mRayOrigins.size();) {
    if (!mRayLimitCheck[i]) {
      RemoveTrace(i);
      continue;
    }
    const BallProfile* aBall = mBallScripts[i].Get();
    // Cast once more on the first frame the ball is harmless; the trace goes on the next pass.
    mRayLimitCheck[i] = aBall && aBall->mLethalMode;
    // Every hit of a throw whose draw no bot's evasion chance reaches is passed over below, so
    // its ray need not be cast, but for the first of the pass: a cast brings the physics world
    // up to date first, and that must happen when it always has. Later casts of the pass find
    // nothing to bring up to date (nothing moves between them).
    if (aCast && !AnyBotReacts(mRayProbability[i])) {
      ++i;
      continue;
    }
    aCast = true;
    Physics::RaycastAll(mRayOrigins[i], mRayDirection[i], mHits, mRayDistance, static_cast<uint32_t>(mLayerMask));
    for (const RaycastHit& aHit : mHits) {
      const PlayerCollisionHandler* aHandler =
          aHit.mCollider ? aHit.mCollider->GetObject().GetComponent<PlayerCollisionHandler>() : nullptr;
      if (!aHandler) continue;
      const int aId = aHandler->mPlayerId;
      auto aScript = mBotMovementScripts.find(aId);
      if (aScript == mBotMovementScripts.end()) continue;
      VX_BotMovement* aBot = aScript->second.Get();
      if (!aBot) continue;
      // The draw is the throw's: a bot either reacts to this ball for its whole flight or never.
      if (aBot->mEvasionProbability < static_cast<float>(mRayProbability[i])) continue;
      const SceneObject* aSensor = aBot->mTrajectoryTransform.Get();
      const float x = aSensor ? aSensor->GetTransform().InverseTransformPoint(aHit.mPoint).x : 0.0f;
      mIfEvading[aId] = true;
      if (mBotBlinded) continue;
      // The sensors of the two teams face opposite ways, so the side test is mirrored.
      VX_BotMovement::BotState aSide;
      if (aBot->mTeamId != kRedTeam)
        aSide = x > 0 ? VX_BotMovement::BotState::EvadeLeft : VX_BotMovement::BotState::EvadeRight;
      else
        aSide = x < 0 ? VX_BotMovement::BotState::EvadeLeft : VX_BotMovement::BotState::EvadeRight;
      aBot->SetBulletEvadeMode(aSide, mBallScripts[i].Id());
    }
    ++i;
  }

  for (const auto& [aId, aEvading] : mIfEvading) {
    auto aScript = mBotMovementScripts.find(aId);
    VX_BotMovement* aBot = aScript == mBotMovementScripts.end() ? nullptr : aScript->second.Get();
    if (!aBot) continue;
    if (aEvading) {
      aBot->mEvasionFatigueTimer = kEvasionFatigue;
    } else {
      aBot->mMoveBotState = VX_BotMovement::BotState::Random;
      aBot->mEvadeMode = false;
    }
  }
}

void NetSensor::OnTriggerEnter(Collider& pOther) {
  // Only a ball's own body counts: the object carries both the body and the ball's handler.
  SceneObject& aObject = pOther.GetObject();
  const RigidBody* aBody = aObject.GetComponent<RigidBody>();
  const BallColliderHandler* aHandler = aObject.GetComponent<BallColliderHandler>();
  BallProfile* aBallFound = aHandler ? BallTable::Find(aHandler->mBallId) : nullptr;
  if (!aBody || !aBallFound) return;
  const Vec3 v = aBody->Velocity();
  const Transform& aSelf = GetTransform();
  const float d = Vec3::Dot(v.Normalized() * kCrossingLead - aSelf.Position(), aSelf.Forward());
  BallProfile& aBall = *aBallFound;
  aBall.mChasingPlayer = -1;
  // A d of exactly 0 counts as Blue, and a ball that isn't lethal gets -1 for no team.
  aBall.mLethalTeam = aBall.mLethalMode ? (d > 0 ? kRedTeam : kBlueTeam) : -1;
  if (EventLog::IsOpen()) EventLog::Write("net_cross", {{"ball", aBall.mBallID}, {"lethal_team", aBall.mLethalTeam}});
}

}  // namespace vx
