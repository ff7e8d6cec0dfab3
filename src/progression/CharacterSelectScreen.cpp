/*
 * Runs the store: a scrolling list of hats, powers and arenas, and a view of one item at a time,
 * both drawn from the saved settings. Opening copies the catalogues, builds missing list entries
 * and fills the sections. Clicks save a choice or go through Purchase, after which the affected
 * section is filled again from the settings. The one-item view depends on the chosen section, its
 * item count, the current index and the selected item, so these must be up to date before ShowItem
 * is called.
 */
#include "progression/CharacterSelectScreen.h"

#include <algorithm>
#include <cstddef>

#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"
#include "powers/FXManager.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "progression/RotateModel.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(CharacterSelectScreen);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnClickCharacterSelectButton);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnClickCharacterBuyButton);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnClickArenaSelectButton);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnClickArenaBuyButton);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnClickPowerBuyButton);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, SwitchPanel);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, ButtonEffects);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, NavigateToPanel);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnNextButtonClicked);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnPreviousButtonClicked);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnSelectButtonPressed);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnBuyButtonPressed);
VX_REGISTER_UI_ACTION(CharacterSelectScreen, OnCloseButtonPressed);

namespace {

using Prefs = PlayerPrefHandler;
using StorePanel = CharacterSelectScreen::StorePanel;

// Goes straight to the settings store, so reading needs no PlayerPrefHandler instance. The default
// of 0 is what the callers take as not bought, not unlocked or none owned.
int ReadInt(const std::string& pKey, int pDefault = 0) { return SettingsStore::Instance().GetInt(pKey, pDefault); }

void Notify(const std::string& pText) {
  if (FXManager* aFx = FXManager::mInstance.Get()) aFx->NotificationFX(pText);
}

void Show(SceneObject* pObject, bool pOn) {
  if (pObject) pObject->SetActive(pOn);
}
void Show(const Ref<SceneObject>& pObject, bool pOn) { Show(pObject.Get(), pOn); }
// The helpers with a path do nothing when the parent or the child is absent, so an entry template
// may leave out parts that the fill methods address.
void Show(SceneObject* pParent, const char* pPath, bool pOn) {
  if (pParent) Show(pParent->Find(pPath), pOn);
}

void SetLabel(Text* pLabel, const std::string& pText) {
  if (pLabel) pLabel->SetText(pText);
}
void SetLabel(const Ref<Text>& pLabel, const std::string& pText) { SetLabel(pLabel.Get(), pText); }
void SetLabel(SceneObject* pParent, const char* pPath, const std::string& pText) {
  if (!pParent) return;
  if (SceneObject* aChild = pParent->Find(pPath)) SetLabel(aChild->GetComponent<Text>(), pText);
}

void SetPicture(SceneObject* pParent, const char* pPath, const TexturePtr& pPicture) {
  if (!pParent) return;
  if (SceneObject* aChild = pParent->Find(pPath))
    if (Image* aImage = aChild->GetComponent<Image>()) aImage->SetSprite(pPicture);
}

SceneObject* Entry(const Ref<SceneObject>& pParent, std::size_t pIndex) {
  SceneObject* aParent = pParent.Get();
  // An index past the end gives null instead of reaching GetChild. A negative int cast to size_t
  // becomes a huge number and is refused the same way.
  return aParent && pIndex < aParent->ChildCount() ? aParent->GetChild(pIndex) : nullptr;
}
std::size_t EntryCount(const Ref<SceneObject>& pParent) {
  return pParent ? pParent->ChildCount() : 0;
}

std::string UnlockAtLevel(int pLevel) { return "Unlock at Level " + std::to_string(pLevel) + "!"; }

/// The select state of a list entry: the given part hidden, "Btn-Select" labelled "Select".
void SelectState(SceneObject* pEntry, const char* pHide, const TexturePtr& pPicture) {
  Show(pEntry, pHide, false);
  Show(pEntry, "Btn-Select", true);
  SetLabel(pEntry, "Btn-Select/Text", CharacterSelectScreen::kSelect);
  SetPicture(pEntry, "Btn-Select", pPicture);
}

bool PowerLocked(int pUnlockLevel, const std::string& pPowerName) {
  // Two ways lead to an unlocked power: the level or a saved unlock under its enum name. With
  // unlock level 5, a player at level 3 is locked out only while that saved value is 0 or less.
  return ReadInt(Prefs::mPlayerLevel) < pUnlockLevel &&
         ReadInt(std::string(Prefs::mPowerUnlockPrefix) + pPowerName) <= 0;
}

// Which handler a generated entry's buttons call.
enum EntryKind { kHatEntry = 0, kPowerEntry = 1, kArenaEntry = 2 };

}  // namespace

