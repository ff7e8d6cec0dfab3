#include "progression/LeagueHandler.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(LeagueHandler);

void LeagueHandler::DescribeFields(FieldTable<LeagueHandler>& /*pTable*/) {}

void LeagueHandler::Awake() {
  if (!mInstance) mInstance = this;
}

int LeagueHandler::SetTrophies(int /*pRank*/, int /*pWinningSide*/, int /*pPlayerCount*/) { return 0; }

}  // namespace vx
