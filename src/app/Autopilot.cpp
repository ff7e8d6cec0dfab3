/*
 * Runs one decision per frame for the human player and turns it into stick and tap input. Update
 * ranks the choices: dodge a ball, then aim if holding one or fetch one if not, then wander; the
 * first helper to return true ends the frame. Movement goes through Steer to SetStick, which
 * remembers the last axis values passed on. Start must run first, because it fixes the player's
 * half and records the floor and surface boxes that Walkable and SurfaceHeight search. The
 * per-ball vectors share their index with BallManagement's profile list, so Update resizes them
 * before any helper reads them.
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ball/BallManagement.h"
#include "control/Tag_PlayerMovement.h"
#include "control/TouchHandler.h"
#include "core/CourtLayers.h"
#include "core/GameEventManager.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerStats.h"
#include "platform/input/SyntheticInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "powers/PowerHandler.h"

namespace vx::app {

namespace {

using PlayerProfile = PlayerStats::PlayerProfile;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

/// Whether a player stands on the court (not on a seat beside it).
bool InPlay(const PlayerProfile& pProfile) {
  // Also rules out a missing body, which Aim relies on when it dereferences mPlayer after this
  // check. Without a PlayerCoordinator, an active body alone counts as in play.
  const SceneObject* aBody = pProfile.mPlayer.Get();
  if (!aBody || !aBody->ActiveInHierarchy()) return false;
  if (const PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get()) {
    auto it = aCoordinator->mActiveMembers.find(pProfile.mTeam);
    if (it == aCoordinator->mActiveMembers.end()) return false;
    return std::find(it->second.begin(), it->second.end(), pProfile.mPlayerID) != it->second.end();
  }
  return true;
}

}  // namespace

void Autopilot::Install(int pSkill) {
  sSkill = std::clamp(pSkill, 0, 100);
  // The skill is stored before this check, so a repeated call changes the skill for scenes loaded
  // later without subscribing a second time. The address of sInstalled serves as the subscription
  // key that Uninstall passes back.
  if (sInstalled) return;
  sInstalled = true;
  SceneManager::Instance().SceneLoaded.Subscribe(&sInstalled, [](int) {
    Scene* aScene = SceneManager::Instance().ActiveScene();
    if (aScene && aScene->FindComponent<TouchHandler>(true)) AddTo(*aScene, sSkill);
  });
}

void Autopilot::Uninstall() {
  // Only later scene loads are affected; an autopilot already added to a scene keeps running.
  if (!sInstalled) return;
  SceneManager::Instance().SceneLoaded.Unsubscribe(&sInstalled);
  sInstalled = false;
}

Autopilot& Autopilot::AddTo(Scene& pScene, int pSkill) {
  Autopilot& a = pScene.CreateObject("Autopilot").AddComponent<Autopilot>();
  a.mSkill = std::clamp(pSkill, 0, 100);
  return a;
}

void Autopilot::Start() {
  if (const PlayerProfile* aMe = PlayerStats::Find(PlayerStats::kHumanPlayerId))
    if (const SceneObject* aBody = aMe->mPlayer.Get()) mSide = aBody->GetTransform().Position().z > 0 ? 1.0f : -1.0f;
  mWanderTarget = {};
  LookAtTheCourt();
}

// Copies the world boxes once, so a collider that moves or appears afterwards is not noticed. A
// collider whose layer is in both masks lands in both lists.
void Autopilot::LookAtTheCourt() {
  const TouchHandler* aTouch = TouchHandler::mInstance.Get();
  const uint32_t aFloorMask = static_cast<uint32_t>(aTouch ? aTouch->mMovementLayer : CourtLayers::Mask(CourtLayers::kMovementSurface));
  const uint32_t aSurfaceMask = static_cast<uint32_t>(aTouch ? aTouch->mTouchLayer : CourtLayers::Mask(CourtLayers::kThrowSurface));
  mFloors.clear();
  mSurfaces.clear();
  for (const Collider* c : GetScene().FindComponents<Collider>()) {
    const uint32_t aLayer = Physics::LayerMask(c->GetObject().Layer());
    if (aLayer & aFloorMask) mFloors.push_back(c->Bounds());
    if (aLayer & aSurfaceMask) mSurfaces.push_back(c->Bounds());
  }
}

void Autopilot::OnDisable() {
  // Let go of the stick: a held synthetic axis would walk the next scene's player.
  mStickH = mStickV = 1;
  SetStick(0, 0);
}

void Autopilot::Update() {
  const PlayerProfile* aMe = PlayerStats::Find(PlayerStats::kHumanPlayerId);
  const SceneObject* aBody = aMe ? aMe->mPlayer.Get() : nullptr;
  // A person waits while the game is paused.
  if (GameEventManager::mGamePaused) return;
  const TouchHandler* aTouch = TouchHandler::mInstance.Get();
  const Tag_PlayerMovement* aMovement = aMe ? aMe->mPlayerMovement.Get() : nullptr;
  const bool aOut = !aBody || (aTouch && aTouch->mPlayerOut) || !aMovement || !aMovement->IsActiveAndEnabled();
  if (aOut) {
    SetStick(0, 0);
    // Forgetting the planned throw makes Aim draw a fresh delay once the player is back in play.
    mThrowAt = -1;
    mActivity = Activity::Idle;
    return;
  }
  if (const BallManagement* aBalls = BallManagement::mInstance.Get()) {
    const std::size_t n = aBalls->mBallProfiles.size();
    // A changed ball count makes the old indices meaningless, so the judgements and ignore times
    // all start over.
    if (mJudged.size() != n) {
      mJudged.assign(n, 0);
      mDodging.assign(n, 0);
      mIgnoreBallUntil.assign(n, 0.0);
    }
  }
  const Vec3 aAt = Flat(aBody->GetTransform().Position());
  if (Dodge(aAt, aMe->mTeam)) {
    mActivity = Activity::Dodging;
    return;
  }
  if (aMe->mPlayerHolding) {
    // A power is best spent with a ball in hand: a ball power rides on the coming throw.
    PressPower();
    // Aim fails only when no opponent is in play; the player then wanders with the ball in hand.
    if (Aim(aAt, aMe->mTeam)) {
      mActivity = Activity::Aiming;
      return;
    }
  } else {
    mThrowAt = -1;
    if (Fetch(aAt)) {
      mActivity = Activity::Fetching;
      return;
    }
  }
  mActivity = Activity::Wandering;
  Wander(aAt);
}

bool Autopilot::PressPower() {
  const double aNow = Time::GameTime();
  // Both outcomes of a full scan push the next one back by kPowerNoticeDelay, so the buttons are
  // looked at about every 0.6 s and one tap at most is made per scan.
  if (aNow < mNextPowerTime) return false;
  const PowerHandler* aPowers = PowerHandler::mInstance.Get();
  if (!aPowers) return false;
  const auto aShown = [](const Ref<Image>& pImage) { return pImage && pImage->GetObject().ActiveInHierarchy(); };
  for (const PowerHandler::PowerButtonClass& aButton : aPowers->mPowerButtonList) {
    const Button* aPress = aButton.mPowerButton.Get();
    if (!aPress || !aPress->IsActiveAndEnabled() || !aPress->InteractableInHierarchy()) continue;
    // What a person sees: the ready ring lit, no lock, a count above 0.
    if (!aShown(aButton.mBoundary) || aShown(aButton.mLockCover)) continue;
    const Text* aCount = aButton.mPowerCount.Get();
    // atoi yields 0 for text that does not start with a number, so such a label counts as nothing
    // left.
    if (!aCount || std::atoi(aCount->GetText().c_str()) <= 0) continue;
    const RectTransform* aRect = aPress->GetComponent<RectTransform>();
    if (!aRect) continue;
    SyntheticInput::Tap(kPowerFinger, aRect->GetScreenRect().Center());
    ++mPowerTaps;
    mNextPowerTime = aNow + kPowerNoticeDelay;
    return true;
  }
  // Seen again a moment later, as a person glances back at the buttons.
  mNextPowerTime = aNow + kPowerNoticeDelay;
  return false;
}

bool Autopilot::Dodge(Vec3 pMe, int pTeam) {
  const double aNow = Time::GameTime();
  // Once begun, a sidestep is held to its end without looking at the balls again, which keeps the
  // direction from flipping between frames.
  if (aNow < mDodgeUntil) {
    Steer(mDodgeDirection);
    return true;
  }
  const BallManagement* aBalls = BallManagement::mInstance.Get();
  if (!aBalls) return false;
  for (std::size_t i = 0; i < aBalls->mBallProfiles.size() && i < mJudged.size(); ++i) {
    const BallProfile& b = aBalls->mBallProfiles[i];
    if (!b.mLethalMode) {
      // Clearing the mark when the ball stops being lethal gives its next flight a new skill draw.
      mJudged[i] = 0;
      continue;
    }
    const PlayerProfile* aThrower = PlayerStats::Find(b.mHoldingPlayerIndex);
    if (aThrower && aThrower->mTeam == pTeam) continue;  // a team-mate's ball cannot hurt
    const SceneObject* aBall = b.mBallObject.Get();
    const RigidBody* aBallBody = b.mBallBody.Get();
    if (!aBall || !aBallBody) continue;
    const Vec3 r = pMe - Flat(aBall->GetTransform().Position());
    const Vec3 v = Flat(aBallBody->Velocity());
    const float vv = v.SqrLength();
    if (vv < 0.01f) continue;
    // Projects the player's offset from the ball onto its velocity. With r = (1, 0, 4) and v = (0,
    // 0, 8), t = 32 / 64 = 0.5 s and aMiss = (1, 0, 0): a pass 1 unit away, inside kThreatRadius.
    // The speed check above keeps vv from being near zero, and t <= 0 means the ball is already
    // moving away.
    const float t = Vec3::Dot(r, v) / vv;  // seconds to the closest pass
    if (t <= 0 || t > kThreatSeconds) continue;
    const Vec3 aMiss = r - v * t;
    if (aMiss.Length() > kThreatRadius) continue;
    // The draw is made once per flight. Drawing again each frame would let even a low skill
    // succeed sooner or later while the ball approaches.
    if (!mJudged[i]) {
      mJudged[i] = 1;
      mDodging[i] = Random::Chance(mSkill) ? 1 : 0;
    }
    if (!mDodging[i]) continue;
    // Step across the ball's path, to the side the player already leans to.
    Vec3 aAway = aMiss.Length() > 0.05f ? aMiss.Normalized() : Vec3{-v.z, 0, v.x}.Normalized();
    // aMiss points from the ball's closest point to the player, so walking along it widens the
    // gap. If one unit that way leaves the floor, the opposite direction is taken.
    if (!Walkable(pMe.x + aAway.x, pMe.z + aAway.z)) aAway = aAway * -1.0f;
    mDodgeDirection = aAway;
    // Holds the step until 0.15 s after the closest pass, but no longer than 0.8 s: t = 0.5 gives
    // 0.65 s, t = 1.2 gives 0.8 s.
    mDodgeUntil = aNow + std::min(t + 0.15f, 0.8f);
    ++mDodges;
    Steer(aAway);
    return true;
  }
  return false;
}

bool Autopilot::Aim(Vec3 pMe, int pTeam) {
  const double aNow = Time::GameTime();
  // A negative mThrowAt means no throw is planned, so the delay is drawn once per ball in hand and
  // not every frame.
  if (mThrowAt < 0) mThrowAt = aNow + Random::Range(kMinAimDelay, kMaxAimDelay);
  // The nearest opponent on the court.
  const PlayerStats* aRoster = PlayerStats::mInstance.Get();
  const PlayerProfile* aTarget = nullptr;
  float aBest = 0;
  if (aRoster)
    for (const PlayerProfile& p : aRoster->mPlayerProfiles) {
      if (p.mTeam == pTeam || !InPlay(p)) continue;
      const float d = Vec3::Distance(pMe, Flat(p.mPlayer->GetTransform().Position()));
      if (!aTarget || d < aBest) {
        aTarget = &p;
        aBest = d;
      }
    }
  if (!aTarget) return false;
  // Step up towards the net while getting ready.
  const float aFront = 2.0f;
  // The half unit of slack stops the player from hunting around the line. With mSide = -1 and z =
  // -6 the direction is -2 + 6 = +4, towards the net; from |z| = 2.5 inwards the stick is
  // released.
  if (std::fabs(pMe.z) > aFront + 0.5f) {
    Steer({0, 0, mSide * aFront - pMe.z}, 0.6f);
  } else {
    SetStick(0, 0);
  }
  // Waiting still returns true, otherwise Update would go on to Wander and undo the step towards
  // the net.
  if (aNow < mThrowAt || aNow < mNextTapTime) return true;

  Vec3 aAim = Flat(aTarget->mPlayer->GetTransform().Position());
  if (!Random::Chance(mSkill)) {
    // Off to one side of the target, as a hurried throw goes.
    const Vec3 aLine = (aAim - pMe).Normalized();
    // The offset runs at right angles to the throw line, 1.6 to 3.2 units to either side with
    // equal chance. Each new attempt draws again, so a retry may be aimed true.
    const float aOff = Random::Range(kMinMiss, kMaxMiss) * (Random::Chance(50) ? 1.0f : -1.0f);
    aAim = aAim + Vec3{-aLine.z, 0, aLine.x} * aOff;
  }
  // A tap that cannot be placed is tried again a little later.
  mThrowAt = aNow + (TapAt(pMe, aAim) ? 1.0 : kTapGap);
  return true;
}

bool Autopilot::TapAt(Vec3 pMe, Vec3 pAim) {
  const Camera* aCamera = Camera::Main();
  if (!aCamera) return false;
  const Vec3 aLine = Flat(pAim - pMe);
  if (aLine.Length() < 0.5f) return false;
  // Any point on the line from the player through the aim point throws the same way.
  for (float aAlong : {1.0f, 1.25f, 0.8f, 1.5f, 0.6f, 2.0f}) {
    // The factors start at the aim point and then try others along the same line: for an aim 10
    // units away, 10, 12.5, 8, 15, 6 and 20 units from the player.
    const Vec3 p = pMe + aLine * aAlong;
    float aHeight = 0;
    if (!SurfaceHeight(p.x, p.z, aHeight)) continue;
    const Vec3 s = aCamera->WorldToScreenPoint({p.x, aHeight, p.z});
    // A depth of 0 or less lies behind the camera, where the projected x and y mean nothing. The
    // one-pixel border keeps the tap inside the screen.
    if (s.z <= 0 || s.x < 1 || s.y < 1 || s.x > static_cast<float>(Screen::Width()) - 1 ||
        s.y > static_cast<float>(Screen::Height()) - 1)
      continue;
    if (UiSystem::Instance().IsPointerOverUi({s.x, s.y})) continue;
    SyntheticInput::Tap(kFinger, {s.x, s.y});
    mNextTapTime = Time::GameTime() + kTapGap;
    ++mTaps;
    return true;
  }
  return false;
}

bool Autopilot::Fetch(Vec3 pMe) {
  const BallManagement* aBalls = BallManagement::mInstance.Get();
  if (!aBalls) return false;
  const double aNow = Time::GameTime();
  int aPick = -1;
  float aBest = 0;
  Vec3 aPickAt;
  for (std::size_t i = 0; i < aBalls->mBallProfiles.size() && i < mIgnoreBallUntil.size(); ++i) {
    const BallProfile& b = aBalls->mBallProfiles[i];
    const SceneObject* aBall = b.mBallObject.Get();
    if (!aBall || b.mLethalMode || b.mBallHeld || aNow < mIgnoreBallUntil[i]) continue;
    const Vec3 p = Flat(aBall->GetTransform().Position());
    // A ball in the gutter between the floor's edge and the wall is still drawn in from the edge
    // (the draw-in sphere reaches past it); leaving it there can leave a side without balls.
    constexpr float kDrawInReach = 1.1f;
    // Multiplying by mSide makes the player's own half positive on either side, so balls across
    // the net or within 0.3 of it are skipped. The negative margin widens the floor boxes by the
    // draw-in reach.
    if (p.z * mSide < 0.3f || !Walkable(p.x, p.z, -kDrawInReach)) continue;
    const float d = Vec3::Distance(pMe, p);
    if (aPick < 0 || d < aBest) {
      aPick = static_cast<int>(i);
      aBest = d;
      aPickAt = p;
    }
  }
  if (aPick < 0) {
    mFetchBall = -1;
    return false;
  }
  // A ball the player gets no closer to (against a wall, behind the net) is left for a while.
  constexpr double kPatience = 1.5;
  // Choosing another ball or gaining more than 0.2 units restarts the patience timer: from a best
  // of 3.0, reaching 2.7 buys another 1.5 s.
  if (aPick != mFetchBall || aBest < mFetchBest - 0.2f) {
    mFetchBall = aPick;
    mFetchBest = aBest;
    mFetchCheck = aNow + kPatience;
  } else if (aNow > mFetchCheck) {
    // Skipping this ball for 4 s lets the next frame choose another; this frame falls through to
    // Wander.
    mIgnoreBallUntil[static_cast<std::size_t>(aPick)] = aNow + 4.0;
    mFetchBall = -1;
    return false;
  }
  Steer(aPickAt - pMe);
  return true;
}

void Autopilot::Wander(Vec3 pMe) {
  const double aNow = Time::GameTime();
  if (aNow >= mWanderUntil || Vec3::Distance(pMe, mWanderTarget) < 0.3f) {
    mWanderTarget = RandomPointOnMyHalf();
    mWanderUntil = aNow + Random::Range(2.0f, 4.0f);
  }
  // Tested again because the new target may be close by, or may be the old one if no walkable
  // point was found.
  if (Vec3::Distance(pMe, mWanderTarget) < 0.3f) {
    SetStick(0, 0);
  } else {
    Steer(mWanderTarget - pMe, 0.6f);
  }
}

Vec3 Autopilot::RandomPointOnMyHalf() {
  for (int aTry = 0; aTry < 8; ++aTry) {
    // x is drawn before z; swapping them would change the whole run for a given seed.
    const float x = Random::Range(-4.5f, 4.5f), z = mSide * Random::Range(1.5f, 9.5f);
    if (Walkable(x, z)) return {x, 0, z};
  }
  return mWanderTarget;
}

// Each box is shrunk by pMargin on its own, and a negative margin grows it: x from -5 to 5 becomes
// -4.7 to 4.7 at 0.3, and -6.1 to 6.1 at -1.1.
bool Autopilot::Walkable(float pX, float pZ, float pMargin) const {
  for (const Bounds& b : mFloors)
    if (pX >= b.mMin.x + pMargin && pX <= b.mMax.x - pMargin && pZ >= b.mMin.z + pMargin && pZ <= b.mMax.z - pMargin)
      return true;
  return false;
}

// Where boxes overlap the highest top wins. pHeight is left untouched when none covers the point.
bool Autopilot::SurfaceHeight(float pX, float pZ, float& pHeight) const {
  bool aFound = false;
  for (const Bounds& b : mSurfaces)
    if (pX >= b.mMin.x && pX <= b.mMax.x && pZ >= b.mMin.z && pZ <= b.mMax.z && (!aFound || b.mMax.y > pHeight)) {
      pHeight = b.mMax.y;
      aFound = true;
    }
  return aFound;
}

// Only the direction counts, not the distance: (0, 0, 4) with amount 0.6 gives horizontal 0.6 and
// vertical 0. Very short vectors stop the player instead of being divided by nearly zero.
void Autopilot::Steer(Vec3 pDirection, float pAmount) {
  const Vec3 d = Flat(pDirection);
  const float aLength = d.Length();
  if (aLength < 1e-4f) {
    SetStick(0, 0);
    return;
  }
  // Stick up walks towards -x, stick right towards +z.
  SetStick(d.z / aLength * pAmount, -d.x / aLength * pAmount);
}

void Autopilot::SetStick(float pHorizontal, float pVertical) {
  // A thumb does not twitch every frame: small changes are not passed on.
  constexpr float kStep = 0.05f;
  // An exact zero gets through even from a tiny value such as 0.04, so the stick can be fully
  // released.
  auto aChanged = [](float pNew, float pOld) {
    return std::fabs(pNew - pOld) > kStep || (pNew == 0 && pOld != 0);
  };
  if (aChanged(pHorizontal, mStickH)) {
    // Stores the last value sent, not the last one asked for, so slow drift adds up until it
    // passes the step.
    mStickH = pHorizontal;
    SyntheticInput::SetAxis("Horizontal", pHorizontal);
  }
  if (aChanged(pVertical, mStickV)) {
    mStickV = pVertical;
    SyntheticInput::SetAxis("Vertical", pVertical);
  }
}

}  // namespace vx::app
