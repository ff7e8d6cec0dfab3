/*
 * Runs two guided tutorials by switching scene objects and panels on and off: the first run of a
 * new player, and a later one about using powers. Start opens the first with name entry, TakeInput
 * reports step 1 to the coordinator, and InitialTutSteps carries out the steps up to a delayed
 * end. PowerUseTutSteps drives the second, and its end shares step 4 with the first.
 * GameModeHandler's mPowerUseTutorialActivate flag tells the two apart, and ActivatePlay relies on
 * it to decide whether the starting grant is due.
 */
#include "services/TutorialManager.h"

#include "core/CSVReader.h"
#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerStats.h"
#include "core/TutorialHooks.h"
#include "core/Wiring.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiActions.h"
#include "powers/BallPowerParentScript.h"
#include "powers/FXManager.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "services/AnalyticsManager.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(TutorialManager);
VX_REGISTER_UI_ACTION(TutorialManager, TakeInput);
VX_REGISTER_UI_ACTION(TutorialManager, UseRandomName);
VX_REGISTER_UI_ACTION(TutorialManager, SkipButton);
VX_REGISTER_UI_ACTION(TutorialManager, PowerUseTutSteps);

namespace {

constexpr const char* kFinished = "Finished";
constexpr const char* kSkipped = "Skipped";

/// Puts pElement where pPlace sits: the same anchors, pivot and offset.
void MoveOnto(const Ref<RectTransform>& pElement, const Ref<RectTransform>& pPlace) {
  // Size is not copied. If either element is missing, nothing moves.
  RectTransform* aElement = pElement.Get();
  const RectTransform* aPlace = pPlace.Get();
  if (!aElement || !aPlace) return;
  aElement->SetAnchorMin(aPlace->AnchorMin());
  aElement->SetAnchorMax(aPlace->AnchorMax());
  aElement->SetPivot(aPlace->Pivot());
  aElement->SetAnchoredPosition(aPlace->AnchoredPosition());
}

// A missing GameModeHandler counts as not active, which leads to the first-run ending and its
// grant.
bool PowerUseTutorialActive() {
  const GameModeHandler* aModes = GameModeHandler::mInstance.Get();
  return aModes && aModes->mPowerUseTutorialActivate;
}

void ReportStep(int pStep) {
  if (PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get()) aCoordinator->AccessTutSteps(pStep);
}

}  // namespace

void TutorialManager::DescribeFields(FieldTable<TutorialManager>& pTable) {
  pTable.Field("mToDisableObjects", &TutorialManager::mToDisableObjects)
      .Field("mTutSteps", &TutorialManager::mTutSteps)
      .Field("mNamePanel", &TutorialManager::mNamePanel)
      .Field("mInputField", &TutorialManager::mInputField)
      .Field("mTouchController", &TutorialManager::mTouchController)
      .Field("mJoystickControl", &TutorialManager::mJoystickControl)
      .Field("mSkipButton", &TutorialManager::mSkipButton)
      .Field("mImage", &TutorialManager::mImage)
      .Field("mPlayer", &TutorialManager::mPlayer)
      .Field("mBot", &TutorialManager::mBot)
      .Field("mUIManager", &TutorialManager::mUIManager)
      .Field("mStorePanel", &TutorialManager::mStorePanel)
      .Field("mTutPowerButton", &TutorialManager::mTutPowerButton)
      .Field("mTutBuyButton", &TutorialManager::mTutBuyButton)
      .Field("mTutBuyPanel", &TutorialManager::mTutBuyPanel)
      .Field("mTut1V1Panel", &TutorialManager::mTut1V1Panel)
      .Field("mOriginalBuyPanel", &TutorialManager::mOriginalBuyPanel)
      .Field("mOriginalOneVOnePanel", &TutorialManager::mOriginalOneVOnePanel)
      .Field("mCharacterSelectScreen", &TutorialManager::mCharacterSelectScreen);
}

void TutorialManager::Awake() {
  if (!mInstance) mInstance = this;
  Hook<TutorialSteps>::Offer(*this);
}

