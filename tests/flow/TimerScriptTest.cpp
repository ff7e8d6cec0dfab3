// The match clock: which modes it runs in and from what value, the whole-second count with the
// large display for the last ten, the end of time with its winner, pausing and resuming.
#include "flow/TimerScript.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/GameEventManager.h"
#include "flow/FlowFixture.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;

// Drives the clock on a built scene and reads back what a player would see. Visibility is taken
// through the hierarchy, so a clock under a hidden parent counts as hidden.
class TimerScriptTest : public test::FlowFixture {
 protected:
  // The mode and the clock's value have to be in place before StartTimer, which decides from the
  // mode whether to count and may replace the value, as one against one does.
  void Start(GameMode pMode, float pTimer) {
    GameModeHandler::SetGameMode(pMode);
    AddScreens();
    AddTeams(2, 2);
    mTimer->mTimer = pTimer;
    Build();
    mTimer->StartTimer();
  }
  std::string Shown() const { return mTimer->mTimerDisplay->GetText(); }
  bool ClockShown() const { return mTimer->mTimerParent->ActiveInHierarchy(); }
  bool LargeShown() const { return mTimer->mCountdown->ActiveInHierarchy(); }
};

TEST_F(TimerScriptTest, RunsOnlyInTheTimedModesFromTheirStartingValue) {
  struct Case {
    GameMode mMode;
    float mSceneValue;
    bool mRuns;
    float mStart;
  };
  const Case kCases[] = {
      {GameMode::PracticeMode, 120, false, 120},
      {GameMode::LeagueMode, 120, false, 120},
      {GameMode::DeathMatchMode, 45, true, 45},
      {GameMode::OneVOneMode, 90, true, 60},  // one against one always plays a minute
  };
  AddScreens();
  AddTeams(2, 2);
  Build();
  // All cases share one scene, so each sets mode, value and text anew and ends with
  // DeactivateTimer; a count left running would tick into the next case.
  for (const Case& c : kCases) {
    GameModeHandler::SetGameMode(c.mMode);
    mTimer->mTimer = c.mSceneValue;
    // A text the clock would not write itself: if it is still there after StartTimer, the mode
    // left the display alone.
    mTimer->mTimerDisplay->SetText("-");
    mTimer->StartTimer();
    EXPECT_EQ(ClockShown(), c.mRuns) << static_cast<int>(c.mMode);
    EXPECT_EQ(Shown(), c.mRuns ? TimerScript::TimeText(c.mStart) : "-");
    // Long enough for one tick and short of a second: 45 becomes 44, and one against one goes from
    // 60 to 59.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(mTimer->mTimer, c.mRuns ? c.mStart - 1 : c.mSceneValue) << static_cast<int>(c.mMode);
    mTimer->DeactivateTimer();
    EXPECT_FALSE(ClockShown());
  }
}

TEST_F(TimerScriptTest, ShowsWholeSecondsAndTakesOverWithTheLargeDisplayForTheLastTen) {
  Start(GameMode::DeathMatchMode, 12);
  EXPECT_EQ(Shown(), "12");
  EXPECT_TRUE(ClockShown());
  EXPECT_FALSE(LargeShown());
  Seconds(1.05f);
  EXPECT_EQ(Shown(), "11");
  EXPECT_FALSE(LargeShown());
  // 2.05 seconds in all, just past the second tick. The small surplus keeps the check off the
  // frame of the tick while the large display has barely begun to grow.
  Seconds(1.0f);
  EXPECT_EQ(Shown(), "10");
  EXPECT_FALSE(ClockShown()) << "the normal clock gives way";
  EXPECT_TRUE(LargeShown());
  EXPECT_EQ(mTimer->mCountDownDisplay->GetText(), "10");
  EXPECT_LT(mTimer->mCountDownDisplay->GetTransform().LocalScale().x, 0.5f) << "it pops from nothing";
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(mTimer->mCountDownDisplay->GetTransform().LocalScale().x, 1.0f);
  Seconds(1.0f);
  EXPECT_EQ(mTimer->mCountDownDisplay->GetText(), "9");
  // TimeText keeps a fraction; the whole numbers on screen come from counting down in whole steps.
  EXPECT_EQ(TimerScript::TimeText(59.5f), "59.5");
}

TEST_F(TimerScriptTest, DeactivatingHidesTheClockAndStopsIt) {
  Start(GameMode::DeathMatchMode, 30);
  // One tick has passed, 30 to 29, and half of the next second. A clock still running would stand
  // at 26 after the three seconds below.
  Seconds(1.5f);
  mTimer->DeactivateTimer();
  EXPECT_FALSE(ClockShown());
  Seconds(3);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 29);
}

