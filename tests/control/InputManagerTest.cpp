// Control schemes and camera views: what each scheme shows in a match and in the menu, the scheme
// button's cycle, the views' cameras, objects and layout, the toggle and its stored value, and the
// real play scene's controls once the match starts.
#include "control/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/Tag_PlayerMovement.h"
#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/MatchHooks.h"
#include "platform/input/InputSystem.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Screen.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progression/PlayerPrefHandler.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;

/// Stands in for the match screens: records the views it is asked to show.
class ScreensProbe : public Component, public MatchScreens {
 public:
  // Offers the probe through the hook, so a view change in the manager that goes out to the match
  // screens ends up in SwitchUI, where it can be checked.
  void Awake() override { Hook<MatchScreens>::Offer(*this); }
  bool IsGameOver() const override { return false; }
  int TeamPoints(int) const override { return 0; }
  void RoundOver(int) override {}
  void GameOver(int) override {}
  void SwitchUI(int pId) override { mViews.push_back(pId); }
  void GoToMainMenu() override {}
  // Views in the order they were asked for, as the raw numbers passed in. Starting the scene
  // already adds one, so tests that look at later changes clear the list first.
  std::vector<int> mViews;
};

// Builds by hand each object the manager refers to and wires it up, without running a frame. The
// scene starts in StartIn, so a test can still choose the stored values and the mode before the
// manager reads them.
class InputManagerTest : public test::StoreFixture<test::EngineFixture> {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Scene& s = GetScene();
    mJoystick = &s.CreateObject("Joystick");
    mControls = &s.CreateObject("Controls");
    // The pad is a child of the controls layer, so the button scheme needs both active. Hidden
    // here, it makes the untouched scene read "J-C" in Shown().
    mPad = &s.CreateObject("ButtonPad", mControls);
    mPad->SetActive(false);
    mTopCamera = &s.CreateObject("TopDown Camera");
    mTopCamera->SetActive(false);
    mSideCamera = &s.CreateObject("Main Camera");
    mTopOnly = &s.CreateObject("TopOnly");
    mSideOnly = &s.CreateObject("SideOnly");
    mPowers = &s.CreateObject("PowerButtons").AddComponent<RectTransform>();
    // The offsets of both rects start away from zero because an applied layout sets them to {0,
    // 0}; values still at {-22, -60} or {5, 5} mean no layout ran.
    mPowers->SetAnchorMin({0.3f, 0.3f});
    mPowers->SetAnchorMax({0.3f, 0.3f});
    mPowers->SetAnchoredPosition({-22, -60});
    mPanel = &s.CreateObject("CameraInputPanel").AddComponent<RectTransform>();
    mPanel->SetAnchorMin({1, 0.86f});
    mPanel->SetAnchorMax({1, 0.86f});
    mPanel->SetAnchoredPosition({5, 5});
    mSchemeButton = &MakeButton("Scheme");
    mViewButton = &MakeButton("View");
    mMovement = &s.CreateObject("Human").AddComponent<Tag_PlayerMovement>();

