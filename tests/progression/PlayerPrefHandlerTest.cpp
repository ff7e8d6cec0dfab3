// Persisted keys (text, type, absent value), the practice guard, the statistics and the history.
#include "progression/PlayerPrefHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/PlayerStats.h"
#include "progression/UserProfile.h"
#include "support/ProgressionFixture.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;
using PrefId = PlayerPrefHandler::PlayerPrefId;
using Value = SettingsStore::Value;
// A ratio divides by its losses or deaths as a float, so one win or kill over none gives infinity,
// and the tests below expect exactly that value.
constexpr float kInf = std::numeric_limits<float>::infinity();

class PlayerPrefHandlerTest : public test::ProgressionFixture {
 protected:
  /// A started handler in pMode, beside a roster of pPlayers profiles.
  PlayerPrefHandler& StartHandler(GameMode pMode, int pPlayers = 6) {
    // The mode has to be set before the handler gets its first frame, because the handler decides
    // there whether it may write and keeps that decision.
    GameModeHandler::SetGameMode(pMode);
    // The history takes its bot count from the size of this roster, so the default of 6 players is
    // stored as BotCount 6.
    PlayerStats& aRoster = GetScene().CreateObject("Roster").AddComponent<PlayerStats>();
    for (int i = 0; i < pPlayers; ++i) aRoster.mPlayerProfiles.emplace_back().mPlayerID = i;
    PlayerPrefHandler& aHandler = GetScene().CreateObject("Prefs").AddComponent<PlayerPrefHandler>();
    Frames(1);
    return aHandler;
  }
  // Works on the shared roster, so StartHandler must have run first. The next ranked match then
  // stores the new size as its bot count.
  static void SetRosterSize(std::size_t pPlayers) { PlayerStats::mInstance->mPlayerProfiles.resize(pPlayers); }
  // The field order matters to the short literals below: History{3, 6, 1} means rank 3, 6 bots,
  // won. The defaulted equality lets one check cover a whole slot.
  struct History {
    int32_t mLastRank, mBotCount, mPlayerWin;
    bool operator==(const History&) const = default;
  };
  // Slot(2) reads LastRank2, BotCount2 and PlayerWin2. The fallback of -99 lies outside the
  // handler's own absent values of 10 and 1, so a slot that was never written cannot pass for one
  // that was filled with them.
  static History Slot(int pSlot) {
    const std::string s = std::to_string(pSlot);
    return {Store().GetInt("LastRank" + s, -99), Store().GetInt("BotCount" + s, -99),
            Store().GetInt("PlayerWin" + s, -99)};
  }
};

// The texts are spelled out again because saved values are found by them: a changed constant would
// compile, yet leave a player's stored progress under a key no longer read.
TEST_F(PlayerPrefHandlerTest, KeyConstantsHoldTheirTexts) {
  using H = PlayerPrefHandler;
  // Several constants differ from their text, such as mMatchesLost with "MatchLosses" and
  // mControlID with "PlayerControl", so a text cannot be worked out from its constant's name.
  const std::pair<const char*, const char*> kKeys[] = {
      {H::mTotalRank, "TotalRank"},
      {H::mControlID, "PlayerControl"},
      {H::mCameraMode, "CameraMode"},
      {H::mLeagueUnlock, "LeagueUnlock"},
      {H::mPowerUseTutorial, "PowerUseTutorial"},
      {H::mArenaSelected, "ArenaSelected"},
      {H::mPlayerAccessory, "PlayerAccessory"},
      {H::mBallPowerSelected, "BallPowerSelected"},
      {H::mPlayerPowerSelected, "PlayerPowerSelected"},
      {H::mAccessoryBoughtState, "AccessoryBoughtState"},
      {H::mPlayerCoinPrefs, "PlayerCoins"},
      {H::mTrophies, "Trophies"},
      {H::mPlayerLevel, "PlayerLevel"},
      {H::mLevelsUnlocked, "LevelsUnlocked"},
      {H::mPlayerKills, "PlayerKills"},
      {H::mPlayerDeaths, "PlayerDeaths"},
      {H::mMatchWins, "MatchWins"},
      {H::mMatchesPlayed, "MatchesPlayed"},
      {H::mMatchesLost, "MatchLosses"},
      {H::mAverageRankId, "AverageRank"},
      {H::mWinLossRatioId, "WinLossRatio"},
      {H::mKillDeathRatioId, "KillDeathRatio"},
      {H::mArenaUnlockPrefix, "ArenaUnlock"},
      {H::mArenaBoughtPrefix, "ArenaBought"},
      {H::mBotCountPrefix, "BotCount"},
      {H::mPlayerWinPrefix, "PlayerWin"},
      {H::mLastRankPrefix, "LastRank"},
      {H::mPowerUnlockPrefix, "PowerUnlocked"},
      {H::mPlayerPowerCountPrefix, "PlayerPowerCount"},
      {H::mBallPowerCountPrefix, "BallPowerCount"},
  };
  // Compares characters; a plain equality check on these pointers would compare addresses.
  for (const auto& [aConstant, aText] : kKeys) EXPECT_STREQ(aConstant, aText);
  EXPECT_STREQ(UserProfile::kTotalCoinsKey, "TotalCoins");
  EXPECT_STREQ(UserProfile::kSelectedCharacterKey, "SelectedCharecter");
}

