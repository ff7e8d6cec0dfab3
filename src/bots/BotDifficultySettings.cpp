/*
 * Picks a row of the level table from the player's stored results, gives it to the Red bots and
 * the row below to the Blue bots, and shifts some of those values while the human player is out.
 * DecideLevel has to come before SettingDifficulty, which reads the two row numbers, applies them
 * and stores the chosen one as the base of the next choice. The row copies it takes stay
 * unchanged, so ResetDifficulties can restore what the repeated steps have altered. SetBotPowers
 * works apart from the table and depends on the player's level.
 */
#include "bots/BotDifficultySettings.h"

#include <algorithm>
#include <string>

#include "bots/BotPowerUse.h"
#include "bots/BotShooting.h"
#include "bots/VX_BotMovement.h"
#include "core/PlayerCoordinator.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "progression/PlayerPrefHandler.h"
#include "services/AnalyticsManager.h"

namespace vx {

VX_REGISTER_COMPONENT(BotDifficultySettings);

void BotDifficultySettings::BotLevel::DescribeFields(FieldTable<BotLevel>& pTable) {
  pTable.Field("mLevelName", &BotLevel::mLevelName)
      .Field("mBallCount", &BotLevel::mBallCount)
      .Field("mBlueBotCount", &BotLevel::mBlueBotCount)
      .Field("mRedBotcount", &BotLevel::mRedBotcount)
      .Field("mSpeed", &BotLevel::mSpeed)
      .Field("mEvasionProbability", &BotLevel::mEvasionProbability)
      .Field("mShotAccuracy", &BotLevel::mShotAccuracy)
      .Field("mPowerUseProbability", &BotLevel::mPowerUseProbability)
      .Field("mBallPowerCount", &BotLevel::mBallPowerCount)
      .Field("mPlayerPowerCount", &BotLevel::mPlayerPowerCount)
      .Field("mBallPower", &BotLevel::mBallPower)
      .Field("mPlayerPower", &BotLevel::mPlayerPower);
}

void BotDifficultySettings::DescribeFields(FieldTable<BotDifficultySettings>& pTable) {
  pTable.Field("mDecreaseTimeGap", &BotDifficultySettings::mDecreaseTimeGap)
      .Field("mEvasionLevelDecreaser", &BotDifficultySettings::mEvasionLevelDecreaser)
      .Field("mAccuracyLevelDecreaser", &BotDifficultySettings::mAccuracyLevelDecreaser)
      .Field("mBotLevel", &BotDifficultySettings::mBotLevel)
      .Field("mBotLevels", &BotDifficultySettings::mBotLevels);
}

void BotDifficultySettings::Awake() {
  if (!mInstance) mInstance = this;
}

namespace {
constexpr const char* kLastLevelKey = "LastLevel";
}

void BotDifficultySettings::OnEnable() {
  PlayerCoordinator::OnOut.Subscribe(this, &BotDifficultySettings::OnOut);
  PlayerCoordinator::OnIn.Subscribe(this, &BotDifficultySettings::OnIn);
}

void BotDifficultySettings::OnDisable() {
  PlayerCoordinator::OnOut.Unsubscribe(this, &BotDifficultySettings::OnOut);
  PlayerCoordinator::OnIn.Unsubscribe(this, &BotDifficultySettings::OnIn);
}

void BotDifficultySettings::DecideLevel() {
  SettingsStore& aStore = SettingsStore::Instance();
  float aRelativeRank = 0;
  int aWins = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string aSlot = std::to_string(i);
    const float aRank = static_cast<float>(aStore.GetInt(PlayerPrefHandler::mLastRankPrefix + aSlot, 10));
    const float aPlayers = static_cast<float>(aStore.GetInt(PlayerPrefHandler::mBotCountPrefix + aSlot, 2));
    // Both numbers are floats so that the quotient keeps its fraction: rank 1 of 4 gives 0.25,
    // rank 3 of 4 gives 0.75. A smaller average favours a higher level.
    aRelativeRank += aRank / aPlayers;
    aWins += aStore.GetInt(PlayerPrefHandler::mPlayerWinPrefix + aSlot, 1);
  }
  aRelativeRank /= 3.0f;

