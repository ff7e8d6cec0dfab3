#pragma once
// PlayerSpeedIncreaseScript: the player runs at a boosted speed for the power's period, then at the
// usual speed of a powered match.
#include "powers/PlayerPowerParentScript.h"

namespace vx {

class PlayerSpeedIncreaseScript : public PlayerPowerParentScript {
 public:
  /// World units per second during the period, and afterwards.
  static constexpr float kBoostedSpeed = 3;
  static constexpr float kAfterSpeed = 2;

  void UsePlayerPower(int pPlayerId) override;
  /// Sets the after-speed, not the speed the player had before the boost.
  void DiffusePlayerPower(int pPlayerId) override;

  static void DescribeFields(FieldTable<PlayerSpeedIncreaseScript>& pTable) { DescribeBase(pTable); }

 private:
  static void SetSpeed(int pPlayerId, float pSpeed);
};

}  // namespace vx