// The whole table of persisted keys: text, type (the alternative of the absent value), what an
// absent key reads as, and whether the text is a prefix.
TEST_F(PlayerPrefHandlerTest, EveryPersistedKeyHasItsTypeAndAbsentValue) {
  // A std::string object, so that Value(kNone) holds text without relying on a conversion from a
  // character pointer.
  const std::string kNone;
  // The literal picks the stored type: Value(0) is an integer and Value(0.0f) a float. Most keys
  // read as zero or empty when absent, but the history prefixes read as 10, 10 and 1, and the two
  // UserProfile keys as -1.
  const PlayerPrefHandler::PersistedKey kExpected[] = {
      {"PlayerCoins", Value(0), false},       {"Trophies", Value(0), false},
      {"PlayerLevel", Value(0), false},       {"LevelsUnlocked", Value(0), false},
      {"PowerUnlocked", Value(0), true},      {"BallPowerCount", Value(0), true},
      {"PlayerPowerCount", Value(0), true},   {"PlayerAccessory", Value(0), false},
      {"AccessoryBoughtState", Value(0), true}, {"ArenaSelected", Value(0), false},
      {"ArenaBought", Value(0), true},        {"ArenaUnlock", Value(0), true},
      {"LeagueUnlock", Value(kNone), false},  {"PlayerKills", Value(0), false},
      {"PlayerDeaths", Value(0), false},      {"KillDeathRatio", Value(0.0f), false},
      {"MatchWins", Value(0), false},         {"MatchLosses", Value(0), false},
      {"WinLossRatio", Value(0.0f), false},   {"TotalRank", Value(0), false},
      {"MatchesPlayed", Value(0), false},     {"AverageRank", Value(0.0f), false},
      {"LastRank", Value(10), true},          {"BotCount", Value(10), true},
      {"PlayerWin", Value(1), true},          {"FirstPlay", Value(0), false},
      {"PlayerName", Value(kNone), false},    {"PlayerControl", Value(0), false},
      {"CameraMode", Value(0), false},        {"LastLevel", Value(0), false},
      {"TotalCoins", Value(-1), false},       {"SelectedCharecter", Value(-1), false},
      {"KillCount", Value(0), false},         {"TeamWinCount", Value(0), false},
      {"DeathCount", Value(0), false},
  };
  const auto aKeys = PlayerPrefHandler::PersistedKeys();
  // The loop below looks in one direction, from expected to actual. As the expected texts are all
  // different, equal sizes also rule out an extra key on the handler's side.
  EXPECT_EQ(aKeys.size(), std::size(kExpected));
  for (const auto& e : kExpected) {
    SCOPED_TRACE(e.mKey);
    auto it = std::find_if(aKeys.begin(), aKeys.end(), [&](const auto& k) { return std::string(k.mKey) == e.mKey; });
    // Must end the test on a miss, since the next two lines read through the iterator.
    ASSERT_NE(it, aKeys.end());
    EXPECT_EQ(it->mAbsent, e.mAbsent);
    EXPECT_EQ(it->mPrefix, e.mPrefix);
  }
  // On a fresh store every key with a plain reader reads as its absent value.
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel), 0);
  EXPECT_EQ(PlayerPrefHandler::GetPrefFloat(PlayerPrefHandler::mAverageRankId), 0.0f);
  EXPECT_EQ(PlayerPrefHandler::GetPrefString(PlayerPrefHandler::mLeagueUnlock), "");
}

