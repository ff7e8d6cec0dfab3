/*
 * Walks the tutorial from a component that the scene-loaded event adds to scenes holding a
 * TutorialManager, so Install has to run before such a scene loads. Each frame Update first asks
 * TutorialRunning, then either deals with the name panel, by EnterName or by skipping, or switches
 * the autopilot and taps the power button. Name entry and power button share mNextAction, the game
 * time before which neither taps nor types.
 */
#include "app/TutorialPilot.h"

#include "app/Autopilot.h"
#include "core/GameModeHandler.h"
#include "core/PlayerCoordinator.h"
#include "platform/input/SyntheticInput.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "progression/PlayerPrefHandler.h"
#include "services/TutorialManager.h"

namespace vx::app {

namespace {

bool Shown(const Ref<SceneObject>& pObject) { return pObject && pObject->ActiveInHierarchy(); }

/// Taps the middle of a widget that shows on screen; false when it does not.
bool TapOn(const Component* pWidget) {
  if (!pWidget || !pWidget->IsActiveAndEnabled()) return false;
  const RectTransform* aRect = pWidget->GetObject().GetComponent<RectTransform>();
  if (!aRect) return false;
  const Rect aScreen = aRect->GetScreenRect();
  // A rectangle without area has no middle to hit; returning false lets the caller try again later
  // instead of moving on.
  if (aScreen.w <= 0 || aScreen.h <= 0) return false;
  SyntheticInput::Tap(TutorialPilot::kFinger, aScreen.Center());
  return true;
}

/// The name panel's confirm button: the one that calls TakeInput.
Button* ConfirmButton(const TutorialManager& pTutorial) {
  const SceneObject* aPanel = pTutorial.mNamePanel.Get();
  if (!aPanel) return nullptr;
  // Goes by the method wired to the click, not by the button's name or place. The first match
  // wins, and null makes TapOn return false.
  for (Button* b : aPanel->GetComponentsInChildren<Button>())
    for (const UiActions::Call& c : b->mOnClickCalls)
      if (c.mMethod == "TakeInput") return b;
  return nullptr;
}

}  // namespace

void TutorialPilot::Install(Way pWay) {
  // Stands before the installed check so that a later Skip still takes effect, while a later Walk
  // leaves an earlier Skip alone.
  if (pWay == Way::Skip) sWay = Way::Skip;
  if (sInstalled) return;
  sInstalled = true;
  // The address of sInstalled is only the subscription's key; Uninstall passes the same one to
  // remove it.
  SceneManager::Instance().SceneLoaded.Subscribe(&sInstalled, [](int) {
    Scene* aScene = SceneManager::Instance().ActiveScene();
    if (aScene && aScene->FindComponent<TutorialManager>(true)) aScene->CreateObject("TutorialPilot").AddComponent<TutorialPilot>();
  });
}

void TutorialPilot::Uninstall() {
  if (!sInstalled) return;
  SceneManager::Instance().SceneLoaded.Unsubscribe(&sInstalled);
  sInstalled = false;
  sWay = Way::Walk;
}

bool TutorialPilot::TutorialRunning() {
  const PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get();
  if (!aCoordinator || !aCoordinator->mPractice || !TutorialManager::mInstance) return false;
  // Once the first-play pref is no longer 0 the first run counts as over, even with mFirstTime
  // still set.
  if (aCoordinator->mFirstTime && PlayerPrefHandler::GetPrefInt(TutorialManager::kFirstPlayKey) == 0) return true;
  const GameModeHandler* aModes = GameModeHandler::mInstance.Get();
  return aModes && aModes->mPowerUseTutorialActivate;
}

void TutorialPilot::LetAutopilotPlay(bool pOn) {
  if (!mAutopilot) mAutopilot = GetScene().FindComponent<Autopilot>(true);
  if (Component* a = mAutopilot.Get(); a && a->Enabled() != pOn) a->SetEnabled(pOn);
}

void TutorialPilot::Update() {
  TutorialManager* aTutorial = TutorialManager::mInstance.Get();
  if (!aTutorial || !TutorialRunning()) return;
  // Without the autopilot a person is at the controls and walks the tutorial alone.
  if (sWay == Way::Walk && !Autopilot::Installed()) return;
  if (Shown(aTutorial->mNamePanel)) {
    LetAutopilotPlay(false);
    if (sWay == Way::Skip) {
      // What the skip button does, before a name was asked: the name panel goes with the rest.
      SetActive(aTutorial->mNamePanel, false);
      aTutorial->SkipButton();
      return;
    }
    EnterName(*aTutorial);
    return;
  }
  if (!Autopilot::Installed()) return;
  LetAutopilotPlay(Shown(aTutorial->mTouchController));
  // The power-use tutorial waits for its power button.
  if (Button* aPower = aTutorial->mTutPowerButton.Get(); aPower && aPower->IsActiveAndEnabled() && !Shown(aTutorial->mTouchController)) {
    if (Time::GameTime() < mNextAction) return;
    if (TapOn(aPower)) mNextAction = Time::GameTime() + kReadingGap;
  }
}

// Takes at most one step per call. With an empty field and every tap landing: focus at 10.0 s,
// type at 10.4, confirm at 10.8.
void TutorialPilot::EnterName(TutorialManager& pTutorial) {
  const double aNow = Time::GameTime();
  if (aNow < mNextAction) return;
  InputField* aField = pTutorial.mInputField.Get();
  if (!aField) return;
  switch (mStage) {
    case Stage::Focus:
      if (!aField->GetText().empty()) {
        mStage = Stage::Confirm;
      } else if (TapOn(aField)) {
        mStage = Stage::Type;
      }
      break;
    case Stage::Type:
      // Focus lost since the tap means the typed name would miss the field, so the tap is repeated
      // first.
      if (!aField->IsFocused()) {
        mStage = Stage::Focus;
        break;
      }
      SyntheticInput::Type(kName);
      mStage = Stage::Confirm;
      break;
    case Stage::Confirm:
      // A confirm that did not take (the name was refused) starts the entry again.
      if (TapOn(ConfirmButton(pTutorial))) mStage = Stage::Focus;
      break;
  }
  // Set even when a tap failed, so retries are spaced by the same 0.4 s.
  mNextAction = aNow + kTypingGap;
}

}  // namespace vx::app