void CharacterSelectScreen::DescribeFields(FieldTable<CharacterSelectScreen>& pTable) {
  pTable.Field("characterParent", &CharacterSelectScreen::characterParent)
      .Field("txtSelect", &CharacterSelectScreen::txtSelect)
      .Field("mSelectButton", &CharacterSelectScreen::mSelectButton)
      .Field("mBuyButton", &CharacterSelectScreen::mBuyButton)
      .Field("mAchievementInfo", &CharacterSelectScreen::mAchievementInfo)
      .Field("mBallPowerCount", &CharacterSelectScreen::mBallPowerCount)
      .Field("mBallPowerSummary", &CharacterSelectScreen::mBallPowerSummary)
      .Field("mBallPowerName", &CharacterSelectScreen::mBallPowerName)
      .Field("mBallPowerIcon", &CharacterSelectScreen::mBallPowerIcon)
      .Field("mPlayerPowerCount", &CharacterSelectScreen::mPlayerPowerCount)
      .Field("mPlayerPowerSummary", &CharacterSelectScreen::mPlayerPowerSummary)
      .Field("mPlayerPowerName", &CharacterSelectScreen::mPlayerPowerName)
      .Field("mPlayerPowerIcon", &CharacterSelectScreen::mPlayerPowerIcon)
      .Field("mArenaName", &CharacterSelectScreen::mArenaName)
      .Field("mArenaImage", &CharacterSelectScreen::mArenaImage)
      .Field("mHatView", &CharacterSelectScreen::mHatView)
      .Field("mHatName", &CharacterSelectScreen::mHatName)
      .Field("mModelStage", &CharacterSelectScreen::mModelStage)
      .Field("mPowerView", &CharacterSelectScreen::mPowerView)
      .Field("mArenaView", &CharacterSelectScreen::mArenaView)
      .Field("mCoveredWhileOpen", &CharacterSelectScreen::mCoveredWhileOpen)
      .Field("mPlayerCoinText", &CharacterSelectScreen::mPlayerCoinText)
      .Field("mMainCoinText", &CharacterSelectScreen::mMainCoinText)
      .Field("mPlayerTrophyText", &CharacterSelectScreen::mPlayerTrophyText)
      .Field("mShopPanels", &CharacterSelectScreen::mShopPanels)
      .Field("mCharacterSelectPanel", &CharacterSelectScreen::mCharacterSelectPanel)
      .Field("mBallPowerPanel", &CharacterSelectScreen::mBallPowerPanel)
      .Field("mPlayerPowerPanel", &CharacterSelectScreen::mPlayerPowerPanel)
      .Field("mArenalPanel", &CharacterSelectScreen::mArenalPanel)
      .Field("ScrollContent", &CharacterSelectScreen::ScrollContent)
      .Field("CharacterParentPanel", &CharacterSelectScreen::CharacterParentPanel)
      .Field("PowerParentPanel", &CharacterSelectScreen::PowerParentPanel)
      .Field("ArenaParentPanel", &CharacterSelectScreen::ArenaParentPanel)
      .Field("mHatEntry", &CharacterSelectScreen::mHatEntry)
      .Field("mPowerEntry", &CharacterSelectScreen::mPowerEntry)
      .Field("mArenaEntry", &CharacterSelectScreen::mArenaEntry)
      .Field("mListColumns", &CharacterSelectScreen::mListColumns)
      .Field("mListGap", &CharacterSelectScreen::mListGap)
      .Field("mSectionHeights", &CharacterSelectScreen::mSectionHeights)
      .Field("mMask", &CharacterSelectScreen::mMask)
      .Field("mStencil", &CharacterSelectScreen::mStencil)
      .Field("mHighlightPanel", &CharacterSelectScreen::mHighlightPanel)
      .Field("mNormalPanel", &CharacterSelectScreen::mNormalPanel)
      .Field("mSelectButtonImage", &CharacterSelectScreen::mSelectButtonImage)
      .Field("mSelectedButtonImage", &CharacterSelectScreen::mSelectedButtonImage)
      .Field("mPanelButtons", &CharacterSelectScreen::mPanelButtons)
      .Field("mFloorMaterial", &CharacterSelectScreen::mFloorMaterial)
      .Field("mCharacterLoopCount", &CharacterSelectScreen::mCharacterLoopCount)
      .Field("mArenaLoopCount", &CharacterSelectScreen::mArenaLoopCount);
}

// The rotator is looked up on this same object; ShowHatModel hands it the model to turn.
void CharacterSelectScreen::Awake() {
  mModelRotator = GetObject().GetComponent<RotateModel>();
  mStorePanels = {{StorePanel::Characters, mCharacterSelectPanel},
                  {StorePanel::BallPowers, mBallPowerPanel},
                  {StorePanel::PlayerPowers, mPlayerPowerPanel},
                  {StorePanel::Arena, mArenalPanel}};
}

// Only objects that are active now are hidden and remembered, so closing the store does not show
// something that was already off before it opened.
void CharacterSelectScreen::OnEnable() {
  for (const Ref<SceneObject>& aCovered : mCoveredWhileOpen)
    if (aCovered && aCovered->ActiveSelf()) {
      aCovered->SetActive(false);
      mHiddenByOpening.push_back(aCovered);
    }
  Initialize();
}

void CharacterSelectScreen::OnDisable() {
  for (const Ref<SceneObject>& aCovered : mHiddenByOpening) Show(aCovered, true);
  // Emptied so that the next opening starts a fresh list and does not bring back objects from an
  // earlier one.
  mHiddenByOpening.clear();
}

int CharacterSelectScreen::PlayerCoins() { return ReadInt(Prefs::mPlayerCoinPrefs); }

// ---- Opening ----

void CharacterSelectScreen::Initialize() {
  if (const RectTransform* aMask = mMask.Get(); aMask && mStencil) {
    const Vec2 aSize = aMask->Size();
    mStencil->GetTransform().SetLocalScale({aSize.x, aSize.y, 2});
  }

  // The catalogues first: the list is made to their size.
  mBallPowerInfo.clear();
  // Initialize runs on each opening, and the keys below are taken from the map's size, so
  // leftovers would push the numbering up.
  mPlayerPowerInfo.clear();
  if (const PowerHandler* aHandler = PowerHandler::mInstance.Get()) {
    // The size is read before the insertion, which numbers the powers 0, 1, 2 without gaps. Null
    // powers are skipped before they get a number: a list of power, null, power yields the keys 0
    // and 1.
    for (const auto& [aId, aPower] : aHandler->mBallPowers)
      if (aPower) mBallPowerInfo[static_cast<int>(mBallPowerInfo.size())] = {aId, aPower->mStoreInfo};
    for (const auto& [aId, aPower] : aHandler->mPlayerPowers)
      if (aPower) mPlayerPowerInfo[static_cast<int>(mPlayerPowerInfo.size())] = {aId, aPower->mStoreInfo};
  }
  mBallPowerLoopCount = static_cast<int>(mBallPowerInfo.size());
  mPlayerPowerLoopCount = static_cast<int>(mPlayerPowerInfo.size());
  if (const StoreManager* aStore = StoreManager::mInstance.Get()) {
    mAccessoryInfo = aStore->mAccessoryInfo;
    mArenaInfo = aStore->mArenaInfo;
    // A floor material set in the scene wins over the one from the store manager.
    if (!mFloorMaterial) mFloorMaterial = aStore->mFloorMaterial;
  }
  // A positive count from the scene is kept. Hats fall back to the catalogue size at 0 or below,
  // arenas only below 0, so an arena count of 0 means no arena entries.
  if (mCharacterLoopCount <= 0) mCharacterLoopCount = static_cast<int>(mAccessoryInfo.size());
  if (mArenaLoopCount < 0) mArenaLoopCount = static_cast<int>(mArenaInfo.size());
  // Needs the counts above, and must come before the labels are collected and the sections filled,
  // because both work on the entries it makes.
  BuildList();

  // The labels are collected in entry order because BuyPower finds one by its entry number. Each
  // power entry therefore needs a count label, or the later positions would shift.
  mCountText.clear();
  for (std::size_t i = 0; i < EntryCount(PowerParentPanel); ++i)
    if (SceneObject* aCount = Entry(PowerParentPanel, i)->Find("Img-Power/Txt-Count"))
      mCountText.emplace_back(aCount->GetComponent<Text>());
  NavigateToPanel(1);

  mStorePanelSelected = StorePanel::Characters;
  // The one-item view opens on the first hat, whatever section was open before.
  loopCount = mCharacterLoopCount;
  currentIndexCount = 0;
  mSelectedStuff = ReadInt(Prefs::mPlayerAccessory);
  // The comparison is with 0 because the view has just been set to item 0.
  SetLabel(txtSelect, mSelectedStuff == 0 ? kSelected : kSelect);

  FillCharacterSection();
  FillPowerSection();
  FillArenaSection();
  SetLabel(mPlayerCoinText, std::to_string(PlayerCoins()));
  SetLabel(mPlayerTrophyText, std::to_string(ReadInt(Prefs::mTrophies)));
  ButtonEffects(1);
  ShowItem();
}

