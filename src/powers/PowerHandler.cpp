/*
 * Turns saved counts into button bindings, and turns clicks, keys and bot requests into timed
 * powers. Awake registers the powers; InitializePlayerInfo needs that done and the roster filled,
 * since it reads both. Clicks and bot events meet in Activate, which works on the player's
 * profile: it marks the power active, starts a routine that later clears the marker, and lowers
 * the count. A human activation also passes the count on for saving and starts one cool-down over
 * the buttons, independent of the power's own period. Ball powers reach a ball separately, when
 * UseBallPower is called with its id.
 */
#include "powers/PowerHandler.h"

#include "core/Hook.h"

#include "ball/BallManagement.h"
#include "bots/BotDifficultySettings.h"
#include "bots/BotPowerUse.h"
#include "core/PlayerStats.h"
#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powers/BallPowerParentScript.h"
#include "powers/FXManager.h"
#include "powers/PlayerPowerParentScript.h"
#include "progression/PlayerPrefHandler.h"
#include "services/AnalyticsManager.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(PowerHandler);

namespace {

using Profile = PlayerStats::PlayerProfile;

constexpr int kHuman = PlayerStats::kHumanPlayerId;
// Indexes into mPowerButtonList. Code that uses them checks the list size first, so a scene may
// set up fewer than two buttons.
constexpr int kFirstButton = 0;
constexpr int kSecondButton = 1;
/// A cooling button is shown this much smaller; it springs back over kPopSeconds when ready.
constexpr float kCoolingScale = 0.9f;
constexpr float kPopSeconds = 1;
constexpr const char* kNotAvailable = "Power Not Available!";
constexpr const char* kEarnMore = "Earn more powers!";
/// The look-ahead preview shows a power unlocking this many levels ahead (bounds included).
constexpr int kLookAheadFrom = 2;
constexpr int kLookAheadTo = 4;

// The drawn element is erased, so a later draw from the same list cannot return that entry again.
// An empty list gives None, which InitializePlayerInfo reads as no primary power of that kind.
template <class E>
E DrawAndRemove(std::vector<E>& pList) {
  if (pList.empty()) return E::None;
  const int i = Random::Range(0, static_cast<int>(pList.size()));
  const E aPower = pList[static_cast<std::size_t>(i)];
  pList.erase(pList.begin() + i);
  return aPower;
}

void Show(const Ref<Image>& pImage, bool pShow) {
  if (Image* aImage = pImage.Get()) aImage->GetObject().SetActive(pShow);
}

// Null when the button is unset, or when its target graphic is missing or is not an Image, so
// callers test the result before setting a sprite.
Image* Picture(const PowerHandler::PowerButtonClass& pButton) {
  const Button* aButton = pButton.mPowerButton.Get();
  return aButton ? dynamic_cast<Image*>(aButton->TargetGraphic()) : nullptr;
}

const char* Who(int pPlayerId) { return pPlayerId == kHuman ? "human" : "bot"; }

}  // namespace

void PowerHandler::PowerButtonClass::DescribeFields(FieldTable<PowerButtonClass>& pTable) {
  pTable.Field("mPowerButton", &PowerButtonClass::mPowerButton)
      .Field("mInactiveCover", &PowerButtonClass::mInactiveCover)
      .Field("mLockCover", &PowerButtonClass::mLockCover)
      .Field("mBoundary", &PowerButtonClass::mBoundary)
      .Field("mPowerText", &PowerButtonClass::mPowerText)
      .Field("mPowerCount", &PowerButtonClass::mPowerCount);
}

void PowerHandler::DescribeFields(FieldTable<PowerHandler>& pTable) {
  pTable.Field("mBallPowerHolder", &PowerHandler::mBallPowerHolder)
      .Field("mPlayerPowerHolder", &PowerHandler::mPlayerPowerHolder)
      .Field("mLockCoverSprite", &PowerHandler::mLockCoverSprite)
      .Field("mCoolDownTime", &PowerHandler::mCoolDownTime)
      .Field("mPowerButtonList", &PowerHandler::mPowerButtonList);
}