    SceneObject& aManagers = s.CreateObject("Managers");
    mScreens = &aManagers.AddComponent<ScreensProbe>();
    mInput = &aManagers.AddComponent<InputManager>();
    mInput->mJoystickControl = mJoystick;
    mInput->mButtonControl = mPad;
    mInput->mControlsCanvas = mControls;
    mInput->mControllerButton = mSchemeButton;
    mInput->mTopDownCamera = mTopCamera;
    mInput->mSideViewCamera = mSideCamera;
    mInput->mPlayerMovementScript = mMovement;
    mInput->mPowerButtons = mPowers;
    mInput->mCameraInputPanel = mPanel;
    mInput->mTopDownActivateObjects = {mTopOnly};
    mInput->mTopDownDeactivateObjects = {mSideOnly};
    mInput->mCameraButton = mViewButton;
    // The lists are filled in number order, since the manager picks a picture by scheme or view
    // number: sprite 1 must be "icon:tap" for scheme 1.
    for (const char* aName : kSchemePictures) mInput->mInputControllerSprites.push_back(Texture::Get(aName));
    for (const char* aName : kViewPictures) mInput->mInputCameraViewSprites.push_back(Texture::Get(aName));
  }
  void TearDown() override {
    StoreFixture::TearDown();
    // The mode is static and outlives the scene, so it goes back to the menu's mode, or a match
    // mode would leak into the next test.
    GameModeHandler::SetGameMode(GameMode::PracticeMode);
  }

  Button& MakeButton(const char* pName) {
    SceneObject& o = GetScene().CreateObject(pName);
    // Nothing here sets the button's target graphic, yet Picture() reads the sprite from it, so
    // the object needs its Image for the button to use.
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }
  /// Stores pScheme and pView, sets the mode and starts the scene.
  void StartIn(GameMode pMode, int pScheme, int pView) {
    // Both values and the mode must be in place before the frame runs, because that frame starts
    // the manager, which reads them.
    Store().SetInt(PlayerPrefHandler::mControlID, pScheme);
    Store().SetInt(PlayerPrefHandler::mCameraMode, pView);
    GameModeHandler::SetGameMode(pMode);
    Frames(1);
  }
  static SettingsStore& Store() { return SettingsStore::Instance(); }
  // The fallback of -100 is a number no test stores, so a missing key can't pass for a real scheme
  // or view.
  static int Stored(const char* pKey) { return Store().GetInt(pKey, -100); }
  static std::string Picture(const Button& pButton) {
    // A missing graphic, one that isn't an Image, or an Image without a sprite all give "", so a
    // comparison fails instead of the test crashing.
    const auto* aImage = dynamic_cast<const Image*>(pButton.TargetGraphic());
    return aImage && aImage->GetSprite() ? aImage->GetSprite()->Name() : "";
  }
  /// Which of the joystick, the buttons and the controls layer show, as "JBC" with '-' for hidden.
  std::string Shown() const {
    // Reads each object's own flag, not its parents', so the pad's letter doesn't depend on the
    // controls layer above it.
    std::string s;
    s += mJoystick->ActiveSelf() ? 'J' : '-';
    s += mPad->ActiveSelf() ? 'B' : '-';
    s += mControls->ActiveSelf() ? 'C' : '-';
    return s;
  }

  // Indexed by scheme number: 0 is the joystick, 1 tap to move, 2 the buttons. The views below are
  // 0 for the side and 1 for the top.
  static constexpr const char* kSchemePictures[] = {"icon:joystick", "icon:tap", "icon:dpad"};
  static constexpr const char* kViewPictures[] = {"icon:view_side", "icon:view_top"};

  SceneObject* mJoystick = nullptr;
  SceneObject* mControls = nullptr;
  SceneObject* mPad = nullptr;
  SceneObject* mTopCamera = nullptr;
  SceneObject* mSideCamera = nullptr;
  SceneObject* mTopOnly = nullptr;
  SceneObject* mSideOnly = nullptr;
  RectTransform* mPowers = nullptr;
  RectTransform* mPanel = nullptr;
  Button* mSchemeButton = nullptr;
  Button* mViewButton = nullptr;
  Tag_PlayerMovement* mMovement = nullptr;
  ScreensProbe* mScreens = nullptr;
  InputManager* mInput = nullptr;
};