// Works in three layers, where a later one overrides an earlier one: first the state that follows
// from the kind of hat, then the bought state, then the worn state. Changing the order would let a
// worn hat show a price or a plain select button.
void CharacterSelectScreen::FillCharacterSection() {
  const int aKills = ReadInt(Prefs::mPlayerKills);
  const int aWins = ReadInt(Prefs::mMatchWins);
  const int aWorn = ReadInt(Prefs::mPlayerAccessory);
  // The smaller of the two counts keeps both the entry and the catalogue lookup in range when the
  // scene shows fewer or more entries than there are hats.
  const std::size_t aCount = std::min(EntryCount(CharacterParentPanel), mAccessoryInfo.size());
  for (std::size_t i = 0; i < aCount; ++i) {
    SceneObject* aEntry = Entry(CharacterParentPanel, i);
    const AccessoryInfo& aHat = mAccessoryInfo[i];
    SetLabel(aEntry, "Txt-Header", aHat.mTitle);
    if (aHat.mPicture) SetPicture(aEntry, "Img-Hat", aHat.mPicture);
    if (aHat.mAchievementAccessory) {
      Show(aEntry, "Btn-Buy", false);
      Show(aEntry, "Btn-Select", false);
      Show(aEntry, "Txt-Select", true);
      if (i == kKillHat) {
        // The text shows what is still to be done: with a goal of 50 and 43 saved kills it asks
        // for 7 more. At the goal itself the hat already becomes selectable.
        if (aKills < kKillGoal)
          SetLabel(aEntry, "Txt-Select", "Kill " + std::to_string(kKillGoal - aKills) + " more players to unlock");
        else SelectState(aEntry, "Txt-Select", mSelectButtonImage);
      } else if (i == kWinHat) {
        if (aWins < kWinGoal)
          SetLabel(aEntry, "Txt-Select", "Win " + std::to_string(kWinGoal - aWins) + " more matches to unlock");
        else SelectState(aEntry, "Txt-Select", mSelectButtonImage);
      }
    } else {
      Show(aEntry, "Btn-Buy", true);
      SetLabel(aEntry, "Btn-Buy/Text", std::to_string(aHat.mCost));
      Show(aEntry, "Btn-Select", false);
      Show(aEntry, "Txt-Select", false);
    }
    // The bought flag is kept per list position, and only the exact value 1 counts here.
    if (ReadInt(Prefs::mAccessoryBoughtState + std::to_string(i)) == 1) {
      SelectState(aEntry, "Btn-Buy", mSelectButtonImage);
      Show(aEntry, "Txt-Select", false);
    }
    // With nothing saved the worn number reads as 0, so the first hat shows as selected for a new
    // player.
    if (aWorn == static_cast<int>(i)) {
      Show(aEntry, "Btn-Buy", false);
      Show(aEntry, "Txt-Select", false);
      Show(aEntry, "Btn-Select", true);
      SetLabel(aEntry, "Btn-Select/Text", kSelected);
      SetPicture(aEntry, "Btn-Select", mSelectedButtonImage);
    }
  }
}

void CharacterSelectScreen::FillPowerSection() {
  // One pass for both kinds: the ball powers take the first entries.
  auto aFill = [this](std::size_t pEntryIndex, const std::string& pName, const std::string& pCountKey, int pUnlockLevel,
                      int pCost, const std::string& pDisplayName, const TexturePtr& pIcon) {
    SceneObject* aEntry = Entry(PowerParentPanel, pEntryIndex);
    // A power may have no entry if the list parent or the template is not set; it is then skipped.
    if (!aEntry) return;
    SetLabel(aEntry, "Txt-Header", pDisplayName);
    SetLabel(aEntry, "Img-Power/Txt-Count", std::to_string(ReadInt(pCountKey)));
    if (pIcon) SetPicture(aEntry, "Img-Power", pIcon);
    Show(aEntry, "Btn-Buy", false);
    Show(aEntry, "Txt-Select", false);
    // The count above is shown for locked powers too; only the price gives way to the unlock
    // level.
    if (PowerLocked(pUnlockLevel, pName)) {
      Show(aEntry, "Txt-Select", true);
      SetLabel(aEntry, "Txt-Select", "Unlock at level " + std::to_string(pUnlockLevel));
    } else {
      Show(aEntry, "Btn-Buy", true);
      SetLabel(aEntry, "Btn-Buy/Text", std::to_string(pCost));
    }
  };
  for (const auto& [aIndex, aPower] : mBallPowerInfo)
    aFill(static_cast<std::size_t>(aIndex), EnumName(aPower.mId), PowerHandler::CountKey(aPower.mId),
          aPower.mStoreInfo.mUnlockLevel, aPower.mStoreInfo.mPowerCost, aPower.mStoreInfo.mDisplayname,
          aPower.mStoreInfo.mPowerIcon);
  // Player powers follow the ball powers in the same parent. With 4 ball powers, player power 0
  // fills entry 4; OnClickPowerBuyButton undoes the same shift.
  for (const auto& [aIndex, aPower] : mPlayerPowerInfo)
    aFill(static_cast<std::size_t>(aIndex + mBallPowerLoopCount), EnumName(aPower.mId), PowerHandler::CountKey(aPower.mId),
          aPower.mStoreInfo.mUnlockLevel, aPower.mStoreInfo.mPowerCost, aPower.mStoreInfo.mDisplayname,
          aPower.mStoreInfo.mPowerIcon);
}