// The key is the prefix plus the text EnumName gives, so changing that text for a power would
// leave its saved count under a key that is no longer read.
std::string PowerHandler::CountKey(BallPowers pBallPower) {
  return std::string(PlayerPrefHandler::mBallPowerCountPrefix) + EnumName(pBallPower);
}

std::string PowerHandler::CountKey(PlayerPowers pPlayerPower) {
  return std::string(PlayerPrefHandler::mPlayerPowerCountPrefix) + EnumName(pPlayerPower);
}

void PowerHandler::Awake() {
  // A handler created while the reference is set does not replace it, but it still offers itself
  // to the hook and registers its own powers.
  if (!mInstance) mInstance = this;
  Hook<BallPowerRules>::Offer(*this);
  InitializePowers();
}

void PowerHandler::InitializePowers() {
  // A second component with an id already registered is a scene error: registration stops there.
  if (const SceneObject* aHolder = mBallPowerHolder.Get())
    for (BallPowerParentScript* aPower : aHolder->GetComponents<BallPowerParentScript>()) {
      // The lookup searches what this loop has added so far. The break leaves this holder's loop
      // alone, so a repeated ball power id still lets the player powers below be registered.
      if (GetBallPower(aPower->mBasicInfo.mPowerId)) break;
      mBallPowers.emplace_back(aPower->mBasicInfo.mPowerId, aPower);
    }
  if (const SceneObject* aHolder = mPlayerPowerHolder.Get())
    for (PlayerPowerParentScript* aPower : aHolder->GetComponents<PlayerPowerParentScript>()) {
      if (GetPlayerPower(aPower->mBasicInfo.mPowerId)) break;
      mPlayerPowers.emplace_back(aPower->mBasicInfo.mPowerId, aPower);
    }
}

void PowerHandler::OnEnable() {
  // Bots reach the powers through events of their own folder.
  Ref<PowerHandler> aSelf = this;
  // The handler is reached through a Ref tested at each call, so a request arriving after it is
  // gone does nothing. Bots can ask for primary powers only; the secondary ones are reached
  // through the buttons. Passing this names the subscriber that OnDisable removes.
  BotPowerUse::OnPowerRequest.Subscribe(this, [aSelf](int pPlayerId, bool pPlayerPower) {
    if (PowerHandler* aHandler = aSelf.Get()) {
      if (pPlayerPower) aHandler->ActivatePlayerPower(pPlayerId);
      else aHandler->ActivateBallPower(pPlayerId);
    }
  });
  // Answers a request for the power list with each registered power's id and unlock level. Ids are
  // reduced to int here, so the two separate lists are what keeps a ball power and a player power
  // with the same number apart.
  BotDifficultySettings::OnListPowers.Subscribe(
      this, [aSelf](std::vector<BotDifficultySettings::PowerOffer>& pBall, std::vector<BotDifficultySettings::PowerOffer>& pPlayer) {
        const PowerHandler* aHandler = aSelf.Get();
        if (!aHandler) return;
        for (const auto& [aId, aPower] : aHandler->mBallPowers)
          if (aPower) pBall.push_back({static_cast<int>(aId), aPower->mStoreInfo.mUnlockLevel});
        for (const auto& [aId, aPower] : aHandler->mPlayerPowers)
          if (aPower) pPlayer.push_back({static_cast<int>(aId), aPower->mStoreInfo.mUnlockLevel});
      });
}

void PowerHandler::OnDisable() {
  BotPowerUse::OnPowerRequest.Unsubscribe(this);
  BotDifficultySettings::OnListPowers.Unsubscribe(this);
}

void PowerHandler::Update() {
  if (Input::GetKeyDown(Input::Key::Num1)) PressButton(kFirstButton);
  if (Input::GetKeyDown(Input::Key::Num2)) PressButton(kSecondButton);
}

