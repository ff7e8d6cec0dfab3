/*
 * Gives typed access to the settings store and keeps the human player's running statistics on top
 * of it. Reads are static and unguarded, while the instance setters skip writing once Start has
 * found the practice mode. Each statistics method reads the stored counts, adds one result, writes
 * counts and derived value back through those setters, and keeps the derived value in a member.
 * SetPrefs stands apart: it writes to the store directly, whatever the guard says.
 */
#include "progression/PlayerPrefHandler.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>

#include "core/GameModeHandler.h"
#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"
#include "services/AnalyticsManager.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerPrefHandler);

namespace {

using Value = SettingsStore::Value;

// The type held by an absent value is the key's type, so integer and float zero are kept as
// separate constants.
constexpr int32_t kInt0 = 0;
constexpr float kFloat0 = 0.0f;

SettingsStore& Store() { return SettingsStore::Instance(); }

// Joins without a separator: prefix "LastRank" and slot 2 give "LastRank2".
std::string Slot(const char* pPrefix, int pSlot) { return pPrefix + std::to_string(pSlot); }

}  // namespace

// The table is a function-local static, built on the first call, so the returned span stays valid
// afterwards. Prefix entries stand for a family of keys and cannot be looked up by their text
// alone.
std::span<const PlayerPrefHandler::PersistedKey> PlayerPrefHandler::PersistedKeys() {
  // "PowerUseTutorial", "BallPowerSelected" and "PlayerPowerSelected" are declared above but never
  // read or written, so they have no type and are not listed.
  static const PersistedKey kKeys[] = {
      {mPlayerCoinPrefs, Value(kInt0), false},
      {mTrophies, Value(kInt0), false},
      {mPlayerLevel, Value(kInt0), false},
      {mLevelsUnlocked, Value(kInt0), false},
      {mPowerUnlockPrefix, Value(kInt0), true},
      {mBallPowerCountPrefix, Value(kInt0), true},
      {mPlayerPowerCountPrefix, Value(kInt0), true},
      {mPlayerAccessory, Value(kInt0), false},
      {mAccessoryBoughtState, Value(kInt0), true},
      {mArenaSelected, Value(kInt0), false},
      {mArenaBoughtPrefix, Value(kInt0), true},
      {mArenaUnlockPrefix, Value(kInt0), true},
      {mLeagueUnlock, Value(std::string()), false},
      {mPlayerKills, Value(kInt0), false},
      {mPlayerDeaths, Value(kInt0), false},
      {mKillDeathRatioId, Value(kFloat0), false},
      {mMatchWins, Value(kInt0), false},
      {mMatchesLost, Value(kInt0), false},
      {mWinLossRatioId, Value(kFloat0), false},
      {mTotalRank, Value(kInt0), false},
      {mMatchesPlayed, Value(kInt0), false},
      {mAverageRankId, Value(kFloat0), false},
      {mLastRankPrefix, Value(kAbsentRank), true},
      {mBotCountPrefix, Value(kAbsentBotCount), true},  // bot difficulty reads an absent count as 2
      {mPlayerWinPrefix, Value(kAbsentPlayerWin), true},
      {"FirstPlay", Value(kInt0), false},
      {"PlayerName", Value(std::string()), false},
      {mControlID, Value(kInt0), false},
      {mCameraMode, Value(kInt0), false},
      {"LastLevel", Value(kInt0), false},
      {"TotalCoins", Value(int32_t{-1}), false},
      {"SelectedCharecter", Value(int32_t{-1}), false},
      {"KillCount", Value(kInt0), false},
      {"TeamWinCount", Value(kInt0), false},
      {"DeathCount", Value(kInt0), false},
  };
  return kKeys;
}

void PlayerPrefHandler::Awake() {
  if (!mInstance) mInstance = this;
}

// Fixed once: a handler started in the practice scene stays guarded for its whole life.
void PlayerPrefHandler::Start() {
  mIfPracticeMode = GameModeHandler::mGameMode == GameModeHandler::GameMode::PracticeMode;
}