void CharacterSelectScreen::FillArenaSection() {
  const int aLevel = ReadInt(Prefs::mPlayerLevel);
  const int aSelected = ReadInt(Prefs::mArenaSelected);
  const std::size_t aCount = std::min(EntryCount(ArenaParentPanel), mArenaInfo.size());
  for (std::size_t i = 0; i < aCount; ++i) {
    SceneObject* aEntry = Entry(ArenaParentPanel, i);
    const ArenaInfo& aArena = mArenaInfo[i];
    SetLabel(aEntry, "Txt-Header", aArena.mArenaName);
    if (aArena.mDisplayPicture) SetPicture(aEntry, "Img-Arena", aArena.mDisplayPicture);
    // All three parts are switched off first, because entries are reused between fills and may
    // still show an earlier state.
    Show(aEntry, "Btn-Buy", false);
    Show(aEntry, "Btn-Select", false);
    Show(aEntry, "Txt-Select", false);
    // All four conditions must hold for a lock, so a sufficient level, a saved unlock or a
    // purchase each opens the arena, and the first arena is open from the start.
    const bool aLocked = aLevel < aArena.mUnlockLevel &&
                         ReadInt(Prefs::mArenaUnlockPrefix + std::to_string(aArena.mSerialId)) <= 0 &&
                         ReadInt(Prefs::mArenaBoughtPrefix + std::to_string(i)) <= 0 && i != 0;
    if (aLocked) {
      Show(aEntry, "Txt-Select", true);
      SetLabel(aEntry, "Txt-Select", UnlockAtLevel(aArena.mUnlockLevel));
    } else {
      SelectState(aEntry, "Txt-Select", mSelectButtonImage);
    }
    // Comes last so that the selected label and picture replace the ones SelectState has just set.
    if (aSelected == static_cast<int>(i)) {
      Show(aEntry, "Btn-Select", true);
      SetLabel(aEntry, "Btn-Select/Text", kSelected);
      SetPicture(aEntry, "Btn-Select", mSelectedButtonImage);
    }
  }
}

// ---- Purchases ----

bool CharacterSelectScreen::Purchase(int pPlayerCoins, int pCost, const char* pKind, const std::string& pName,
                                     std::vector<SettingsStore::Row> pGrant) {
  // A negative cost is refused as well, since subtracting it would add coins. A price equal to the
  // balance is accepted and leaves 0.
  if (pCost < 0 || pPlayerCoins < pCost) {
    Notify(kNotEnoughCoins);
    return false;
  }
  // The new balance is stored as an absolute number, so pPlayerCoins must have been read just
  // before the call; an older value would overwrite coins earned since. With 120 coins and a cost
  // of 50, 70 is saved.
  const int aLeft = pPlayerCoins - pCost;
  // The balance and the item land together or not at all: a purchase stopped half-way would
  // otherwise take the coins without the item (or give the item for nothing).
  pGrant.insert(pGrant.begin(), {Prefs::mPlayerCoinPrefs, aLeft});
  // On a failed write the labels and the log stay as they were, and the callers return on false
  // without announcing a purchase.
  if (!SettingsStore::Instance().SetAll(pGrant)) return false;
  EventLog::Write("purchase", {{"kind", pKind}, {"item", pName}, {"cost", pCost}, {"coins_left", aLeft}});
  SetCoinLabels(aLeft);
  return true;
}

void CharacterSelectScreen::SetCoinLabels(int pCoins) {
  SetLabel(mPlayerCoinText, std::to_string(pCoins));
  SetLabel(mMainCoinText, std::to_string(pCoins));
}

void CharacterSelectScreen::OnClickCharacterSelectButton(int id) {
  // Saved before the refill, because FillCharacterSection reads this setting back to mark the worn
  // hat.
  SettingsStore::Instance().SetInt(Prefs::mPlayerAccessory, id);
  if (PlayerStats* aRoster = PlayerStats::mInstance.Get()) aRoster->SetHairdo();
  FillCharacterSection();
}

void CharacterSelectScreen::OnClickCharacterBuyButton(int id) {
  // The id is used as a list position below, so the range check has to come before the price
  // lookup.
  if (id < 0 || id >= static_cast<int>(mAccessoryInfo.size())) return;
  const int aCoins = PlayerCoins();
  if (aCoins < mAccessoryInfo[static_cast<std::size_t>(id)].mCost) {
    Notify(kNotEnoughCoins);
    return;
  }
  BuyCharacter(aCoins, id);
  // BuyCharacter returns nothing, so the saved flag is read back to learn whether the hat is owned
  // now.
  if (ReadInt(Prefs::mAccessoryBoughtState + std::to_string(id)) != 1) return;
  Notify(kItemBought);
  OnClickCharacterSelectButton(id);
}

void CharacterSelectScreen::BuyCharacter(int aPlayerCoins, int id) {
  // This lookup goes by serial id, while the caller's price check and FillCharacterSection go by
  // list position. The catalogue has to keep the two equal.
  const auto aHat = std::find_if(mAccessoryInfo.begin(), mAccessoryInfo.end(),
                                 [id](const AccessoryInfo& a) { return a.mSerialId == id; });
  if (aHat == mAccessoryInfo.end()) return;
  // The bought flag and the worn hat go into the same write as the coins, so a hat is put on as
  // part of buying it.
  if (!Purchase(aPlayerCoins, aHat->mCost, "hat", aHat->mTitle,
                {{Prefs::mAccessoryBoughtState + std::to_string(id), 1}, {Prefs::mPlayerAccessory, id}}))
    return;
  Notify(kItemBought);
  FillCharacterSection();
}

void CharacterSelectScreen::OnClickArenaSelectButton(int id) {
  SettingsStore::Instance().SetInt(Prefs::mArenaSelected, id);
  const auto aArena = std::find_if(mArenaInfo.begin(), mArenaInfo.end(), [id](const ArenaInfo& a) { return a.mSerialId == id; });
  // The setting is saved and the list refilled even if no arena has this id; only the floor
  // texture is left alone then.
  if (aArena != mArenaInfo.end() && mFloorMaterial) mFloorMaterial->SetTexture(aArena->mMainTexture);
  FillArenaSection();
}

