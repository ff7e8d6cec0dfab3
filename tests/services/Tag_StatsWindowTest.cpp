// The frame-rate overlay: the average of per-frame rates shown every half second in its label,
// the count of objects drawn in view, and the setting that turns it on.
#include "services/Tag_StatsWindow.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx {
namespace {

// The tests run real frames and read the overlay's label back from Gui. sForceOn is static and
// outlives a test, so each test sets it before adding the overlay.
class Tag_StatsWindowTest : public test::StoreFixture<test::EngineFixture> {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Engine::Instance().AddSystem(UiSystem::Instance());  // runs the overlay pass every frame
  }
  Tag_StatsWindow& AddOverlay() { return GetScene().CreateObject("Stats").AddComponent<Tag_StatsWindow>(); }
  /// The overlay's label of the last pass, or nullptr when it drew none.
  static const Gui::LabelEntry* Label() {
    // The label is recognised by its rectangle alone, so labels drawn by others do not disturb the
    // tests.
    for (const Gui::LabelEntry& l : Gui::Labels())
      if (l.mRect == Tag_StatsWindow::kLabelRect) return &l;
    return nullptr;
  }
  // Keeps two cases apart: an empty string means a label was drawn without text, "(no label)" that
  // none was drawn.
  static std::string LabelText() { return Label() ? Label()->mText : "(no label)"; }
};

TEST_F(Tag_StatsWindowTest, SteadySixtyShowsAfterTheFirstHalfSecondAndNothingBefore) {
  Tag_StatsWindow::sForceOn = true;
  Tag_StatsWindow& w = AddOverlay();
  Frames(29);
  EXPECT_EQ(LabelText(), "") << "the label is there, empty, until the first update";
  // 29 frames at 60 a second make 0.483 s and 31 make 0.517 s. Stepping over frame 30 avoids
  // depending on how the float sum rounds at exactly half a second.
  Frames(2);
  EXPECT_EQ(w.fpsText, "60.00 FPS");
  EXPECT_EQ(LabelText(), "60.00 FPS");
  // The update falls on frame 30 or 31, so at most one frame has been counted since.
  EXPECT_LT(w.frames, 2) << "counting starts again after an update";
}

TEST_F(Tag_StatsWindowTest, ShowsTheAverageOfFrameRatesNotFramesOverTime) {
  Tag_StatsWindow::sForceOn = true;
  Tag_StatsWindow& w = AddOverlay();
  // 30 and 90 frames a second in turn: the rates average 60, where frames over time give 45. The
  // 18th frame is the first past the interval.
  w.updateInterval = 0.39f;
  // Nine pairs take 0.4 s; after 17 frames it is 0.389 s, still under the interval. The mean rate
  // is (9 * 30 + 9 * 90) / 18 = 60, while 18 / 0.4 gives 45.
  for (int i = 0; i < 9; ++i) {
    Frames(1, 1.0f / 30.0f);
    Frames(1, 1.0f / 90.0f);
  }
  EXPECT_EQ(w.fpsText, "60.00 FPS");
}

TEST_F(Tag_StatsWindowTest, KeepsCountingWhileTheGameIsPaused) {
  Tag_StatsWindow::sForceOn = true;
  Tag_StatsWindow& w = AddOverlay();
  // Scaled time stands still from here, so the overlay must measure real frame time; 30 frames of
  // 20 ms make 0.6 s, enough for one update.
  Time::SetTimeScale(0);
  Frames(30, 1.0f / 50.0f);
  EXPECT_EQ(w.fpsText, "50.00 FPS");
}

TEST_F(Tag_StatsWindowTest, OnlyTheSettingOrTheCommandLineTurnsItOn) {
  struct Case {
    const char* mWhat;
    std::optional<int32_t> mSetting;
    bool mForced, mShown;
  };
  // Setting 2 shows that only the value 1 counts as on, not just any nonzero value.
  const Case kCases[] = {{"no setting", std::nullopt, false, false},
                         {"setting 0", 0, false, false},
                         {"setting 2", 2, false, false},
                         {"setting 1", 1, false, true},
                         {"forced, setting 0", 0, true, true}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.mWhat);
    // Clears the previous case's value, so that "no setting" really runs without the key.
    SettingsStore::Instance().DeleteAll();
    if (k.mSetting) SettingsStore::Instance().SetInt(Tag_StatsWindow::kShowFpsOverlayKey, *k.mSetting);
    Tag_StatsWindow::sForceOn = k.mForced;
    Tag_StatsWindow& w = AddOverlay();
    Frames(40);
    EXPECT_EQ(Label() != nullptr, k.mShown);
    // When off, the overlay must not even compute a text; 40 frames are long enough for one to
    // appear if it did.
    EXPECT_EQ(w.fpsText.empty(), !k.mShown);
    Scene::Destroy(w.GetObject());
    // Lets the old overlay go before the next case, where its label would be mistaken for the new
    // one's.
    Frames(1);
  }
}

TEST_F(Tag_StatsWindowTest, CountsObjectsOfTheStartThatAreDrawnInView) {
  Tag_StatsWindow::sForceOn = true;
  SceneObject& aCamera = GetScene().CreateObject("Camera");
  aCamera.SetTag("MainCamera");
  aCamera.GetTransform().SetPosition({0, 0, -10});
  aCamera.AddComponent<Camera>();
  // Boxes differ only in place and parent, so the count depends on these alone. The camera at z =
  // -10 looks towards positive z, which leaves the box at -20 behind it.
  auto aBox = [this](const char* pName, Vec3 pAt, SceneObject* pParent = nullptr) -> SceneObject& {
    SceneObject& o = GetScene().CreateObject(pName, pParent);
    o.GetTransform().SetPosition(pAt);
    o.AddComponent<MeshRenderer>().mMesh = Mesh::Get("box");
    return o;
  };
  SceneObject& aInView = aBox("InView", {0, 0, 0});
  aBox("Child", {1, 0, 0}, &aInView);
  aBox("Behind", {0, 0, -20});
  GetScene().CreateObject("Empty");
  Tag_StatsWindow& w = AddOverlay();
  Frames(1);
  // InView and Child count; Behind is out of view and Empty has no renderer.
  EXPECT_EQ(w.DrawCalls, 2);
  aBox("Later", {0, 1, 0});
  Frames(1);
  EXPECT_EQ(w.DrawCalls, 2) << "objects made after the start are not counted";
  // Destroying the parent takes Child with it, so the count falls from 2 to 0, and the overlay
  // must cope with objects from its start that no longer exist.
  Scene::Destroy(aInView);
  Frames(2);
  EXPECT_EQ(w.DrawCalls, 0) << "destroyed objects and their children drop out";
}

}  // namespace
}  // namespace vx
