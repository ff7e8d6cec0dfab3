/*
 * Turns screen touches into points on the court by ray casts and acts on them in two ways:
 * TargetPosition passes a direction and an aim point to PlayerColliderManager for a throw, and
 * MovementPosition moves the object that Tag_PlayerMovement walks to. Both go through
 * CastFromScreen and read the shared hit, so each must use its result before the next cast
 * replaces it. One new touch can do both, since each cast has its own layer mask.
 */
#include "control/TouchHandler.h"

#include "ball/PlayerColliderManager.h"
#include "control/InputManager.h"
#include "control/Tag_PlayerMovement.h"
#include "core/Wiring.h"
#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "powers/FXManager.h"

namespace vx {

VX_REGISTER_COMPONENT(TouchHandler);

void TouchHandler::DescribeFields(FieldTable<TouchHandler>& pTable) {
  pTable.Field("mPlayerIndex", &TouchHandler::mPlayerIndex)
      .Field("mPlayerMovement", &TouchHandler::mPlayerMovement)
      .Field("mTarget", &TouchHandler::mTarget)
      .Field("mTouchLayer", &TouchHandler::mTouchLayer)
      .Field("mTestLayer", &TouchHandler::mTestLayer)
      .Field("mMovementLayer", &TouchHandler::mMovementLayer);
}

void TouchHandler::Awake() {
  if (!mInstance) mInstance = this;
  if (const Tag_PlayerMovement* aMovement = mPlayerMovement.Get()) {
    mPlayerMovementTarget = aMovement->mPlayerMovementTarget;
    // TapMovePlayer walks to the target's full position, height included, so keeping the target at
    // the body's starting height keeps the walk level.
    mPlayerHeight = aMovement->GetTransform().Position().y;
  }
}

void TouchHandler::Start() {
  mInputManager = InputManager::mInstance;
}

void TouchHandler::OnTouch() {
  const int aCount = Input::TouchCount();
  for (int i = 0; i < aCount; ++i) {
    const Touch& aTouch = Input::GetTouch(i);
    if (aTouch.mOverUi) continue;
    if (aTouch.mPhase == TouchPhase::Began) {
      const InputManager* aInput = mInputManager.Get();
      // Without an input manager the view counts as not being from the top, so the pointer still
      // shows. The touch then goes on to TargetPosition even while the player is out.
      if (mPlayerOut && !(aInput && aInput->mTopView)) {
        if (FXManager* aFx = FXManager::mInstance.Get()) aFx->PointAtPlayer(kPointSeconds, "");
      }
      TargetPosition(aTouch.mPosition);
    }
    if (aTouch.mPhase == TouchPhase::Began || aTouch.mPhase == TouchPhase::Moved) MovementPosition(aTouch.mPosition);
  }
}

bool TouchHandler::CastFromScreen(Vec2 pScreen, int pMask) {
  // Cleared before anything can fail, so a missing camera leaves no point from an earlier touch
  // behind.
  hit = RaycastHit{};
  const Camera* aCamera = Camera::Main();
  if (!aCamera) return false;
  const Ray aRay = aCamera->ScreenPointToRay(pScreen);
  return Physics::Raycast(aRay.mOrigin, aRay.mDirection, hit, kRayLength, static_cast<uint32_t>(pMask));
}

// Prefers the body recorded in the player stats, then the movement component's own position, and
// falls back to the origin when neither exists.
Vec3 TouchHandler::PlayerPosition() const {
  if (const PlayerProfile* aHuman = PlayerStats::Find(PlayerStats::kHumanPlayerId))
    if (const SceneObject* aBody = aHuman->mPlayer.Get()) return aBody->GetTransform().Position();
  if (const Tag_PlayerMovement* aMovement = mPlayerMovement.Get()) return aMovement->GetTransform().Position();
  return {};
}

void TouchHandler::TargetPosition(Vec2 pScreen) {
  if (!CastFromScreen(pScreen, mTouchLayer)) return;
  const Vec3 aAim{hit.mPoint.x, kMarkerHeight, hit.mPoint.z};
  if (SceneObject* aMarker = mTarget.Get()) aMarker->GetTransform().SetPosition(aAim);
  // The aim point lies near the floor, so the direction slopes down from a higher body: from (0,
  // 1, 0) to (3, 0.037, 4) it is about (0.59, -0.19, 0.79).
  const Vec3 aDirection = (aAim - PlayerPosition()).Normalized();
  PlayerColliderManager* aDispatch = PlayerColliderManager::mInstance.Get();
  if (!aDispatch) {
    ReportMissing(*this, "PlayerColliderManager in the scene", "taps throw nothing");
    return;
  }
  aDispatch->ThrowPlayerBall(PlayerStats::kHumanPlayerId, aDirection, aAim);
}

void TouchHandler::MovementPosition(Vec2 pScreen) {
  if (!CastFromScreen(pScreen, mMovementLayer)) return;
  if (SceneObject* aTarget = mPlayerMovementTarget.Get())
    aTarget->GetTransform().SetPosition({hit.mPoint.x, mPlayerHeight, hit.mPoint.z});
}

}  // namespace vx