void CharacterSelectScreen::OnClickArenaBuyButton(int id) {
  if (id < 0 || id >= static_cast<int>(mArenaInfo.size())) return;
  const int aCoins = PlayerCoins();
  if (aCoins < mArenaInfo[static_cast<std::size_t>(id)].mCost) {
    Notify(kNotEnoughCoins);
    return;
  }
  BuyArena(aCoins, id);
  // As with hats, the saved flag shows whether BuyArena went through, and only then is the arena
  // selected and its floor laid.
  if (ReadInt(Prefs::mArenaBoughtPrefix + std::to_string(mArenaInfo[static_cast<std::size_t>(id)].mSerialId)) <= 0) return;
  Notify(kItemBought);
  OnClickArenaSelectButton(id);
}

void CharacterSelectScreen::BuyArena(int pPlayerCoins, int id) {
  if (id < 0 || id >= static_cast<int>(mArenaInfo.size())) return;
  const ArenaInfo& aArena = mArenaInfo[static_cast<std::size_t>(id)];
  // The arena is marked as bought under its serial id and selected under its position, in one
  // write. FillArenaSection looks for the purchase by position, so serial ids and positions must
  // agree.
  if (!Purchase(pPlayerCoins, aArena.mCost, "arena", aArena.mArenaName,
                {{Prefs::mArenaBoughtPrefix + std::to_string(aArena.mSerialId), 1}, {Prefs::mArenaSelected, id}}))
    return;
  Notify(kArenaBought);
  FillArenaSection();
}

void CharacterSelectScreen::OnClickPowerBuyButton(int id) {
  const int aCoins = PlayerCoins();
  // Entry numbers run through both kinds of power. With 4 ball powers, id 3 is the last ball power
  // and id 6 becomes player power 2.
  if (id < mBallPowerLoopCount) BuyBallPowers(aCoins, id);
  else BuyPlayerPowers(aCoins, id - mBallPowerLoopCount);
}

void CharacterSelectScreen::BuyBallPowers(int aPlayerCoins, int id) {
  BuyPower(mBallPowerInfo, aPlayerCoins, id, "ball_power", 0, StorePanel::BallPowers);
}

void CharacterSelectScreen::BuyPlayerPowers(int aPlayerCoins, int id) {
  // Here id counts within the player powers alone; the first-entry argument turns it back into a
  // list position for the count label.
  BuyPower(mPlayerPowerInfo, aPlayerCoins, id, "player_power", mBallPowerLoopCount, StorePanel::PlayerPowers);
}

// Buys one use of a power of either kind. An id outside the map is ignored, and the raised count
// is granted in the same write as the payment, so neither is saved without the other.
template <class Record>
void CharacterSelectScreen::BuyPower(const std::map<int, Record>& pInfo, int pPlayerCoins, int id, const char* pKind,
                                     int pFirstEntry, StorePanel pPanel) {
  const auto aFound = pInfo.find(id);
  if (aFound == pInfo.end()) return;
  const Record& aPower = aFound->second;
  const std::string aKey = PowerHandler::CountKey(aPower.mId);
  // The count is computed up front because Purchase stores finished values: 2 owned uses are saved
  // as 3.
  const int aCount = ReadInt(aKey) + 1;
  if (!Purchase(pPlayerCoins, aPower.mStoreInfo.mPowerCost, pKind, EnumName(aPower.mId), {{aKey, aCount}})) return;
  const std::size_t aEntry = static_cast<std::size_t>(id + pFirstEntry);
  if (aEntry < mCountText.size()) SetLabel(mCountText[aEntry], std::to_string(aCount));
  Notify(kItemBought);
  FillPowerSection();
  // The one-item view is redrawn only if it is showing this kind of power, since a list button can
  // buy from a section that is not open.
  if (mStorePanelSelected == pPanel) ShowItem();
}

// ---- Sections ----

void CharacterSelectScreen::SwitchPanel(int pIndex) {
  if (pIndex < 1 || pIndex > 4) return;
  // Must come before a new highlight: only one lit panel is remembered, and Highlight would
  // overwrite it, leaving the old panel lit.
  ClearHighlight();
  switch (pIndex) {
    case 1:
      mStorePanelSelected = StorePanel::Characters;
      loopCount = mCharacterLoopCount;
      mSelectedStuff = ReadInt(Prefs::mPlayerAccessory);
      NavigateToPanel(1);
      if (SceneObject* aEntry = Entry(CharacterParentPanel, static_cast<std::size_t>(std::max(currentIndexCount, 0))))
        if (aEntry->FindChild("Panel")) Highlight(aEntry);
      break;
    case 2:
      mStorePanelSelected = StorePanel::BallPowers;
      loopCount = mBallPowerLoopCount;
      // Both kinds of power share one list section, so panels 2 and 3 scroll to the same place
      // while their item counts differ.
      NavigateToPanel(2);
      Highlight(Entry(PowerParentPanel, static_cast<std::size_t>(std::max(currentIndexCount, 0))));
      break;
    case 3:
      mStorePanelSelected = StorePanel::PlayerPowers;
      loopCount = mPlayerPowerLoopCount;
      NavigateToPanel(2);
      // Shifted past the ball powers, as in FillPowerSection.
      Highlight(Entry(PowerParentPanel, static_cast<std::size_t>(std::max(currentIndexCount, 0) + mBallPowerLoopCount)));
      break;
    // Only 4 arrives here, as the check at the top refuses the other numbers.
    default:
      mStorePanelSelected = StorePanel::Arena;
      loopCount = mArenaLoopCount;
      mSelectedStuff = ReadInt(Prefs::mArenaSelected);
      NavigateToPanel(3);
      break;
  }
  // An item number carried over from a longer section starts this one from its first item.
  if (currentIndexCount < 0 || currentIndexCount >= loopCount) currentIndexCount = 0;
  SetLabel(txtSelect, mSelectedStuff == currentIndexCount ? kSelected : kSelect);
  // The section number is passed on unchanged: the tabs are counted 1 to 4, while NavigateToPanel
  // knows three scroll positions.
  ButtonEffects(pIndex);
  ShowItem();
}