// A key goes through the button's own click, so it runs the same listener as a pointer press and
// is refused while the cool-down keeps the button non-interactable.
void PowerHandler::PressButton(int pButtonIndex) {
  if (pButtonIndex >= static_cast<int>(mPowerButtonList.size())) return;
  Button* aButton = mPowerButtonList[static_cast<std::size_t>(pButtonIndex)].mPowerButton.Get();
  if (aButton && aButton->IsActiveAndEnabled() && aButton->InteractableInHierarchy()) aButton->Click();
}

BallPowerParentScript* PowerHandler::GetBallPower(BallPowers pBallPower) const {
  for (const auto& [aId, aPower] : mBallPowers)
    if (aId == pBallPower) return aPower.Get();
  return nullptr;
}

PlayerPowerParentScript* PowerHandler::GetPlayerPower(PlayerPowers pPlayerPower) const {
  for (const auto& [aId, aPower] : mPlayerPowers)
    if (aId == pPlayerPower) return aPower.Get();
  return nullptr;
}

// ---- the human player's buttons ----

void PowerHandler::InitializePlayerInfo() {
  if (mPowerButtonList.empty()) return;
  const PlayerStats* aRoster = PlayerStats::mInstance.Get();
  if (!aRoster || aRoster->mPlayerProfiles.empty()) return;
  Profile* aProfile = PlayerStats::Find(aRoster->mPlayerProfiles.front().mPlayerID);
  if (!aProfile) return;
  std::vector<BallPowers> aBall;
  for (const auto& [aId, aPower] : mBallPowers)
    if (PlayerPrefHandler::GetPrefInt(CountKey(aId)) > 0) aBall.push_back(aId);
  std::vector<PlayerPowers> aPlayer;
  for (const auto& [aId, aPower] : mPlayerPowers)
    if (PlayerPrefHandler::GetPrefInt(CountKey(aId)) > 0) aPlayer.push_back(aId);
  // Both primary powers are drawn before either button is set up, because a button without a power
  // of its own kind takes one from what is left of the other list. With two ball powers owned and
  // no player power, one goes on the first button and the other on the second; with a single ball
  // power owned, the second button is locked.
  aProfile->mBallPowerSelected = DrawAndRemove(aBall);
  aProfile->mPlayerPowersSelected = DrawAndRemove(aPlayer);

  if (aProfile->mBallPowerSelected != BallPowers::None) {
    aProfile->mBallPowerCount = PlayerPrefHandler::GetPrefInt(CountKey(aProfile->mBallPowerSelected));
    const BallPowerParentScript* aPower = GetBallPower(aProfile->mBallPowerSelected);
    ShowOnButton(kFirstButton, aProfile->mBallPowerCount, aPower ? aPower->mStoreInfo.mPowerIcon : nullptr);
    SetFirstButtonFunction(kHuman, false);
  } else {
    ActivateSecondaryPlayerPowers(aPlayer);
  }
  if (aProfile->mPlayerPowersSelected != PlayerPowers::None) {
    aProfile->mPlayerPowerCount = PlayerPrefHandler::GetPrefInt(CountKey(aProfile->mPlayerPowersSelected));
    const PlayerPowerParentScript* aPower = GetPlayerPower(aProfile->mPlayerPowersSelected);
    ShowOnButton(kSecondButton, aProfile->mPlayerPowerCount, aPower ? aPower->mStoreInfo.mPowerIcon : nullptr);
    SetSecondButtonFunction(kHuman, false);
  } else {
    ActivateSecondaryBallPowers(aBall);
  }
}