// One nonzero career value is enough to count as having played before.
bool TutorialManager::HoldsCareer() {
  for (const char* aKey : kCareerKeys)
    if (PlayerPrefHandler::GetPrefInt(aKey) != 0) return true;
  return false;
}

void TutorialManager::Start() {
  PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get();
  if (!aCoordinator || !aCoordinator->mFirstTime) return;
  // This has to come before DeleteAll below, which wipes the very keys it reads.
  if (HoldsCareer()) {
    // A player who has played before lost only the mark of the finished first run: restore it
    // and keep every record; the tutorial and its grant are not given twice.
    SettingsStore::Instance().SetInt(kFirstPlayKey, 1);
    aCoordinator->mFirstTime = false;
    return;
  }
  // Leftovers of an earlier install go before anything else.
  SettingsStore::Instance().DeleteAll();
  // With false this only hides the listed objects; the finished mark and the grant belong to the
  // true case.
  ActivatePlay(false);
  SetActive(mBot, false);
  SetActive(mPlayer, true);
  SetActive(mNamePanel, true);
  SetActive(mTouchController, false);
  EventLog::Write("tutorial", {{"begin", "first run"}});
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) aAnalytics->StartAnalytics(AnalyticsManager::mTutorialId);
}

// The wired reference wins if it really is a TutorialMenu; otherwise whatever the hook holds is
// used, which may be null.
TutorialMenu* TutorialManager::Menu() {
  if (auto* aMenu = dynamic_cast<TutorialMenu*>(mUIManager.Get())) return aMenu;
  return Hook<TutorialMenu>::Get();
}

TutorialStore* TutorialManager::Store() {
  // Searches the store panel only while no screen is wired, and keeps what it finds so that later
  // calls skip the search.
  if (!mCharacterSelectScreen)
    if (const SceneObject* aPanel = mStorePanel.Get())
      if (auto* aScreen = aPanel->GetComponentInChildren<TutorialStore>(true)) mCharacterSelectScreen = dynamic_cast<Component*>(aScreen);
  if (auto* aScreen = dynamic_cast<TutorialStore*>(mCharacterSelectScreen.Get())) return aScreen;
  return Hook<TutorialStore>::Get();
}

// ---- Name entry ----

void TutorialManager::TakeInput() {
  const InputField* aField = mInputField.Get();
  const std::string aName = aField ? aField->GetText() : std::string();
  // A missing input field ends up here too, since it reads as an empty name. The name panel stays
  // open, so the player can try again.
  if (aName.empty()) {
    if (FXManager* aFx = FXManager::mInstance.Get()) aFx->NotificationFX(kEmptyNameText);
    return;
  }
  SetActive(mTouchController, true);
  SettingsStore::Instance().SetString(kPlayerNameKey, aName);
  SetActive(mNamePanel, false);
  ReportStep(1);
}

void TutorialManager::UseRandomName() {
  CSVReader* aReader = CSVReader::mInstance.Get();
  InputField* aField = mInputField.Get();
  if (!aReader || !aField) return;
  // The names are read once and reused by later presses while the reader still holds them.
  if (aReader->mDataAcquired.empty()) aReader->ReadData(0);
  const auto& aRows = aReader->mDataAcquired;
  // Without a row there is no valid index to draw. With 3 rows the call below asks for Range(0,
  // 3), which relies on the upper end being left out so that the index stays within 0 to 2.
  if (aRows.empty()) return;
  // The reader already dropped each line's carriage return, so the first field is the whole name.
  const auto& aRow = aRows[static_cast<std::size_t>(Random::Range(0, static_cast<int>(aRows.size())))];
  // This only fills the field; the name is stored once TakeInput accepts it.
  if (!aRow.empty()) aField->SetText(aRow[0]);
}

// ---- The first-run steps ----

void TutorialManager::DisableAll() {
  for (const Ref<SceneObject>& aPanel : mTutSteps) SetActive(aPanel, false);
}

// An index past the end of mTutSteps shows nothing. Callers run DisableAll beforehand where the
// new panel should stand alone.
void TutorialManager::ShowPanel(std::size_t pIndex) {
  if (pIndex < mTutSteps.size()) SetActive(mTutSteps[pIndex], true);
}

