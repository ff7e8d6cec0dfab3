/*
 * Moves each ball between free, drawn in, held and lethal by changing its BallProfile and its
 * rigid body together. While a ball is drawn in or held, a routine writes its position every
 * frame; otherwise physics moves it, so a routine has to be stopped before the next state begins.
 * A throw leaves mHoldingPlayerIndex set, so that during flight it names the thrower for the team
 * and hit checks. Reflecting contacts, accepted hits and the per-frame check in Update end a
 * flight through DeactivateBall. Awake must have filled the profiles from the scene before any of
 * this works.
 */
#include "ball/BallManagement.h"

#include <optional>

#include "ball/BallPlayHooks.h"
#include "ball/BallProperty.h"
#include "ball/PlayerCollisionHandler.h"
#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/PlayerCoordinator.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Time.h"
#include "powers/AudioManager.h"
#include "powers/FXManager.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(BallManagement);

namespace {

// DiffuseBall recognises a player's sensor by this object name. If the scene used another name, an
// opponent's sensor would count as an ordinary obstacle and make the ball harmless on contact.
constexpr const char* kDamageSensorName = "DamageSensor";

// Lands exactly on the target when it is within reach, so a ball does not overshoot and jitter.
// From (0,1,0) towards (0,1,5) with a limit of 2, the delta is scaled by 2/5, giving (0,1,2).
Vec3 MoveTowards(Vec3 pCurrent, Vec3 pTarget, float pMaxDistance) {
  const Vec3 aDelta = pTarget - pCurrent;
  const float aDistance = aDelta.Length();
  if (aDistance <= pMaxDistance || aDistance == 0.0f) return pTarget;
  return pCurrent + aDelta * (pMaxDistance / aDistance);
}

void SetGravity(const Ref<RigidBody>& pBody, bool pOn) {
  if (RigidBody* b = pBody.Get()) b->SetUseGravity(pOn);
}

}  // namespace

// Only the root object and the throw speed are listed; the body, damage sphere, id and origin are
// derived from the root in Awake.
void BallProfile::DescribeFields(FieldTable<BallProfile>& pTable) {
  pTable.Field("mMainBallObject", &BallProfile::mMainBallObject).Field("mSpeed", &BallProfile::mSpeed);
}

void BallManagement::DescribeFields(FieldTable<BallManagement>& pTable) {
  pTable.Field("mHeight", &BallManagement::mHeight)
      .Field("mBallParent", &BallManagement::mBallParent)
      .Field("mBallProfiles", &BallManagement::mBallProfiles)
      .Field("mNetworkBox", &BallManagement::mNetworkBox)
      .Field("mSpeed", &BallManagement::mSpeed)
      .Field("mInPlayArea", &BallManagement::mInPlayArea);
}

void BallManagement::Awake() {
  if (!mInstance) mInstance = this;
  Hook<BallRules>::Offer(*this);
  BallTable::Attach(*this, [](Component& pOwner) -> std::vector<BallProfile>& {
    return static_cast<BallManagement&>(pOwner).mBallProfiles;
  });
  for (BallProfile& aBall : mBallProfiles) {
    if (SceneObject* aMain = aBall.mMainBallObject.Get()) {
      if (const BallProperty* aProperty = aMain->GetComponent<BallProperty>()) {
        aBall.mBallBody = aProperty->mBallBody;
        aBall.mBallObject = aProperty->mBallObject;
        aBall.mDamageSphere = aProperty->mDamageSphere;
        // The id has to equal the ball's index in mBallProfiles: callers' ids are used as indices,
        // while DeactivateBall hands this copy to the power rules.
        aBall.mBallID = aProperty->mBallID;
      }
      aBall.mOriginPosition = aMain->GetTransform().Position();
    }
    // -1 stands for nobody, because 0 is a real player id; the later tests are therefore "< 0" and
    // not "== 0".
    aBall.mHoldingPlayerIndex = -1;
    aBall.mLethalTeam = -1;
    aBall.mChasingPlayer = -1;
  }
}

void BallManagement::Start() {
  mCoordinator = PlayerCoordinator::mInstance;
  const PlayerCoordinator* aCoordinator = mCoordinator.Get();
  const GameModeHandler* aModes = GameModeHandler::mInstance.Get();
  const bool aTutorialDue =
      aCoordinator && aCoordinator->mPractice && (aCoordinator->mFirstTime || (aModes && aModes->mPowerUseTutorialActivate));
  // With a tutorial due the balls stay visible and the step watcher runs. Otherwise they are
  // hidden if the scene has an intro; the cast gives null for an empty mNetworkBox, and then
  // nothing is hidden.
  if (aTutorialDue) {
    StartRoutine(CheckForStep());
  } else if (MatchIntro* aIntro = dynamic_cast<MatchIntro*>(mNetworkBox.Get())) {
    aIntro->DisableBalls();
  }
}