  int aLevel = aStore.GetInt(kLastLevelKey, 0);
  // With fewer than three wins and an average below 0.5 the level stays as it is. An empty store
  // gives 10 / 2 = 5 for each slot and 3 wins, so the third branch raises level 0 to 1.
  if (aRelativeRank > 0.7f && aWins <= 2) {
    aLevel -= 2;
  } else if (aRelativeRank >= 0.5f && aWins <= 2) {
    aLevel -= 1;
  } else if (aWins >= 3 && static_cast<double>(aRelativeRank) > 0.3) {
    aLevel += 1;
  } else if (aWins >= 3) {
    aLevel += 2;
  }
  const int aCount = static_cast<int>(mBotLevels.size());
  // A held level replaces the result outright, random draw included, but still goes through the
  // range checks below. Range leaves out its upper bound, so a table of 12 rows draws 8 to 11.
  if (sHeldLevel >= 0)
    aLevel = sHeldLevel;
  else if (aLevel > 7)
    aLevel = Random::Range(8, aCount);  // the top levels are drawn afresh each match
  // At level 0 there is no row below, so both teams play row 0. Past the end, the last two rows
  // are used: with 12 rows, a held level of 20 becomes 11 for Red and 10 for Blue.
  if (aLevel <= 0) {
    aLevel = 0;
    mTeamLevel = 0;
  } else if (aLevel < aCount) {
    mTeamLevel = aLevel - 1;
  } else {
    aLevel = aCount - 1;
    mTeamLevel = aCount - 2;
  }
  mLastLevel = aLevel;
  if (mBotLevel) mBotLevel->SetText(std::to_string(mLastLevel));
  // The roster decides the level while the scene is still being created, before analytics may
  // have woken: the level is reported at start, once per match.
  mLevelToReport = true;
}

void BotDifficultySettings::Start() {
  if (!mLevelToReport) return;
  mLevelToReport = false;
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get())
    aAnalytics->StartAnalytics(AnalyticsManager::mBotLevel + std::to_string(mLastLevel));
}

template <class F>
void BotDifficultySettings::ForEachBot(F pVisit) {
  // Visitors dereference both components without checking, which this filter makes valid.
  for (PlayerStats::PlayerProfile& aProfile : PlayerStats::Profiles())
    if (aProfile.mBotMovement && aProfile.mBotShooting) pVisit(aProfile, aProfile.mTeam == PlayerStats::kRedTeam);
}

void BotDifficultySettings::SettingDifficulty() {
  if (mBotLevels.empty() || !PlayerStats::mInstance) return;
  const auto aAt = [this](int pIndex) {
    // The clamp matters for a table of one row, where the Blue level can come out as -1 and has to
    // land on row 0.
    return mBotLevels[static_cast<std::size_t>(std::clamp(pIndex, 0, static_cast<int>(mBotLevels.size()) - 1))];
  };
  mCurrentLevel = aAt(mLastLevel);
  mPrevLevel = aAt(mTeamLevel);
  ForEachBot([this](PlayerStats::PlayerProfile& p, bool pRed) {
    const BotLevel& aLevel = pRed ? mCurrentLevel : mPrevLevel;
    p.mSpeed = aLevel.mSpeed;
    p.mBotShooting->mAccuracyProbability = aLevel.mShotAccuracy;
    p.mBotMovement->mEvasionProbability = aLevel.mEvasionProbability;
    if (SceneObject* aBody = p.mPlayer.Get())
      if (BotPowerUse* aPowers = aBody->GetComponent<BotPowerUse>()) aPowers->mPowerProbability = aLevel.mPowerUseProbability;
  });
  SettingsStore::Instance().SetInt(kLastLevelKey, mLastLevel);
}

void BotDifficultySettings::OnOut(int pPlayerId, int /*pTeamId*/) {
  if (pPlayerId == 0) DecreaseDifficulties();
}

void BotDifficultySettings::OnIn(int pPlayerId, int /*pTeamId*/) {
  if (pPlayerId == 0) ResetDifficulties();
}

void BotDifficultySettings::DecreaseDifficulties() {
  // Stopping the old routine first keeps a repeated out from running two loops, which would double
  // the steps.
  StopRoutine(mDecreaseRoutine);
  mDecreaseRoutine = StartRoutine(LevelDecreaseRoutine(mDecreaseTimeGap));
}