// Steps 1 to 3 show panels 0 to 2, one less than the step number. Step 4 shows no panel itself but
// queues the ending, and the first-run ending then shows panel 3. Any other step is only logged.
void TutorialManager::InitialTutSteps(int pStep) {
  EventLog::Write("tutorial", {{"step", pStep}});
  switch (pStep) {
    case 1:
      SetActive(mTouchController, true);
      SetActive(mJoystickControl, true);
      SetActive(mPlayer, true);
      SetActive(mBot, false);
      DisableAll();
      ShowPanel(0);
      SetActive(mImage, true);
      SetActive(mSkipButton, true);
      break;
    case 2:
      DisableAll();
      SetActive(mImage, false);
      ShowPanel(1);
      break;
    case 3:
      DisableAll();
      // Hidden before step 4 can queue the ending: SkipButton cancels no pending call, so a skip
      // during the delay would let ActivatePlay(true) run twice and grant twice.
      SetActive(mSkipButton, false);
      ShowPanel(2);
      break;
    case 4:
      // A second throw before the end moves the end on instead of ending twice.
      CancelInvoke(&TutorialManager::PowerUseTutorialEnd);
      // Both endings are cancelled because the flag may have changed since the earlier throw
      // queued one of them.
      CancelInvoke(&TutorialManager::NextStepInTime);
      // The ending is chosen now, not when the delay runs out.
      if (PowerUseTutorialActive())
        Invoke(&TutorialManager::PowerUseTutorialEnd, kEndDelay);
      else
        Invoke(&TutorialManager::NextStepInTime, kEndDelay);
      break;
    default:
      break;
  }
}

void TutorialManager::NextStepInTime() {
  SetActive(mBot, true);
  SetActive(mPlayer, false);
  DisableAll();
  // Aligned with the real panel before it is shown, so the prompt appears in the right place.
  MoveOnto(mTut1V1Panel, mOriginalOneVOnePanel);
  ShowPanel(3);
  ActivatePlay(true);
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get())
    aAnalytics->FinishAnalytics(AnalyticsManager::mTutorialId, kFinished);
  SetActive(mTouchController, false);
  EventLog::Write("tutorial", {{"end", kFinished}});
}

// Ends the first run early with the same finished mark and grant as NextStepInTime, but without
// the panel 3 prompt.
void TutorialManager::SkipButton() {
  SetActive(mBot, true);
  SetActive(mPlayer, false);
  DisableAll();
  ActivatePlay(true);
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get())
    aAnalytics->FinishAnalytics(AnalyticsManager::mTutorialId, kSkipped);
  EventLog::Write("tutorial", {{"end", kSkipped}});
}

// False hides the menu objects for a tutorial. True brings them back and closes the tutorial, so
// each call with true outside the power-use tutorial pays the grant again.
void TutorialManager::ActivatePlay(bool pState) {
  for (const Ref<SceneObject>& aObject : mToDisableObjects) SetActive(aObject, pState);
  if (!pState) return;
  SetActive(mTouchController, false);
  SetActive(mSkipButton, false);
  // Straight to the store: the practice scene's guard on persisted writes does not apply here.
  SettingsStore& aStore = SettingsStore::Instance();
  // Written ahead of the flag check, so either tutorial's ending marks the first play as done.
  aStore.SetInt(kFirstPlayKey, 1);
  // The power-use tutorial stops here, without starting trophies, coins or items.
  if (PowerUseTutorialActive()) return;
  if (TutorialMenu* aMenu = Menu())
    aMenu->AddTrophyCoins(kStartGrant);
  else
    ReportMissing(*this, "main menu", "the starting trophies and coins are not granted");
  // Makes hat 0 and arena 0 owned in a single write. StoreManager's ownership check reads the same
  // arena key and treats 0 as not owned.
  aStore.SetAll({{std::string(PlayerPrefHandler::mAccessoryBoughtState) + "0", int32_t{1}},
                 {std::string(PlayerPrefHandler::mArenaBoughtPrefix) + "0", int32_t{1}}});
}

