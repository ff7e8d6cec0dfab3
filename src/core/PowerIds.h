#pragma once
// The power identifiers every room names: a profile's chosen and active powers, a ball's power,
// the persisted counts ("BallPowerCount" + name) and analytics texts use the value names.
#include "platform/io/FieldTable.h"

namespace vx {

enum class BallPowers { None = 0, BloatBall = 1, SwingThrow = 2, MeteorThrow = 3 };
enum class PlayerPowers { None = 0, SpeedBoost = 1, Shield = 2 };
enum class PowerType { BallPower = 0, PlayerPower = 1 };

}  // namespace vx

VX_ENUM_NAMES(vx::BallPowers, {"None", vx::BallPowers::None}, {"BloatBall", vx::BallPowers::BloatBall},
              {"SwingThrow", vx::BallPowers::SwingThrow}, {"MeteorThrow", vx::BallPowers::MeteorThrow});
VX_ENUM_NAMES(vx::PlayerPowers, {"None", vx::PlayerPowers::None}, {"SpeedBoost", vx::PlayerPowers::SpeedBoost},
              {"Shield", vx::PlayerPowers::Shield});
VX_ENUM_NAMES(vx::PowerType, {"BallPower", vx::PowerType::BallPower}, {"PlayerPower", vx::PowerType::PlayerPower});