// Everything this slice writes lands under a listed key (or prefix + slot) with the key's type.
TEST_F(PlayerPrefHandlerTest, EveryWriteUsesAListedKeyAndItsType) {
  // League mode is not practice, so the guarded writes below reach the store.
  PlayerPrefHandler& h = StartHandler(GameMode::LeagueMode);
  // One call for each outcome, so that both counters get a row: true adds a death and false adds a
  // kill.
  h.SetUpKillDeathRatio(true);
  h.SetUpKillDeathRatio(false);
  h.SetUpWinLossRatio(1);
  h.SetUpWinLossRatio(0);
  // A single ranked match already writes nine history rows, because the shift rewrites three keys
  // in each of the three slots.
  h.SetupAverageRank(3, 0);
  // Of these five direct writes, AverageRank and KillDeathRatio overwrite rows made above; the
  // other three add new ones.
  h.SetPrefs(PrefId::KillCount, 1);
  h.SetPrefs(PrefId::AverageRank, 2.0f);
  h.SetPrefs(PrefId::TeamWinCount, 3);
  h.SetPrefs(PrefId::DeathCount, 4);
  h.SetPrefs(PrefId::KillDeathRatio, 5.0f);
  UserProfile::OnCoinsUpdated.Subscribe(this, [](int) {});
  UserProfile::Instance()->AddCoins(5);

  const auto aKeys = PlayerPrefHandler::PersistedKeys();
  const auto aRows = Store().List();
  EXPECT_EQ(aRows.size(), 23u) << "9 statistics, 9 history slots, 3 more direct statistics, coins, character";
  for (const SettingsStore::Row& r : aRows) {
    SCOPED_TRACE(r.mKey);
    // A prefix key must be followed by exactly one digit: "LastRank2" belongs to "LastRank", while
    // "LastRank10" or the bare prefix would match nothing. The size test comes first, so back() is
    // not called on an empty key.
    auto it = std::find_if(aKeys.begin(), aKeys.end(), [&](const auto& k) {
      const std::string aText = k.mKey;
      if (!k.mPrefix) return r.mKey == aText;
      return r.mKey.size() == aText.size() + 1 && r.mKey.starts_with(aText) && std::isdigit(r.mKey.back());
    });
    ASSERT_NE(it, aKeys.end()) << "written under a key nobody reads";
    // Compares the type alone, as the written value naturally differs from the absent one.
    EXPECT_EQ(r.mValue.index(), it->mAbsent.index());
  }
}

TEST_F(PlayerPrefHandlerTest, KillDeathRatioCountsHitsBothWays) {
  struct Step {
    bool mKilled;
    int32_t mKills, mDeaths;
    float mRatio;
  };
  // The steps build on each other: 1 kill over 0 deaths, then 1/1, 1/2 and 2/2. The flag tells
  // whether the player was the one killed, so false raises the kills.
  const Step kSteps[] = {{false, 1, 0, kInf}, {true, 1, 1, 1.0f}, {true, 1, 2, 0.5f}, {false, 2, 2, 1.0f}};
  PlayerPrefHandler& h = StartHandler(GameMode::DeathMatchMode);
  const std::filesystem::path aFile = Store().FilePath();
  Store().SetInt("Marker", 1);  // restarts a log the scene load folded in
  for (const Step& s : kSteps) {
    // Taken afresh before each step, so the check is for exactly one more commit. Writing the two
    // counts and the ratio separately would add more, and an exit between them could leave a ratio
    // that does not fit its counts.
    const int aCommits = test::StoreTestFolder::WalCommits(aFile);
    h.SetUpKillDeathRatio(s.mKilled);
    EXPECT_EQ(test::StoreTestFolder::WalCommits(aFile), aCommits + 1) << "the counts and the ratio land together";
    EXPECT_EQ(Store().GetInt("PlayerKills"), s.mKills);
    EXPECT_EQ(Store().GetInt("PlayerDeaths"), s.mDeaths);
    EXPECT_EQ(Store().GetFloat("KillDeathRatio"), s.mRatio);
    EXPECT_EQ(h.mKDRatio, s.mRatio);
  }
}

