#include "flow/PseudoNetworkScript.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(PseudoNetworkScript);

void PseudoNetworkScript::DisableBalls() {}

void PseudoNetworkScript::ImitateFindingPlayers() {}

}  // namespace vx