bool BallManagement::CheckList(int pBallId) const {
  return pBallId >= 0 && pBallId < static_cast<int>(mBallProfiles.size());
}

void BallManagement::HandleCollision(int pBallId, const Collision& pCollision, CollisionFunctionId pFunctionId) {
  if (pFunctionId == CollisionFunctionId::Reflect) DiffuseBall(pBallId, pCollision);
}

void BallManagement::StartHoldingBall(int pBallId, int pPlayerId) {
  if (!CheckList(pBallId)) return;
  BallProfile& aBall = mBallProfiles[pBallId];
  if (aBall.mBallHeld) return;  // it keeps following its holder
  if (pPlayerId == 0) mCheck = true;
  const PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  aBall.mHolder = aPlayer ? aPlayer->mPlayer : Ref<SceneObject>();
  aBall.mHoldingPlayerIndex = pPlayerId;
  aBall.mBallHeld = true;
  // Gravity stays off through the following throw as well, which keeps the flight straight;
  // DeactivateBall or DropBall turns it on again.
  if (RigidBody* aBody = aBall.mBallBody.Get()) {
    aBody->SetUseGravity(false);
    aBody->SetAngularVelocity(Vec3::Zero());
  }
  aBall.mChasingPlayer = -1;
  StopRoutine(aBall.mHoldingBallRoutine);
  // Must come before HoldBall starts, or both routines would write the body's position each frame
  // and pull it two ways.
  StopAttracting(aBall);
  aBall.mHoldingBallRoutine = StartRoutine(HoldBall(aBall.mBallBody, aBall.mHolder));
}

// The references are taken by value so that they live in the coroutine's own frame, and they are
// resolved again after each wait because either object may be gone by then. The ball takes the
// holder's x and z, but its height is fixed whatever the holder's own height.
Routine BallManagement::HoldBall(Ref<RigidBody> pBall, Ref<SceneObject> pHolder) {
  for (;;) {
    RigidBody* aBody = pBall.Get();
    SceneObject* aHolder = pHolder.Get();
    if (aBody && aHolder) {
      const Vec3 aAt = aHolder->GetTransform().Position();
      aBody->SetPosition({aAt.x, kHoldHeight, aAt.z});
    }
    co_await NextFrame();
  }
}

void BallManagement::StartAttractingBall(int pPlayerId, int pBallId) {
  if (!CheckList(pBallId)) return;
  BallProfile& aBall = mBallProfiles[pBallId];
  // The running routine is the test for "already drawn", so a second player cannot take over a
  // ball on its way to the first.
  if (aBall.mLethalMode || aBall.mBallHeld || RoutineScheduler::IsRunning(aBall.mAttractBallRoutine)) return;
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aPlayer) return;
  aPlayer->mBallAttracting = true;
  aBall.mAttractingPlayer = pPlayerId;
  aBall.mAttractBallRoutine = StartRoutine(AttractBall(aBall.mBallBody, aPlayer->mPlayer));
}

// Follows the player wherever it goes until the ball is taken; nothing else stops it.
Routine BallManagement::AttractBall(Ref<RigidBody> pBall, Ref<SceneObject> pPlayer) {
  for (;;) {
    RigidBody* aBody = pBall.Get();
    SceneObject* aPlayer = pPlayer.Get();
    // Scaling by the frame time keeps the speed independent of frame rate: at 20 units per second,
    // a frame of 0.02 s moves the ball 0.4 units.
    if (aBody && aPlayer)
      aBody->SetPosition(MoveTowards(aBody->Position(), aPlayer->GetTransform().Position(), mSpeed * Time::DeltaTime()));
    co_await NextFrame();
  }
}

