/*
 * Turns game events into start and complete calls on one analytics service. StartGame opens a
 * match and zeroes the power counts, CountPowers reports during it, and SetupPlayerPoints closes
 * it.
 */
#include "services/AnalyticsManager.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(AnalyticsManager);

namespace {
using Status = AnalyticsService::Status;
}  // namespace

void AnalyticsManager::DescribeFields(FieldTable<AnalyticsManager>& /*pTable*/) {}

// Looked up at every call, so setting sService takes effect at once. Initialize is called only
// from Awake, on the service in force then.
AnalyticsService& AnalyticsManager::Service() { return sService ? *sService : AnalyticsService::Instance(); }

void AnalyticsManager::Awake() {
  if (!mInstance) mInstance = this;
  Service().Initialize();
}

void AnalyticsManager::StartGame() {
  AnalyticsService& aService = Service();
  aService.Progression(Status::Start, "game");
  aService.Progression(Status::Start, "Rank");
  aService.Progression(Status::Start, "Powers");
  // Names seen in earlier matches stay in the map with a count of 0.
  for (auto& [aName, aCount] : mPowerCount) aCount = 0;
}

void AnalyticsManager::SetupPlayerPoints(int pPlayerPoints, int pRank) {
  Service().Progression(Status::Complete, "game", pPlayerPoints);
  Service().Progression(Status::Complete, "Rank", pRank);
}

void AnalyticsManager::CountPowers(const std::string& pPowerName) {
  // A name not yet in the map starts at 0, so its first use sends 1 and its third sends 3.
  const int aCount = ++mPowerCount[pPowerName];
  Service().Progression(Status::Complete, "Powers", pPowerName, aCount);
}

void AnalyticsManager::StartAnalytics(const std::string& pId) { Service().Progression(Status::Start, pId); }

void AnalyticsManager::FinishAnalytics(const std::string& pId, const std::string& pMessage) {
  Service().Progression(Status::Complete, pId, pMessage);
}

void AnalyticsManager::FinishAnalytics(const std::string& pId, int pValue) {
  Service().Progression(Status::Complete, pId, pValue);
}

void AnalyticsManager::FinishAnalytics(const std::string& pId, const std::string& pMessage, int pValue) {
  Service().Progression(Status::Complete, pId, pMessage, pValue);
}

void AnalyticsManager::FinishAnalytics(const std::string& pId, const std::string& pMessage, int pValue, int pStatus) {
  Service().Progression(static_cast<Status>(pStatus), pId, pMessage, pValue);
}

}  // namespace vx
