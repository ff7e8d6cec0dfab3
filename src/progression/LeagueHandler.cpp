/*
 * Turns a finished match into a trophy change, a level and power unlocks, and fills two menu
 * labels from the stored result. SetTrophies leads: it computes the change, stores the new count
 * and hands it to SetLevel, which stores the level, unlocks powers and starts the delayed
 * announcement. State passes between matches through the stored trophies, level and highest
 * unlocked level. Reads go straight to the store, while writes go through the preference handler
 * and are dropped when it is guarded or absent.
 */
#include "progression/LeagueHandler.h"

#include <fmt/core.h>

#include <algorithm>
#include <string>

#include "core/GameModeHandler.h"
#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "powers/BallPowerParentScript.h"
#include "powers/FXManager.h"
#include "powers/PlayerPowerParentScript.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "progression/StoreManager.h"
#include "services/EventLog.h"
#include "services/TutorialManager.h"

namespace vx {

VX_REGISTER_COMPONENT(LeagueHandler);

namespace {

using GameMode = GameModeHandler::GameMode;

// Writes through the guarded setter, so nothing is stored from the practice match.
void Guarded(const std::string& pKey, int pValue) {
  // With no handler alive the value is dropped silently.
  if (PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get()) aPrefs->SetPrefInt(pKey, pValue);
}

}  // namespace

void LeagueHandler::DescribeFields(FieldTable<LeagueHandler>& pTable) {
  pTable.Field("mTrophiesLeft", &LeagueHandler::mTrophiesLeft)
      .Field("mNextLevel", &LeagueHandler::mNextLevel)
      .Field("mMaxLevel", &LeagueHandler::mMaxLevel)
      .Field("mMinLevel", &LeagueHandler::mMinLevel);
}

void LeagueHandler::Awake() {
  if (!mInstance) mInstance = this;
  // The labels are filled once, here; SetLevel does not refresh them.
  if (GameModeHandler::mGameMode == GameMode::PracticeMode) ShowMenuLabels();
}

void LeagueHandler::ShowMenuLabels() {
  const int aLevel = Bounded(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel));
  // Until the first-run tutorial has ended, the trophies it will grant are assumed.
  const bool aTutorialDone = PlayerPrefHandler::GetPrefInt(TutorialManager::kFirstPlayKey) != 0;
  const int aTrophies = aTutorialDone ? PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mTrophies) : TutorialManager::kStartGrant;
  // Not clamped: past the last ceiling the label goes negative, as the player has passed it.
  if (Text* aLeft = mTrophiesLeft.Get()) aLeft->SetText(fmt::format("+{}", ReturnCeiling(aLevel) - aTrophies));
  // With the default bounds, level 5 shows "6" and level 6 shows "Max".
  if (Text* aNext = mNextLevel.Get()) aNext->SetText(aLevel + 1 > mMaxLevel ? "Max" : std::to_string(aLevel + 1));
}

// A win gives at least 12: 3 points at rank 1 of 4 make 12 + 6 + 10 = 28. A loss can still gain up
// to 8, but 0 points at rank 4 make -9.
int LeagueHandler::TrophyChange(int pPoints, int pRank, int pWinningSide, int pPlayerCount) {
  if (pWinningSide == 0) return std::clamp(4 * pPoints + 2 * (pPlayerCount - pRank) + 10, 12, 30);
  return std::clamp(4 * pPoints - pRank - 5, -20, 8);
}

// Returns the computed change, not the stored difference: with 5 trophies and a change of -9, the
// count becomes 0 and -9 is returned.
int LeagueHandler::SetTrophies(int pRank, int pWinningSide, int pPlayerCount) {
  // The trophies, the level and what it unlocks land together.
  SettingsStore::Batch aLeague(SettingsStore::Instance());
  const int aTrophies = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mTrophies);
  int aChange = 0;
  // Deathmatch leaves trophies and level alone and returns 0, yet still sets mPlayedOnce below.
  if (GameModeHandler::mGameMode != GameMode::DeathMatchMode) {
    // The first profile is taken as the human player's; an empty roster counts as 0 points.
    const PlayerStats::PlayerProfile* aHuman = PlayerStats::Profiles().empty() ? nullptr : &PlayerStats::Profiles().front();
    aChange = TrophyChange(aHuman ? aHuman->mPlayerPoints : 0, pRank, pWinningSide, pPlayerCount);
    const int aNew = std::max(0, aTrophies + aChange);
    Guarded(PlayerPrefHandler::mTrophies, aNew);
    SetLevel(aNew);
  }
  StoreManager::mPlayedOnce = true;
  return aChange;
}

