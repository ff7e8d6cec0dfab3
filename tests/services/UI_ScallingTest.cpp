// Interface scaling by the main camera's aspect, at the bounds of each band, each time the object
// becomes active; and the aspect noted on stderr.
#include "services/UI_Scalling.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class UI_ScallingTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SceneObject& aCamera = GetScene().CreateObject("Main Camera");
    aCamera.SetTag("MainCamera");
    aCamera.AddComponent<Camera>();
    mPanel = &GetScene().CreateObject("ButtonRow");
    mPanel->AddComponent<UI_Scalling>();
    mPanel->SetActive(false);
    Frames(1);
  }
  void TearDown() override {
    Screen::SetSize(1280, 720);
    EngineFixture::TearDown();
  }
  /// The panel's scale after it becomes active on a screen of that size.
  float ScaleOn(int pWidth, int pHeight) {
    Screen::SetSize(pWidth, pHeight);
    mPanel->SetActive(true);
    const float aScale = mPanel->GetTransform().LocalScale().x;
    EXPECT_EQ(mPanel->GetTransform().LocalScale(), (Vec3{aScale, aScale, aScale})) << "uniform";
    mPanel->SetActive(false);
    return aScale;
  }

  SceneObject* mPanel = nullptr;
};

TEST_F(UI_ScallingTest, ScaleFollowsTheAspectBands) {
  struct Case {
    int mWidth, mHeight;
    float mScale;
  };
  const Case kCases[] = {
      {400, 1000, 0.85f},   // 0.4
      {500, 1000, 0.85f},   // 0.5 exactly
      {600, 1300, 0.85f},   // 6:13, 0.4615
      {501, 1000, 0.9f},    // just above 0.5
      {549, 1000, 0.9f},    // just below 0.55
      {550, 1000, 1.0f},    // 0.55 exactly
      {1080, 1920, 1.0f},   // 9:16, 0.5625
      {1280, 720, 1.0f},    // landscape
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.mWidth << "x" << k.mHeight);
    EXPECT_FLOAT_EQ(ScaleOn(k.mWidth, k.mHeight), k.mScale);
  }
}

TEST_F(UI_ScallingTest, ScalesAgainEachTimeItBecomesActive) {
  EXPECT_FLOAT_EQ(ScaleOn(500, 1000), 0.85f);
  EXPECT_FLOAT_EQ(ScaleOn(1080, 1920), 1.0f) << "a later activation reads the aspect again";
}

TEST_F(UI_ScallingTest, NotesTheAspectAndObjectOnStderrOncePerChangeWhenAsked) {
  testing::internal::CaptureStderr();
  ScaleOn(1080, 1920);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "quiet unless --verbose";
  UI_Scalling::sNoteAspects = true;
  testing::internal::CaptureStderr();
  ScaleOn(1080, 1920);
  ScaleOn(1080, 1920);
  ScaleOn(500, 1000);
  UI_Scalling::sNoteAspects = false;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "0.5625 : ButtonRow\n0.5 : ButtonRow\n");
}

}  // namespace
}  // namespace vx
