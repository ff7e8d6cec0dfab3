/*
 * Applies a control scheme or camera view by switching scene objects, button pictures and layout
 * together. Start restores the stored view, and the stored scheme only in practice mode; in a
 * match SetSelectedControls has to be called later. SwitchControls stores the scheme and rebinds
 * the scheme button to the next one. SetCamera applies a view without storing it, while
 * SwitchCamera toggles the view and stores the result.
 */
#include "control/InputManager.h"

#include "control/Tag_PlayerMovement.h"
#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/MatchHooks.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiActions.h"
#include "progression/PlayerPrefHandler.h"

namespace vx {

VX_REGISTER_COMPONENT(InputManager);
VX_REGISTER_UI_ACTION(InputManager, SwitchCamera);
VX_REGISTER_UI_ACTION(InputManager, SwitchControls);

namespace {

/// A button shows its picture on its target graphic.
void SetPicture(const Ref<Button>& pButton, const std::vector<TexturePtr>& pPictures, int pIndex) {
  Button* aButton = pButton.Get();
  // With no picture for the index the button keeps the one it has.
  if (!aButton || pIndex < 0 || pIndex >= static_cast<int>(pPictures.size())) return;
  if (auto* aImage = dynamic_cast<Image*>(aButton->TargetGraphic())) aImage->SetSprite(pPictures[static_cast<std::size_t>(pIndex)]);
}

bool IsShown(const Ref<SceneObject>& pObject) {
  const SceneObject* aObject = pObject.Get();
  return aObject && aObject->ActiveSelf();
}

// Equal minimum and maximum anchors tie the rectangle to a single point, and position (0, 0) puts
// its pivot there. A pivot outside 0..1 thus makes a gap: with y = -0.1, a group 200 high sits 20
// away from its anchor. The reference is not tested here, so callers must check it, as SwitchUI
// does.
void Place(const Ref<RectTransform>& pRect, Vec2 pAnchor, Vec2 pPivot) {
  RectTransform* aRect = pRect.Get();
  aRect->SetAnchorMin(pAnchor);
  aRect->SetAnchorMax(pAnchor);
  aRect->SetPivot(pPivot);
  aRect->SetAnchoredPosition({0, 0});
}

}  // namespace

void InputManager::DescribeFields(FieldTable<InputManager>& pTable) {
  pTable.Field("mJoystickControl", &InputManager::mJoystickControl)
      .Field("mButtonControl", &InputManager::mButtonControl)
      .Field("mControllerButton", &InputManager::mControllerButton)
      .Field("mControlsCanvas", &InputManager::mControlsCanvas)
      .Field("mTopDownCamera", &InputManager::mTopDownCamera)
      .Field("mSideViewCamera", &InputManager::mSideViewCamera)
      .Field("mPlayerMovementScript", &InputManager::mPlayerMovementScript)
      .Field("mPowerButtons", &InputManager::mPowerButtons)
      .Field("mCameraInputPanel", &InputManager::mCameraInputPanel)
      .Field("mTopDownActivateObjects", &InputManager::mTopDownActivateObjects)
      .Field("mTopDownDeactivateObjects", &InputManager::mTopDownDeactivateObjects)
      .Field("mInputControllerSprites", &InputManager::mInputControllerSprites)
      .Field("mCameraButton", &InputManager::mCameraButton)
      .Field("mInputCameraViewSprites", &InputManager::mInputCameraViewSprites);
}

void InputManager::Awake() {
  if (!mInstance) mInstance = this;
}

void InputManager::Start() {
  const int aView = SettingsStore::Instance().GetInt(PlayerPrefHandler::mCameraMode, kSideView);
  // In a match the scheme waits for the matchmaking to finish, so the controls stay hidden
  // until then.
  if (GameModeHandler::mGameMode == GameModeHandler::GameMode::PracticeMode) SetSelectedControls();
  SetCamera(aView);
}

int InputManager::SchemeIndex(int pId) { return pId == kJoystickScheme || pId == kTapToMoveScheme ? pId : kButtonsScheme; }

// The button alternates between joystick and tap-to-move. The buttons scheme leads to the joystick
// but is never the next choice, so it comes only from a stored value or a direct call.
int InputManager::NextScheme(int pId) { return pId == kJoystickScheme ? kTapToMoveScheme : kJoystickScheme; }

void InputManager::SetSelectedControls() {
  SwitchControls(SettingsStore::Instance().GetInt(PlayerPrefHandler::mControlID, kJoystickScheme));
}

void InputManager::SwitchControls(int pId) {
  const int aScheme = SchemeIndex(pId);
  // The menu keeps every control hidden: the choice there only takes effect in a match.
  const bool aInMatch = GameModeHandler::mGameMode != GameModeHandler::GameMode::PracticeMode;
  SetActive(mJoystickControl, aInMatch && aScheme == kJoystickScheme);
  SetActive(mButtonControl, aInMatch && aScheme == kButtonsScheme);
  SetActive(mControlsCanvas, aInMatch && aScheme != kTapToMoveScheme);
  if (Tag_PlayerMovement* aMovement = mPlayerMovementScript.Get()) aMovement->SetToTapAndMove(aInMatch && aScheme == kTapToMoveScheme);
  // The normalized index is stored, so an unknown id such as 7 is saved as 2. This happens on the
  // menu too, which is how the choice reaches the match.
  SettingsStore::Instance().SetInt(PlayerPrefHandler::mControlID, aScheme);
  SetPicture(mControllerButton, mInputControllerSprites, aScheme);
  if (Button* aButton = mControllerButton.Get()) {
    // The old listener carries the previous next scheme; left in place, it would run along with
    // the new one on a single tap.
    aButton->mOnClick.RemoveAllListeners();
    const int aNext = NextScheme(aScheme);
    // The listener holds a Ref instead of a bare pointer, so a tap after this manager is gone does
    // nothing.
    aButton->mOnClick.AddListener([aSelf = Ref<InputManager>(this), aNext] {
      if (InputManager* aManager = aSelf.Get()) aManager->SwitchControls(aNext);
    });
  }
}

void InputManager::ShowCameras(bool pTop) {
  SetActive(mTopDownCamera, pTop);
  SetActive(mSideViewCamera, !pTop);
}

// Going through the flag keeps the index at 0 or 1 even when SetCamera was given another id.
void InputManager::ShowViewPicture(bool pTop) { SetPicture(mCameraButton, mInputCameraViewSprites, pTop ? kTopView : kSideView); }

void InputManager::SetCamera(int pId) {
  const bool aTop = pId != kSideView;
  ShowCameras(aTop);
  ActivateTopDownObjects(aTop);
  SwitchUI(pId);
  mTopView = aTop;
  ShowViewPicture(aTop);
  // The view id goes on as given: the match screens tell the top-down interface by id 1 only.
  if (MatchScreens* aScreens = Hook<MatchScreens>::Get()) aScreens->SwitchUI(pId);
}

// The cameras themselves decide the current view, not mTopView. If both are shown, the top-down
// one counts and the side view comes next. With neither shown, it returns before anything is
// stored.
void InputManager::SwitchCamera() {
  int aView = 0;
  if (IsShown(mTopDownCamera)) aView = kSideView;
  else if (IsShown(mSideViewCamera)) aView = kTopView;
  else return;
  const bool aTop = aView == kTopView;
  ShowCameras(aTop);
  SettingsStore::Instance().SetInt(PlayerPrefHandler::mCameraMode, aView);
  if (MatchScreens* aScreens = Hook<MatchScreens>::Get()) aScreens->SwitchUI(aView);
  ActivateTopDownObjects(aTop);
  SwitchUI(aView);
  mTopView = aTop;
  ShowViewPicture(aTop);
}

void InputManager::ActivateTopDownObjects(bool pActivate) {
  for (const Ref<SceneObject>& aObject : mTopDownActivateObjects) SetActive(aObject, pActivate);
  for (const Ref<SceneObject>& aObject : mTopDownDeactivateObjects) SetActive(aObject, !pActivate);
}

void InputManager::SwitchUI(int pId) {
  if (!mPowerButtons || !mCameraInputPanel) return;
  const Layout& aLayout = pId != kSideView ? kTopDownLayout : kSideLayout;
  Place(mPowerButtons, aLayout.mPowerAnchor, aLayout.mPowerPivot);
  RectTransform* aPanel = mCameraInputPanel.Get();
  // Only the pivot changes, so the panel keeps its scene anchors. Going from 1.2 to 1.7 in x moves
  // a panel 100 wide by 50 to the left in the top-down view.
  aPanel->SetPivot(aLayout.mPanelPivot);
  aPanel->SetAnchoredPosition({0, 0});
}

}  // namespace vx
