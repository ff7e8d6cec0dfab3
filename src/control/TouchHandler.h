#pragma once
// TouchHandler: reads the touches, places the movement target and the aim marker, and asks ball
// play for the human player's throw. So far it holds only the values set in the scene and the
// out flag the coordinator writes; the behaviour is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Tag_PlayerMovement;

class TouchHandler : public Component {
 public:
  static inline Ref<TouchHandler> mInstance;

  int mPlayerIndex = 0;
  Ref<Tag_PlayerMovement> mPlayerMovement;
  /// The aim marker placed where the player taps to throw.
  Ref<SceneObject> mTarget;
  /// Surfaces a throw tap can land on (layer 15) and the movement target can be placed on (layer 19).
  int mTouchLayer = 0x8000;
  int mTestLayer = 0x10000;
  int mMovementLayer = 0x80000;
  /// The human player is out; set and cleared by the coordinator.
  bool mPlayerOut = false;

  void Awake() override;

  static void DescribeFields(FieldTable<TouchHandler>& pTable);
};

}  // namespace vx
