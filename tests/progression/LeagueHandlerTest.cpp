// Trophies after a match, the level they decide, the unlocks and announcement of a new level, the
// arena it grants, and the main menu's trophies-left and next-level labels.
#include "progression/LeagueHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/StoreManager.h"
#include "services/EventLog.h"
#include "support/JsonLines.h"
#include "support/PowerFixture.h"
#include "support/ProgressionFixture.h"

namespace vx {
namespace {

// The fixture's powers unlock at: MeteorThrow 2, BloatBall 3, SpeedBoost 3, Shield 4, SwingThrow 5.
class LeagueHandlerTest : public test::PowerFixture {
 protected:
  /// Builds the scene in pMode with the stored level and unlock mark, the human player on pPoints.
  void Start(GameMode pMode, int pLevel, int pUnlocked, int pPoints = 0) {
    GameModeHandler::SetGameMode(pMode);
    Own("PlayerLevel", pLevel);
    Own("LevelsUnlocked", pUnlocked);
    mLeague = &mManagers->AddComponent<LeagueHandler>();
    Frames(1);
    mRoster->mPlayerProfiles.clear();
    mRoster->mPlayerProfiles.emplace_back().mPlayerPoints = pPoints;
    ASSERT_TRUE(EventLog::Open((Folder() / "events.jsonl").string()));
  }
  void TearDown() override {
    EventLog::Close();
    StoreManager::mPlayedOnce = false;
    PowerFixture::TearDown();
  }
  /// The logged lines of one kind, as "field=value" texts of pField.
  std::vector<std::string> Logged(const std::string& pKind, const std::string& pField) const {
    std::vector<std::string> aOut;
    for (const nlohmann::json& j : test::ReadJsonLines(Folder() / "events.jsonl"))
      if (j["event"] == pKind) aOut.push_back(j[pField].dump());
    return aOut;
  }
  static std::vector<std::string> Unlocked() {
    std::vector<std::string> aOut;
    for (const char* aName : {"BloatBall", "SwingThrow", "MeteorThrow", "SpeedBoost", "Shield"})
      if (Owned(std::string("PowerUnlocked") + aName) == 1) aOut.push_back(aName);
    return aOut;
  }

  LeagueHandler* mLeague = nullptr;
};

TEST_F(LeagueHandlerTest, TrophyChangeFollowsResultRankAndPoints) {
  struct Case {
    int mTrophies, mPoints, mRank, mWinningSide, mPlayers;
    int mChange, mStored;
  };
  const Case kCases[] = {
      {100, 3, 1, 0, 6, 30, 130},    // 12 + 10 + 10 = 32, lowered to the most a win gives
      {100, -2, 2, 0, 2, 12, 112},   // 2, raised to the least a win gives
      {100, 1, 2, 0, 4, 18, 118},    // 4 + 4 + 10, inside the range
      {100, 0, 6, 1, 6, -11, 89},    // a loss: -6 - 5
      {100, 5, 1, 1, 6, 8, 108},     // a loss with many points still gains at most 8
      {100, -5, 3, 1, 6, -20, 80},   // -28, raised to the most a loss takes
      {10, -5, 3, 1, 6, -20, 0},     // never below zero
      {100, 2, 1, 7, 6, 2, 102},     // any side but Blue counts as a loss
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "points " << c.mPoints << " rank " << c.mRank << " side " << c.mWinningSide);
    EXPECT_EQ(LeagueHandler::TrophyChange(c.mPoints, c.mRank, c.mWinningSide, c.mPlayers), c.mChange);
  }
  // The same cases through a finished match, stored.
  Start(GameMode::LeagueMode, 1, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "stored from " << c.mTrophies << " points " << c.mPoints);
    Own("Trophies", c.mTrophies);
    mRoster->mPlayerProfiles.front().mPlayerPoints = c.mPoints;
    EXPECT_EQ(mLeague->SetTrophies(c.mRank, c.mWinningSide, c.mPlayers), c.mChange);
    EXPECT_EQ(Owned("Trophies"), c.mStored);
  }
  EXPECT_TRUE(StoreManager::mPlayedOnce);
}

