#pragma once
// PowerHandler: the registry of ball and player powers. So far it holds the power identifiers, which
// the player profiles and the persisted keys already use, and the operations ball play and the
// roster call; the rest is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class BallPowerParentScript;

class PowerHandler : public Component {
 public:
  /// The value names are part of persisted keys ("BallPowerCount" + name) and analytics texts.
  enum class BallPowers { None = 0, BloatBall = 1, SwingThrow = 2, MeteorThrow = 3 };
  enum class PlayerPowers { None = 0, SpeedBoost = 1, Shield = 2 };

  static inline Ref<PowerHandler> mInstance;

  /// Fills the human player's power fields from the owned power counts.
  void InitializePlayerInfo();
  /// Applies pBallPower to ball pBallId, just thrown.
  void UseBallPower(int pBallId, BallPowers pBallPower);
  /// Undoes the power the ball's last throw carried.
  void DiffuseBallPower(int pBallId);
  /// The registered component of a ball power, or null.
  BallPowerParentScript* GetBallPower(BallPowers pBallPower);

  void Awake() override;
};

}  // namespace vx

VX_ENUM_NAMES(vx::PowerHandler::BallPowers, {"None", vx::PowerHandler::BallPowers::None},
              {"BloatBall", vx::PowerHandler::BallPowers::BloatBall},
              {"SwingThrow", vx::PowerHandler::BallPowers::SwingThrow},
              {"MeteorThrow", vx::PowerHandler::BallPowers::MeteorThrow});
VX_ENUM_NAMES(vx::PowerHandler::PlayerPowers, {"None", vx::PowerHandler::PlayerPowers::None},
              {"SpeedBoost", vx::PowerHandler::PlayerPowers::SpeedBoost},
              {"Shield", vx::PowerHandler::PlayerPowers::Shield});