// Fills the first button when no ball power is owned. The list arrives by value and already lacks
// the primary player power, so this draw neither repeats that power nor changes the caller's list.
void PowerHandler::ActivateSecondaryPlayerPowers(std::vector<PlayerPowers> pList) {
  if (pList.empty()) {
    SetLockPowerDisplay(kHuman, kFirstButton);
    return;
  }
  Profile* aProfile = PlayerStats::Find(kHuman);
  if (!aProfile) return;
  aProfile->mSecondaryPlayerPowerSelected = DrawAndRemove(pList);
  aProfile->mSecPlayerPowerCount = PlayerPrefHandler::GetPrefInt(CountKey(aProfile->mSecondaryPlayerPowerSelected));
  const PlayerPowerParentScript* aPower = GetPlayerPower(aProfile->mSecondaryPlayerPowerSelected);
  ShowOnButton(kFirstButton, aProfile->mSecPlayerPowerCount, aPower ? aPower->mStoreInfo.mPowerIcon : nullptr);
  SetFirstButtonFunction(kHuman, true);
}

// The counterpart for the second button when no player power is owned. The secondary power has its
// own selection and count fields in the profile, so using it up leaves the primary ball power's
// count alone.
void PowerHandler::ActivateSecondaryBallPowers(std::vector<BallPowers> pList) {
  if (pList.empty()) {
    SetLockPowerDisplay(kHuman, kSecondButton);
    return;
  }
  Profile* aProfile = PlayerStats::Find(kHuman);
  if (!aProfile) return;
  aProfile->mSecondaryBallPowerSelected = DrawAndRemove(pList);
  aProfile->mSecBallPowerCount = PlayerPrefHandler::GetPrefInt(CountKey(aProfile->mSecondaryBallPowerSelected));
  const BallPowerParentScript* aPower = GetBallPower(aProfile->mSecondaryBallPowerSelected);
  ShowOnButton(kSecondButton, aProfile->mSecBallPowerCount, aPower ? aPower->mStoreInfo.mPowerIcon : nullptr);
  SetSecondButtonFunction(kHuman, true);
}

void PowerHandler::ShowOnButton(int pButtonIndex, int pCount, const TexturePtr& pIcon) {
  if (pButtonIndex >= static_cast<int>(mPowerButtonList.size())) return;
  const PowerButtonClass& aButton = mPowerButtonList[static_cast<std::size_t>(pButtonIndex)];
  if (Text* aText = aButton.mPowerText.Get()) aText->SetText("");
  if (Text* aCount = aButton.mPowerCount.Get()) aCount->SetText(std::to_string(pCount));
  if (Image* aPicture = Picture(aButton)) aPicture->SetSprite(pIcon);
}

// Old listeners are removed first so that one click runs one action; a button bound twice would
// otherwise activate twice. The listener carries the operation and the player id by value, and
// does nothing once its Ref is empty.
void PowerHandler::BindButton(int pButtonIndex, void (PowerHandler::*pActivate)(int), int pPlayerId) {
  if (pButtonIndex >= static_cast<int>(mPowerButtonList.size())) return;
  Button* aButton = mPowerButtonList[static_cast<std::size_t>(pButtonIndex)].mPowerButton.Get();
  if (!aButton) return;
  aButton->mOnClick.RemoveAllListeners();
  Ref<PowerHandler> aSelf = this;
  aButton->mOnClick.AddListener([aSelf, pActivate, pPlayerId] {
    if (PowerHandler* aHandler = aSelf.Get()) (aHandler->*pActivate)(pPlayerId);
  });
}

// On this button the primary power is a ball power and the secondary a player power; on the second
// button it is the other way round. The first call decides: later calls return before they touch
// the listeners.
void PowerHandler::SetFirstButtonFunction(int pPlayerId, bool pSecondaryPower) {
  if (mFirstButtonSet) return;
  BindButton(kFirstButton, pSecondaryPower ? &PowerHandler::ActivateSecondaryPlayerPower : &PowerHandler::ActivateBallPower,
             pPlayerId);
  if (const Profile* aProfile = PlayerStats::Find(pPlayerId)) {
    if (pSecondaryPower) mPlayerProfileButton = aProfile->mPlayerPowersSelected;
    else mBallProfileButton = aProfile->mBallPowerSelected;
  }
  mFirstButtonSet = true;
}

