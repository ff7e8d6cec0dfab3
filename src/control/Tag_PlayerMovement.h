#pragma once
// Tag_PlayerMovement: the human player's movement (joystick or tap-to-move). So far it holds only
// the values set in the scene, which the coordinator switches while the player is out; the
// behaviour is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class CharacterMover;
class ClipPlayer;
class TouchHandler;

class Tag_PlayerMovement : public Component {
 public:
  /// Walking speed, world units per second.
  float speed = 10;
  /// Moves the body in joystick mode; its collider is switched off while the player is out.
  Ref<CharacterMover> mController;
  /// The visible character, turned to face the direction of movement.
  Ref<SceneObject> mCharacter;
  Ref<SceneObject> mPlayerMovementTarget;
  Ref<TouchHandler> mTouchHandler;
  bool mTapToMove = false;
  Ref<SceneObject> mPlayerTransform;
  Ref<ClipPlayer> mAnimation;
  /// When set, tap-to-move does not move the player.
  bool mOnOut = false;

  static void DescribeFields(FieldTable<Tag_PlayerMovement>& pTable);
};

}  // namespace vx
