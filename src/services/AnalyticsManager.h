#pragma once
// AnalyticsManager: the one place that builds the game's progression events (tutorials, matches,
// bot levels, ranks, power use) and sends them to the platform's analytics service.
#include <map>
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class AnalyticsService;

class AnalyticsManager : public Component {
 public:
  static constexpr const char* mTutorialId = "Tutorial";
  static constexpr const char* mBotLevel = "BotLevel";
  static constexpr const char* mPlayerInfo = "PlayerInfo";

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<AnalyticsManager> mInstance;

  /// Uses of each power by name in the current match; reset to zeros by StartGame.
  std::map<std::string, int> mPowerCount;

  /// A match scene starts: start events for "game", "Rank" and "Powers"; the power counts go to 0.
  void StartGame();
  /// Completes "game" with the human player's points, then "Rank" with the final rank.
  void SetupPlayerPoints(int pPlayerPoints, int pRank);
  /// One more use of a power this match: completes ("Powers", pPowerName) with the new count.
  void CountPowers(const std::string& pPowerName);
  void StartAnalytics(const std::string& pId);
  void FinishAnalytics(const std::string& pId, const std::string& pMessage);
  void FinishAnalytics(const std::string& pId, int pValue);
  void FinishAnalytics(const std::string& pId, const std::string& pMessage, int pValue);
  /// pStatus: 1 start, 2 complete, 3 fail.
  void FinishAnalytics(const std::string& pId, const std::string& pMessage, int pValue, int pStatus);

  /// The service events go to: the platform's unless set (tests give their own). Not owned.
  static inline AnalyticsService* sService = nullptr;

  void Awake() override;

  static void DescribeFields(FieldTable<AnalyticsManager>& pTable);

 private:
  static AnalyticsService& Service();
};

}  // namespace vx