void PowerHandler::SetSecondButtonFunction(int pPlayerId, bool pSecondaryPower) {
  if (mSecondButtonSet) return;
  BindButton(kSecondButton, pSecondaryPower ? &PowerHandler::ActivateSecondaryBallPower : &PowerHandler::ActivatePlayerPower,
             pPlayerId);
  if (const Profile* aProfile = PlayerStats::Find(pPlayerId)) {
    if (pSecondaryPower) mBallProfileButton = aProfile->mBallPowerSelected;
    else mPlayerProfileButton = aProfile->mPlayerPowersSelected;
  }
  mSecondButtonSet = true;
}

void PowerHandler::SetLockPowerDisplay(int pPlayerId, int pButtonIndex) {
  if (pPlayerId != kHuman || pButtonIndex >= static_cast<int>(mPowerButtonList.size())) return;
  PowerButtonClass& aButton = mPowerButtonList[static_cast<std::size_t>(pButtonIndex)];
  const int aLevel = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  // Takes the first registered power of each kind whose unlock level equals the player's level
  // exactly; higher levels are left to AlternatePowerButtonCover.
  const BallPowerParentScript* aBall = nullptr;
  for (const auto& [aId, aPower] : mBallPowers)
    if (aPower && aPower->mStoreInfo.mUnlockLevel == aLevel) {
      aBall = aPower.Get();
      break;
    }
  const PlayerPowerParentScript* aPlayer = nullptr;
  for (const auto& [aId, aPower] : mPlayerPowers)
    if (aPower && aPower->mStoreInfo.mUnlockLevel == aLevel) {
      aPlayer = aPower.Get();
      break;
    }
  // The two markers keep the buttons from previewing the same kind twice. If nothing is owned and
  // both a ball power and a player power unlock at the current level, the first button takes the
  // ball power and sets its marker, so the second button falls through to the player power.
  if (aBall && mBallProfileButton == BallPowers::None) {
    Show(aButton.mLockCover, true);
    if (Image* aPicture = Picture(aButton)) aPicture->SetSprite(aBall->mStoreInfo.mPowerIcon);
    mBallProfileButton = aBall->mBasicInfo.mPowerId;
  } else if (aPlayer && mPlayerProfileButton == PlayerPowers::None) {
    Show(aButton.mLockCover, true);
    if (Image* aPicture = Picture(aButton)) aPicture->SetSprite(aPlayer->mStoreInfo.mPowerIcon);
    mPlayerProfileButton = aPlayer->mBasicInfo.mPowerId;
  } else {
    AlternatePowerButtonCover(pPlayerId, pButtonIndex);
  }
  // Reached whichever branch ran, so a locked button answers a press with the notice even when no
  // preview was found for it.
  if (Button* aPress = aButton.mPowerButton.Get()) {
    aPress->mOnClick.RemoveAllListeners();
    aPress->mOnClick.AddListener([] { Notify(kEarnMore); });
  }
}

void PowerHandler::AlternatePowerButtonCover(int /*pPlayerId*/, int pButtonIndex) {
  if (pButtonIndex >= static_cast<int>(mPowerButtonList.size())) return;
  const PowerButtonClass& aButton = mPowerButtonList[static_cast<std::size_t>(pButtonIndex)];
  const int aLevel = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  // Both bounds are included and count from the player's level: at level 5, unlock levels 7 to 9
  // pass, while 6 and 10 do not.
  auto aAhead = [aLevel](int pUnlock) { return pUnlock >= aLevel + kLookAheadFrom && pUnlock <= aLevel + kLookAheadTo; };
  // Unlike the exact-level preview, this one also replaces the sprite of the lock cover itself.
  auto aCover = [&](const TexturePtr& pIcon) {
    Show(aButton.mLockCover, true);
    if (Image* aLock = aButton.mLockCover.Get()) aLock->SetSprite(mLockCoverSprite);
    if (Image* aPicture = Picture(aButton)) aPicture->SetSprite(pIcon);
  };
  for (const auto& [aId, aPower] : mBallPowers)
    if (aPower && aAhead(aPower->mStoreInfo.mUnlockLevel)) {
      // A ball power already carried or previewed ends the ball search and leads on to the player
      // powers. If those give no match either, the button keeps its present look.
      if (mBallProfileButton != BallPowers::None) break;
      aCover(aPower->mStoreInfo.mPowerIcon);
      mBallProfileButton = aId;
      return;
    }
  for (const auto& [aId, aPower] : mPlayerPowers)
    if (aPower && aAhead(aPower->mStoreInfo.mUnlockLevel)) {
      if (mPlayerProfileButton != PlayerPowers::None) break;
      aCover(aPower->mStoreInfo.mPowerIcon);
      mPlayerProfileButton = aId;
      return;
    }
}

