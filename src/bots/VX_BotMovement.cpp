/*
 * Each frame picks a goal point for one bot and walks its body there. ChooseAction runs first and
 * stores the goal in a target marker's position; MoveBot then reads it back, steps toward it and
 * picks the animation. Dodging outranks chasing a loose ball, and chasing outranks wandering to
 * random points. NetSensor drives the dodges from outside: it calls SetBulletEvadeMode for a
 * threatened bot and puts the others back to Random with mEvadeMode off. A chase is recorded in
 * the bot, its roster profile and the ball, and these must agree.
 */
#include "bots/VX_BotMovement.h"

#include <cmath>
#include <string>

#include "ball/BallManagement.h"
#include "core/GameEventManager.h"
#include "core/PlayerProperties.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/ClipPlayer.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(VX_BotMovement);

namespace {

constexpr int kRedTeam = PlayerStats::kRedTeam;
constexpr const char* kTrajectorySensorPath = "Sensors/TrajectorySensor";
// Strings made once: the clip is asked for every frame.
const std::string kIdleClip = "idle@loop";
const std::string kRunClip = "run@loop";

/// The moving ball body (the main object when the ball names no other).
SceneObject* BallObjectOf(const BallProfile& pBall) {
  if (SceneObject* aObject = pBall.mBallObject.Get()) return aObject;
  return pBall.mMainBallObject.Get();
}

}  // namespace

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
      .Field("mAltMoveBotState", &VX_BotMovement::mAltMoveBotState)
      .Field("mChaseWaitLimit", &VX_BotMovement::mChaseWaitLimit);
}

void VX_BotMovement::Start() {
  mPlayerProperty = GetComponent<PlayerProperties>();
  if (const PlayerProfile* aOwn = OwnProfile()) {
    mTeamId = aOwn->mTeam;
    mBotSpeed = aOwn->mSpeed;
    mPlayerId = aOwn->mPlayerID;
  }
  // NetSensor measures on which side of this object a throw's ray passes. When the child is not
  // found it takes the offset as 0, which gives EvadeRight for either team.
  mTrajectoryTransform = GetObject().Find(kTrajectorySensorPath);
  // The search never holds more than every ball: no allocation in the frame loop.
  mStrayBallsList.reserve(BallTable::All().size());
}

VX_BotMovement::PlayerProfile* VX_BotMovement::OwnProfile() const {
  return mPlayerProperty ? PlayerStats::Find(mPlayerProperty->mPlayerId) : nullptr;
}

void VX_BotMovement::OnEnable() {
  GameEventManager::OnPause.Subscribe(this, &VX_BotMovement::GamePaused);
  GameEventManager::OnResume.Subscribe(this, &VX_BotMovement::GameResumed);
  GameEventManager::OnPlayerClaimingBall.Subscribe(this, &VX_BotMovement::BallClaimedByPlayer);
}

void VX_BotMovement::OnDisable() {
  GameEventManager::OnPause.Unsubscribe(this, &VX_BotMovement::GamePaused);
  GameEventManager::OnResume.Unsubscribe(this, &VX_BotMovement::GameResumed);
  GameEventManager::OnPlayerClaimingBall.Unsubscribe(this, &VX_BotMovement::BallClaimedByPlayer);
}

void VX_BotMovement::Update() {
  ChooseAction();
  MoveBot();
  mTimer += Time::DeltaTime();
}

// Pausing stops only the choice of a new goal: MoveBot still runs toward the last one, at a pace
// set by the frame's delta time.
void VX_BotMovement::GamePaused() { GameActive = false; }

void VX_BotMovement::GameResumed() { GameActive = true; }

// Any player's claim of the chased ball ends the chase, this bot's own claim included.
void VX_BotMovement::BallClaimedByPlayer(int /*pPlayerId*/, int pBallid) {
  if (pBallid == mChasingBallId) ResetChase();
}

// Leaves the ball's own mChasingPlayer as it is; SearchBalls passes over a ball for as long as
// that names another bot.
void VX_BotMovement::ResetChase() {
  mChasingBall = false;
  mChasingBallPos = nullptr;
  mChasingBallId = -1;
  if (PlayerProfile* aOwn = OwnProfile()) aOwn->mChasingBallId = -1;
}