void CharacterSelectScreen::NavigateToPanel(int id) {
  // Ids count from 1 and the heights from 0, so id 2 uses mSectionHeights[1]. The size check
  // covers a scene that lists fewer than three heights.
  if (id < 1 || id > 3 || static_cast<std::size_t>(id) > mSectionHeights.size()) return;
  RectTransform* aContent = ScrollContent.Get();
  if (!aContent) return;
  // BuildList places a header at minus its stored height, so moving the content by plus that
  // height brings the header to the top. The horizontal position is kept.
  const Vec2 aTo{aContent->AnchoredPosition().x, mSectionHeights[static_cast<std::size_t>(id - 1)]};
  Tween::MoveAnchored(*aContent, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, aTo, kScrollSeconds);
}

void CharacterSelectScreen::ButtonEffects(int pIndex) {
  if (pIndex < 1 || pIndex > 4) return;
  // The tab of the open section is made unclickable and the rest clickable again; for pIndex 3
  // that is button 2.
  for (std::size_t i = 0; i < mPanelButtons.size(); ++i)
    if (Button* aButton = mPanelButtons[i].Get()) aButton->SetInteractable(static_cast<int>(i) != pIndex - 1);
}

void CharacterSelectScreen::Highlight(SceneObject* pEntry) {
  SceneObject* aPanel = pEntry ? pEntry->FindChild("Panel") : nullptr;
  Image* aImage = aPanel ? aPanel->GetComponent<Image>() : nullptr;
  if (!aImage) return;
  aImage->SetSprite(mHighlightPanel);
  // Remembered so that ClearHighlight can restore the normal picture without knowing which entry
  // was lit.
  mTempPanel = aImage;
}

void CharacterSelectScreen::ClearHighlight() {
  if (Image* aImage = mTempPanel.Get()) aImage->SetSprite(mNormalPanel);
  mTempPanel = nullptr;
}

// ---- One-item view ----

void CharacterSelectScreen::OnNextButtonClicked() {
  if (loopCount <= 0) return;
  // Wraps at the end: with 5 items, index 4 goes on to 0.
  currentIndexCount = currentIndexCount >= loopCount - 1 ? 0 : currentIndexCount + 1;
  SetLabel(txtSelect, currentIndexCount == mSelectedStuff ? kSelected : kSelect);
  ShowItem();
}

void CharacterSelectScreen::OnPreviousButtonClicked() {
  // Without this check an empty section would wrap to index -1.
  if (loopCount <= 0) return;
  currentIndexCount = currentIndexCount <= 0 ? loopCount - 1 : currentIndexCount - 1;
  SetLabel(txtSelect, currentIndexCount == mSelectedStuff ? kSelected : kSelect);
  ShowItem();
}

// Redraws the one-item view from the current section and index. It saves nothing, so it can be
// called again after any change. An index outside the catalogue ends the redraw early and leaves
// the item's texts as they were.
void CharacterSelectScreen::ShowItem() {
  const bool aHats = mStorePanelSelected == StorePanel::Characters;
  const bool aArena = mStorePanelSelected == StorePanel::Arena;
  Show(mHatView, aHats);
  Show(mModelStage, aHats);
  Show(mPowerView, !aHats && !aArena);
  Show(mArenaView, aArena);
  const std::size_t aIndex = static_cast<std::size_t>(std::max(currentIndexCount, 0));
  const std::string aIndexText = std::to_string(aIndex);
  auto aCoinsNeeded = [this](int pCost) { SetLabel(mBuyButton.Get(), "CoinsNeeded", std::to_string(pCost)); };
  auto aMessage = [this](const std::string& pText) { SetLabel(mAchievementInfo.Get(), "Message", pText); };

  switch (mStorePanelSelected) {
    case StorePanel::Characters: {
      Show(mAchievementInfo, false);
      if (aIndex >= mAccessoryInfo.size()) return;
      SetLabel(mHatName, mAccessoryInfo[aIndex].mTitle);
      // The first hat counts as owned without a purchase.
      const bool aOwned = ReadInt(Prefs::mAccessoryBoughtState + aIndexText) != 0 || aIndex == 0;
      Show(mSelectButton, aOwned);
      Show(mBuyButton, !aOwned);
      if (!aOwned) aCoinsNeeded(mAccessoryInfo[aIndex].mCost);
      // Must follow the buttons set above, because for hats earned by play AchievementCheck
      // replaces that choice.
      if (mAccessoryInfo[aIndex].mAchievementAccessory) AchievementCheck(static_cast<int>(aIndex));
      ShowHatModel();
      return;
    }
    case StorePanel::BallPowers:
    case StorePanel::PlayerPowers: {
      // Powers are bought by the use and not selected, so the select button stays hidden for both
      // kinds.
      Show(mSelectButton, false);
      const bool aBall = mStorePanelSelected == StorePanel::BallPowers;
      std::string aName, aCountKey, aDisplay, aSummary;
      int aLevel = 0, aCost = 0;
      TexturePtr aIcon;
      // The two maps hold different record types, so each branch copies its values into the same
      // locals and the drawing below is shared.
      if (aBall) {
        const auto aFound = mBallPowerInfo.find(static_cast<int>(aIndex));
        if (aFound == mBallPowerInfo.end()) return;
        const auto& s = aFound->second.mStoreInfo;
        aName = EnumName(aFound->second.mId), aCountKey = PowerHandler::CountKey(aFound->second.mId);
        aDisplay = s.mDisplayname, aSummary = s.mPowerSummary, aLevel = s.mUnlockLevel, aCost = s.mPowerCost, aIcon = s.mPowerIcon;
      } else {
        const auto aFound = mPlayerPowerInfo.find(static_cast<int>(aIndex));
        if (aFound == mPlayerPowerInfo.end()) return;
        const auto& s = aFound->second.mStoreInfo;
        aName = EnumName(aFound->second.mId), aCountKey = PowerHandler::CountKey(aFound->second.mId);
        aDisplay = s.mDisplayname, aSummary = s.mPowerSummary, aLevel = s.mUnlockLevel, aCost = s.mPowerCost, aIcon = s.mPowerIcon;
      }
      const bool aLocked = PowerLocked(aLevel, aName);
      // The message and the buy button exclude each other: a locked power shows its unlock level
      // and cannot be bought here.
      Show(mAchievementInfo, aLocked);
      Show(mBuyButton, !aLocked);
      if (aLocked) aMessage(UnlockAtLevel(aLevel));
      else aCoinsNeeded(aCost);
      SetLabel(aBall ? mBallPowerName : mPlayerPowerName, aDisplay);
      SetLabel(aBall ? mBallPowerSummary : mPlayerPowerSummary, aSummary);
      SetLabel(aBall ? mBallPowerCount : mPlayerPowerCount, std::to_string(ReadInt(aCountKey)));
      if (Image* aImage = (aBall ? mBallPowerIcon : mPlayerPowerIcon).Get()) aImage->SetSprite(aIcon);
      return;
    }
    case StorePanel::Arena: {
      Show(mAchievementInfo, false);
      Show(mSelectButton, false);
      if (aIndex >= mArenaInfo.size()) return;
      const ArenaInfo& aInfo = mArenaInfo[aIndex];
      // An owned arena skips the level test, so it stays selectable even if the player's level is
      // below its unlock level.
      const bool aOwned = ReadInt(Prefs::mArenaBoughtPrefix + aIndexText) > 0 || aIndex == 0;
      if (!aOwned) {
        const bool aLocked = ReadInt(Prefs::mPlayerLevel) < aInfo.mUnlockLevel &&
                             ReadInt(Prefs::mArenaUnlockPrefix + std::to_string(aInfo.mSerialId)) <= 0;
        Show(mAchievementInfo, aLocked);
        // An arena that is neither owned nor locked shows its price and the buy button; a locked
        // one shows the level instead.
        Show(mBuyButton, !aLocked);
        if (aLocked) aMessage(UnlockAtLevel(aInfo.mUnlockLevel));
        else aCoinsNeeded(aInfo.mCost);
      } else {
        Show(mSelectButton, true);
        Show(mBuyButton, false);
      }
      SetLabel(mArenaName, aInfo.mArenaName);
      if (Image* aImage = mArenaImage.Get()) aImage->SetSprite(aInfo.mDisplayPicture);
      return;
    }
  }
}