TEST_F(InputManagerTest, StoredSchemeWaitsForTheMatchThenShowsItsControlsAndItsNextTap) {
  // mStored goes in and mIndex is what the store holds afterwards. Out-of-range values fall to the
  // buttons: 7 and -3 both show "-BC" and are written back as 2.
  struct Case {
    int mStored;
    const char* mShown;
    bool mTapToMove;
    int mIndex;
    const char* mAfterTap;  // what the scheme button's tap shows next
    int mIndexAfterTap;
  } const kCases[] = {
      {0, "J-C", false, 0, "---", 1},
      {1, "---", true, 1, "J-C", 0},
      {2, "-BC", false, 2, "J-C", 0},
      {7, "-BC", false, 2, "J-C", 0},
      {-3, "-BC", false, 2, "J-C", 0},
  };
  // One start serves all the cases; each pass then overwrites the stored scheme and applies it
  // again, as happens when play begins.
  StartIn(GameMode::LeagueMode, 0, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mStored);
    Store().SetInt(PlayerPrefHandler::mControlID, c.mStored);
    mInput->SetSelectedControls();
    EXPECT_EQ(Shown(), c.mShown);
    EXPECT_EQ(mMovement->mTapToMove, c.mTapToMove);
    EXPECT_EQ(Stored(PlayerPrefHandler::mControlID), c.mIndex);
    EXPECT_EQ(Picture(*mSchemeButton), kSchemePictures[c.mIndex]);
    // Applying the scheme repeatedly must not stack listeners. With two, a single tap from scheme
    // 0 would step to 1 and straight back to 0.
    EXPECT_EQ(mSchemeButton->mOnClick.ListenerCount(), 1u);
    mSchemeButton->Click();
    EXPECT_EQ(Shown(), c.mAfterTap);
    EXPECT_EQ(Stored(PlayerPrefHandler::mControlID), c.mIndexAfterTap);
    // The movement script has to follow the tap as well: from stored 0 it turns on, from stored 1
    // it turns off again.
    EXPECT_EQ(mMovement->mTapToMove, c.mIndexAfterTap == InputManager::kTapToMoveScheme);
  }
}

TEST_F(InputManagerTest, MatchStartLeavesTheControlsAsTheSceneSetThem) {
  // In a match the scheme is applied by the matchmaking when play begins, not at start.
  StartIn(GameMode::DeathMatchMode, 1, 0);
  // "J-C" is just what SetUp left behind. Had the stored scheme 1 been applied, this would read
  // "---" and the movement flag would be set.
  EXPECT_EQ(Shown(), "J-C");
  EXPECT_FALSE(mMovement->mTapToMove);
  EXPECT_EQ(Stored(PlayerPrefHandler::mControlID), 1);
}

