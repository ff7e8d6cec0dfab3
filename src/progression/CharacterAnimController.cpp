/*
 * Raises two animator flags in turn from an endless routine, whose handle ties it to the component
 * being enabled.
 */
#include "progression/CharacterAnimController.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/render/ClipPlayer.h"
#include "platform/runtime/Routine.h"

namespace vx {

VX_REGISTER_COMPONENT(CharacterAnimController);

void CharacterAnimController::DescribeFields(FieldTable<CharacterAnimController>& pTable) {
  pTable.Field("mainAnimator", &CharacterAnimController::mainAnimator);
}

void CharacterAnimController::OnEnable() {
  // Stopping the old routine first keeps a repeated enable from running two loops at once.
  StopRoutine(mAnimRoutine);
  mAnimRoutine = StartRoutine(AnimLoop());
}

void CharacterAnimController::OnDisable() { StopRoutine(mAnimRoutine); }

Routine CharacterAnimController::AnimLoop() {
  // The flags are only ever raised: the clips they start return to idle by themselves.
  for (;;) {
    co_await WaitSeconds(kRollWait);
    // The reference is resolved again after the wait, since the animator may have gone meanwhile.
    if (ClipPlayer* aAnimator = mainAnimator.Get()) aAnimator->SetBool("RollInPlace", true);
    co_await WaitSeconds(kSuccessWait);
    if (ClipPlayer* aAnimator = mainAnimator.Get()) aAnimator->SetBool("Success", true);
  }
}

}  // namespace vx