// ---- activation ----

void PowerHandler::ActivateBallPower(int pPlayerId) { Activate(pPlayerId, PowerType::BallPower, false); }
void PowerHandler::ActivatePlayerPower(int pPlayerId) { Activate(pPlayerId, PowerType::PlayerPower, false); }
void PowerHandler::ActivateSecondaryBallPower(int pPlayerId) { Activate(pPlayerId, PowerType::BallPower, true); }
void PowerHandler::ActivateSecondaryPlayerPower(int pPlayerId) { Activate(pPlayerId, PowerType::PlayerPower, true); }

// A refused request changes nothing in the profile. An accepted one marks the power, starts its
// period and lowers the count for humans and bots alike, and the human player's extra steps
// follow.
void PowerHandler::Activate(int pPlayerId, PowerType pKind, bool pSecondary) {
  Profile* p = PlayerStats::Find(pPlayerId);
  if (!p) return;
  const bool aBallKind = pKind == PowerType::BallPower;
  // Held by reference so that the decrement further down reaches the profile field chosen here.
  int& aCount = aBallKind ? (pSecondary ? p->mSecBallPowerCount : p->mBallPowerCount)
                          : (pSecondary ? p->mSecPlayerPowerCount : p->mPlayerPowerCount);
  // Idle is judged per kind: a ball power and a player power may run together, but a second power
  // of the same kind is refused until the first has ended, whether primary or secondary.
  const bool aIdle = aBallKind ? p->mBallPowersActivated == BallPowers::None : p->mPlayerPowersActivated == PlayerPowers::None;
  if (aCount <= 0 || !aIdle) {
    if (p->mPlayerID == kHuman) Notify(kNotAvailable);
    return;
  }
  std::string aName, aKey;
  if (aBallKind) {
    const BallPowers aPower = pSecondary ? p->mSecondaryBallPowerSelected : p->mBallPowerSelected;
    // The marker must be set before the period starts, because the routine reads it from the
    // profile to learn which power's particles to show and later remove. No ball is affected yet
    // at this point.
    p->mBallPowersActivated = aPower;
    EndBallPower(pPlayerId, aPower);
    aName = EnumName(aPower);
    aKey = CountKey(aPower);
  } else {
    const PlayerPowers aPower = pSecondary ? p->mSecondaryPlayerPowerSelected : p->mPlayerPowersSelected;
    p->mPlayerPowersActivated = aPower;
    // Unlike a ball power, a player power takes effect at once, before its period is started.
    UsePlayerPower(pPlayerId, aPower);
    EndPlayerPower(pPlayerId, aPower);
    aName = EnumName(aPower);
    aKey = CountKey(aPower);
  }
  // Lowered before it is reported, so a count of 3 is logged, shown on the button and handed on
  // for saving as 2.
  --aCount;
  EventLog::Write("power", {{"player", pPlayerId}, {"power", aName}, {"kind", EnumName(pKind)}, {"count", aCount},
                            {"who", Who(pPlayerId)}});
  // Bots stop here: their count drops in the profile only, without analytics, saving or a button
  // cool-down.
  if (p->mPlayerID != kHuman) return;
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) aAnalytics->CountPowers(aName);
  // A primary ball power and a secondary player power sit on the first button; the others on the second.
  const int aButton = aBallKind != pSecondary ? kFirstButton : kSecondButton;
  if (aButton < static_cast<int>(mPowerButtonList.size()))
    if (Text* aLabel = mPowerButtonList[static_cast<std::size_t>(aButton)].mPowerCount.Get()) aLabel->SetText(std::to_string(aCount));
  // The handler skips the write in the practice match: there the count is used in memory only.
  if (PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get()) aPrefs->SetPrefInt(aKey, aCount);
  // Reached only after a successful human activation, so a refused press leaves the buttons
  // usable.
  StartPowerSystemCoolDown();
}

