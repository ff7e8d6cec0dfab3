/*
 * Decides, when the component starts, whether the store should come up unasked, and on which item.
 * Start launches a routine that refreshes the store screen, waits briefly and hands over to
 * AutoOpen, which acts on the pick of ChooseOffer. ChooseOffer only reads: coins and level from
 * the settings store, hats from the catalogue, powers from the registry. The league button check
 * is separate from this path and is reachable as a UI action.
 */
#include "progression/MenuManager.h"

#include <array>

#include "core/GameModeHandler.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiActions.h"
#include "powers/BallPowerParentScript.h"
#include "powers/PlayerPowerParentScript.h"
#include "powers/PowerHandler.h"
#include "progression/CharacterSelectScreen.h"
#include "progression/PlayerPrefHandler.h"
#include "progression/StoreManager.h"

namespace vx {

VX_REGISTER_COMPONENT(MenuManager);
VX_REGISTER_UI_ACTION(MenuManager, CheckForLeagueUnlock);

void MenuManager::DescribeFields(FieldTable<MenuManager>& pTable) {
  pTable.Field("mUIManager", &MenuManager::mUIManager)
      .Field("mCharacterSelectScreen", &MenuManager::mCharacterSelectScreen)
      .Field("mPowerHandler", &MenuManager::mPowerHandler)
      .Field("mFloorMaterial", &MenuManager::mFloorMaterial)
      .Field("mLeagueStartButton", &MenuManager::mLeagueStartButton);
}

void MenuManager::Start() {
  const GameModeHandler* aModes = GameModeHandler::mInstance.Get();
  const bool aTutorialDue = aModes && aModes->mPowerUseTutorialActivate;
  // Without a GameModeHandler no tutorial counts as due, so mPlayedOnce alone decides.
  if (!StoreManager::mPlayedOnce || aTutorialDue) return;
  // Should Start run again, the earlier routine is dropped first, so at most one automatic opening
  // is pending.
  StopRoutine(mAutoStoreRoutine);
  mAutoStoreRoutine = StartRoutine(AutoStoreOpen());
}

Routine MenuManager::AutoStoreOpen() {
  if (CharacterSelectScreen* aScreen = mCharacterSelectScreen.Get()) aScreen->Initialize();
  co_await WaitSeconds(kAutoOpenWait);
  AutoOpen();
}

MenuManager::Offer MenuManager::ChooseOffer() const {
  SettingsStore& aStore = SettingsStore::Instance();
  const int aCoins = aStore.GetInt(PlayerPrefHandler::mPlayerCoinPrefs);
  const int aLevel = aStore.GetInt(PlayerPrefHandler::mPlayerLevel);

  // Per group the dearest affordable candidate; the first in its list wins equal costs.
  std::array<Offer, 3> aBest{Offer{1}, Offer{2}, Offer{3}};
  // The strict comparison keeps the earlier of two equal costs. An empty group starts at cost -1,
  // so even a free item at cost 0 gets in.
  auto aConsider = [](Offer& pBest, int pIndex, int pCost) {
    if (pCost > pBest.mCost) pBest.mIndex = pIndex, pBest.mCost = pCost;
  };
  if (const StoreManager* aCatalogue = StoreManager::mInstance.Get())
    for (std::size_t i = 0; i < aCatalogue->mAccessoryInfo.size(); ++i) {
      const StoreManager::AccessoryInfo& aHat = aCatalogue->mAccessoryInfo[i];
      // Achievement hats are earned, never sold: the store would open on a hat with no buy button.
      if (aHat.mSerialId == 0 || aHat.mAchievementAccessory || aHat.mCost > aCoins) continue;
      // The key is the prefix plus the serial id, so hat 7 reads "AccessoryBoughtState7"; an
      // absent key reads 0 and the hat counts as not bought.
      if (aStore.GetInt(PlayerPrefHandler::mAccessoryBoughtState + std::to_string(aHat.mSerialId)) != 0) continue;
      aConsider(aBest[0], static_cast<int>(i), aHat.mCost);
    }
  if (const PowerHandler* aPowers = mPowerHandler.Get()) {
    int i = 0;
    for (const auto& [aId, aPower] : aPowers->mBallPowers) {
      // Unlike hats, powers have no bought check here, so the same power can be offered again on a
      // later visit.
      if (aPower && aPower->mStoreInfo.mUnlockLevel <= aLevel && aPower->mStoreInfo.mPowerCost <= aCoins)
        aConsider(aBest[1], i, aPower->mStoreInfo.mPowerCost);
      // Skipped entries are counted too, because mIndex is the position in the whole registry, not
      // among the affordable powers.
      ++i;
    }
    i = 0;
    for (const auto& [aId, aPower] : aPowers->mPlayerPowers) {
      if (aPower && aPower->mStoreInfo.mUnlockLevel <= aLevel && aPower->mStoreInfo.mPowerCost <= aCoins)
        aConsider(aBest[2], i, aPower->mStoreInfo.mPowerCost);
      ++i;
    }
  }
  // The highest value across the groups; a later group wins a tie.
  Offer aChoice;
  // With best costs of hat 500, ball power 500 and player power 300, the ball power replaces the
  // hat on the tie and the player power loses, giving section 2. Groups still at -1 are passed
  // over; if all are, section 0 is returned.
  for (const Offer& aGroup : aBest)
    if (aGroup.mCost >= 0 && aGroup.mCost >= aChoice.mCost) aChoice = aGroup;
  return aChoice;
}

void MenuManager::AutoOpen() {
  const Offer aOffer = ChooseOffer();
  CharacterSelectScreen* aScreen = mCharacterSelectScreen.Get();
  if (aOffer.mCategory == 0 || !aScreen) return;
  aScreen->GetObject().SetActive(true);
  UiActions::Invoke({mUIManager, "OpenStore"});
  aScreen->currentIndexCount = aOffer.mIndex;
  aScreen->SwitchPanel(aOffer.mCategory);
}

void MenuManager::CheckForLeagueUnlock() {
  // This only switches the button on; while the league is locked, the button keeps whatever state
  // it had.
  if (SettingsStore::Instance().GetString(PlayerPrefHandler::mLeagueUnlock) == "Unlocked" && mLeagueStartButton)
    mLeagueStartButton->SetActive(true);
}

}  // namespace vx