TEST_F(LeagueHandlerTest, DeathMatchChangesNothingButStillMarksAMatchPlayed) {
  Own("Trophies", 300);
  Start(GameMode::DeathMatchMode, 3, 3, 4);
  EXPECT_EQ(mLeague->SetTrophies(1, 0, 8), 0);
  EXPECT_EQ(Owned("Trophies"), 300);
  EXPECT_EQ(Owned("PlayerLevel"), 3);
  EXPECT_TRUE(StoreManager::mPlayedOnce);
}

TEST_F(LeagueHandlerTest, LevelAndCeilingAtEveryThreshold) {
  const std::pair<int, int> kLevels[] = {{0, 1},   {209, 1}, {210, 2}, {249, 2}, {250, 3}, {309, 3}, {310, 4},
                                         {399, 4}, {400, 5}, {549, 5}, {550, 6}, {799, 6}, {5000, 6}};
  for (auto [aTrophies, aLevel] : kLevels) EXPECT_EQ(LeagueHandler::LevelOf(aTrophies), aLevel) << aTrophies;
  const int kCeilings[] = {0, 210, 250, 310, 400, 550, 800, 1200, 0};
  for (int l = 0; l <= 8; ++l) EXPECT_EQ(LeagueHandler::ReturnCeiling(l), kCeilings[l]) << l;
  EXPECT_EQ(LeagueHandler::ReturnCeiling(-1), 0);

  // The scene's bounds hold the stored level, down as well as up.
  Start(GameMode::LeagueMode, 1, 6);
  mLeague->mMaxLevel = 4;
  mLeague->SetLevel(5000);
  EXPECT_EQ(Owned("PlayerLevel"), 4);
  mLeague->mMinLevel = 2;
  mLeague->SetLevel(0);
  EXPECT_EQ(Owned("PlayerLevel"), 2);
}

TEST_F(LeagueHandlerTest, NewLevelUnlocksItsPowersOnceAndAnnouncesAfterTwoSeconds) {
  Start(GameMode::LeagueMode, 2, 2);
  mLeague->SetLevel(260);
  EXPECT_EQ(Owned("PlayerLevel"), 3);
  EXPECT_EQ(Owned("LevelsUnlocked"), 3);
  EXPECT_EQ(Unlocked(), (std::vector<std::string>{"BloatBall", "SpeedBoost"}));
  Seconds(1.9f);
  EXPECT_EQ(mNote->GetText(), "") << "the announcement waits two seconds";
  Seconds(0.2f);
  EXPECT_EQ(mNote->GetText(), "Level Up!!");

  // Down to 2 and back to 3: the level follows, but nothing is unlocked or announced again.
  mNote->SetText("");
  mLeague->SetLevel(220);
  EXPECT_EQ(Owned("PlayerLevel"), 2);
  EXPECT_EQ(Owned("LevelsUnlocked"), 3) << "never goes down";
  mLeague->SetLevel(260);
  Seconds(2.5f);
  EXPECT_EQ(mNote->GetText(), "");
  EXPECT_EQ(Logged("unlock", "power"), (std::vector<std::string>{"\"BloatBall\"", "\"SpeedBoost\""}));
  EXPECT_EQ(Logged("level_up", "to"), (std::vector<std::string>{"3", "3"}));
}

// A big win can carry the player over a level; that level's powers are granted all the same.
TEST_F(LeagueHandlerTest, JumpOverLevelsUnlocksEveryLevelOnTheWay) {
  Start(GameMode::OneVOneMode, 2, 2);
  mLeague->SetLevel(320);
  EXPECT_EQ(Owned("PlayerLevel"), 4);
  EXPECT_EQ(Owned("LevelsUnlocked"), 4);
  EXPECT_EQ(Unlocked(), (std::vector<std::string>{"BloatBall", "SpeedBoost", "Shield"}));
  EXPECT_EQ(Logged("unlock", "level"), (std::vector<std::string>{"3", "3", "4"}));
  Seconds(2.1f);
  EXPECT_EQ(mNote->GetText(), "Level Up!!") << "one announcement for the jump";
}