// ---- The power-use tutorial ----

void TutorialManager::PowerUseTutSteps(int pStep) {
  // Only steps 1, 3 and 5 do anything; other numbers are just logged. Step 1 sets up the practice,
  // step 3 follows from pressing the power button, and step 5 moves on to the store.
  EventLog::Write("tutorial", {{"power_step", pStep}});
  switch (pStep) {
    case 1: {
      SetActive(mPlayer, true);
      SetActive(mBot, false);
      DisableAll();
      ActivatePlay(false);
      SetActive(mStorePanel, false);
      ShowPanel(5);
      // Lent for the tutorial only: nothing of it is written to the store.
      if (PlayerStats::PlayerProfile* aMe = PlayerStats::Find(PlayerStats::kHumanPlayerId)) {
        aMe->mBallPowerSelected = BallPowers::MeteorThrow;
        aMe->mBallPowerCount = kTutorialMeteorUses;
      }
      if (const PowerHandler* aPowers = PowerHandler::mInstance.Get())
        if (BallPowerParentScript* aMeteor = aPowers->GetBallPower(BallPowers::MeteorThrow))
          aMeteor->mBasicInfo.mTimer = kTutorialMeteorTimer;
      if (Button* aButton = mTutPowerButton.Get()) {
        // Taking off the previous listener keeps a single one when step 1 runs again; otherwise
        // one press would run step 3 twice.
        aButton->mOnClick.RemoveListener(mPowerButtonListener);
        // The listener holds a Ref instead of this, so a press after the manager is gone does
        // nothing.
        Ref<TutorialManager> aSelf = this;
        mPowerButtonListener = aButton->mOnClick.AddListener([aSelf] {
          if (TutorialManager* t = aSelf.Get()) t->PowerUseTutSteps(3);
        });
      }
      break;
    }
    case 3:
      SetActive(mTouchController, true);
      SetActive(mJoystickControl, true);
      // The coordinator counts differently: step 3 here is reported to it as step 2.
      ReportStep(2);
      break;
    case 5: {
      SetActive(mPlayer, true);
      SetActive(mBot, false);
      DisableAll();
      ActivatePlay(false);
      SetActive(mStorePanel, true);
      // Added to the stored balance, not put in its place: a player with 30 coins ends up with 30
      // plus kPowerStoreCoins. Running step 5 again adds the amount again.
      SettingsStore::Instance().SetInt(PlayerPrefHandler::mPlayerCoinPrefs,
                                       PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs) + kPowerStoreCoins);
      if (TutorialMenu* aMenu = Menu()) aMenu->PracticeGameUISet();
      if (TutorialStore* aStore = Store())
        aStore->NavigateToPanel(kPowerStorePanel);
      else
        ReportMissing(*this, "store screen", "the store is not scrolled to the powers");
      // The prompt waits until the store has been opened and told to scroll.
      Invoke(&TutorialManager::ActivateWithDelay, kBuyPromptDelay);
      if (Button* aButton = mTutBuyButton.Get()) {
        aButton->mOnClick.RemoveListener(mBuyButtonListener);
        mBuyButtonListener = aButton->mOnClick.AddListener([] {});
      }
      break;
    }
    default:
      break;
  }
}

void TutorialManager::ActivateWithDelay() {
  // The real buy panel's place is read after the delay, so the prompt goes where that panel is by
  // then.
  MoveOnto(mTutBuyPanel, mOriginalBuyPanel);
  ShowPanel(4);
}

void TutorialManager::PowerUseTutorialEnd() {
  SetActive(mBot, true);
  SetActive(mPlayer, false);
  // Still flagged here, so the menu comes back without a second grant.
  ActivatePlay(true);
  // From here on step 4 leads to the first-run ending again, so the flag has to be set anew before
  // another power-use tutorial.
  if (GameModeHandler* aModes = GameModeHandler::mInstance.Get()) aModes->mPowerUseTutorialActivate = false;
  DisableAll();
  SetActive(mTouchController, false);
  EventLog::Write("tutorial", {{"end", "power use"}});
}

}  // namespace vx
