#pragma once
// CharacterAnimController: loops a displayed character's showcase animation while it is shown:
// after 3.5 s it rolls in place, 2 s later it cheers, and the cycle starts again.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class ClipPlayer;

class CharacterAnimController : public Component {
 public:
  static constexpr float kRollWait = 3.5f;
  static constexpr float kSuccessWait = 2.0f;

  /// The displayed character's animation player (set in the scene).
  Ref<ClipPlayer> mainAnimator;
  RoutineHandle mAnimRoutine;

  Routine AnimLoop();

  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldTable<CharacterAnimController>& pTable);
};

}  // namespace vx
