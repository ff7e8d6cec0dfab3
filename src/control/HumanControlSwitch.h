#pragma once
// HumanControlSwitch: the control room's answer when the coordinator sends the human player out or
// brings it back: movement, the mover's collider and throw taps go off, then on again. One object
// for the program, offered whenever the player movement or touch input wakes.
#include "core/MatchHooks.h"

namespace vx {

class HumanControlSwitch final : public HumanControls {
 public:
  /// Offers the program's one instance to the coordinator (idempotent).
  static void Offer();

  void SetHumanControls(const Ref<Tag_PlayerMovement>& pMovement, bool pOn) override;
};

}  // namespace vx