// Static, so these work without a handler, and a guarded handler still reads the real stored
// values. They supply no default of their own, so the history slots, whose absent values are not
// 0, must be read with an explicit one.
int32_t PlayerPrefHandler::GetPrefInt(const std::string& pPrefId) { return Store().GetInt(pPrefId); }
float PlayerPrefHandler::GetPrefFloat(const std::string& pPrefId) { return Store().GetFloat(pPrefId); }
std::string PlayerPrefHandler::GetPrefString(const std::string& pPrefId) { return Store().GetString(pPrefId); }

void PlayerPrefHandler::SetPrefInt(const std::string& pPrefId, int32_t pValue) {
  if (!mIfPracticeMode) Store().SetInt(pPrefId, pValue);
}
void PlayerPrefHandler::SetPrefFloat(const std::string& pPrefId, float pValue) {
  if (!mIfPracticeMode) Store().SetFloat(pPrefId, pValue);
}
void PlayerPrefHandler::SetPrefString(const std::string& pPrefId, const std::string& pValue) {
  if (!mIfPracticeMode) Store().SetString(pPrefId, pValue);
}

// The ratios are float divisions of the counts: the first hit before the player was ever hit
// (or the first win before any loss) gives positive infinity, which is stored as it is.
void PlayerPrefHandler::SetUpKillDeathRatio(bool pKilled) {
  SettingsStore::Batch aHit(Store());  // the counts and their ratio land together
  // While the guard is set the counts are not stored, so each call starts again from the same
  // stored numbers and mKDRatio does not accumulate.
  int32_t aKills = GetPrefInt(mPlayerKills);
  int32_t aDeaths = GetPrefInt(mPlayerDeaths);
  // pKilled means the human player was the one hit, so it raises the deaths.
  if (pKilled) {
    ++aDeaths;
  } else {
    ++aKills;
  }
  // Both casts matter: integer division would truncate and could divide by zero. With 6 kills and
  // 4 deaths, hitting an opponent gives 7 / 4 = 1.75.
  const float aRatio = static_cast<float>(aKills) / static_cast<float>(aDeaths);
  SetPrefInt(mPlayerKills, aKills);
  SetPrefInt(mPlayerDeaths, aDeaths);
  SetPrefFloat(mKillDeathRatioId, aRatio);
  mKDRatio = aRatio;
}

void PlayerPrefHandler::SetUpWinLossRatio(int pWon) {
  int32_t aWins = GetPrefInt(mMatchWins);
  int32_t aLosses = GetPrefInt(mMatchesLost);
  // Any value other than 1 counts as a loss. With 3 wins and 1 loss, a further win stores a ratio
  // of 4.
  if (pWon == 1) {
    ++aWins;
  } else {
    ++aLosses;
  }
  const float aRatio = static_cast<float>(aWins) / static_cast<float>(aLosses);
  SetPrefInt(mMatchWins, aWins);
  SetPrefInt(mMatchesLost, aLosses);
  SetPrefFloat(mWinLossRatioId, aRatio);
  mWLRatio = aRatio;
}

// Slot pFromSlot moves down into pFromSlot - 1; a slot never written moves as its absent values.
void PlayerPrefHandler::ShiftHistorySlot(int pFromSlot) {
  // pFromSlot must be at least 1, or the target key would carry a negative slot. The defaults are
  // passed explicitly because GetPrefInt would turn an unwritten slot into rank 0. After the first
  // recorded match, slots 0 and 1 therefore hold stored absent values.
  SetPrefInt(Slot(mLastRankPrefix, pFromSlot - 1), Store().GetInt(Slot(mLastRankPrefix, pFromSlot), kAbsentRank));
  SetPrefInt(Slot(mBotCountPrefix, pFromSlot - 1), Store().GetInt(Slot(mBotCountPrefix, pFromSlot), kAbsentBotCount));
  SetPrefInt(Slot(mPlayerWinPrefix, pFromSlot - 1),
             Store().GetInt(Slot(mPlayerWinPrefix, pFromSlot), kAbsentPlayerWin));
}

