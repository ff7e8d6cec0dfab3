// Routines and delayed calls: game-time waits, stopping, and their ties to the owning component.
#include <gtest/gtest.h>

#include "platform/runtime/Component.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

// Coroutines and delayed calls are started on an Owner component, the fixture's Frames and Seconds
// move the engine on, and the tests then read the counters and logs left behind. MakeOwner has to
// come first, because it creates the object, adds the component and builds the scene. The routines
// write through pointers to locals of the test, so those locals must outlive every resume.
class Owner : public Component {
 public:
  void Tick() { ++mTicks; }
  int mTicks = 0;
};

// Counts after each wait and not at the start, so the total is the number of finished waits: 0.5 s
// waits over 2 s give 4. The loop has no exit, so it runs until something stops it.
Routine CountEvery(float pSeconds, int* pCount) {
  while (true) {
    co_await WaitSeconds(pSeconds);
    ++*pCount;
  }
}

Routine Once(int* pCount) {
  ++*pCount;
  co_return;
}

// Logs before suspending, so the first entry is made inside StartRoutine and the other two need
// one frame each.
Routine Sequence(std::vector<int>* pLog, int pId) {
  for (int i = 0; i < 3; ++i) {
    pLog->push_back(pId);
    co_await NextFrame();
  }
}

class RoutineTest : public test::EngineFixture {
 protected:
  Owner& MakeOwner() {
    Owner& o = GetScene().CreateObject("Owner").AddComponent<Owner>();
    Build();
    return o;
  }
};

// Each row: time scale, seconds waited, real seconds run -> expected count.
struct WaitCase {
  float mTimeScale, mWait, mRunFor;
  int mCount;
};

TEST_F(RoutineTest, SecondsWaitFollowsGameTimeUnderTimeScale) {
  // Game time is real time multiplied by the scale. At 0.5, 3.9 real seconds make 1.95 game
  // seconds, short of the 2 s wait, while 4.0 reach it exactly. At 0 no wait ends.
  const WaitCase kCases[] = {
      {1.0f, 2.0f, 1.99f, 0}, {1.0f, 2.0f, 2.0f, 1}, {1.0f, 0.5f, 2.0f, 4},
      {0.5f, 2.0f, 3.9f, 0},  {0.5f, 2.0f, 4.0f, 1}, {0.0f, 0.1f, 5.0f, 0},
  };
  for (const WaitCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.mTimeScale << " wait " << c.mWait << " run " << c.mRunFor);
    // Gives each row a fresh engine. The framework also calls SetUp and TearDown around the whole
    // test, so both must bear repeating.
    SetUp();
    Owner& o = MakeOwner();
    Time::SetTimeScale(c.mTimeScale);
    int aCount = 0;
    o.StartRoutine(CountEvery(c.mWait, &aCount));
    Seconds(c.mRunFor);
    EXPECT_EQ(aCount, c.mCount);
    TearDown();
  }
}

TEST_F(RoutineTest, RunsToFirstSuspensionAtStartAndResumesInStartOrder) {
  Owner& o = MakeOwner();
  std::vector<int> aLog;
  o.StartRoutine(Sequence(&aLog, 1));
  o.StartRoutine(Sequence(&aLog, 2));
  EXPECT_EQ(aLog, (std::vector<int>{1, 2}));
  Frames(2);
  EXPECT_EQ(aLog, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(RoutineTest, StopEndsItAndStoppingFinishedOrEmptyHandlesDoesNothing) {
  Owner& o = MakeOwner();
  int aCount = 0, aOnce = 0;
  RoutineHandle aHandle = o.StartRoutine(CountEvery(0.1f, &aCount));
  RoutineHandle aFinished = o.StartRoutine(Once(&aOnce));
  RoutineHandle aEmpty;
  EXPECT_FALSE(aFinished) << "a routine that ends at once leaves an empty handle";
  Seconds(0.5f);
  const int aBefore = aCount;
  o.StopRoutine(aHandle);
  EXPECT_FALSE(aHandle);
  o.StopRoutine(aHandle);
  o.StopRoutine(aFinished);
  o.StopRoutine(aEmpty);
  Seconds(0.5f);
  EXPECT_EQ(aCount, aBefore);
  EXPECT_EQ(aOnce, 1);
}

TEST_F(RoutineTest, StopsWhenObjectDeactivatesButNotWhenComponentDisabled) {
  Owner& o = MakeOwner();
  int aCount = 0;
  o.StartRoutine(CountEvery(0.1f, &aCount));
  o.SetEnabled(false);
  Seconds(0.5f);
  EXPECT_GT(aCount, 0) << "disabling the component alone keeps its routines";
  const int aBefore = aCount;
  o.GetObject().SetActive(false);
  o.GetObject().SetActive(true);
  Seconds(0.5f);
  EXPECT_EQ(aCount, aBefore) << "deactivation stopped it for good";
}

TEST_F(RoutineTest, StopsWhenComponentIsDestroyed) {
  Owner& o = MakeOwner();
  int aCount = 0;
  o.StartRoutine(CountEvery(0.1f, &aCount));
  Scene::Destroy(o.GetObject());
  Seconds(0.5f);
  EXPECT_EQ(aCount, 0);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

Routine StopSelf(Owner* pOwner, RoutineHandle* pSelf, int* pCount) {
  while (true) {
    ++*pCount;
    // The handle is filled in only when StartRoutine returns, and the first count happens before
    // that. Waiting for 3 makes sure *pSelf is set. The body then runs on to its next suspension,
    // but is not resumed.
    if (*pCount == 3) pOwner->StopRoutine(*pSelf);
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, RoutineCanStopItself) {
  Owner& o = MakeOwner();
  int aCount = 0;
  RoutineHandle aSelf;
  aSelf = o.StartRoutine(StopSelf(&o, &aSelf, &aCount));
  Frames(10);
  EXPECT_EQ(aCount, 3);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallRunsOnceAfterItsDelayAndNotAfterDestroy) {
  Owner& o = MakeOwner();
  o.Invoke(&Owner::Tick, 1.0f);
  EXPECT_TRUE(o.IsInvoking(&Owner::Tick));
  Seconds(0.9f);
  EXPECT_EQ(o.mTicks, 0);
  // 1.1 s have now passed in total, beyond the 1.0 s delay.
  Seconds(0.2f);
  EXPECT_EQ(o.mTicks, 1);
  Seconds(2.0f);
  EXPECT_EQ(o.mTicks, 1);

  Owner& aDoomed = GetScene().CreateObject("Doomed").AddComponent<Owner>();
  aDoomed.Invoke(&Owner::Tick, 0.1f);
  Scene::Destroy(aDoomed.GetObject());
  Seconds(0.5f);  // must not touch the freed component
  o.Invoke(&Owner::Tick, 0.1f);
  o.CancelInvoke(&Owner::Tick);
  Seconds(0.5f);
  EXPECT_EQ(o.mTicks, 1);
}

}  // namespace
}  // namespace vx