void PowerHandler::UsePlayerPower(int pPlayerId, PlayerPowers pPlayerPower) {
  if (PlayerPowerParentScript* aPower = GetPlayerPower(pPlayerPower)) aPower->UsePlayerPower(pPlayerId);
}

void PowerHandler::UseBallPower(int pBallId, BallPowers pBallPower) {
  if (BallPowerParentScript* aPower = GetBallPower(pBallPower)) aPower->UseBallPower(pBallId);
}

void PowerHandler::DiffuseBallPower(int pBallId) {
  const BallProfile* aBall = BallTable::Find(pBallId);
  if (!aBall) return;
  // The power comes from the ball's own record, not from the thrower's active marker, so it can be
  // undone even after the thrower's period has ended and cleared that marker.
  if (BallPowerParentScript* aPower = GetBallPower(aBall->mAffectedPower)) aPower->DiffuseBallPower(pBallId);
}

// ---- active periods ----

void PowerHandler::EndBallPower(int pPlayerId, BallPowers pBallPower) {
  // Starts the period that will end the power later; nothing ends at this call. The duration is
  // the power's own mTimer, not the buttons' mCoolDownTime.
  if (const BallPowerParentScript* aPower = GetBallPower(pBallPower))
    StartRoutine(BallPowerCoolDown(pPlayerId, aPower->mBasicInfo.mTimer));
}

void PowerHandler::EndPlayerPower(int pPlayerId, PlayerPowers pPlayerPower) {
  if (const PlayerPowerParentScript* aPower = GetPlayerPower(pPlayerPower))
    StartRoutine(PlayerPowerCoolDown(pPlayerId, aPower->mBasicInfo.mTimer));
}

// Each period ends its own kind only: ending the other kind's marker as well would leave that
// power's effect on (a shield that never drops, a boost that never ends).
Routine PowerHandler::BallPowerCoolDown(int pPlayerId, float pSeconds) {
  if (const Profile* p = PlayerStats::Find(pPlayerId))
    if (BallPowerParentScript* aPower = GetBallPower(p->mBallPowersActivated)) aPower->ApplyPlayerParticles(pPlayerId);
  co_await WaitSeconds(pSeconds);
  // The profile is looked up again because the roster may have changed during the wait, and a
  // pointer from before it could be stale. If the player is gone, there is no marker left to
  // clear.
  Profile* p = PlayerStats::Find(pPlayerId);
  if (!p) co_return;
  const BallPowers aEnded = p->mBallPowersActivated;
  // Removes only what the period showed on the player; the effect on a ball is undone separately
  // by DiffuseBallPower.
  if (BallPowerParentScript* aPower = GetBallPower(aEnded)) aPower->DiffusePlayerParticles(pPlayerId);
  // From here on, Activate accepts this kind of power for the player again.
  p->mBallPowersActivated = BallPowers::None;
  EventLog::Write("power_end", {{"player", pPlayerId}, {"power", EnumName(aEnded)}, {"kind", EnumName(PowerType::BallPower)}});
}