// The parameters are Blue's points, Red's points and the expected winner, 0 for Blue and 1 for
// Red.
class TimerScriptEndTest : public TimerScriptTest, public ::testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(TimerScriptEndTest, EndOfTimeHidesTheCourtAndGivesTheMatchToMorePointsBlueOnATie) {
  const auto [aBlue, aRed, aWinner] = GetParam();
  Start(GameMode::DeathMatchMode, 3);
  mUi->mBluePointsValue = aBlue;
  mUi->mRedPointsValue = aRed;
  std::vector<std::string> aShown{Shown()};
  // Records a text only when it changes, so the many frames of one second give one entry. The
  // limit of 200 frames ends the loop if the match does not, and the assertion below then fails.
  for (int i = 0; i < 200 && !mUi->mGameOver; ++i) {
    Frames(1);
    if (Shown() != aShown.back()) aShown.push_back(Shown());
  }
  ASSERT_TRUE(mUi->mGameOver);
  EXPECT_EQ(aShown, (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_NEAR(Time::GameTime(), 3.0, 0.05) << "the match ends in the frame the clock reaches zero";
  EXPECT_EQ(mUi->mWinningTeam, aWinner);
  EXPECT_EQ(mUi->mEndReason, "time");
  EXPECT_FALSE(LargeShown());
  for (const Body& b : mBodies) EXPECT_FALSE(b.mObject->ActiveSelf());
  for (const Ball& b : mBallParts) EXPECT_FALSE(b.mObject->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Points, TimerScriptEndTest,
                         ::testing::Values(std::array<int, 3>{4, 4, 0}, std::array<int, 3>{0, 0, 0},
                                           std::array<int, 3>{2, 5, 1}, std::array<int, 3>{6, 1, 0}));

// Resuming starts a new wait of one second. If the first half second counted, the tick would come
// 0.5 seconds after resuming, well before the check at 0.9.
TEST_F(TimerScriptTest, PausingDropsThePartlyWaitedSecondAndResumingWaitsAFullOne) {
  Start(GameMode::DeathMatchMode, 5);
  Seconds(0.5f);
  mTimer->GamePaused();
  Seconds(3);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 5);
  mTimer->GameResumed();
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 5) << "the half second waited before the pause does not count";
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 4);
}

// Each pause throws away 0.9 seconds of waiting, 2.7 in all, so a clock with one second left ends
// the match about 3.7 seconds after the start.
TEST_F(TimerScriptTest, ThreePausesWithinTheLastSecondDelayTheEndByUpToThreeSeconds) {
  Start(GameMode::DeathMatchMode, 1);
  for (int i = 0; i < 3; ++i) {
    Seconds(0.9f);
    mTimer->GamePaused();
    mTimer->GameResumed();
  }
  Seconds(0.9f);
  EXPECT_FALSE(mUi->mGameOver);
  Seconds(0.2f);
  EXPECT_TRUE(mUi->mGameOver);
}

// GameResumed on the timer does not ask for the mode: it starts a count even where StartTimer did
// not. Resuming through GameEventManager, tested below, leaves the league clock stopped.
TEST_F(TimerScriptTest, ResumingCountsFromTheClocksValueEvenInTheLeague) {
  Start(GameMode::LeagueMode, 120);
  Seconds(2);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 120);
  mTimer->GameResumed();
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 119);
}

TEST_F(TimerScriptTest, ThePauseControlsStopARunningClockAndLeaveAStoppedOneStopped) {
  for (GameMode aMode : {GameMode::DeathMatchMode, GameMode::LeagueMode}) {
    SCOPED_TRACE(static_cast<int>(aMode));
    // Each mode runs in its own process, so the static pause state and the scene of one do not
    // reach the other. Failed expectations in the child would not reach this process, so it
    // gathers its checks in aOk and reports them by exit status; _exit keeps it from running on
    // into the remaining tests.
    const pid_t aChild = ::fork();
    if (aChild == 0) {
      Start(aMode, 20);
      Seconds(1.5f);
      GameEventManager::GamePaused();
      const float aAtPause = mTimer->mTimer;
      Seconds(3);
      bool aOk = GameEventManager::mGamePaused && mTimer->mTimer == aAtPause;
      GameEventManager::GameResumed();
      Seconds(2.05f);
      // The death match counts on from where it stood; the league clock never starts.
      aOk = aOk && mTimer->mTimer == (aMode == GameMode::DeathMatchMode ? aAtPause - 2 : 20);
      ::_exit(aOk ? 0 : 1);
    }
    int aStatus = 0;
    ::waitpid(aChild, &aStatus, 0);
    // WIFEXITED comes first because a child ended by a signal has no exit status to read.
    EXPECT_TRUE(WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0);
  }
}

}  // namespace
}  // namespace vx