Vec3 VX_BotMovement::BotPosition() const {
  const SceneObject* aBot = mBotPlayer.Get();
  return aBot ? aBot->GetTransform().Position() : Vec3{};
}

// Without an area no point counts as inside, so a chase is dropped and no tested dodge step is
// accepted.
bool VX_BotMovement::InsideMovementArea(Vec3 pPoint) {
  const Collider* aArea = mMovementArea.Get();
  return aArea && mMovementBounds.Of(*aArea).Contains(pPoint);
}

Vec3 VX_BotMovement::TargetPosition() const {
  const SceneObject* aTarget = mTargetPos.Get();
  return aTarget ? aTarget->GetTransform().Position() : Vec3{};
}

void VX_BotMovement::SetTarget(Vec3 pTarget) {
  if (SceneObject* aTarget = mTargetPos.Get()) aTarget->GetTransform().SetPosition(pTarget);
}

void VX_BotMovement::ChooseAction() {
  if (!GameActive) return;
  if (mEvadeMode) {
    // The chased ball stays recorded, so the chase can go on after the dodge.
    mChasingBall = false;
    CalculateMovement(MovementMode::EvadeBall);
    return;
  }
  // Must come before the test below, since it empties and refills mStrayBallsList; otherwise the
  // bot would act on last frame's balls.
  SearchBalls();
  const PlayerProfile* aOwn = OwnProfile();
  if (aOwn && !aOwn->mPlayerHolding && !mStrayBallsList.empty()) {
    CalculateMovement(MovementMode::ChaseBall);
  } else if (mWaitTime <= 0) {
    CalculateMovement(MovementMode::Default);
  } else {
    // The wait runs down only in frames with neither a dodge nor a chase, so either one postpones
    // the next random point.
    mWaitTime -= Time::DeltaTime();
  }
}

void VX_BotMovement::CalculateMovement(MovementMode pState) {
  // The depth limit applies to one decision, so the count starts from zero on each call.
  mDepthCounter = 0;
  switch (pState) {
    case MovementMode::EvadeBall:
    case MovementMode::Default:
      SetTarget(EvadeBullet(mMoveBotState));
      mDepthCounter = 0;
      break;
    case MovementMode::ChaseBall: SetTarget(ChaseBall()); break;
    case MovementMode::EvadeZone: break;
  }
}

void VX_BotMovement::SearchBalls() {
  mStrayBallsList.clear();
  // NetSensor refills this timer in every threatened frame, so the search resumes only once it has
  // run out after the last threat. The list stays empty until then.
  if (mEvasionFatigueTimer > 0) {
    mEvasionFatigueTimer -= Time::DeltaTime();
    return;
  }
  // Red bots search every frame. Others search in one frame after the wait has passed its limit,
  // and go on each frame once that search has led to a chase. With a limit of 1 s and frames of
  // 0.25 s, five frames wait and the sixth searches.
  if (mTeamId == kRedTeam || mChasingBall || mChaseWaitTimer > mChaseWaitLimit) {
    mChaseWaitTimer = 0;
    const Collider* aArea = mMovementArea.Get();
    if (!aArea) return;
    const Bounds aZone = mMovementBounds.Of(*aArea);
    for (BallProfile& aBall : BallTable::All()) {
      // A ball marked with this bot's own id stays eligible, which keeps the list filled during
      // its chase.
      if ((aBall.mChasingPlayer != -1 && aBall.mChasingPlayer != mPlayerId) || aBall.mLethalMode || aBall.mBallHeld)
        continue;
      const SceneObject* aObject = BallObjectOf(aBall);
      if (aObject && aZone.Contains(aObject->GetTransform().Position())) mStrayBallsList.push_back(aBall);
    }
  } else {
    mChaseWaitTimer += Time::DeltaTime();
  }
}

