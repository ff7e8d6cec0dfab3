#pragma once
// HumanControlSwitch: the control room's answer when the coordinator sends the human player out or
// brings it back: movement, the mover's collider and throw taps go off, then on again. One object
// for the program, offered when the program starts.
#include "core/MatchHooks.h"

namespace vx {

class HumanControlSwitch final : public HumanControls {
 public:
  void SetHumanControls(const Ref<Tag_PlayerMovement>& pMovement, bool pOn) override;
};

}  // namespace vx
