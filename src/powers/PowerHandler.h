#pragma once
// PowerHandler: the registry of ball and player powers. So far it holds only the power identifiers,
// which the player profiles and the persisted keys already use; the rest is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class PowerHandler : public Component {
 public:
  /// The value names are part of persisted keys ("BallPowerCount" + name) and analytics texts.
  enum class BallPowers { None = 0, BloatBall = 1, SwingThrow = 2, MeteorThrow = 3 };
  enum class PlayerPowers { None = 0, SpeedBoost = 1, Shield = 2 };
};

}  // namespace vx

VX_ENUM_NAMES(vx::PowerHandler::BallPowers, {"None", vx::PowerHandler::BallPowers::None},
              {"BloatBall", vx::PowerHandler::BallPowers::BloatBall},
              {"SwingThrow", vx::PowerHandler::BallPowers::SwingThrow},
              {"MeteorThrow", vx::PowerHandler::BallPowers::MeteorThrow});
VX_ENUM_NAMES(vx::PowerHandler::PlayerPowers, {"None", vx::PowerHandler::PlayerPowers::None},
              {"SpeedBoost", vx::PowerHandler::PlayerPowers::SpeedBoost},
              {"Shield", vx::PowerHandler::PlayerPowers::Shield});
