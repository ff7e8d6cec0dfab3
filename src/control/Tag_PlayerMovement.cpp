/*
 * Moves the player once per frame in one of two ways. JoystickMovement turns the axes into a
 * displacement, while TapMovePlayer steps towards the position of a target object that is placed
 * from outside. Both choose the idle or run clip and hand their direction to AnimationController,
 * which turns only the visible character and not the body. In tap-to-move mode a keyboard or
 * gamepad push takes the joystick path for that frame, and mOnOut stops both. The tutorial routine
 * watches the values that the joystick path leaves behind.
 */
#include "control/Tag_PlayerMovement.h"

#include <cmath>

#include "control/TouchHandler.h"
#include "core/PlayerCoordinator.h"
#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/ClipPlayer.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(Tag_PlayerMovement);

namespace {
/// Degrees per radian, as the facing rule gives it.
/// Axis values below this count as a resting stick.
constexpr float kAxisEpsilon = 1e-5f;
}  // namespace

void Tag_PlayerMovement::DescribeFields(FieldTable<Tag_PlayerMovement>& pTable) {
  pTable.Field("speed", &Tag_PlayerMovement::speed)
      .Field("mController", &Tag_PlayerMovement::mController)
      .Field("mCharacter", &Tag_PlayerMovement::mCharacter)
      .Field("mPlayerMovementTarget", &Tag_PlayerMovement::mPlayerMovementTarget)
      .Field("mTouchHandler", &Tag_PlayerMovement::mTouchHandler)
      .Field("mTapToMove", &Tag_PlayerMovement::mTapToMove)
      .Field("mPlayerTransform", &Tag_PlayerMovement::mPlayerTransform)
      .Field("mAnimation", &Tag_PlayerMovement::mAnimation)
      .Field("mOnOut", &Tag_PlayerMovement::mOnOut);
}

void Tag_PlayerMovement::Start() {
  const PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get();
  if (aCoordinator && aCoordinator->mPractice && aCoordinator->mFirstTime) StartRoutine(CheckForStep());
}

void Tag_PlayerMovement::Update() {
  if (!mTapToMove) {
    JoystickMovement();
  } else if (!mOnOut) {
    if (!DeviceSteers()) {
      TapMovePlayer();
      return;
    }
    // Keys and gamepads steer in tap-to-move too; the target stays where they left the player,
    // so the player does not walk back to an old tap.
    JoystickMovement();
    if (SceneObject* aTarget = mPlayerMovementTarget.Get()) aTarget->GetTransform().SetPosition(GetTransform().Position());
  }
}

// Asks the keyboard and the gamepad separately instead of reading the combined axis, so input from
// another source does not take over from tap-to-move. One axis at or above the threshold is
// enough.
bool Tag_PlayerMovement::DeviceSteers() {
  for (const char* aAxis : {"Horizontal", "Vertical"})
    for (Input::AxisSource aSource : {Input::AxisSource::Keyboard, Input::AxisSource::Gamepad})
      if (std::fabs(Input::AxisSourceValue(aAxis, aSource)) >= kAxisEpsilon) return true;
  return false;
}

void Tag_PlayerMovement::SetToTapAndMove(bool pState) {
  mTapToMove = pState;
  if (TouchHandler* aTouch = mTouchHandler.Get()) aTouch->mTapnMoveSet = pState;
}

void Tag_PlayerMovement::PlayClip(const char* pClip) {
  if (ClipPlayer* aClips = mAnimation.Get()) aClips->Play(pClip);
}

void Tag_PlayerMovement::JoystickMovement() {
  translationVertical = Input::GetAxis("Vertical") * speed;
  translationHorizonatal = Input::GetAxis("Horizontal") * speed;
  // Tested before the frame time is applied, so the choice of clip depends on the stick and the
  // speed but not on the frame rate.
  const bool aResting = std::fabs(translationVertical) < kAxisEpsilon && std::fabs(translationHorizonatal) < kAxisEpsilon;
  if (mCharacter) PlayClip(aResting ? kIdleClip : kRunClip);
  translationVertical *= Time::DeltaTime();
  translationHorizonatal *= Time::DeltaTime();
  const Vec3 aMovement{-translationVertical, 0, translationHorizonatal};
  if (CharacterMover* aMover = mController.Get()) {
    aMover->Move(aMovement);
  } else {
    GetTransform().Translate(aMovement);
  }
  // A zero movement has no direction, so the character keeps its last facing instead of snapping
  // to whatever yaw atan2 gives for two zeros.
  if (mCharacter && !(aMovement == Vec3{})) AnimationController(aMovement);
}

void Tag_PlayerMovement::TapMovePlayer() {
  const SceneObject* aTarget = mPlayerMovementTarget.Get();
  if (!aTarget) return;
  const Vec3 aGoal = aTarget->GetTransform().Position();
  Transform& aBody = GetTransform();
  if (!(aGoal == Vec3{})) {
    const Vec3 aPosition = aBody.Position();
    const Vec3 aToGoal = aGoal - aPosition;
    const float aDistance = aToGoal.Length();
    const float aStep = speed * Time::DeltaTime();
    // A last step that would reach or pass the goal lands exactly on it, which lets the comparison
    // below choose the idle clip. At speed 10 and a frame time of 0.02 the step is 0.2: from 5
    // units away the body covers 0.2 / 5 = 0.04 of the way, from 0.1 away it takes the goal
    // itself. A distance of 0 also goes this way, which avoids dividing by it.
    aBody.SetPosition(aDistance <= aStep ? aGoal : aPosition + aToGoal * (aStep / aDistance));
  }
  const Vec3 aPosition = aBody.Position();
  if (!(aPosition == aGoal)) {
    AnimationController(aGoal - aPosition);
    PlayClip(kRunClip);
  } else {
    PlayClip(kIdleClip);
  }
}

void Tag_PlayerMovement::AnimationController(Vec3 pMovement) {
  SceneObject* aCharacter = mCharacter.Get();
  if (!aCharacter) return;
  // Yaw 0 faces +z, hence x comes first in atan2. Stick right moves along +z and gives 0 degrees;
  // stick up moves along -x and gives -90.
  aCharacter->GetTransform().SetRotation(Quat::Euler({0, std::atan2(pMovement.x, pMovement.z) * kRadToDeg, 0}));
}

// Checks once per frame what JoystickMovement left in translationVertical, so sideways input alone
// or a walk to a tapped target does not complete the step. The coordinator is looked up after the
// wait because the wait can last any number of frames.
Routine Tag_PlayerMovement::CheckForStep() {
  while (translationVertical == 0) co_await NextFrame();
  if (PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get()) aCoordinator->AccessTutSteps(kMoveTutorialStep);
}

}  // namespace vx