TEST_F(LeagueHandlerTest, LevelWithoutPowersIsStoredButNotAnnounced) {
  Start(GameMode::LeagueMode, 5, 5);
  mLeague->SetLevel(600);
  EXPECT_EQ(Owned("PlayerLevel"), 6);
  EXPECT_EQ(Owned("LevelsUnlocked"), 5);
  Seconds(2.5f);
  EXPECT_EQ(mNote->GetText(), "");
}

TEST_F(LeagueHandlerTest, AnnouncementOnlyInLeagueAndOneVOne) {
  Start(GameMode::DeathMatchMode, 1, 1);
  mLeague->SetLevel(215);
  EXPECT_EQ(Unlocked(), (std::vector<std::string>{"MeteorThrow"})) << "unlocked in any ranked mode";
  Seconds(2.5f);
  EXPECT_EQ(mNote->GetText(), "");
}

TEST_F(LeagueHandlerTest, PracticeMatchWritesNothing) {
  Start(GameMode::PracticeMode, 1, 1, 3);
  Own("Trophies", 205);
  EXPECT_EQ(mLeague->SetTrophies(1, 0, 6), 30);
  EXPECT_EQ(Owned("Trophies"), 205);
  EXPECT_EQ(Owned("PlayerLevel"), 1);
  EXPECT_TRUE(Unlocked().empty());
}

// The labels are set as the menu's handler is created; one case per program, as the menu is built
// once.
struct MenuCase {
  const char* mName;
  int mFirstPlay, mLevel, mTrophies, mMaxLevel;
  const char* mLeft;
  const char* mNext;
};

class LeagueMenuLabelsTest : public test::ProgressionFixture, public testing::WithParamInterface<MenuCase> {
 protected:
  /// The handler with its two labels, awake once the scene is built.
  LeagueHandler& Make(Text*& pLeft, Text*& pNext) {
    SceneObject& o = GetScene().CreateObject("League");
    pLeft = &GetScene().CreateObject("Left", &o).AddComponent<Text>();
    pNext = &GetScene().CreateObject("Next", &o).AddComponent<Text>();
    LeagueHandler& aLeague = o.AddComponent<LeagueHandler>();
    aLeague.mTrophiesLeft = pLeft;
    aLeague.mNextLevel = pNext;
    return aLeague;
  }
};

TEST_P(LeagueMenuLabelsTest, TrophiesLeftAndNextLevel) {
  const MenuCase& c = GetParam();
  Store().SetInt("FirstPlay", c.mFirstPlay);
  Store().SetInt("PlayerLevel", c.mLevel);
  Store().SetInt("Trophies", c.mTrophies);
  GameModeHandler::SetGameMode(GameModeHandler::GameMode::PracticeMode);
  Text* aLeft = nullptr;
  Text* aNext = nullptr;
  Make(aLeft, aNext).mMaxLevel = c.mMaxLevel;
  Build();
  EXPECT_EQ(aLeft->GetText(), c.mLeft);
  EXPECT_EQ(aNext->GetText(), c.mNext);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, LeagueMenuLabelsTest,
    testing::Values(MenuCase{"MidCareer", 1, 3, 262, 6, "+48", "4"},
                    // the tutorial's 200 trophies are assumed, and level 0 is raised to 1
                    MenuCase{"BeforeTheFirstRunTutorialEnds", 0, 0, 0, 6, "+10", "2"},
                    // not clamped: the label shows how far the player is past the last ceiling
                    MenuCase{"TopLevelPastItsCeiling", 1, 6, 900, 6, "+-100", "Max"},
                    MenuCase{"LowerTopLevelOfTheScene", 1, 4, 330, 4, "+70", "Max"},
                    MenuCase{"StoredLevelAboveTheScenesTop", 1, 6, 600, 5, "+-50", "Max"}),
    [](const testing::TestParamInfo<MenuCase>& pInfo) { return std::string(pInfo.param.mName); });

TEST_F(LeagueHandlerTest, MatchScenesLeaveTheMenuLabelsAlone) {
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  Text& aLeft = GetScene().CreateObject("Left").AddComponent<Text>();
  aLeft.SetText("scene text");
  mManagers->AddComponent<LeagueHandler>().mTrophiesLeft = &aLeft;
  Build();
  EXPECT_EQ(aLeft.GetText(), "scene text");
}

}  // namespace
}  // namespace vx
