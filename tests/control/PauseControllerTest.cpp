// Pausing: Esc and the on-screen buttons pause and resume through the game events, the panel shows
// and covers the court, game time stands still, and leaving the scene while paused frees the clock.
#include "control/PauseController.h"

#include <gtest/gtest.h>

#include "core/GameEventManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/ControlCourt.h"

namespace vx {
namespace {

// Adds a pause panel and its buttons to a court with a human, an opponent and a ball, so a test
// can compare play before, during and after a pause.
class PauseControllerTest : public test::ControlCourt {
 protected:
  void SetUp() override {
    ControlCourt::SetUp();
    mManagers->AddComponent<GameEventManager>();
    mPause = &mManagers->AddComponent<PauseController>();
    SceneObject& aCanvas = GetScene().CreateObject("Canvas");
    aCanvas.AddComponent<Canvas>();
    // Anchors from {0, 0} to {1, 1} with no extra size stretch the panel over its whole parent,
    // which is how it catches touches meant for the court. Resume is its child and hides with it.
    mPanel = &Widget("PausePanel", aCanvas, {0, 0}, {1, 1}, {0, 0});
    mResume = &Widget("Resume", *mPanel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80}).AddComponent<Button>();
    mPauseButton = &Widget("Pause", aCanvas, {0.9f, 0.9f}, {0.9f, 0.9f}, {80, 80}).AddComponent<Button>();
    mPause->mPanel = mPanel;
    mPause->mResumeButton = mResume;
    mPause->mPauseButton = mPauseButton;
    AddHuman({0, 0, -5});
    AddListed(5, 1, {0, 0, 6});
    AddBall(3, -8);
  }
  void TearDown() override {
    ControlCourt::TearDown();
    // The pause flag and the time scale are static, so a test that ends while paused would freeze
    // the next one.
    GameEventManager::mGamePaused = false;
    Time::SetTimeScale(1);
  }
  SceneObject& Widget(const char* pName, SceneObject& pParent, Vec2 pMin, Vec2 pMax, Vec2 pSize) {
    SceneObject& o = GetScene().CreateObject(pName, &pParent);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.mAnchorMin = pMin;
    r.mAnchorMax = pMax;
    r.mPivot = {0.5f, 0.5f};
    r.mSizeDelta = pSize;
    o.AddComponent<Image>();
    return o;
  }
  void PressEscape() {
    // Down and up each get their own frame, so every call counts as a new press and a second one
    // can resume.
    SyntheticInput::KeyDown(Input::Key::Escape);
    Frames(1);
    SyntheticInput::KeyUp(Input::Key::Escape);
    Frames(1);
  }
  // The flag, the controller, the panel and the clock must all agree; checking one alone would
  // miss a half-finished pause.
  void ExpectPaused(bool pPaused) {
    EXPECT_EQ(GameEventManager::mGamePaused, pPaused);
    EXPECT_EQ(mPause->IsPaused(), pPaused);
    EXPECT_EQ(mPanel->ActiveSelf(), pPaused);
    EXPECT_EQ(Time::TimeScale(), pPaused ? 0.0f : 1.0f);
  }
  Vec2 Centre(SceneObject& o) {
    RectTransform::Frame f;
    // A non-fatal check, because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_TRUE(RectTransform::ComputeFrame(o, f));
    const Rect r = f.ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  PauseController* mPause = nullptr;
  SceneObject* mPanel = nullptr;
  Button* mResume = nullptr;
  Button* mPauseButton = nullptr;
};

TEST_F(PauseControllerTest, EscapePausesAndResumesThroughTheGameEvents) {
  int aPauses = 0, aResumes = 0;
  // The counter's address serves as the subscriber key. The lambdas hold references to locals, so
  // both are unsubscribed before the test returns.
  GameEventManager::OnPause.Subscribe(&aPauses, [&aPauses] { ++aPauses; });
  GameEventManager::OnResume.Subscribe(&aResumes, [&aResumes] { ++aResumes; });
  Frames(1);
  ExpectPaused(false);
  PressEscape();
  ExpectPaused(true);
  PressEscape();
  ExpectPaused(false);
  EXPECT_EQ(aPauses, 1);
  EXPECT_EQ(aResumes, 1);
  GameEventManager::OnPause.Unsubscribe(&aPauses);
  GameEventManager::OnResume.Unsubscribe(&aResumes);
}

TEST_F(PauseControllerTest, WhilePausedNothingMovesAndTheCourtTakesNoTouch) {
  Frames(1);
  ASSERT_TRUE(Take(0, 0));
  SyntheticInput::Tap(0, OnSurface(2, 4));
  Frames(1);
  ASSERT_TRUE(B(0).mLethalMode);
  const Vec3 aBall = BallAt(0);
  SyntheticInput::Tap(1, Centre(mPauseButton->GetObject()));
  Frames(2);
  ExpectPaused(true);
  const Vec3 aFrozen = BallAt(0);
  // Holds the move axis fully forward during the pause, so a player that stays put is really being
  // held still.
  SyntheticInput::SetAxis("Vertical", 1);
  const Vec3 aPlayer = mBodies.front().mObject->GetTransform().Position();
  const Vec3 aAim = mAim->GetTransform().Position();
  SyntheticInput::Tap(0, OnSurface(-3, 2));
  Frames(30);
  EXPECT_EQ(BallAt(0), aFrozen) << "the thrown ball hangs still";
  // The ball did move between the throw and the pause, so its later stillness comes from the
  // pause.
  EXPECT_NE(aFrozen, aBall);
  EXPECT_EQ(mBodies.front().mObject->GetTransform().Position(), aPlayer);
  EXPECT_EQ(mAim->GetTransform().Position(), aAim) << "the panel covers the court";

  // Game time is at zero here, so this also shows that the buttons keep working without it.
  SyntheticInput::Tap(0, Centre(mResume->GetObject()));
  Frames(2);
  ExpectPaused(false);
  Frames(2);
  EXPECT_NE(BallAt(0), aFrozen);
}

TEST_F(PauseControllerTest, LeavingTheSceneWhilePausedResumesTheClock) {
  Frames(1);
  PressEscape();
  ExpectPaused(true);
  // Unloads without resuming first, and the checks run before TearDown resets the same values, so
  // only the unload can have restored them.
  SceneManager::Instance().UnloadAll();
  EXPECT_FALSE(GameEventManager::mGamePaused);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace vx
