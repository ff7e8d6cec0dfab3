#pragma once
// Tag_PlayerMovement: walks the human player's body, either with the joystick's "Horizontal" and
// "Vertical" axes through its character mover, or straight towards the tap-to-move target, and
// turns the visible character to face the way it goes. Keys and gamepads steer in either mode.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class CharacterMover;
class ClipPlayer;
class TouchHandler;

class Tag_PlayerMovement : public Component {
 public:
  static constexpr const char* kIdleClip = "idle@loop";
  static constexpr const char* kRunClip = "run@loop";
  /// The tutorial step that the first joystick push completes.
  static constexpr int kMoveTutorialStep = 2;

  /// Walking speed, world units per second.
  float speed = 10;
  /// Moves the body in joystick mode; its collider is switched off while the player is out.
  Ref<CharacterMover> mController;
  /// The visible character, turned to face the direction of movement.
  Ref<SceneObject> mCharacter;
  /// The tap-to-move target; (0, 0, 0) means none.
  Ref<SceneObject> mPlayerMovementTarget;
  Ref<TouchHandler> mTouchHandler;
  /// Tap-to-move mode (false: joystick mode).
  bool mTapToMove = false;
  /// Set in the scene; not used by the movement.
  Ref<SceneObject> mPlayerTransform;
  Ref<ClipPlayer> mAnimation;
  /// When set, tap-to-move does not move the player.
  bool mOnOut = false;
  /// This frame's movement from the vertical and horizontal axes: units per second until the
  /// frame time is applied, units for the rest of the frame.
  float translationVertical = 0;
  float translationHorizonatal = 0;

  /// Sets the mode here and on the touch handler (called by the control schemes).
  void SetToTapAndMove(bool pState);
  /// One frame of joystick movement: stick up walks towards -x, stick right towards +z.
  void JoystickMovement();
  /// One frame of walking straight towards the tap-to-move target, never past it.
  void TapMovePlayer();
  /// Turns the character to face pMovement (yaw only).
  void AnimationController(Vec3 pMovement);
  /// Reports the tutorial step the first time the vertical axis moves the player.
  Routine CheckForStep();

  void Start() override;
  void Update() override;

  static void DescribeFields(FieldTable<Tag_PlayerMovement>& pTable);

 private:
  void PlayClip(const char* pClip);
  /// A keyboard or gamepad pushes an axis this frame.
  static bool DeviceSteers();
};

}  // namespace vx
