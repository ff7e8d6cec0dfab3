// The game's progression events: what each operation sends, the power counts per match, and the
// service's start when the component is created.
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsService.h"
#include "support/EngineFixture.h"
#include "support/JsonLines.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

using nlohmann::json;

// These tests check the manager by what reaches the disk: a real AnalyticsService writes to a file
// in a temporary folder, and the tests read that file back. Nothing is mocked, so a change in the
// written line format shows up here too.
class AnalyticsManagerTest : public test::EngineFixture {
 protected:
  // The service is in the static pointer before the component is added, so the manager finds it
  // whichever step of its creation first needs it.
  void SetUp() override {
    EngineFixture::SetUp();
    mService = std::make_unique<AnalyticsService>(mFolder / "analytics.jsonl", [] { return int64_t{0}; });
    AnalyticsManager::sService = mService.get();
    mManager = &GetScene().CreateObject("Analytics").AddComponent<AnalyticsManager>();
    Build();
  }
  // The static pointer is cleared here because mService is a member and dies with the fixture,
  // after this method; left set, it would point at a destroyed service.
  void TearDown() override {
    AnalyticsManager::sService = nullptr;
    EngineFixture::TearDown();
  }
  /// Each progression line as "status name2 [name3] [=score]" (the first name is the version).
  std::vector<std::string> Sent() const {
    // Reads the whole file on each call, so the result covers everything since SetUp and not just
    // the latest operation.
    std::vector<std::string> aOut;
    for (const json& j : test::ReadJsonLines(mFolder / "analytics.jsonl")) {
      if (j["event"] != "progression") continue;
      std::string s = j["status"].is_string() ? j["status"].get<std::string>() : std::to_string(j["status"].get<int>());
      // A line without progression02 gives an empty name and leaves a trailing space, so it cannot
      // match an expected text by accident.
      s += " " + j.value("progression02", "");
      if (j.contains("progression03")) s += " " + j["progression03"].get<std::string>();
      if (j.contains("score")) s += " =" + std::to_string(j["score"].get<int>());
      aOut.push_back(s);
    }
    return aOut;
  }
  bool Initialised() const { return test::StoreTestFolder::ReadFile(mFolder / "analytics.jsonl").find("initialize") != std::string::npos; }

  test::StoreTestFolder mFolder;
  std::unique_ptr<AnalyticsService> mService;
  AnalyticsManager* mManager = nullptr;
};

TEST_F(AnalyticsManagerTest, CreationRegistersTheInstanceAndStartsTheService) {
  EXPECT_EQ(AnalyticsManager::mInstance.Get(), mManager);
  EXPECT_TRUE(mService->Initialized());
  EXPECT_TRUE(Initialised());
  EXPECT_STREQ(AnalyticsManager::mTutorialId, "Tutorial");
  EXPECT_STREQ(AnalyticsManager::mBotLevel, "BotLevel");
}

TEST_F(AnalyticsManagerTest, EachOperationSendsItsEvent) {
  struct Case {
    const char* mName;
    std::function<void(AnalyticsManager&)> mCall;
    std::vector<std::string> mSent;
  };
  // All cases run in order on one manager. In the last two, the first number is sent as the score
  // and the second decides the status: 1 against 3 gives "fail ... =1", 5 against 2 gives
  // "complete ... =5".
  const Case kCases[] = {
      {"match scene starts", [](AnalyticsManager& a) { a.StartGame(); }, {"start game", "start Rank", "start Powers"}},
      {"points and rank", [](AnalyticsManager& a) { a.SetupPlayerPoints(-3, 7); }, {"complete game =-3", "complete Rank =7"}},
      {"a start", [](AnalyticsManager& a) { a.StartAnalytics("GameMode"); }, {"start GameMode"}},
      {"a finish with a message", [](AnalyticsManager& a) { a.FinishAnalytics("Tutorial", "Skipped"); }, {"complete Tutorial Skipped"}},
      {"a finish with a value", [](AnalyticsManager& a) { a.FinishAnalytics("GameMode", 4); }, {"complete GameMode =4"}},
      {"a finish with both", [](AnalyticsManager& a) { a.FinishAnalytics("BotLevel3", "Played", 2); }, {"complete BotLevel3 Played =2"}},
      {"a lost match", [](AnalyticsManager& a) { a.FinishAnalytics("GameMode", "LeagueMode", 1, 3); }, {"fail GameMode LeagueMode =1"}},
      {"a won match", [](AnalyticsManager& a) { a.FinishAnalytics("GameMode", "OneVOneMode", 5, 2); }, {"complete GameMode OneVOneMode =5"}},
  };
  std::size_t aBefore = Sent().size();
  for (const Case& c : kCases) {
    c.mCall(*mManager);
    const std::vector<std::string> aAll = Sent();
    // Compares only the lines added by this case, by skipping the aBefore lines that were already
    // in the file.
    EXPECT_EQ(std::vector<std::string>(aAll.begin() + static_cast<long>(aBefore), aAll.end()), c.mSent) << c.mName;
    aBefore = aAll.size();
  }
}

TEST_F(AnalyticsManagerTest, PowerUsesAreCountedPerMatch) {
  mManager->StartGame();
  // Each use sends the running total at once, so three calls give =1, =2 and =3, not a single =3.
  for (int i = 0; i < 3; ++i) mManager->CountPowers("MeteorThrow");
  mManager->CountPowers("Shield");
  mManager->StartGame();  // the next match
  mManager->CountPowers("MeteorThrow");
  // The whole file is compared, so this also requires that creating the manager sends no
  // progression event of its own.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"start game", "start Rank", "start Powers", "complete Powers MeteorThrow =1",
                                              "complete Powers MeteorThrow =2", "complete Powers MeteorThrow =3",
                                              "complete Powers Shield =1", "start game", "start Rank", "start Powers",
                                              "complete Powers MeteorThrow =1"}));
  // Uses at(), which throws for an absent key: the new match must set the count to zero and keep
  // the entry.
  EXPECT_EQ(mManager->mPowerCount.at("Shield"), 0) << "a new match zeroes every known power";
}

}  // namespace
}  // namespace vx
