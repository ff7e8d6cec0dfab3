/*
 * Shows the passing effects and notices of a match: hit and death bursts, the pointer on the human
 * player, rising notices, reward counters and the level-up panel. Bursts are copied from templates
 * once per ball or player, kept in maps and replayed on later calls. Pointer, notices and rewards
 * run as routines that start tweens and then wait; a new call stops the routine still running for
 * the same display before starting another. Objects can vanish during a wait, so routines hold
 * Refs and check them again afterwards.
 */
#include "powers/FXManager.h"

#include <fmt/core.h>

#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/MatchHooks.h"
#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel3D.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/WidgetGroup.h"
#include "powers/BallPowerParentScript.h"
#include "powers/PlayerPowerParentScript.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"

namespace vx {

VX_REGISTER_COMPONENT(FXManager);
VX_REGISTER_UI_ACTION(FXManager, CloseLevelUpDialogBox);

void FXManager::CurrencyVariables::DescribeFields(FieldTable<CurrencyVariables>& pTable) {
  pTable.Field("mCurrencyDisplay", &CurrencyVariables::mCurrencyDisplay)
      .Field("mCurrencyInfo", &CurrencyVariables::mCurrencyInfo)
      .Field("mCurrencyText", &CurrencyVariables::mCurrencyText)
      .Field("mParent", &CurrencyVariables::mParent);
}

void FXManager::LevelUpVariables::DescribeFields(FieldTable<LevelUpVariables>& pTable) {
  pTable.Field("mMainPanel", &LevelUpVariables::mMainPanel)
      .Field("mPowerShowCasePanelTransform", &LevelUpVariables::mPowerShowCasePanelTransform)
      .Field("mPowerDisplayTemplate", &LevelUpVariables::mPowerDisplayTemplate)
      .Field("mOkButton", &LevelUpVariables::mOkButton);
}

void FXManager::DescribeFields(FieldTable<FXManager>& pTable) {
  pTable.Field("mFXParent", &FXManager::mFXParent)
      .Field("mDamageFX", &FXManager::mDamageFX)
      .Field("mHitFX", &FXManager::mHitFX)
      .Field("mPointer", &FXManager::mPointer)
      .Field("mPointerParent", &FXManager::mPointerParent)
      .Field("mTimeLimit", &FXManager::mTimeLimit)
      .Field("mNotification", &FXManager::mNotification)
      .Field("mRotateObjects", &FXManager::mRotateObjects)
      .Field("mCoinVariable", &FXManager::mCoinVariable)
      .Field("mTrophyVariable", &FXManager::mTrophyVariable)
      .Field("mLevelUpVariables", &FXManager::mLevelUpVariables);
}

void FXManager::Awake() {
  // The first instance keeps the slot; a later one does not replace it while the Ref is still set.
  if (!mInstance) mInstance = this;
}

void FXManager::Start() {
  for (const Ref<SceneObject>& aObject : mRotateObjects)
    if (aObject) StartRoutine(SpinAndPulse(aObject));
}

// Pulses until the object is gone. The scale is read once, before the first tween, and each target
// is computed from it, so repeated cycles return to the same size instead of drifting.
Routine FXManager::SpinAndPulse(Ref<SceneObject> pObject) {
  if (!pObject) co_return;
  const Vec3 aScale = pObject->GetTransform().LocalScale();
  // Each step re-reads the object: it may be destroyed while the routine waits.
  while (SceneObject* o = pObject.Get()) {
    // The turn spans the whole cycle, so the next one begins as this one ends.
    Tween::RotateAround(*o, Vec3::Up(), 360, 3 * kPulseStepSeconds);
    Tween::Scale(*o, aScale * kPulseLow, kPulseStepSeconds);
    co_await WaitSeconds(kPulseStepSeconds);
    if (!pObject) co_return;
    Tween::Scale(*pObject, aScale * kPulseHigh, kPulseStepSeconds);
    co_await WaitSeconds(kPulseStepSeconds);
    if (!pObject) co_return;
    Tween::Scale(*pObject, aScale, kPulseStepSeconds);
    co_await WaitSeconds(kPulseStepSeconds);
  }
}

// Only deactivates the object, and only if it still exists after the wait.
Routine FXManager::DestroyRoutine(Ref<SceneObject> pObject, float pSeconds) {
  co_await WaitSeconds(pSeconds);
  if (SceneObject* o = pObject.Get()) o->SetActive(false);
}

// Restarts a kept copy at a new place. Clearing before playing drops what is left of the previous
// burst, so a second hit soon after the first does not show both.
void FXManager::Replay(SceneObject& pCopy, Vec3 pLocalPoint) {
  pCopy.SetActive(true);
  pCopy.GetTransform().SetLocalPosition(pLocalPoint);
  pCopy.GetTransform().SetLocalRotation(Quat::Identity());
  if (ParticleEffect* aEffect = pCopy.GetComponent<ParticleEffect>()) {
    aEffect->Clear(true);
    aEffect->Play(true);
  }
}

SceneObject& FXManager::MakeCopy(const TemplateRef& pTemplate, Vec3 pWorldPoint) {
  SceneObject& aCopy = pTemplate.Instantiate(GetScene(), mFXParent.Get());
  // Placed after parenting, so the point holds in world space whatever transform the parent has.
  aCopy.GetTransform().SetPositionAndRotation(pWorldPoint, Quat::Identity());
  return aCopy;
}

// A reused copy is placed by local position and a new one by world position; the two agree while
// mFXParent sits at the origin without rotation or scale.
void FXManager::SpawnHitFX(Vec3 pPoint, int pBallId) {
  if (!mHitFX) return;
  // An entry whose object is no longer there falls through to a new copy, which then overwrites it
  // under the same ball id.
  if (auto it = mHitFXList.find(pBallId); it != mHitFXList.end() && it->second) {
    Replay(*it->second, pPoint);
    return;
  }
  mHitFXList[pBallId] = &MakeCopy(mHitFX, pPoint);
}

void FXManager::SpawnDeathFX(int pTeamIndex, Vec3 pPoint, int pPlayerId) {
  const Vec3 aPoint = pPoint + Vec3{0, kDeathFXRaise, 0};
  // Copies are kept by player id, not by team, so the team index matters only when a player's
  // first copy is made; a replay never looks at it.
  if (auto it = mDeathFXList.find(pPlayerId); it != mDeathFXList.end() && it->second) {
    Replay(*it->second, aPoint);
    return;
  }
  // With two templates, indexes 0 and 1 pass; -1 and 2 return before the list is read, as does an
  // unset template.
  if (pTeamIndex < 0 || pTeamIndex >= static_cast<int>(mDamageFX.size()) || !mDamageFX[pTeamIndex]) return;
  mDeathFXList[pPlayerId] = &MakeCopy(mDamageFX[pTeamIndex], aPoint);
}

void FXManager::PointAtPlayer(float pSeconds, const std::string& pText) {
  // Without this stop the older routine would hide the group early: a 5 second pointer called
  // again after 3 seconds must last until second 8, not second 5.
  StopRoutine(mPlayerPointerRoutine);
  mPlayerPointerRoutine = StartRoutine(PointerRoutine(pSeconds, pText));
}

// The text is taken by value because the routine can outlive the caller's string.
Routine FXManager::PointerRoutine(float pSeconds, std::string pText) {
  SceneObject* aGroup = mPointerParent.Get();
  if (!aGroup) co_return;
  aGroup->SetActive(true);
  SceneObject* aMessageObject = aGroup->FindChild("Message");
  if (SceneObject* aPointer = mPointer.Get()) {
    // Ends a turn left over from an earlier call, which would otherwise run alongside the new one.
    Tween::Cancel(*aPointer);
    // The spin lasts mTimeLimit whatever time the pointer is shown for.
    Tween::RotateAround(*aPointer, Vec3::Up(), 720, mTimeLimit);
  }
  if (aMessageObject)
    if (TextLabel3D* aMessage = aMessageObject->GetComponent<TextLabel3D>()) aMessage->SetText(pText);
  Ref<SceneObject> aPlayer;
  // Looked up once per call; when no human profile is found, the group stays where it is and only
  // the timer runs.
  if (const PlayerStats::PlayerProfile* aHuman = PlayerStats::Find(PlayerStats::kHumanPlayerId)) aPlayer = aHuman->mPlayer;
  Ref<SceneObject> aGroupRef = aGroup;
  Ref<SceneObject> aMessageRef = aMessageObject;
  float aTimer = 0;
  while (true) {
    // Time is added before the test, so a duration of 0 hides the group in the first pass, before
    // any wait.
    aTimer += Time::DeltaTime();
    SceneObject* aLiveGroup = aGroupRef.Get();
    if (!aLiveGroup) co_return;
    if (aTimer >= pSeconds) {
      aLiveGroup->SetActive(false);
      co_return;
    }
    if (SceneObject* aMessage = aMessageRef.Get())
      if (const Camera* aCamera = Camera::Main()) {
        const Vec3 aFrom = aCamera->GetTransform().Position();
        // Twice the label's position minus the camera's is the camera mirrored through the label.
        // With the label at z 0 and the camera at z -10 the target is z 10, so the label faces
        // away from the camera along the line of sight.
        aMessage->GetTransform().LookAt(aMessage->GetTransform().Position() * 2.0f - aFrom);
      }
    if (SceneObject* aTarget = aPlayer.Get()) aLiveGroup->GetTransform().SetPosition(aTarget->GetTransform().Position());
    co_await NextFrame();
  }
}

void FXManager::DisablePointer() {
  if (SceneObject* aGroup = mPointerParent.Get()) aGroup->SetActive(false);
}

void FXManager::NotificationFX(const std::string& pText) {
  SceneObject* aNotification = mNotification.Get();
  if (!aNotification) return;
  if (SceneObject* aMessage = aNotification->FindChild("Message"))
    if (Text* aText = aMessage->GetComponent<Text>()) aText->SetText(pText);
  // Stopped first, or the old routine's wait would end during the new notice and hide it.
  StopRoutine(mNotifyRoutine);
  Transform& t = aNotification->GetTransform();
  // Back to the centre with the depth kept, since the last notice left the object raised.
  t.SetLocalPosition({0, 0, t.LocalPosition().z});
  mNotifyRoutine = StartRoutine(NotifyRoutine());
}

Routine FXManager::NotifyRoutine() {
  Ref<SceneObject> aNotification = mNotification;
  if (!aNotification) co_return;
  // Cancelled before the new tweens start, so an interrupted rise does not pull against the next
  // one.
  Tween::Cancel(*aNotification);
  aNotification->SetActive(true);
  if (WidgetGroup* aGroup = aNotification->GetComponent<WidgetGroup>()) {
    aGroup->SetAlpha(1);
    // Fade, rise and the wait below share one duration, so the notice has faded out by the time it
    // is deactivated.
    Tween::Fade(*aGroup, &WidgetGroup::GetAlpha, &WidgetGroup::SetAlpha, 0.0f, kNotifySeconds);
  }
  Tween::MoveLocalY(*aNotification, kNotifyRise, kNotifySeconds);
  co_await WaitSeconds(kNotifySeconds);
  if (SceneObject* aLive = aNotification.Get()) aLive->SetActive(false);
}

// Only gains need an added sign, as a negative number brings its own: 5 gives "+5", -3 gives "-3"
// and 0 gives "0".
std::string FXManager::CurrencyLabel(int pAmount) {
  return fmt::format("{}{}", pAmount > 0 ? "+" : "", pAmount);
}

void FXManager::ShowCurrency(int pCoins, int pTrophies) {
  if (GameModeHandler::mGameMode == GameModeHandler::GameMode::PracticeMode) return;
  // Coins and trophies have a handle each, so both counters run side by side and a new result
  // restarts each one.
  StopRoutine(mCoinShowRoutine);
  mCoinShowRoutine = StartRoutine(CurrencyRoutine(mCoinVariable, pCoins));
  StopRoutine(mTrophyShowRoutine);
  mTrophyShowRoutine = StartRoutine(CurrencyRoutine(mTrophyVariable, pTrophies));
}

// Works on its own copy of the widget references. Each widget is optional and grows to full size
// from whatever scale it has at that moment.
Routine FXManager::CurrencyRoutine(CurrencyVariables pVariables, int pAmount) {
  if (SceneObject* aParent = pVariables.mParent.Get()) aParent->SetActive(true);
  if (SceneObject* aDisplay = pVariables.mCurrencyDisplay.Get()) Tween::Scale(*aDisplay, Vec3::One(), kRewardGrowSeconds);
  for (const Ref<SceneObject>& aWidget : {pVariables.mCurrencyInfo, pVariables.mCurrencyText})
    if (SceneObject* o = aWidget.Get()) Tween::Scale(*o, Vec3::One(), kRewardGrowSeconds).SetEase(Ease::OutBounce);
  if (SceneObject* o = pVariables.mCurrencyText.Get())
    if (Text* aLabel = o->GetComponent<Text>()) aLabel->SetText(CurrencyLabel(pAmount));
  co_await WaitSeconds(kRewardSeconds);
}

void FXManager::DisplayLevelUp() {
  SceneObject* aPanel = mLevelUpVariables.mMainPanel.Get();
  if (!aPanel) return;
  aPanel->SetActive(true);
  const int aLevel = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  // At this one level the OK button also leads to the main menu, and the power tutorial is flagged
  // to run.
  if (Button* aOk = mLevelUpVariables.mOkButton.Get(); aOk && aLevel == kPowerTutorialLevel) {
    aOk->mOnClick.AddListener([] {
      if (MatchScreens* aScreens = Hook<MatchScreens>::Get()) aScreens->GoToMainMenu();
    });
    if (GameModeHandler* aModes = GameModeHandler::mInstance.Get()) aModes->mPowerUseTutorialActivate = true;
  }

  // Ball and player powers have unrelated types, so the two values a card needs are gathered in
  // one list, ball powers first.
  struct Unlocked {
    TexturePtr mIcon;
    std::string mName;
  };
  std::vector<Unlocked> aUnlocked;
  if (const PowerHandler* aPowers = PowerHandler::mInstance.Get()) {
    // The unlock level must equal the new level: at level 4 a power unlocked at 3 is not shown
    // again.
    for (const auto& [aId, aPower] : aPowers->mBallPowers)
      if (aPower && aPower->mStoreInfo.mUnlockLevel == aLevel)
        aUnlocked.push_back({aPower->mStoreInfo.mPowerIcon, aPower->mStoreInfo.mDisplayname});
    for (const auto& [aId, aPower] : aPowers->mPlayerPowers)
      if (aPower && aPower->mStoreInfo.mUnlockLevel == aLevel)
        aUnlocked.push_back({aPower->mStoreInfo.mPowerIcon, aPower->mStoreInfo.mDisplayname});
  }
  const TemplateRef& aTemplate = mLevelUpVariables.mPowerDisplayTemplate;
  if (aTemplate)
    for (const Unlocked& u : aUnlocked) {
      SceneObject& aCard = aTemplate.Instantiate(GetScene(), mLevelUpVariables.mPowerShowCasePanelTransform.Get());
      if (Image* aPicture = aCard.GetComponent<Image>()) aPicture->SetSprite(u.mIcon);
      if (SceneObject* aName = aCard.FindChild("PowerName"))
        if (Text* aText = aName->GetComponent<Text>()) aText->SetText(u.mName);
    }
  // The panel was opened above; a level that unlocks nothing closes it within the same call.
  if (aUnlocked.empty()) aPanel->SetActive(false);
}

void FXManager::CloseLevelUpDialogBox() {
  if (SceneObject* aPanel = mLevelUpVariables.mMainPanel.Get()) aPanel->SetActive(false);
}

}  // namespace vx
