/*
 * Switches the human player's movement, mover and throw taps together, through one object offered
 * as the HumanControls hook.
 */
#include "control/HumanControlSwitch.h"

#include "control/Tag_PlayerMovement.h"
#include "control/TouchHandler.h"
#include "core/Hook.h"
#include "platform/physics/CharacterMover.h"

namespace vx {

namespace {
HumanControlSwitch sSwitch;
// Must stay below sSwitch: objects in one source file are constructed in order, and this one
// refers to it.
const HookOffer<HumanControls> kOffer{sSwitch};
}  // namespace

void HumanControlSwitch::SetHumanControls(const Ref<Tag_PlayerMovement>& pMovement, bool pOn) {
  if (Tag_PlayerMovement* aMovement = pMovement.Get()) {
    if (CharacterMover* aMover = aMovement->mController.Get()) aMover->SetEnabled(pOn);
    aMovement->SetEnabled(pOn);
  }
  // While out, a tap only shows the pointer.
  if (TouchHandler* aTouch = TouchHandler::mInstance.Get()) aTouch->mPlayerOut = !pOn;
}

}  // namespace vx