// Counts the ceilings reached, so 260 trophies pass 210 and 250 and give level 3. A count equal to
// a ceiling is already in the next level.
int LeagueHandler::LevelOf(int pTrophies) {
  constexpr int kCeilings[] = {mLevel1Ceiling, mLevel2Ceiling, mLevel3Ceiling, mLevel4Ceiling, mLevel5Ceiling};
  int aLevel = 1;
  for (int aCeiling : kCeilings)
    if (pTrophies >= aCeiling) ++aLevel;
  return aLevel;
}

// The lower bound is applied last, so it wins if the scene sets mMinLevel above mMaxLevel;
// std::clamp would be undefined there.
int LeagueHandler::Bounded(int pLevel) const { return std::max(mMinLevel, std::min(pLevel, mMaxLevel)); }

bool LeagueHandler::HasPowerAt(int pLevel) {
  const PowerHandler* aPowers = PowerHandler::mInstance.Get();
  if (!aPowers) return false;
  for (const auto& [aId, aPower] : aPowers->mBallPowers)
    if (aPower && aPower->mStoreInfo.mUnlockLevel == pLevel) return true;
  for (const auto& [aId, aPower] : aPowers->mPlayerPowers)
    if (aPower && aPower->mStoreInfo.mUnlockLevel == pLevel) return true;
  return false;
}

// The level may also fall with the trophies, but the highest unlocked level stays, so regaining a
// lost level does not grant its powers again.
void LeagueHandler::SetLevel(int pTrophies) {
  const int aOld = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  const int aLevel = Bounded(LevelOf(pTrophies));
  Guarded(PlayerPrefHandler::mPlayerLevel, aLevel);
  if (aLevel > aOld) EventLog::Write("level_up", {{"from", aOld}, {"to", aLevel}, {"trophies", pTrophies}});

  // A jump over several levels grants every level passed on the way, so no unlock is ever skipped.
  const int aUnlocked = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mLevelsUnlocked);
  // A rise past levels without powers leaves the unlocked mark where it was, and the next rise
  // scans them again. With the mark at 1 and no power at level 2, reaching level 3 later scans 2
  // and 3.
  bool aAnyPower = false;
  for (int l = aUnlocked + 1; l <= aLevel && !aAnyPower; ++l) aAnyPower = HasPowerAt(l);
  if (aOld < aLevel && aUnlocked < aLevel && aAnyPower) {
    // Stops an announcement still waiting, so that two close rises do not both show.
    StopRoutine(mLevelUpRoutine);
    mLevelUpRoutine = StartRoutine(LevelUpDisplay());
    Guarded(PlayerPrefHandler::mLevelsUnlocked, aLevel);
    for (int l = aUnlocked + 1; l <= aLevel; ++l) UnlockPowers(l);
  }

  // Runs on each call, whether or not the level changed, and after the new level has been written.
  if (StoreManager* aStore = StoreManager::mInstance.Get()) aStore->ChangeArena();
}

void LeagueHandler::UnlockPowers(int pLevel) {
  const PowerHandler* aPowers = PowerHandler::mInstance.Get();
  if (!aPowers) return;
  // The key is the prefix followed directly by the power's enum name, so renaming an enum name
  // would orphan the stored mark.
  auto aUnlock = [pLevel](const std::string& pName) {
    Guarded(PlayerPrefHandler::mPowerUnlockPrefix + pName, 1);
    EventLog::Write("unlock", {{"power", pName}, {"level", pLevel}});
  };
  for (const auto& [aId, aPower] : aPowers->mBallPowers)
    if (aPower && aPower->mStoreInfo.mUnlockLevel == pLevel) aUnlock(std::string(EnumName(aId)));
  for (const auto& [aId, aPower] : aPowers->mPlayerPowers)
    if (aPower && aPower->mStoreInfo.mUnlockLevel == pLevel) aUnlock(std::string(EnumName(aId)));
}

int LeagueHandler::ReturnCeiling(int pLevel) {
  constexpr int kCeilings[] = {mLevel1Ceiling, mLevel2Ceiling, mLevel3Ceiling, mLevel4Ceiling,
                               mLevel5Ceiling, mLevel6Ceiling, mLevel7Ceiling};
  // The range check guards the array index; a level outside 1 to 7 yields 0.
  return pLevel >= 1 && pLevel <= 7 ? kCeilings[pLevel - 1] : 0;
}

Routine LeagueHandler::LevelUpDisplay() {
  co_await WaitSeconds(kLevelUpDelay);
  // The mode is read after the wait, so the mode at announcement time decides, not the one at the
  // level-up.
  const GameMode aMode = GameModeHandler::mGameMode;
  if (aMode != GameMode::LeagueMode && aMode != GameMode::OneVOneMode) co_return;
  if (FXManager* aFx = FXManager::mInstance.Get()) {
    aFx->NotificationFX("Level Up!!");
    aFx->DisplayLevelUp();
  }
}

}  // namespace vx