Routine PowerHandler::PlayerPowerCoolDown(int pPlayerId, float pSeconds) {
  if (const Profile* p = PlayerStats::Find(pPlayerId))
    if (PlayerPowerParentScript* aPower = GetPlayerPower(p->mPlayerPowersActivated)) aPower->ApplyPlayerParticles(pPlayerId);
  co_await WaitSeconds(pSeconds);
  Profile* p = PlayerStats::Find(pPlayerId);
  if (!p) co_return;
  const PlayerPowers aEnded = p->mPlayerPowersActivated;
  if (PlayerPowerParentScript* aPower = GetPlayerPower(aEnded)) {
    // The effect that UsePlayerPower put on the player is undone here along with the particles, a
    // step the ball routine does not have.
    aPower->DiffusePlayerPower(pPlayerId);
    aPower->DiffusePlayerParticles(pPlayerId);
  }
  p->mPlayerPowersActivated = PlayerPowers::None;
  EventLog::Write("power_end", {{"player", pPlayerId}, {"power", EnumName(aEnded)}, {"kind", EnumName(PowerType::PlayerPower)}});
}

// ---- the shared cool-down ----

void PowerHandler::StartPowerSystemCoolDown() {
  // Every button is blocked, not just the one pressed, so the other power cannot be started by a
  // button or key until the cool-down ends.
  for (const PowerButtonClass& aButton : mPowerButtonList) {
    if (Button* aPress = aButton.mPowerButton.Get()) {
      aPress->SetInteractable(false);
      aPress->GetObject().GetTransform().SetLocalScale(Vec3::One() * kCoolingScale);
    }
    if (Image* aCover = aButton.mInactiveCover.Get()) aCover->SetFillAmount(1);
    Show(aButton.mBoundary, false);
  }
  // A loop still running from an earlier activation would release the buttons on its own, older
  // timer, so it is stopped before the new one starts.
  StopRoutine(mCoolDownRoutine);
  mCoolDownRoutine = StartRoutine(CoolDown());
}

Routine PowerHandler::CoolDown() {
  float aTimer = 0;
  while (true) {
    aTimer += Time::DeltaTime();
    // The cover shrinks as time passes: with the default 15 seconds, 3 seconds in gives 1 - 3 / 15
    // = 0.8.
    for (const PowerButtonClass& aButton : mPowerButtonList)
      if (Image* aCover = aButton.mInactiveCover.Get()) aCover->SetFillAmount(1 - aTimer / mCoolDownTime);
    // On the final pass the timer has gone beyond the duration, so the fill just computed is below
    // zero; this branch sets it to exactly 0 as it releases the buttons.
    if (aTimer > mCoolDownTime) {
      for (const PowerButtonClass& aButton : mPowerButtonList) {
        if (Button* aPress = aButton.mPowerButton.Get()) {
          aPress->SetInteractable(true);
          Tween::Scale(aPress->GetObject(), Vec3::One(), kPopSeconds).SetEase(Ease::OutElastic);
        }
        if (Image* aCover = aButton.mInactiveCover.Get()) aCover->SetFillAmount(0);
        Show(aButton.mBoundary, true);
      }
      co_return;
    }
    // Gives control back until the next frame, so each pass adds one frame's time.
    co_await NextFrame();
  }
}

// Halts the loop only: the buttons' interactable state, scale and covers stay as the last pass
// left them.
void PowerHandler::StopCoolDownRoutines() { StopRoutine(mCoolDownRoutine); }

void PowerHandler::Notify(const std::string& pText) {
  if (FXManager* aFx = FXManager::mInstance.Get()) aFx->NotificationFX(pText);
}

Vec3 PowerHandler::CustomDirection(BallPowers pPower, Vec3 pFrom, Vec3 pTarget, int pBallId, int pTeam) {
  BallPowerParentScript* aPower = GetBallPower(pPower);
  // A zero vector stands for no custom direction, both for an unregistered power and for one not
  // marked directional; SetCustomDirection is not called in either case.
  if (!aPower || !aPower->mBasicInfo.mDirectional) return Vec3::Zero();
  return aPower->SetCustomDirection(pFrom, pTarget, pBallId, pTeam);
}

}  // namespace vx
