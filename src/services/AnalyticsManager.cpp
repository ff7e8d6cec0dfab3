#include "services/AnalyticsManager.h"

namespace vx {

void AnalyticsManager::SetupPlayerPoints(int /*pPlayerPoints*/, int /*pRank*/) {}

}  // namespace vx
