// The frame loop's fixed steps: how many a frame runs, the cap on a long frame, and the time the
// steps took as the frame reports it.
#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

/// Counts the fixed steps its scene runs.
class StepCounter : public SceneExtension {
 public:
  explicit StepCounter(Scene&) {}
  void FixedStep(float pStep) override {
    ++mSteps;
    mLastStep = pStep;
  }
  int mSteps = 0;
  float mLastStep = 0;
};

class EngineTest : public test::EngineFixture {};

TEST_F(EngineTest, FramesRunTheFixedStepsTheirTimeOwesAndALongFrameDropsWhatPassesTheCap) {
  struct Case {
    const char* mName;
    float mFrame;
    int mFrames;
    int mSteps;  // over all the frames
  };
  const Case aCases[] = {
      {"frames of 1/60 s run 5 steps in 6 frames", 1.0f / 60.0f, 6, 5},
      {"frames of one step each", Time::kFixedDeltaTime, 4, 4},
      {"a frame shorter than a step runs none", 0.01f, 1, 0},
      {"a frame of 25 steps runs only the cap", 0.5f, 1, Engine::kMaxStepsPerFrame},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.mName);
    Engine::Instance().ResetAccumulator();
    StepCounter& aCounter = GetScene().Extension<StepCounter>();
    aCounter.mSteps = 0;
    Frames(c.mFrames, c.mFrame);
    EXPECT_EQ(aCounter.mSteps, c.mSteps);
    if (c.mSteps > 0) {
      EXPECT_EQ(aCounter.mLastStep, Time::kFixedDeltaTime);
    }
  }
  // The debt past the cap is gone: the next short frame owes nothing.
  StepCounter& aCounter = GetScene().Extension<StepCounter>();
  aCounter.mSteps = 0;
  Frames(1, 1.0f / 60.0f);
  EXPECT_EQ(aCounter.mSteps, 0);
}

TEST_F(EngineTest, AFrameReportsTheTimeItsStepsTookAndNoneWithoutAStep) {
  GetScene().Extension<StepCounter>();
  Frames(1, Time::kFixedDeltaTime);
  EXPECT_EQ(Engine::Instance().StepsLastFrame(), 1);
  EXPECT_GT(Engine::Instance().StepSecondsLastFrame(), 0.0);
  Frames(1, 0.01f);
  EXPECT_EQ(Engine::Instance().StepsLastFrame(), 0);
  EXPECT_EQ(Engine::Instance().StepSecondsLastFrame(), 0.0) << "a frame without a step keeps no time of an earlier one";
}

}  // namespace
}  // namespace vx