TEST_F(InputManagerTest, SchemeButtonCyclesJoystickAndTapToMoveOnly) {
  // Starts from the buttons to show that the cycle leaves them for good: the first tap goes from 2
  // to 0, and later taps alternate between 1 and 0.
  StartIn(GameMode::OneVOneMode, 2, 0);
  mInput->SetSelectedControls();
  std::vector<int> aSeen;
  for (int i = 0; i < 5; ++i) {
    mSchemeButton->Click();
    aSeen.push_back(Stored(PlayerPrefHandler::mControlID));
  }
  EXPECT_EQ(aSeen, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(InputManagerTest, MenuKeepsEveryControlHiddenButStoresTheChoice) {
  StartIn(GameMode::PracticeMode, 0, 0);
  EXPECT_EQ(Shown(), "---");  // applied at start in the menu
  // The tap moves the stored scheme from 0 to 1 and changes the picture, but neither the controls
  // nor the movement script react while in the menu.
  mSchemeButton->Click();
  EXPECT_EQ(Stored(PlayerPrefHandler::mControlID), 1);
  EXPECT_EQ(Picture(*mSchemeButton), "icon:tap");
  EXPECT_EQ(Shown(), "---");
  EXPECT_FALSE(mMovement->mTapToMove);
}

TEST_F(InputManagerTest, StoredViewSetsCamerasObjectsLayoutAndIsPassedOnAsStored) {
  struct Case {
    int mStored;
    bool mTop;
  } const kCases[] = {{0, false}, {1, true}, {5, true}, {-1, true}};
  // The view counts as top for each nonzero value tried, including 5 and -1. The side case comes
  // first because it also starts the scene, which the later passes rely on.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mStored);
    mScreens->mViews.clear();
    if (c.mStored == 0) {
      StartIn(GameMode::LeagueMode, 0, 0);
    } else {
      // Called directly, without touching the store, so the stored view stays at the 0 written by
      // StartIn through all the later passes.
      mInput->SetCamera(c.mStored);
    }
    EXPECT_EQ(mTopCamera->ActiveSelf(), c.mTop);
    EXPECT_EQ(mSideCamera->ActiveSelf(), !c.mTop);
    EXPECT_EQ(mTopOnly->ActiveSelf(), c.mTop);
    EXPECT_EQ(mSideOnly->ActiveSelf(), !c.mTop);
    EXPECT_EQ(mInput->mTopView, c.mTop);
    EXPECT_EQ(Picture(*mViewButton), kViewPictures[c.mTop ? 1 : 0]);
    // The expected numbers come from the manager's own layout tables, so retuning a layout doesn't
    // break this test; only choosing the wrong table does.
    const InputManager::Layout& aLayout = c.mTop ? InputManager::kTopDownLayout : InputManager::kSideLayout;
    EXPECT_EQ(mPowers->AnchorMin(), aLayout.mPowerAnchor);
    EXPECT_EQ(mPowers->AnchorMax(), aLayout.mPowerAnchor);
    EXPECT_EQ(mPowers->Pivot(), aLayout.mPowerPivot);
    EXPECT_EQ(mPowers->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(mPanel->Pivot(), aLayout.mPanelPivot);
    EXPECT_EQ(mPanel->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(mPanel->AnchorMin(), (Vec2{1, 0.86f}));  // the panel keeps the scene's anchors
    // The screens get the number as given, not reduced to 0 or 1: SetCamera(5) shows the top view
    // but passes on 5.
    EXPECT_EQ(mScreens->mViews, std::vector<int>{c.mStored});
    EXPECT_EQ(Stored(PlayerPrefHandler::mCameraMode), 0);  // setting a view does not store it
  }
}

TEST_F(InputManagerTest, StartShowsTheStoredView) {
  StartIn(GameMode::PracticeMode, 0, 5);
  EXPECT_TRUE(mInput->mTopView);
  EXPECT_TRUE(mTopCamera->ActiveSelf());
  // Exactly one entry: starting the scene announces the view once, with its stored number.
  EXPECT_EQ(mScreens->mViews, std::vector<int>{5});
}

TEST_F(InputManagerTest, ViewButtonTogglesByTheCameraShownAndStoresTheView) {
  StartIn(GameMode::LeagueMode, 0, 0);
  // Drops the 0 sent at start, so the final list holds just the three toggles.
  mScreens->mViews.clear();
  const bool kExpectTop[] = {true, false, true};
  for (bool aTop : kExpectTop) {
    mInput->SwitchCamera();
    EXPECT_EQ(mTopCamera->ActiveSelf(), aTop);
    EXPECT_EQ(mSideCamera->ActiveSelf(), !aTop);
    EXPECT_EQ(mTopOnly->ActiveSelf(), aTop);
    EXPECT_EQ(mInput->mTopView, aTop);
    // Unlike SetCamera, the toggle writes the new view to the store, always as 0 or 1.
    EXPECT_EQ(Stored(PlayerPrefHandler::mCameraMode), aTop ? 1 : 0);
    EXPECT_EQ(Picture(*mViewButton), kViewPictures[aTop ? 1 : 0]);
    EXPECT_EQ(mPowers->Pivot(), (aTop ? InputManager::kTopDownLayout : InputManager::kSideLayout).mPowerPivot);
  }
  EXPECT_EQ(mScreens->mViews, (std::vector<int>{1, 0, 1}));
}

TEST_F(InputManagerTest, ViewButtonWithBothCamerasHiddenChangesNothing) {
  StartIn(GameMode::LeagueMode, 0, 0);
  // StartIn stored a 0, which would hide a stray write of the same value. With the key deleted,
  // any write at all shows up in HasKey.
  Store().DeleteKey(PlayerPrefHandler::mCameraMode);
  // The top camera is already off in the side view, so this leaves neither active and the toggle
  // has no current view to switch from.
  mSideCamera->SetActive(false);
  mScreens->mViews.clear();
  const Vec2 aPivot = mPowers->Pivot();
  mInput->SwitchCamera();
  EXPECT_FALSE(mTopCamera->ActiveSelf());
  EXPECT_FALSE(mSideCamera->ActiveSelf());
  EXPECT_FALSE(Store().HasKey(PlayerPrefHandler::mCameraMode));
  EXPECT_TRUE(mScreens->mViews.empty());
  EXPECT_FALSE(mInput->mTopView);
  EXPECT_FALSE(mTopOnly->ActiveSelf());
  EXPECT_EQ(mPowers->Pivot(), aPivot);
}

TEST_F(InputManagerTest, LayoutNeedsBothThePowerButtonsAndThePanel) {
  struct Case {
    const char* mName;
    bool mPowers, mPanel;
  } const kCases[] = {{"no power buttons", false, true}, {"no panel", true, false}};
  StartIn(GameMode::LeagueMode, 0, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    // Starting the scene has already zeroed both offsets, so they are moved away again before each
    // pass; otherwise a skipped layout would look like an applied one.
    mPowers->SetAnchoredPosition({-22, -60});
    mPanel->SetAnchoredPosition({5, 5});
    // Just the manager's reference is cleared. The fixture keeps its own pointers, so both rects
    // can still be checked, including the one that remained wired.
    mInput->mPowerButtons = c.mPowers ? mPowers : nullptr;
    mInput->mCameraInputPanel = c.mPanel ? mPanel : nullptr;
    mInput->SetCamera(1);
    EXPECT_EQ(mPowers->AnchoredPosition(), (Vec2{-22, -60}));
    EXPECT_EQ(mPanel->AnchoredPosition(), (Vec2{5, 5}));
    EXPECT_TRUE(mTopCamera->ActiveSelf());  // the rest of the view still applies
  }
}

// The real play scene: the controls stay hidden through the matchmaking, and the stored scheme
// shows its own once the match starts.
class InputManagerPlaySceneTest : public test::StoreFixture<test::EngineFixture>, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    StoreFixture::TearDown();
    GameModeHandler::SetGameMode(GameMode::PracticeMode);
  }
  // Takes the parents into account, unlike Shown(): the pad counts as shown only while the
  // controls layer is active too. A path that isn't found counts as hidden.
  bool Shows(const char* pPath) {
    const SceneObject* o = GetScene().Find(pPath);
    return o && o->ActiveInHierarchy();
  }
};

TEST_P(InputManagerPlaySceneTest, StoredSchemeShowsItsControlsWhenTheMatchStarts) {
  const int aScheme = GetParam();
  Screen::SetSize(1280, 720);
  // Input and UI are shared singletons, so state left by an earlier test is cleared before they
  // join the engine.
  InputSystem::Instance().Reset();
  UiSystem::Instance().Reset();
  Engine::Instance().AddSystem(InputSystem::Instance());
  Engine::Instance().AddSystem(UiSystem::Instance());
  SceneLoader::InstallBuildList();
  // Stored before the scene is loaded and run, so the whole matchmaking plays out with this scheme
  // chosen.
  SettingsStore::Instance().SetInt(PlayerPrefHandler::mControlID, aScheme);
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  UseScene(SceneLoader::LoadFile("scenes/play.json", 1));
  Frames(1);
  // The matchmaking takes at most 7 seconds to find everyone, then 2 for the counts and 2 for
  // the go sign; the power buttons come back with the controls.
  for (int aFrame = 0; aFrame < 12 * 60 && !Shows("/Canvas/PowerButtons"); ++aFrame) {
    EXPECT_FALSE(Shows("/Canvas/Joystick") || Shows("/Controls")) << "controls shown before the match, frame " << aFrame;
    Frames(1);
  }
  // Stops here if the wait ran out, since the checks below only mean something once the match is
  // running.
  ASSERT_TRUE(Shows("/Canvas/PowerButtons")) << "the match has started";
  EXPECT_EQ(Shows("/Canvas/Joystick"), aScheme == InputManager::kJoystickScheme);
  EXPECT_EQ(Shows("/Controls/ButtonPad"), aScheme == InputManager::kButtonsScheme);
  // The layer shows for the joystick as well as for the buttons; with the joystick just the pad
  // inside it stays hidden.
  EXPECT_EQ(Shows("/Controls"), aScheme != InputManager::kTapToMoveScheme);
  const auto* aMovement = GetScene().Find("/Players/Human")->GetComponent<Tag_PlayerMovement>();
  EXPECT_EQ(aMovement->mTapToMove, aScheme == InputManager::kTapToMoveScheme);
  EXPECT_TRUE(Shows("/Controller/CameraInputPanel"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, InputManagerPlaySceneTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace vx