TEST_F(PlayerPrefHandlerTest, WinLossRatioCountsOnlyOneAsAWin) {
  struct Step {
    int mWon;
    int32_t mWins, mLosses;
    float mRatio;
  };
  // The third step passes 2, which is neither a win nor the usual 0, and still counts as a loss: 1
  // win over 2 losses gives 0.5.
  const Step kSteps[] = {{1, 1, 0, kInf}, {0, 1, 1, 1.0f}, {2, 1, 2, 0.5f}, {1, 2, 2, 1.0f}};
  PlayerPrefHandler& h = StartHandler(GameMode::OneVOneMode);
  for (const Step& s : kSteps) {
    h.SetUpWinLossRatio(s.mWon);
    EXPECT_EQ(Store().GetInt("MatchWins"), s.mWins);
    EXPECT_EQ(Store().GetInt("MatchLosses"), s.mLosses);
    EXPECT_EQ(Store().GetFloat("WinLossRatio"), s.mRatio);
    EXPECT_EQ(h.mWLRatio, s.mRatio);
  }
}

// Slot 2 holds the latest match and slot 0 the oldest. Each call moves the slots down by one,
// drops the old slot 0 and fills slot 2.
TEST_F(PlayerPrefHandlerTest, HistoryShiftsDownOneSlotPerRankedMatch) {
  PlayerPrefHandler& h = StartHandler(GameMode::LeagueMode, 6);
  // The arguments are the player's rank and the winning team. Team 0 winning is stored as
  // PlayerWin 1, team 1 winning as 0.
  h.SetupAverageRank(3, 0);
  EXPECT_EQ(Slot(0), (History{10, 10, 1})) << "a fresh store shifts in its absent values";
  EXPECT_EQ(Slot(1), (History{10, 10, 1}));
  EXPECT_EQ(Slot(2), (History{3, 6, 1}));

  SetRosterSize(4);
  h.SetupAverageRank(9, 1);
  EXPECT_EQ(Slot(0), (History{10, 10, 1}));
  EXPECT_EQ(Slot(1), (History{3, 6, 1}));
  EXPECT_EQ(Slot(2), (History{10, 4, 0})) << "9th on a losing team: 11, stored as 10";

  SetRosterSize(2);
  h.SetupAverageRank(1, 0);
  EXPECT_EQ(Slot(0), (History{3, 6, 1}));
  EXPECT_EQ(Slot(1), (History{10, 4, 0}));
  EXPECT_EQ(Slot(2), (History{1, 2, 1}));

  // 3 + 9 + 1 = 13. Summing the stored ranks 3, 10 and 1 would give 14, so the total must not be
  // taken from the history.
  EXPECT_EQ(Store().GetInt("TotalRank"), 13) << "the plain ranks, without the losing team's 2";
  EXPECT_EQ(Store().GetInt("MatchesPlayed"), 3);
  EXPECT_FLOAT_EQ(Store().GetFloat("AverageRank"), 13.0f / 3.0f);
  EXPECT_FLOAT_EQ(h.mAverageRank, 13.0f / 3.0f);
}

TEST_F(PlayerPrefHandlerTest, LatestRankAddsTwoForARedWinAndStopsAtTen) {
  struct Case {
    int mRank, mWinningTeam;
    int32_t mStored;
  };
  // The limit applies after the addition: 8 + 2 lands exactly on 10, 9 + 2 is cut from 11 to 10,
  // and 12 is cut even though nothing is added.
  const Case kCases[] = {{9, 1, 10}, {9, 0, 9}, {8, 1, 10}, {7, 1, 9}, {1, 1, 3}, {10, 0, 10}, {12, 0, 10}};
  PlayerPrefHandler& h = StartHandler(GameMode::LeagueMode);
  // One handler serves all cases. Earlier cases do not disturb later ones, because the checks read
  // slot 2, which each call overwrites.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mRank << " " << c.mWinningTeam);
    h.SetupAverageRank(c.mRank, c.mWinningTeam);
    EXPECT_EQ(Store().GetInt("LastRank2"), c.mStored);
    EXPECT_EQ(Store().GetInt("PlayerWin2"), c.mWinningTeam == 1 ? 0 : 1);
  }
}

