/*
 * Registers the component and overrides both power operations with empty bodies.
 */
#include "powers/PlayerShield.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerShield);

void PlayerShield::UsePlayerPower(int /*pPlayerId*/) {}

void PlayerShield::DiffusePlayerPower(int /*pPlayerId*/) {}

}  // namespace vx
