#pragma once
// TutorialManager: the two guided sequences of the practice scene. The first run asks for a name and
// walks the player through moving, taking a ball and throwing it, then hands over the menu with a
// starting grant; the power-use tutorial, after the first level-up, walks through the meteor throw
// and the store's power section. Other components report the steps through the coordinator.
#include <string>
#include <vector>

#include "core/MatchHooks.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Button;
class InputField;
class RectTransform;
class TutorialMenu;
class TutorialStore;

class TutorialManager : public Component, public TutorialSteps {
 public:
  static constexpr const char* kFirstPlayKey = "FirstPlay";
  static constexpr const char* kPlayerNameKey = "PlayerName";
  static constexpr const char* kEmptyNameText = "You cannot go nameless!";
  /// Trophies and coins of the starting grant.
  static constexpr int kStartGrant = 200;
  /// Coins the store step of the power-use tutorial gives to buy a power.
  static constexpr int kPowerStoreCoins = 100;
  /// Uses of the meteor throw the power-use tutorial lends, and its timer value meanwhile.
  static constexpr int kTutorialMeteorUses = 3;
  static constexpr float kTutorialMeteorTimer = 3000;
  /// The store panel number of the power section.
  static constexpr int kPowerStorePanel = 2;
  /// Seconds from the tutorial's throw to its end, and from the store step to its prompt.
  static constexpr float kEndDelay = 2.0f;
  static constexpr float kBuyPromptDelay = 0.5f;
  /// Records whose non-zero value shows that this store already holds a career.
  static constexpr const char* kCareerKeys[] = {"MatchesPlayed", "PlayerCoins", "Trophies"};

  static inline Ref<TutorialManager> mInstance;

  // Set in the scene.
  /// The menu and other objects hidden while a tutorial runs.
  std::vector<Ref<SceneObject>> mToDisableObjects;
  /// Prompt panels 0 to 5 (see the step operations).
  std::vector<Ref<SceneObject>> mTutSteps;
  Ref<SceneObject> mNamePanel;
  Ref<InputField> mInputField;
  Ref<SceneObject> mTouchController;
  Ref<SceneObject> mJoystickControl;
  Ref<SceneObject> mSkipButton;
  Ref<SceneObject> mImage;
  Ref<SceneObject> mPlayer;
  Ref<SceneObject> mBot;
  /// The match screens, used as the menu (TutorialMenu); the offered one when empty.
  Ref<Component> mUIManager;
  Ref<SceneObject> mStorePanel;
  Ref<Button> mTutPowerButton;
  Ref<Button> mTutBuyButton;
  /// Prompt elements moved onto the placement of the two "original" rectangles.
  Ref<RectTransform> mTutBuyPanel;
  Ref<RectTransform> mTut1V1Panel;
  Ref<RectTransform> mOriginalBuyPanel;
  Ref<RectTransform> mOriginalOneVOnePanel;
  /// The store screen (TutorialStore), taken from mStorePanel in the store step.
  Ref<Component> mCharacterSelectScreen;

  /// Runs step pStep of the first-run tutorial (also steps 2 to 4 of the power-use tutorial).
  void InitialTutSteps(int pStep) override;
  /// Runs step pStep (1, 3 or 5) of the power-use tutorial.
  void PowerUseTutSteps(int pStep) override;

  /// The name panel's confirm button: refuses an empty name, else keeps it and starts step 1.
  void TakeInput();
  /// The name panel's random-name button: a bot name into the input field.
  void UseRandomName();
  /// The skip button: the menu with the same grant as finishing, reported as skipped.
  void SkipButton();
  /// Scheduled: the end of the first-run tutorial.
  void NextStepInTime();
  /// Scheduled: the store step's prompt.
  void ActivateWithDelay();
  /// Scheduled: the end of the power-use tutorial.
  void PowerUseTutorialEnd();
  /// Shows (true) or hides the menu objects; shown also ends the tutorial and grants the start once.
  void ActivatePlay(bool pState);
  /// Hides every prompt panel.
  void DisableAll();

  /// Whether the settings store already holds a career (one of kCareerKeys non-zero). A first run
  /// erases the store only when it does not: a store that lost its "FirstPlay" keeps its records.
  static bool HoldsCareer();

  void Awake() override;
  void Start() override;

  static void DescribeFields(FieldTable<TutorialManager>& pTable);

 private:
  void ShowPanel(std::size_t pIndex);
  TutorialMenu* Menu();
  TutorialStore* Store();
  int mPowerButtonListener = 0;
  int mBuyButtonListener = 0;
};

}  // namespace vx