void CharacterSelectScreen::AchievementCheck(int pObjectId) {
  int aCounter = 0, aGoal = 0;
  std::string aBegin, aEnd;
  if (pObjectId == kKillHat) {
    aCounter = ReadInt(Prefs::mPlayerKills), aGoal = kKillGoal, aBegin = "Blast ", aEnd = "  more players to unlock this item";
  } else if (pObjectId == kWinHat) {
    aCounter = ReadInt(Prefs::mMatchWins), aGoal = kWinGoal, aBegin = "Win ", aEnd = " more games to unlock this item";
  }
  // Reaching the goal exactly is enough. With a goal of 20 and 13 wins the message below asks for
  // 7 more games.
  if (aCounter >= aGoal) {
    Show(mSelectButton, true);
    Show(mBuyButton, false);
    return;
  }
  Show(mAchievementInfo, true);
  SetLabel(mAchievementInfo.Get(), "Message", aBegin + std::to_string(aGoal - aCounter) + aEnd);
  // Both buttons go, since a hat earned by play is not for sale and cannot be worn yet.
  Show(mSelectButton, false);
  Show(mBuyButton, false);
}

void CharacterSelectScreen::ShowHatModel() {
  SceneObject* aParent = characterParent.Get();
  if (!aParent) return;
  // Hiding all the models first means the previous one need not be remembered.
  for (std::size_t i = 0; i < aParent->ChildCount(); ++i) aParent->GetChild(i)->SetActive(false);
  // Children are matched to hats by position, which is why BuildList adds an object even for a hat
  // without a model.
  SceneObject* aModel = Entry(characterParent, static_cast<std::size_t>(currentIndexCount));
  if (!aModel) return;
  aModel->SetActive(true);
  if (RotateModel* aRotator = mModelRotator.Get()) aRotator->mRotatingObject = aModel;
}

void CharacterSelectScreen::PutArenaOnFloor(int pIndex) {
  // Checked here because the texture is taken by list position. Without a floor material the
  // choice is still saved by the caller, but nothing is drawn on the floor.
  if (pIndex < 0 || pIndex >= static_cast<int>(mArenaInfo.size()) || !mFloorMaterial) return;
  mFloorMaterial->SetTexture(mArenaInfo[static_cast<std::size_t>(pIndex)].mMainTexture);
}

void CharacterSelectScreen::OnSelectButtonPressed() {
  if (mStorePanelSelected == StorePanel::Arena) {
    // Saved before FillArenaSection runs, as that reads the setting to decide which entry is
    // marked as selected.
    SettingsStore::Instance().SetInt(Prefs::mArenaSelected, currentIndexCount);
    SetLabel(txtSelect, kSelected);
    PutArenaOnFloor(currentIndexCount);
    FillArenaSection();
  } else if (mStorePanelSelected == StorePanel::Characters) {
    SettingsStore::Instance().SetInt(Prefs::mPlayerAccessory, currentIndexCount);
    SetLabel(txtSelect, kSelected);
    if (PlayerStats* aRoster = PlayerStats::mInstance.Get()) aRoster->SetHairdo();
    FillCharacterSection();
  } else {
    // Leaves before the assignment below, so pressing select in a power section does not change
    // the remembered choice.
    return;
  }
  mSelectedStuff = currentIndexCount;
}

void CharacterSelectScreen::OnBuyButtonPressed() {
  const int aCoins = PlayerCoins();
  switch (mStorePanelSelected) {
    case StorePanel::Characters: BuyCharacter(aCoins, currentIndexCount); break;
    // The index counts within one kind of power here, so the call goes straight to the kind's own
    // method and not through OnClickPowerBuyButton, which expects a number running over both.
    case StorePanel::BallPowers: BuyBallPowers(aCoins, currentIndexCount); break;
    case StorePanel::PlayerPowers: BuyPlayerPowers(aCoins, currentIndexCount); break;
    case StorePanel::Arena: BuyArena(aCoins, currentIndexCount); break;
  }
  // A purchase may have changed the ownership, so the view is redrawn to swap the buy button for
  // the select button; after a refused one it simply shows the same state.
  ShowItem();
}

void CharacterSelectScreen::OnCloseButtonPressed() {
  // The highlight is taken off while closing, so the list does not reopen with an old entry lit.
  ClearHighlight();
  GetObject().SetActive(false);
}

// ---- The list's entries ----