// Must run once per match, since each call shifts the history and raises the match count.
void PlayerPrefHandler::SetupAverageRank(int pPresentRank, int pWinningTeam) {
  const int32_t aTotal = GetPrefInt(mTotalRank);
  const int32_t aPlayed = GetPrefInt(mMatchesPlayed);
  const PlayerStats* aRoster = PlayerStats::mInstance.Get();
  // Counts the whole roster, the human player included; without a roster the stored count is 0.
  const auto aPlayers = static_cast<int32_t>(aRoster ? aRoster->mPlayerProfiles.size() : 0);

  // Oldest first, so no slot is overwritten before it has moved.
  for (int aSlot = 1; aSlot < kHistorySlots; ++aSlot) ShiftHistorySlot(aSlot);
  const int aNewest = kHistorySlots - 1;
  const bool aRedWon = pWinningTeam == 1;
  SetPrefInt(Slot(mBotCountPrefix, aNewest), aPlayers);
  SetPrefInt(Slot(mPlayerWinPrefix, aNewest), aRedWon ? 0 : 1);
  // A Red win is a loss for the player and worsens the remembered rank by 2, up to the cap: rank 3
  // is stored as 5, rank 9 as 10.
  SetPrefInt(Slot(mLastRankPrefix, aNewest), std::min(aRedWon ? pPresentRank + 2 : pPresentRank, kAbsentRank));

  // The total takes the plain rank, without the loss penalty. A total of 12 over 4 matches plus
  // rank 3 gives 15 / 5 = 3.
  SetPrefInt(mTotalRank, aTotal + pPresentRank);
  SetPrefInt(mMatchesPlayed, aPlayed + 1);
  const float aAverage = static_cast<float>(aTotal + pPresentRank) / static_cast<float>(aPlayed + 1);
  SetPrefFloat(mAverageRankId, aAverage);
  mAverageRank = aAverage;
}

void PlayerPrefHandler::SetUpAnalytics(int pPlayerPoints, int pRank) {
  // Without an analytics instance the call does nothing.
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) aAnalytics->SetupPlayerPoints(pPlayerPoints, pRank);
}

// Only the store changes here; mAverageRank and mKDRatio keep their last computed values.
void PlayerPrefHandler::SetPrefs(PlayerPrefId pId, const std::any& pValue) {
  // Each statistic takes exactly its type; anything else is refused with its one message.
  auto aWriteInt = [&pValue](const char* pKey, const char* pMessage) {
    // The pointer form of any_cast yields null on a mismatch or an empty value instead of
    // throwing. No conversion takes place, so a double is refused where a float is expected.
    if (const int32_t* aValue = std::any_cast<int32_t>(&pValue)) {
      Store().SetInt(pKey, *aValue);
    } else {
      fmt::print(stderr, "{}\n", pMessage);
    }
  };
  auto aWriteFloat = [&pValue](const char* pKey, const char* pMessage) {
    if (const float* aValue = std::any_cast<float>(&pValue)) {
      Store().SetFloat(pKey, *aValue);
    } else {
      fmt::print(stderr, "{}\n", pMessage);
    }
  };
  switch (pId) {
    // "KillCount" and "DeathCount" are keys of their own, apart from the mPlayerKills and
    // mPlayerDeaths counts that SetUpKillDeathRatio maintains.
    case PlayerPrefId::KillCount:
      aWriteInt("KillCount", "Cannot Convert Value to integer  for Kill Count");
      break;
    case PlayerPrefId::AverageRank:
      aWriteFloat(mAverageRankId, "Cannot Convert Value to float for Average Rank");
      break;
    case PlayerPrefId::TeamWinCount:
      aWriteInt("TeamWinCount", "Cannot Convert Value to integer for Team Win Count");
      break;
    case PlayerPrefId::DeathCount:
      aWriteInt("DeathCount", "Cannot Convert Value to integer for Death Count");
      break;
    case PlayerPrefId::KillDeathRatio:
      // This is the key SetUpKillDeathRatio writes, so the next recorded hit outside practice
      // replaces the value.
      aWriteFloat(mKillDeathRatioId, "Cannot Convert Value to float to Kill Death Ratio");
      break;
    case PlayerPrefId::TotalRank:
      break;
  }
}

}  // namespace vx