// Follows the chased ball, or picks the nearest listed one. The picking call returns the bot's own
// position, so the run starts a frame later. A chase whose ball is gone, outside the area or
// exactly at the bot's position is dropped, and a new choice is made in the same call.
Vec3 VX_BotMovement::ChaseBall() {
  const Vec3 aPosition = BotPosition();
  if (mChasingBall) {
    if (const SceneObject* aBall = mChasingBallPos.Get()) {
      const Vec3 aAt = aBall->GetTransform().Position();
      if (InsideMovementArea(aAt)) {
        // The ball's height is replaced by this object's, so the bot does not rise toward a ball
        // in the air.
        const Vec3 aCandidate{aAt.x, GetTransform().Position().y, aAt.z};
        if (!(aCandidate == aPosition)) return aCandidate;
      }
    }
    ResetChase();
  }
  if (!mStrayBallsList.empty()) {
    mCornerCheck = false;
    BallProfile* aChoice = mStrayBallsList.front().Get();
    if (!aChoice) return aPosition;
    auto aDistance = [&aPosition](const BallProfile& pBall) {
      const SceneObject* aObject = BallObjectOf(pBall);
      return aObject ? Vec3::Distance(aObject->GetTransform().Position(), aPosition) : 0.0f;
    };
    // Strictly farther only: of two balls at the same distance the earlier one stays chosen.
    for (const BallLink& aBall : mStrayBallsList)
      if (aBall && aDistance(*aChoice) > aDistance(*aBall)) aChoice = aBall.Get();
    mChasingBall = true;
    mChasingBallPos = BallObjectOf(*aChoice);
    // Reserves the ball: the other bots' searches skip it from now on.
    aChoice->mChasingPlayer = mPlayerId;
    mChasingBallId = aChoice->mBallID;
    if (PlayerProfile* aOwn = OwnProfile()) aOwn->mChasingBallId = aChoice->mBallID;
    if (EventLog::IsOpen()) EventLog::Write("chase", {{"bot", mPlayerId}, {"ball", aChoice->mBallID}});
  }
  return aPosition;
}

// Returns the goal for a state, calling itself with another state when a step is blocked. Each
// call counts: with mMaxDepth 3 the fourth returns zero, which MoveBot takes as no goal. This ends
// the recursion when the states keep handing over to each other.
Vec3 VX_BotMovement::EvadeBullet(BotState pState) {
  mDepthCounter += 1;
  if (mDepthCounter > static_cast<float>(mMaxDepth)) return Vec3::Zero();
  const Vec3 aPosition = BotPosition();
  const Vec3 aStepX{mEvadeDistance, 0, 0};
  const Vec3 aStepZ{0, 0, mEvadeDistance};
  switch (pState) {
    case BotState::Random: {
      mCornerCheck = false;
      const Collider* aArea = mRandomMovementArea.Get();
      const Bounds aBounds = aArea ? mRandomMovementBounds.Of(*aArea) : Bounds{};
      const float x = Random::Range(aBounds.mMin.x, aBounds.mMax.x);
      const float z = Random::Range(aBounds.mMin.z, aBounds.mMax.z);
      // Restarts the wait, so that ChooseAction keeps this point for mTimeLimit seconds instead of
      // drawing another each frame.
      mWaitTime = mTimeLimit;
      return {x, 0, z};
    }
    case BotState::EvadeLeft:
      // After a corner, a dodge to the left is turned to the right. The mark lasts until a random
      // point is drawn or a new ball is chosen.
      if (mCornerCheck && mMoveBotState == BotState::EvadeLeft) return EvadeBullet(BotState::EvadeRight);
      if (InsideMovementArea(aPosition + aStepX)) return aPosition + aStepX;
      return EvadeBullet(mAltMoveBotState);
    case BotState::EvadeRight:
      if (mCornerCheck && mMoveBotState == BotState::EvadeRight) return EvadeBullet(BotState::EvadeLeft);
      if (InsideMovementArea(aPosition - aStepX)) return aPosition - aStepX;
      return EvadeBullet(mAltMoveBotState);
    case BotState::EvadeTop:
      if (InsideMovementArea(aPosition - aStepZ)) return aPosition - aStepZ;
      // The z edge is reached: mark the corner and turn back along x (that step is not tested).
      mCornerCheck = true;
      mAltMoveBotState = BotState::EvadeBottom;
      if (mMoveBotState == BotState::EvadeRight) {
        mMoveBotState = BotState::EvadeLeft;
        return aPosition + aStepX;
      }
      if (mMoveBotState == BotState::EvadeLeft) {
        mMoveBotState = BotState::EvadeRight;
        return aPosition - aStepX;
      }
      return EvadeBullet(mMoveBotState);
    case BotState::EvadeBottom:
      if (InsideMovementArea(aPosition + aStepZ)) return aPosition + aStepZ;
      // Unlike the top edge, the dodge state is kept here.
      mCornerCheck = true;
      mAltMoveBotState = BotState::EvadeTop;
      // Example: a bot at x 4, z 3 dodges left with step 1 in an area ending at 4.5 and 3.5. Both
      // x 5 and z 4 are outside, so it heads for x 3; while the state stays EvadeLeft, the corner
      // mark keeps it going that way.
      if (mMoveBotState == BotState::EvadeRight) return aPosition + aStepX;
      if (mMoveBotState == BotState::EvadeLeft) return aPosition - aStepX;
      return EvadeBullet(mMoveBotState);
    case BotState::Idle: return aPosition;
  }
  return aPosition;
}