void CharacterSelectScreen::BuildList() {
  // MakeEntries only adds what is lacking, so calling this on each opening does not double the
  // list.
  MakeEntries(CharacterParentPanel.Get(), mHatEntry, mCharacterLoopCount, kHatEntry);
  MakeEntries(PowerParentPanel.Get(), mPowerEntry, mBallPowerLoopCount + mPlayerPowerLoopCount, kPowerEntry);
  MakeEntries(ArenaParentPanel.Get(), mArenaEntry, mArenaLoopCount, kArenaEntry);
  // The hat models of the one-item view, one per catalogue hat.
  if (SceneObject* aParent = characterParent.Get())
    for (std::size_t i = aParent->ChildCount(); i < mAccessoryInfo.size(); ++i) {
      SceneObject* aModel = nullptr;
      // A hat without a model gets an empty object in its place, which keeps child number and hat
      // number equal for the hats after it.
      if (mAccessoryInfo[i].mModel) aModel = &mAccessoryInfo[i].mModel.Instantiate(aParent);
      else aModel = &GetScene().CreateObject("Hat" + std::to_string(i), aParent);
      // Models start hidden; ShowHatModel switches on the one that is being viewed.
      aModel->SetActive(false);
    }
  // The layout below is done once. The entries above are checked on each call, but their positions
  // are not computed again.
  if (mListBuilt || !ScrollContent) return;
  mListBuilt = true;

  // Stack the content top-down: each section's header, then its entries in rows.
  float aCursor = 0;
  int aSection = 0;
  SceneObject& aContent = ScrollContent->GetObject();
  // The order of the children decides the layout, so in the scene a header has to come directly
  // before the entries that belong to it.
  for (std::size_t c = 0; c < aContent.ChildCount(); ++c) {
    SceneObject* aChild = aContent.GetChild(c);
    RectTransform* aRect = aChild->GetComponent<RectTransform>();
    if (!aRect) continue;
    const bool aEntries = aChild == CharacterParentPanel.Get() || aChild == PowerParentPanel.Get() || aChild == ArenaParentPanel.Get();
    // A child that is not an entry container is taken as a section header, and its top is stored
    // for NavigateToPanel. Any other child placed among them would use up a section's slot.
    if (!aEntries && aSection < static_cast<int>(mSectionHeights.size())) mSectionHeights[static_cast<std::size_t>(aSection++)] = aCursor;
    float aHeight = aRect->SizeDelta().y;
    if (aEntries && aChild->ChildCount() > 0) {
      // At least one column, as the count is a divisor below.
      const int aColumns = std::max(mListColumns, 1);
      // Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows.
      const int aRows = (static_cast<int>(aChild->ChildCount()) + aColumns - 1) / aColumns;
      float aCellW = 0, aCellH = 0;
      for (std::size_t i = 0; i < aChild->ChildCount(); ++i) {
        RectTransform* aEntry = aChild->GetChild(i)->GetComponent<RectTransform>();
        if (!aEntry) continue;
        // The cell size is taken from the entry itself, and the last one read also sets the
        // section's height below, so the entries of a section should share one size.
        aCellW = aEntry->SizeDelta().x + mListGap, aCellH = aEntry->SizeDelta().y + mListGap;
        const int aRow = static_cast<int>(i) / aColumns, aCol = static_cast<int>(i) % aColumns;
        aEntry->SetAnchorMin({0, 1}), aEntry->SetAnchorMax({0, 1}), aEntry->SetPivot({0, 1});
        // Measured from the top left corner, with y going down as negative. For entries of 100 by
        // 80 and a gap of 10, entry 4 in 3 columns is in row 1, column 1 and lands at (120, -90).
        aEntry->SetAnchoredPosition({mListGap + static_cast<float>(aCol) * aCellW, -static_cast<float>(aRow) * aCellH});
      }
      aHeight = static_cast<float>(aRows) * aCellH;
    }
    // Anchored to the left and right edges with no extra width, the section spans the content and
    // only its height is set.
    aRect->SetAnchorMin({0, 1}), aRect->SetAnchorMax({1, 1}), aRect->SetPivot({0.5f, 1});
    aRect->SetAnchoredPosition({0, -aCursor});
    aRect->SetSizeDelta({0, aHeight});
    aCursor += aHeight + mListGap;
  }
  // The content grows to the sum of the stacked sections, so the last rows lie within the area
  // that scrolls.
  ScrollContent->SetSizeDelta({ScrollContent->SizeDelta().x, aCursor});
}

void CharacterSelectScreen::MakeEntries(SceneObject* pParent, const TemplateRef& pTemplate, int pCount, int pKind) {
  // Without a parent or a template the list is left as it is, so a scene can do without a section.
  if (!pParent || !pTemplate) return;
  Ref<CharacterSelectScreen> aSelf = this;
  // Starts after the existing children, so a later opening neither repeats entries nor adds a
  // second listener to their buttons. Children already placed in the scene get no listener here.
  for (int i = static_cast<int>(pParent->ChildCount()); i < pCount; ++i) {
    SceneObject& aEntry = pTemplate.Instantiate(pParent);
    aEntry.SetName("Entry" + std::to_string(i));
    auto aBind = [&aEntry, aSelf, i](const char* pPath, void (CharacterSelectScreen::*pHandler)(int)) {
      SceneObject* aButtonObject = aEntry.Find(pPath);
      Button* aButton = aButtonObject ? aButtonObject->GetComponent<Button>() : nullptr;
      if (!aButton) return;
      // The listener outlives this call, so it holds copies of the screen reference, the number
      // and the handler, and nothing from the enclosing lambda. A click after the screen is gone
      // finds an empty reference and does nothing.
      aButton->mOnClick.AddListener([aSelf, i, pHandler] {
        if (CharacterSelectScreen* aScreen = aSelf.Get()) (aScreen->*pHandler)(i);
      });
    };
    if (pKind == kHatEntry) {
      aBind("Btn-Buy", &CharacterSelectScreen::OnClickCharacterBuyButton);
      aBind("Btn-Select", &CharacterSelectScreen::OnClickCharacterSelectButton);
    } else if (pKind == kPowerEntry) {
      // The number handed to the handler runs over both kinds of power, and there is no select
      // button to bind.
      aBind("Btn-Buy", &CharacterSelectScreen::OnClickPowerBuyButton);
    } else {
      aBind("Btn-Buy", &CharacterSelectScreen::OnClickArenaBuyButton);
      aBind("Btn-Select", &CharacterSelectScreen::OnClickArenaSelectButton);
    }
  }
}

}  // namespace vx