void BallManagement::ThrowBall(int pBallId, Vec3 pDirection, BallPowers pBallPower) {
  if (!CheckList(pBallId)) return;
  BallProfile& aBall = mBallProfiles[pBallId];
  // Only the human player's own throw moves the tutorial on: a bot throwing meanwhile does not.
  if (mCheck && aBall.mHoldingPlayerIndex == PlayerStats::kHumanPlayerId) {
    if (PlayerCoordinator* aCoordinator = mCoordinator.Get()) aCoordinator->AccessTutSteps(4);
    mCheck = false;
  }
  RigidBody* aBody = aBall.mBallBody.Get();
  Vec3 aLaunch{};
  if (aBody) {
    const Vec3 aAt = aBody->Position();
    // Only z is led, and by the direction as passed in, before normalising. A ball held at z = 3
    // and thrown along (0,0,-1) starts at z = 1.9.
    aLaunch = {aAt.x, mHeight, aAt.z + kThrowLead * pDirection.z};
    aBody->SetPosition(aLaunch);
  }
  // Without this the hold routine would put the ball back at the holder on the next frame.
  StopRoutine(aBall.mHoldingBallRoutine);
  // Uses the ball's own speed, not the component's mSpeed, which is for drawing in. Normalising
  // makes the length of pDirection irrelevant: (3,0,4) at speed 20 gives (12,0,16).
  const Vec3 aVelocity = pDirection.Normalized() * aBall.mSpeed;
  if (aBody) {
    aBody->SetVelocity(aVelocity);
    aBody->SetAngularVelocity(aVelocity);
  }
  aBall.mHolder = nullptr;
  aBall.mLethalMode = true;
  SetActive(aBall.mDamageSphere, true);
  aBall.mBallHeld = false;
  aBall.mThrowTime = Time::GameTime();
  if (BallPowerRules* aPowers = Hook<BallPowerRules>::Get()) aPowers->UseBallPower(pBallId, pBallPower);
  aBall.mAffectedPower = pBallPower;
  AudioManager::Play(AudioManager::SoundId::BallWoosh);
  EventLog::Write("throw", {{"thrower", aBall.mHoldingPlayerIndex},
                            {"ball", pBallId},
                            {"direction", {pDirection.x, pDirection.y, pDirection.z}},
                            {"power", EnumName(pBallPower)}});
  if (BotOrders* aBots = Hook<BotOrders>::Get()) aBots->TraceThrow(aBody, aBall, pDirection, aLaunch);
}

void BallManagement::DiffuseBall(int pBallId, const Collision& pCollision) {
  if (!CheckList(pBallId)) return;
  BallProfile& aBall = mBallProfiles[pBallId];
  const int aHolderId = aBall.mHoldingPlayerIndex;
  SceneObject* aOther = pCollision.mCollider ? &pCollision.mCollider->GetObject() : nullptr;
  bool aTeamMate = false;
  if (aOther) {
    // A team-mate's sensor does not count as a hit, so it stops the ball like a wall. If the
    // thrower has no profile, aTeamMate stays false and a sensor contact is treated as an
    // opponent's.
    if (const PlayerCollisionHandler* aHandler = aOther->GetComponent<PlayerCollisionHandler>()) {
      const PlayerProfile* aHolder = PlayerStats::Find(aHolderId);
      aTeamMate = aHolder && aHolder->mTeam == aHandler->mTeamId;
    }
  }
  // A free ball rolling or bouncing about ends here, so its contacts cause no sound or effect.
  if (aHolderId < 0 && !aBall.mLethalMode) return;
  if (aBall.mBallHeld) return;
  // A lethal ball on an opponent's sensor is left to contact dispatch, which decides on the hit.
  if (aOther && aOther->Name() == kDamageSensorName && !aTeamMate) return;
  MakeHarmless(pBallId, pCollision);
}

void BallManagement::MakeHarmless(int pBallId, const Collision& pCollision) {
  if (!CheckList(pBallId)) return;
  BallProfile& aBall = mBallProfiles[pBallId];
  DeactivateBall(aBall, aBall.mHoldingPlayerIndex);
  AudioManager::Play(AudioManager::SoundId::Diffuse);
  if (FXManager* aFx = FXManager::mInstance.Get()) {
    // A collision may carry no contact points; the effect then appears at the ball, or at the
    // world origin if the ball has no body.
    const Vec3 aPoint = pCollision.ContactCount() > 0 ? pCollision.GetContact(0).mPoint
                                                      : (aBall.mBallBody ? aBall.mBallBody->Position() : Vec3{});
    aFx->SpawnHitFX(aPoint, pBallId);
  }
}

void BallManagement::ReleasePlayersBalls(int pPlayerId) {
  for (BallProfile& aBall : mBallProfiles) {
    if (aBall.mAttractingPlayer == pPlayerId) StopAttracting(aBall);
    if (aBall.mChasingPlayer == pPlayerId) aBall.mChasingPlayer = -1;
  }
}

void BallManagement::StopAttracting(BallProfile& aBall) {
  StopRoutine(aBall.mAttractBallRoutine);
  // The player it was drawn to may draw in another ball (a taker clears its own flag as well).
  if (PlayerProfile* aPlayer = PlayerStats::Find(aBall.mAttractingPlayer)) aPlayer->mBallAttracting = false;
  aBall.mAttractingPlayer = -1;
}