void BotDifficultySettings::ResetDifficulties() {
  StopRoutine(mDecreaseRoutine);
  ForEachBot([this](PlayerStats::PlayerProfile& p, bool pRed) {
    if (pRed) {
      p.mSpeed = mCurrentLevel.mSpeed;
      p.mBotShooting->mAccuracyProbability = mCurrentLevel.mShotAccuracy;
      p.mBotMovement->mEvasionProbability = mCurrentLevel.mEvasionProbability;
    } else {
      // Blue speed and evasion need no restoring because the steps leave them alone; only accuracy
      // and the chase wait change for Blue.
      p.mBotShooting->mAccuracyProbability = mPrevLevel.mShotAccuracy;
      p.mBotMovement->mChaseWaitLimit = 3;
    }
  });
}

Routine BotDifficultySettings::LevelDecreaseRoutine(float pGap) {
  while (true) {
    ForEachBot([this](PlayerStats::PlayerProfile& p, bool pRed) {
      BotShooting& aShooting = *p.mBotShooting;
      if (pRed) {
        // The limit is tested before the step, so a value may end up to one step past it: accuracy
        // 45 with step 10 runs 35, 25, 15, 5, -5 and then rests. The shooting roll treats -5 like
        // 0, as no roll lies below either.
        if (aShooting.mAccuracyProbability > 0) aShooting.mAccuracyProbability -= mAccuracyLevelDecreaser;
        if (p.mBotMovement->mEvasionProbability > 0) p.mBotMovement->mEvasionProbability -= mEvasionLevelDecreaser;
      } else {
        if (aShooting.mAccuracyProbability < 100) aShooting.mAccuracyProbability += mAccuracyLevelDecreaser;
        p.mBotMovement->mChaseWaitLimit = 0;
      }
    });
    co_await WaitSeconds(pGap);
  }
}

namespace {
/// The eligible powers' ids (unlocked at pLevel or below), in registration order.
std::vector<int> Eligible(const std::vector<BotDifficultySettings::PowerOffer>& pOffers, int pLevel) {
  std::vector<int> aIds;
  for (const auto& aOffer : pOffers)
    if (aOffer.mUnlockLevel <= pLevel) aIds.push_back(aOffer.mPowerId);
  return aIds;
}
/// A drawn position from 0 to the number of pIds: 0 gives no power (0), position i the i-th power,
/// so every eligible power can reach a bot.
int Draw(const std::vector<int>& pIds) {
  // With three eligible powers the draw gives 0 to 3, so one time in four the bot gets none; with
  // an empty list it is always 0.
  const int aAt = Random::Range(0, static_cast<int>(pIds.size()) + 1);
  return aAt > 0 ? pIds[static_cast<std::size_t>(aAt - 1)] : 0;
}
}  // namespace

void BotDifficultySettings::SetBotPowers() {
  PlayerStats* aRoster = PlayerStats::mInstance.Get();
  if (!aRoster) return;
  std::vector<PowerOffer> aBallPowers, aPlayerPowers;
  OnListPowers.Raise(aBallPowers, aPlayerPowers);
  const int aLevel = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  using BallPower = decltype(PlayerStats::PlayerProfile::mBallPowerSelected);
  using PlayerPower = decltype(PlayerStats::PlayerProfile::mPlayerPowersSelected);
  for (auto& [aId, aProfile] : aRoster->mPlayerProfileAccessor) {
    if (aId == PlayerStats::kHumanPlayerId) continue;
    // One level is drawn per bot and used for both kinds of power: player level 5 gives 4, 5 or 6,
    // and level 0 gives 0 or 1.
    const int aPowerLevel = Random::Range(std::max(0, aLevel - 1), aLevel + 2);
    // Id 0 means no power, and the profile's selection and count are then left untouched.
    if (const int aBall = Draw(Eligible(aBallPowers, aPowerLevel))) {
      aProfile->mBallPowerSelected = static_cast<BallPower>(aBall);
      aProfile->mBallPowerCount = kBotPowerCount;
    }
    if (const int aPlayer = Draw(Eligible(aPlayerPowers, aPowerLevel))) {
      aProfile->mPlayerPowersSelected = static_cast<PlayerPower>(aPlayer);
      aProfile->mPlayerPowerCount = kBotPowerCount;
    }
  }
}

}  // namespace vx