TEST_F(PlayerPrefHandlerTest, PracticeWritesNothingButStillComputes) {
  PlayerPrefHandler& h = StartHandler(GameMode::PracticeMode);
  // Without the guard in force the empty store below would prove nothing, so the test ends here if
  // it is off.
  ASSERT_TRUE(h.mIfPracticeMode);
  h.SetPrefInt(PlayerPrefHandler::mTrophies, 5);
  h.SetPrefFloat(PlayerPrefHandler::mAverageRankId, 2.0f);
  h.SetPrefString(PlayerPrefHandler::mLeagueUnlock, "Unlocked");
  h.SetUpKillDeathRatio(false);
  h.SetUpWinLossRatio(1);
  h.SetupAverageRank(3, 0);
  EXPECT_TRUE(StoredKeys().empty());
  // The members still receive the results: 1 kill over 0 deaths, 1 win over 0 losses, and rank 3
  // over one match.
  EXPECT_EQ(h.mKDRatio, kInf);
  EXPECT_EQ(h.mWLRatio, kInf);
  EXPECT_EQ(h.mAverageRank, 3.0f);

  // The direct statistics write is not guarded.
  h.SetPrefs(PrefId::KillCount, 4);
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"KillCount"}));
}

TEST_F(PlayerPrefHandlerTest, GuardIsFixedWhenTheHandlerStarts) {
  PlayerPrefHandler& aLeague = StartHandler(GameMode::LeagueMode);
  // Switching to practice after the start must not silence a handler that began in league mode.
  GameModeHandler::SetGameMode(GameMode::PracticeMode);
  aLeague.SetPrefInt(PlayerPrefHandler::mTrophies, 5);
  EXPECT_EQ(Store().GetInt("Trophies"), 5);

  PlayerPrefHandler& aPractice = GetScene().CreateObject("Practice").AddComponent<PlayerPrefHandler>();
  Frames(1);
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  aPractice.SetPrefInt(PlayerPrefHandler::mTrophies, 9);
  // Still 5 means the write of 9 was dropped: the second handler started in practice and stays
  // guarded although the mode has since changed back.
  EXPECT_EQ(Store().GetInt("Trophies"), 5);
  EXPECT_EQ(PlayerPrefHandler::mInstance.Get(), &aLeague) << "the first handler stays the shared one";
}

TEST_F(PlayerPrefHandlerTest, SetPrefsTakesExactlyTheKeysTypeOrLogsOneMessage) {
  struct Case {
    PrefId mId;
    std::any mValue;
    const char* mKey;  // nullptr: nothing written
    Value mStored;
    const char* mLog;
  };
  // A std::any gives up its value just for the exact type, so 1.5 (a double) fails where 1.5f
  // passes, and true is no integer. The messages are compared whole, spaces and newline included.
  // The last two rows expect neither a write nor a message.
  const Case kCases[] = {
      {PrefId::KillCount, 4, "KillCount", Value(4), ""},
      {PrefId::KillCount, 2.5f, nullptr, {}, "Cannot Convert Value to integer  for Kill Count\n"},
      {PrefId::AverageRank, 2.5f, "AverageRank", Value(2.5f), ""},
      {PrefId::AverageRank, 3, nullptr, {}, "Cannot Convert Value to float for Average Rank\n"},
      {PrefId::TeamWinCount, 2, "TeamWinCount", Value(2), ""},
      {PrefId::TeamWinCount, std::string("2"), nullptr, {}, "Cannot Convert Value to integer for Team Win Count\n"},
      {PrefId::DeathCount, 7, "DeathCount", Value(7), ""},
      {PrefId::DeathCount, true, nullptr, {}, "Cannot Convert Value to integer for Death Count\n"},
      {PrefId::KillDeathRatio, 1.5f, "KillDeathRatio", Value(1.5f), ""},
      {PrefId::KillDeathRatio, 1.5, nullptr, {}, "Cannot Convert Value to float to Kill Death Ratio\n"},
      {PrefId::TotalRank, 5, nullptr, {}, ""},
      {static_cast<PrefId>(9), 5, nullptr, {}, ""},
  };
  PlayerPrefHandler& h = StartHandler(GameMode::LeagueMode);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mId) << " " << c.mValue.type().name());
    // Clears the previous case's row, so the key list shows what this call alone wrote.
    Store().DeleteAll();
    // The capture encloses the one call under test, so output from the setup cannot slip into the
    // comparison.
    testing::internal::CaptureStderr();
    h.SetPrefs(c.mId, c.mValue);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.mLog);
    if (c.mKey) {
      EXPECT_EQ(StoredKeys(), (std::vector<std::string>{c.mKey}));
      EXPECT_EQ(Store().Get(c.mKey), c.mStored);
    } else {
      EXPECT_TRUE(StoredKeys().empty());
    }
  }
}

}  // namespace
}  // namespace vx