// Leaves position and velocity alone, so the ball falls and bounces on from where it is;
// ReturnToOrigin resets those itself.
void BallManagement::DeactivateBall(BallProfile& aBallProfile, int aPlayerIndex) {
  if (PlayerProfile* aPlayer = PlayerStats::Find(aPlayerIndex)) aPlayer->mPlayerHolder = false;
  aBallProfile.mHoldingPlayerIndex = -1;
  aBallProfile.mLethalMode = false;
  SetActive(aBallProfile.mDamageSphere, false);
  SetGravity(aBallProfile.mBallBody, true);
  aBallProfile.mLethalTeam = -1;
  if (BallPowerRules* aPowers = Hook<BallPowerRules>::Get()) aPowers->DiffuseBallPower(aBallProfile.mBallID);
}

void BallManagement::HandleDamage(int pBallId, int pPlayerId) {
  if (!CheckList(pBallId)) return;
  BallProfile& aBall = mBallProfiles[pBallId];
  // Ignores the thrower's own body and any further hit of the same throw. If player 3's ball hits
  // player 5, the index becomes -1, so a following contact with player 6 returns here.
  if (aBall.mHoldingPlayerIndex < 0 || aBall.mHoldingPlayerIndex == pPlayerId) return;
  DeactivateBall(aBall, pPlayerId);
  AudioManager::Play(AudioManager::SoundId::Blast1);
}

// Finds the ball through the player's mHeldBall link, and does nothing for a player who holds
// none.
void BallManagement::DropBall(int pPlayerId, int /*pBallId*/) {
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aPlayer || !aPlayer->mHeldBall) return;
  aPlayer->mPlayerHolder = false;
  BallProfile& aBall = *aPlayer->mHeldBall;
  aBall.mHoldingPlayerIndex = -1;
  aBall.mLethalMode = false;
  SetActive(aBall.mDamageSphere, false);
  SetGravity(aBall.mBallBody, true);
  aBall.mHolder = nullptr;
  aBall.mBallHeld = false;
  StopRoutine(aBall.mHoldingBallRoutine);
}

void BallManagement::Update() { KeepBallsInPlay(); }

void BallManagement::KeepBallsInPlay() {
  const Collider* aInPlay = mInPlayArea.Get();
  const Bounds aCourt = aInPlay ? mInPlayBounds.Of(*aInPlay) : Bounds{};
  const double aNow = Time::GameTime();
  for (BallProfile& aBall : mBallProfiles) {
    const RigidBody* aBody = aBall.mBallBody.Get();
    if (!aBody || aBall.mBallHeld) continue;
    const char* aReason = nullptr;
    // Checked before the court bounds, so a ball that is both late and outside is logged as
    // "stuck". A ball thrown at 100 s is returned once the clock passes 108 s. Without a play area
    // this is the only check.
    if (aBall.mLethalMode && aNow - aBall.mThrowTime > kMaxFlightSeconds) {
      aReason = "stuck";
    } else if (aInPlay && !aCourt.Contains(aBody->Position())) {
      aReason = "outside";
    }
    if (!aReason) continue;
    const Vec3 aAt = aBody->Position();
    // Logged before the return, while the profile still describes the ball as it was found.
    EventLog::Write("ball_return", {{"ball", aBall.mBallID}, {"reason", aReason}, {"position", {aAt.x, aAt.y, aAt.z}}});
    ReturnToOrigin(aBall);
  }
}

void BallManagement::ReturnToOrigin(BallProfile& aBall) {
  // Only a lethal ball needs this; for a free one it would needlessly run the power clean-up.
  if (aBall.mLethalMode) DeactivateBall(aBall, aBall.mHoldingPlayerIndex);
  StopAttracting(aBall);
  aBall.mChasingPlayer = -1;
  if (RigidBody* aBody = aBall.mBallBody.Get()) {
    aBody->SetPosition(aBall.mOriginPosition);
    // Both velocities are cleared because moving a body does not stop it: the ball would carry on
    // from its starting spot.
    aBody->SetVelocity(Vec3::Zero());
    aBody->SetAngularVelocity(Vec3::Zero());
  }
}

Routine BallManagement::CheckForStep() {
  for (;;) {
    // Polls because taking a ball only sets mCheck. A ball taken before step 2 still counts once
    // that step is reached, provided it has not been thrown by then.
    if (PlayerCoordinator* aCoordinator = mCoordinator.Get(); aCoordinator && aCoordinator->mNextTutStep == 2 && mCheck)
      aCoordinator->AccessTutSteps(3);
    co_await NextFrame();
  }
}

}  // namespace vx
