/*
 * Lists a player body's identity fields for the scene to set; PlayerStats::SetUpPlayerData later
 * copies them into the profile of the player who owns that body.
 */
#include "core/PlayerProperties.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerProperties);

void PlayerProperties::DescribeFields(FieldTable<PlayerProperties>& pTable) {
  pTable.Field("mPlayerId", &PlayerProperties::mPlayerId)
      .Field("mTeamId", &PlayerProperties::mTeamId)
      .Field("mModel", &PlayerProperties::mModel)
      .Field("mTeamColor", &PlayerProperties::mTeamColor)
      .Field("mPlayerColor", &PlayerProperties::mPlayerColor)
      .Field("mHeadPlace", &PlayerProperties::mHeadPlace);
}

}  // namespace vx
