#pragma once
// PlayerShield: the player wears a shell for the power's period. The protection is the shell's own
// (ShieldShell, on the lasting effect); the power's operations change nothing else.
#include "powers/PlayerPowerParentScript.h"

namespace vx {

class PlayerShield : public PlayerPowerParentScript {
 public:
  void UsePlayerPower(int pPlayerId) override;
  void DiffusePlayerPower(int pPlayerId) override;

  static void DescribeFields(FieldTable<PlayerShield>& pTable) { DescribeBase(pTable); }
};

}  // namespace vx
