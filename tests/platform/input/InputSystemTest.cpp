/*
 * Feeds made-up touches, keys, axes and text into the input system and reads them back through
 * Input, as game code would. Synthetic events are queried after Frames() has stepped the engine,
 * so the tests pin down in which frame each state appears and how long it lasts. Axis sources set
 * directly on Input are read back without a frame between.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SyntheticInput.h"
#include "support/EngineFixture.h"

namespace vx::test {

class InputSystemTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first. The input system is a shared instance, so it is reset
    // before it joins the engine, and no touch or key carries over from another test.
    EngineFixture::SetUp();
    InputSystem::Instance().Reset();
    Engine::Instance().AddSystem(InputSystem::Instance());
  }
  // The argument is a position in the current touch list, not a finger id.
  TouchPhase Phase(int i = 0) const { return Input::GetTouch(i).mPhase; }
};

TEST_F(InputSystemTest, TouchGoesThroughItsPhasesFrameByFrame) {
  SyntheticInput::TouchDown(0, {100, 200});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Phase(), TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).mPosition, (Vec2{100, 200}));
  Frames(1);
  EXPECT_EQ(Phase(), TouchPhase::Stationary);
  SyntheticInput::TouchMove(0, {130, 190});
  Frames(1);
  EXPECT_EQ(Phase(), TouchPhase::Moved);
  // The change since the last frame: 130 - 100 = 30 and 190 - 200 = -10. The start position stays
  // where the finger first landed.
  EXPECT_EQ(Input::GetTouch(0).mDeltaPosition, (Vec2{30, -10}));
  EXPECT_EQ(Input::GetTouch(0).mStartPosition, (Vec2{100, 200}));
  SyntheticInput::TouchUp(0, {130, 190});
  Frames(1);
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 0);
}

// Down and up arrive in the same frame, so the end is held back one frame; otherwise code that
// waits for Began would miss the tap.
TEST_F(InputSystemTest, TapWithinOneFrameStillBeginsBeforeItEnds) {
  SyntheticInput::Tap(0, {10, 10});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Phase(), TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, CancelledTouchEndsAsCancelled) {
  SyntheticInput::TouchDown(3, {10, 10});
  Frames(1);
  SyntheticInput::TouchCancel(3);
  Frames(1);
  EXPECT_EQ(Phase(), TouchPhase::Canceled);
}

TEST_F(InputSystemTest, TwoFingersInOneFrameKeepTheirOrderAndOwnIds) {
  SyntheticInput::TouchDown(7, {1, 1});
  SyntheticInput::TouchDown(9, {2, 2});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).mPosition, (Vec2{1, 1}));
  EXPECT_EQ(Input::GetTouch(1).mPosition, (Vec2{2, 2}));
  EXPECT_NE(Input::GetTouch(0).mFingerId, Input::GetTouch(1).mFingerId);
  EXPECT_EQ(Phase(0), TouchPhase::Began);
  EXPECT_EQ(Phase(1), TouchPhase::Began);
  // The first lifts; the second stays, and a new finger takes the freed id.
  const int aFirstId = Input::GetTouch(0).mFingerId;
  SyntheticInput::TouchUp(7, {1, 1});
  // The first frame shows the touch as Ended and the second drops it, which frees its id. The
  // finger that stayed moves up to index 0, so the new one is at index 1.
  Frames(2);
  SyntheticInput::TouchDown(8, {3, 3});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).mFingerId, aFirstId);
}

TEST_F(InputSystemTest, KeyboardAndSyntheticAxesFeedTheSameAxes) {
  SyntheticInput::KeyDown(Input::Key::W);
  SyntheticInput::KeyDown(Input::Key::Left);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_TRUE(Input::GetKeyDown(Input::Key::W));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Input::Key::W));
  EXPECT_TRUE(Input::GetKey(Input::Key::W));
  // Both keys are let go first, since a held Left would give -1 and outweigh the 0.4 set below.
  SyntheticInput::KeyUp(Input::Key::W);
  SyntheticInput::KeyUp(Input::Key::Left);
  SyntheticInput::SetAxis("Horizontal", 0.4f);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.4f);
  Frames(5);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.4f);  // held until set again
  SyntheticInput::SetAxis("Horizontal", 3.0f);
  Frames(1);
  // Values past the range are limited, so 3.0 reads as 1.0.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputSystemTest, StrongestSourceWinsInsteadOfAdding) {
  Input::SetAxisSource("Vertical", Input::AxisSource::Stick, 0.6f);
  Input::SetAxisSource("Vertical", Input::AxisSource::Pad, -0.9f);
  // The larger magnitude wins with its sign: -0.9 beats 0.6, where a sum would give -0.3. Once the
  // pad is back at zero the stick's 0.6 shows again, so each source keeps its own value.
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.9f);
  Input::SetAxisSource("Vertical", Input::AxisSource::Pad, 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.6f);
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputSystemTest, TypedTextLastsOneFrame) {
  SyntheticInput::Type("Ana");
  Frames(1);
  EXPECT_EQ(Input::TextEntered(), "Ana");
  Frames(1);
  EXPECT_EQ(Input::TextEntered(), "");
}

}  // namespace vx::test