// Ignores a request for the current direction, or one too soon after the last change, so the bot
// does not jitter between sides.
void VX_BotMovement::SetBulletEvadeMode(BotState aMoveState, int pBallId) {
  if (aMoveState == mMoveBotState || mTimer - mPrevTime < kDirectionChangeGap) return;
  mEvadeMode = true;
  // With a limit of 3 the counter passes 0 to 3, so four changes are taken; the fifth request
  // falls back to the last accepted direction and restarts the count.
  if (mDirectionChangeCounter <= kMaxDirectionChanges) {
    mMoveBotState = aMoveState;
    mPrevMoveState = aMoveState;
    mDirectionChangeCounter += 1;
  } else {
    mMoveBotState = mPrevMoveState;
    mDirectionChangeCounter = 0;
  }
  mPrevTime = mTimer;
  if (EventLog::IsOpen())
    EventLog::Write("dodge", {{"bot", mPlayerId}, {"ball", pBallId}, {"direction", EnumName(mMoveBotState)}});
}

void VX_BotMovement::MoveBot() {
  SceneObject* aBot = mBotPlayer.Get();
  if (!aBot) return;
  const Vec3 aTarget = TargetPosition();
  Vec3 aPosition = aBot->GetTransform().Position();
  if (!(aTarget == Vec3::Zero())) {
    const Vec3 aDelta = aTarget - aPosition;
    const float aDistance = aDelta.Length();
    const float aStep = mBotSpeed * Time::DeltaTime();
    // Lands exactly on the goal when it is within one step, which the equality test for the idle
    // clip relies on; it also avoids dividing by a zero distance. At speed 4 and 0.05 s the step
    // is 0.2: from 2 away the bot covers a tenth of the way.
    aPosition = aDistance <= aStep ? aTarget : aPosition + aDelta * (aStep / aDistance);
    aBot->GetTransform().SetPosition(aPosition);
  }
  ClipPlayer* aClips = mBotAnimation.Get();
  if (aPosition == aTarget) {
    if (aClips) aClips->Play(kIdleClip);
  } else {
    AnimationController(aTarget);
    if (aClips) aClips->Play(kRunClip);
  }
}

void VX_BotMovement::AnimationController(Vec3 pTarget) {
  ClipPlayer* aClips = mBotAnimation.Get();
  const SceneObject* aBot = mBotPlayer.Get();
  if (!aClips || !aBot) return;
  const Vec3 aDelta = pTarget - aBot->GetTransform().Position();
  // The angle is measured from +z toward +x, so a goal straight along +x gives 90 degrees. Height
  // is left out, which keeps the figure upright.
  const float aAngle = std::atan2(aDelta.x, aDelta.z) * kRadToDeg;
  aClips->GetObject().GetTransform().SetRotation(Quat::AngleAxis(aAngle, Vec3::Up()));
}

}  // namespace vx
