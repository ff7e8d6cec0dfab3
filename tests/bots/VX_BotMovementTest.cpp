// Bot movement: the choice of dodge, chase or wander, the direction change rule, the ball search
// by team, which ball is chased, the evasion step at the zone's edges and corners, walking and
// facing, and pausing.
#include "bots/VX_BotMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/GameEventManager.h"
#include "support/BotFixture.h"

namespace vx {
namespace {

// Tests how a bot decides, dodges, chases and walks in a scene of zones, balls and profiles. Most
// tests run a frame so that the component has started, overwrite its fields, then call
// ChooseAction, SetBulletEvadeMode or CalculateMovement directly or let frames pass. Decisions
// show in the target point, which walking follows, and in the chase records kept by the component,
// the bot's profile and the ball's mChasingPlayer. A chase reset leaves the ball's mark in place,
// so tests that stage a chase again clear it themselves. GameActive stops decisions but not
// walking.
class VX_BotMovementTest : public test::BotFixture {
 protected:
  static float Yaw(const SceneObject& pObject) { return pObject.GetTransform().EulerAngles().y; }
};

// ---- the choice of one frame ----

struct ChoiceCase {
  const char* mName;
  bool mEvade;    // the net sensor has the bot dodging (to +x)
  bool mHolding;  // the bot holds a ball
  float mWaitTime;
  enum { Dodge, Chase, Wander, Wait } mExpected;
};

class VX_BotMovementChoice : public VX_BotMovementTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(VX_BotMovementChoice, DodgesBeforeChasingAndChasesBeforeWandering) {
  const ChoiceCase& c = GetParam();
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  AddBall(3, 5);  // free, on the bot's half, out of its reach
  Frames(1);      // started; a Red bot has already begun the chase
  VX_BotMovement& m = *aBot.mMove;
  m.ResetChase();
  // ResetChase clears the bot's side only. Left at 5 from the first frame, this mark would let the
  // check in the Chase case pass without a new claim.
  B(0).mChasingPlayer = -1;
  m.mEvadeMode = c.mEvade;
  m.mMoveBotState = c.mEvade ? BotState::EvadeLeft : BotState::Random;
  P(5).mPlayerHolding = c.mHolding;
  m.mWaitTime = c.mWaitTime;
  // A value no case uses as its wait, so the Wander case can tell that the wait was reset from it.
  m.mTimeLimit = 4;
  const Vec3 aBefore = aBot.TargetPoint();

  m.ChooseAction();

  switch (c.mExpected) {
    case ChoiceCase::Dodge:
      // EvadeLeft takes a Red bot towards +x by half a unit: from (0, 0, 5) to (0.5, 0, 5).
      EXPECT_EQ(aBot.TargetPoint(), (aBot.Position() + Vec3{0.5f, 0, 0}));
      EXPECT_FALSE(m.mChasingBall);
      break;
    case ChoiceCase::Chase:
      EXPECT_TRUE(m.mChasingBall);
      EXPECT_EQ(m.mChasingBallId, 0);
      EXPECT_EQ(P(5).mChasingBallId, 0);
      EXPECT_EQ(B(0).mChasingPlayer, 5);
      EXPECT_EQ(aBot.TargetPoint(), aBot.Position()) << "on the frame a chase starts the bot stays";
      // The first call only claims the ball; it takes a second one to move the target onto it.
      m.ChooseAction();
      EXPECT_EQ(aBot.TargetPoint(), (Vec3{3, 0, 5})) << "then it runs for the ball's spot at its own height";
      break;
    case ChoiceCase::Wander: {
      const Vec3 t = aBot.TargetPoint();
      EXPECT_FALSE(m.mChasingBall);
      EXPECT_EQ(t.y, 0.0f);
      // The point's height is replaced by 1, so that x and z decide the check.
      EXPECT_TRUE(mRedHalf->Bounds().Contains({t.x, 1, t.z}));
      EXPECT_FALSE(t == aBefore);
      EXPECT_EQ(m.mWaitTime, 4.0f) << "a random point resets the wait";
      break;
    }
    case ChoiceCase::Wait:
      EXPECT_EQ(aBot.TargetPoint(), aBefore);
      // With the wait not yet over, the call does no more than take one frame's time off it.
      EXPECT_FLOAT_EQ(m.mWaitTime, c.mWaitTime - kFrame);
      EXPECT_FALSE(m.mChasingBall);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Order, VX_BotMovementChoice,
                         ::testing::Values(ChoiceCase{"DodgeOverChase", true, false, 0, ChoiceCase::Dodge},
                                           ChoiceCase{"DodgeWhileHolding", true, true, 0, ChoiceCase::Dodge},
                                           ChoiceCase{"ChaseOverWander", false, false, 0, ChoiceCase::Chase},
                                           ChoiceCase{"HolderWanders", false, true, 0, ChoiceCase::Wander},
                                           ChoiceCase{"HolderWaits", false, true, 0.5f, ChoiceCase::Wait}),
                         [](const auto& pInfo) { return std::string(pInfo.param.mName); });

TEST_F(VX_BotMovementTest, DodgeKeepsTheChasedBallRecordedButStopsTheChase) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  AddBall(3, 5);
  Frames(1);
  VX_BotMovement& m = *aBot.mMove;
  // The dodge below must interrupt a running chase, or the checks on what it leaves behind would
  // mean nothing.
  ASSERT_TRUE(m.mChasingBall);
  m.mEvadeMode = true;
  m.mMoveBotState = BotState::EvadeRight;
  m.ChooseAction();
  // Only the flag is dropped. The ball's id, its object and the mark on the ball stay, unlike
  // after ResetChase.
  EXPECT_FALSE(m.mChasingBall);
  EXPECT_EQ(m.mChasingBallId, 0);
  EXPECT_EQ(m.mChasingBallPos.Get(), mBallParts[0].mObject);
  EXPECT_EQ(B(0).mChasingPlayer, 5) << "nobody else may chase it meanwhile";
}

// ---- direction change requests ----

TEST_F(VX_BotMovementTest, AcceptsOneDirectionChangePerThreeTenthsOfASecondOfItsOwnClock) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  Frames(10);  // the bot's clock: 1/6 s
  VX_BotMovement& m = *aBot.mMove;
  m.SetBulletEvadeMode(BotState::EvadeLeft);
  EXPECT_FALSE(m.mEvadeMode) << "no dodge before the clock reaches 0.3 s";
  EXPECT_EQ(m.mMoveBotState, BotState::Random);
  // Twenty frames in all put the clock at 0.33 s, past the limit of 0.3 s.
  Frames(10);
  m.SetBulletEvadeMode(BotState::EvadeLeft);
  EXPECT_TRUE(m.mEvadeMode);
  EXPECT_EQ(m.mMoveBotState, BotState::EvadeLeft);

  struct Step {
    float mTimer;
    BotState mAsked;
    bool mAccepted;
  };
  // Both clocks start from zero, so the first step measures 0.29 s since the last change and the
  // second 0.30 s, which is just enough.
  m.mTimer = m.mPrevTime = 0;
  const Step kSteps[] = {
      {0.29f, BotState::EvadeRight, false},  // too soon after the last change
      {0.30f, BotState::EvadeRight, true},
      {0.55f, BotState::EvadeLeft, false},
      {0.90f, BotState::EvadeRight, false},  // the direction it already has
      {0.90f, BotState::EvadeLeft, true},
  };
  // The steps build on each other. After the change at 0.30, the request at 0.55 comes only 0.25 s
  // later and fails. At 0.90 the wait is long enough: the repeated direction is refused, yet the
  // other one is taken at the same clock value, so a refusal does not restart the wait.
  for (const Step& s : kSteps) {
    SCOPED_TRACE(testing::Message() << "clock " << s.mTimer);
    const BotState aBefore = m.mMoveBotState;
    const float aCount = m.mDirectionChangeCounter;
    m.mTimer = s.mTimer;
    m.SetBulletEvadeMode(s.mAsked);
    EXPECT_EQ(m.mMoveBotState, s.mAccepted ? s.mAsked : aBefore);
    EXPECT_EQ(m.mDirectionChangeCounter, aCount + (s.mAccepted ? 1.0f : 0.0f));
    if (s.mAccepted) {
      EXPECT_EQ(m.mPrevTime, s.mTimer);
    }
  }

  // A request for the state the bot has does not start a dodge either.
  m.mEvadeMode = false;
  m.mTimer = 5;
  // The state is still EvadeLeft from the last step. Over four seconds have passed, so it is the
  // repeated state that blocks the request, not the clock.
  m.SetBulletEvadeMode(BotState::EvadeLeft);
  EXPECT_FALSE(m.mEvadeMode);
}

TEST_F(VX_BotMovementTest, AfterOneHundredAndOneChangesTheNextRestoresTheLastDirectionAndRestartsTheCount) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  Frames(1);
  VX_BotMovement& m = *aBot.mMove;
  auto aAsk = [&m](int pChange, BotState pState) {
    // Requests come half a second apart, beyond the 0.3 s limit, so none is lost to timing.
    m.mTimer = 1.0f + 0.5f * static_cast<float>(pChange);
    m.SetBulletEvadeMode(pState);
  };
  // The directions alternate because a repeated one is refused and would not count. The last
  // index, 100, is even and so asks for EvadeLeft.
  for (int i = 0; i < 101; ++i) aAsk(i, i % 2 == 0 ? BotState::EvadeLeft : BotState::EvadeRight);
  ASSERT_EQ(m.mDirectionChangeCounter, 101.0f);
  ASSERT_EQ(m.mMoveBotState, BotState::EvadeLeft);  // the 101st change
  m.mMoveBotState = BotState::Random;  // as the net sensor leaves it between threats
  // This request finds the count at 101. From Random, both the direction asked for and the
  // restored one would be a visible change.
  aAsk(101, BotState::EvadeRight);
  EXPECT_TRUE(m.mEvadeMode);
  EXPECT_EQ(m.mMoveBotState, BotState::EvadeLeft) << "the last accepted direction, not the one asked for";
  EXPECT_EQ(m.mDirectionChangeCounter, 0.0f);
  aAsk(102, BotState::EvadeRight);
  EXPECT_EQ(m.mMoveBotState, BotState::EvadeRight) << "counting starts again";
  EXPECT_EQ(m.mDirectionChangeCounter, 1.0f);
}

// ---- the ball search and the chase ----

TEST_F(VX_BotMovementTest, RedBotsLookForBallsEveryFrameBlueBotsOnlyAfterTheirWait) {
  Bot& aRed = AddBot(5, 1, {0, 0, 5});
  Bot& aBlue = AddBot(1, 0, {0, 0, -5});
  AddBall(3, 8);
  AddBall(3, -8);
  for (Bot* b : {&aRed, &aBlue}) b->mMove->mWaitTime = 100;  // no wandering into the balls
  Frames(1);
  EXPECT_TRUE(aRed.mMove->mChasingBall);
  EXPECT_EQ(aRed.mMove->mChasingBallId, 0);
  EXPECT_FALSE(aBlue.mMove->mChasingBall);
  // 175 frames in all, about 2.92 s, just short of the Blue bot's three-second search wait.
  Frames(174);  // 2.9 s of searching time
  EXPECT_FALSE(aBlue.mMove->mChasingBall);
  EXPECT_GT(aBlue.mMove->mChaseWaitTimer, 2.8f);
  // 187 frames make about 3.12 s, so the search has run within these twelve.
  Frames(12);  // past 3 s
  EXPECT_TRUE(aBlue.mMove->mChasingBall);
  EXPECT_EQ(aBlue.mMove->mChasingBallId, 1);
  EXPECT_EQ(B(1).mChasingPlayer, 1);
  EXPECT_EQ(aBlue.mMove->mChaseWaitTimer, 0.0f) << "a chasing bot searches every frame";
  Frames(30);
  // The start lies 4.24 units from the ball, and at least 0.9 of them must be covered.
  EXPECT_LT(Vec3::Distance(aBlue.Position(), {3, 0, -8}), Vec3::Distance({0, 0, -5}, {3, 0, -8}) - 0.9f)
      << "it runs for the ball";
}

TEST_F(VX_BotMovementTest, ChasesTheNearestEligibleBallAndTheEarlierOfTwoAtTheSameDistance) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  // A real second Red bot, whose id serves as the rival claim in the table.
  AddBot(6, 1, {4, 0, 9});
  for (int i = 0; i < 3; ++i) AddBall(-4, 9);  // parked, moved by each case
  Frames(1);
  VX_BotMovement& m = *aBot.mMove;
  struct BallSetup {
    Vec3 mAt;
    bool mLethal = false, mHeld = false;
    int mChaser = -1;
  };
  struct Case {
    const char* mName;
    BallSetup mBalls[3];
    int mChosen;  // -1: no chase
  };
  // The two near spots are both 2 units from the bot along x, which makes the tie; the far one is
  // 4 away. The outside spot is on the Blue half, at z = -3.
  const Vec3 kNear{2, 0.2f, 5}, kNearOther{-2, 0.2f, 5}, kFar{0, 0.2f, 9}, kOutside{1, 0.2f, -3};
  const Case kCases[] = {
      {"tie keeps the earlier", {{kFar}, {kNear}, {kNearOther}}, 1},
      {"tie keeps the earlier, other side", {{kFar}, {kNearOther}, {kNear}}, 1},
      {"nearer wins over earlier", {{kFar}, {kOutside}, {kNear}}, 2},
      {"lethal ball", {{kNear, true}, {kOutside}, {kOutside}}, -1},
      {"held ball", {{kNear, false, true}, {kOutside}, {kOutside}}, -1},
      {"chased by another bot", {{kNear, false, false, 6}, {kOutside}, {kOutside}}, -1},
      {"marked for this bot", {{kNear, false, false, 5}, {kOutside}, {kOutside}}, 0},
      {"outside the zone", {{kOutside}, {kOutside}, {kOutside}}, -1},
      {"skips the ineligible nearer one", {{kNear, true}, {kFar}, {kOutside}}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    // A bot with a running chase would stay on its ball, so each case has to begin without one.
    m.ResetChase();
    for (int i = 0; i < 3; ++i) {
      const BallSetup& s = c.mBalls[i];
      // No frame runs inside the loop, so the balls neither fall nor roll before the choice is
      // made.
      mBallParts[static_cast<std::size_t>(i)].mObject->GetTransform().SetPosition(s.mAt);
      B(i).mLethalMode = s.mLethal;
      B(i).mBallHeld = s.mHeld;
      B(i).mChasingPlayer = s.mChaser;
    }
    m.ChooseAction();
    EXPECT_EQ(m.mChasingBall, c.mChosen >= 0);
    // The id goes back to -1 when nothing is eligible, so it can be compared with the table
    // directly.
    EXPECT_EQ(m.mChasingBallId, c.mChosen);
    if (c.mChosen >= 0) {
      EXPECT_EQ(B(c.mChosen).mChasingPlayer, 5);
    }
  }
}

TEST_F(VX_BotMovementTest, ChaseEndsWhenTheBallLeavesTheZoneIsReachedOrIsGoneNotWhenClaimed) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  // Keeps the bot from wandering off and changing the target between the steps.
  aBot.mMove->mWaitTime = 100;
  AddBall(3, 5);
  AddBall(-4, 9);  // a second free ball, farther away
  Frames(1);
  VX_BotMovement& m = *aBot.mMove;
  SceneObject& aBall = *mBallParts[0].mObject;
  // Returns the check instead of asserting inside: an assertion in a lambda only leaves the lambda.
  auto aChaseTheNearOne = [&]() -> ::testing::AssertionResult {
    aBall.GetTransform().SetPosition({3, 0.2f, 5});
    aBot.Place({0, 0, 5});
    m.ResetChase();
    // Marks from earlier rounds survive ResetChase and are wiped here, so that the later check on
    // ball 0 sees a fresh claim.
    B(0).mChasingPlayer = B(1).mChasingPlayer = -1;
    // Ball 0 is 3 units away and the second ball about 5.7, so a clean start picks ball 0.
    m.ChooseAction();
    if (m.mChasingBallId == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bot chases ball " << m.mChasingBallId << ", not the near one";
  };
  struct Case {
    const char* mName;
    std::function<void()> mEnd;
    int mNext;  // the ball chased after the reset
  };
  const Case kCases[] = {
      {"left the zone", [&] { aBall.GetTransform().SetPosition({3, 0.2f, -2}); }, 1},
      // Standing on its spot ends the chase; the search offers the ball again, so the chase
      // starts anew from where the bot stands.
      {"reached", [&] { aBot.Place({3, 0, 5}); }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    ASSERT_TRUE(aChaseTheNearOne());
    c.mEnd();
    // One call both ends the old chase and searches again, so the checks below already see the
    // next ball.
    m.ChooseAction();
    EXPECT_EQ(m.mChasingBallId, c.mNext);
    EXPECT_EQ(P(5).mChasingBallId, c.mNext);
    // In the first case the bot has moved on to ball 1, while ball 0 still carries its claim.
    EXPECT_EQ(B(0).mChasingPlayer, 5) << "a reset leaves the ball's mark";
    EXPECT_EQ(aBot.TargetPoint(), aBot.Position()) << "a new chase starts where the bot stands";
  }

  // A claim reaches the bot only as an event, and the game raises none (claim volumes report to
  // GameEventManager::ClaimingBall, which raises nothing): a player standing on the ball leaves
  // the chase as it is. The handler's own effect is below, reached only by raising the event here.
  ASSERT_TRUE(aChaseTheNearOne());
  // Player 7 touches the claim volume three times, to show that repeated contact has no effect on
  // the chase either.
  for (int i = 0; i < 3; ++i) mDispatch->HandleTriggerEnter(7, *mBallParts[0].mCollider, Trigger::ClaimBall);
  m.ChooseAction();
  EXPECT_TRUE(m.mChasingBall) << "a claim in the game ends no chase";
  EXPECT_EQ(m.mChasingBallId, 0);

  // Test-only path: the event raised by hand.
  GameEventManager::OnPlayerClaimingBall.Raise(7, 1);  // another ball: no change
  EXPECT_TRUE(m.mChasingBall);
  GameEventManager::OnPlayerClaimingBall.Raise(7, 0);
  // Read before any further ChooseAction, since the next search could pick the same free ball
  // again and hide the reset.
  EXPECT_FALSE(m.mChasingBall);
  EXPECT_FALSE(m.mChasingBallPos);
  EXPECT_EQ(m.mChasingBallId, -1);
  EXPECT_EQ(P(5).mChasingBallId, -1);

  ASSERT_TRUE(aChaseTheNearOne());
  // This has to be the last part: aBall and the lambda that uses it refer to the destroyed object
  // from here on.
  Scene::Destroy(aBall);
  Frames(2);
  EXPECT_EQ(m.mChasingBallId, 1) << "a ball that is gone is chased no more";
}

// ---- the evasion step ----

TEST_F(VX_BotMovementTest, EvasionStepStaysInTheZoneTurnsAtEdgesAndBacksOffAtCorners) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});  // Red zone: x -5..5, z 0..10
  Frames(1);
  VX_BotMovement& m = *aBot.mMove;
  // Each row gives the place, the state, the alternative direction and the corner mark before one
  // call, then the target and the three values after it. For a Red bot EvadeLeft is +x, EvadeRight
  // -x, EvadeBottom +z and EvadeTop -z.
  struct Case {
    const char* mName;
    Vec3 mAt;
    BotState mState, mAlt;
    bool mCorner;
    Vec3 mTarget;
    BotState mStateAfter, mAltAfter;
    bool mCornerAfter;
  };
  using S = BotState;
  const Case kCases[] = {
      {"left in the open", {0, 0, 5}, S::EvadeLeft, S::EvadeBottom, false, {0.5f, 0, 5}, S::EvadeLeft, S::EvadeBottom, false},
      {"right in the open", {0, 0, 5}, S::EvadeRight, S::EvadeBottom, false, {-0.5f, 0, 5}, S::EvadeRight, S::EvadeBottom, false},
      {"x edge: alternative z", {4.8f, 0, 5}, S::EvadeLeft, S::EvadeBottom, false, {4.8f, 0, 5.5f}, S::EvadeLeft, S::EvadeBottom, false},
      {"x edge: other z", {-4.8f, 0, 5}, S::EvadeRight, S::EvadeTop, false, {-4.8f, 0, 4.5f}, S::EvadeRight, S::EvadeTop, false},
      {"far corner: back along x", {4.8f, 0, 9.8f}, S::EvadeLeft, S::EvadeBottom, false, {4.3f, 0, 9.8f}, S::EvadeLeft, S::EvadeTop, true},
      {"far corner, right", {-4.8f, 0, 9.8f}, S::EvadeRight, S::EvadeBottom, false, {-4.3f, 0, 9.8f}, S::EvadeRight, S::EvadeTop, true},
      {"net corner flips the state", {4.8f, 0, 0.2f}, S::EvadeLeft, S::EvadeTop, false, {4.3f, 0, 0.2f}, S::EvadeRight, S::EvadeBottom, true},
      {"net corner, right", {-4.8f, 0, 0.2f}, S::EvadeRight, S::EvadeTop, false, {-4.3f, 0, 0.2f}, S::EvadeLeft, S::EvadeBottom, true},
      {"after a corner an x dodge runs back", {4.3f, 0, 9.8f}, S::EvadeLeft, S::EvadeTop, true, {3.8f, 0, 9.8f}, S::EvadeLeft, S::EvadeTop, true},
      {"the turned-back step is not tested", {5.0f, 0, 0.2f}, S::EvadeRight, S::EvadeTop, true, {5.5f, 0, 0.2f}, S::EvadeLeft, S::EvadeBottom, true},
      {"keeps its height", {0, 0.4f, 5}, S::EvadeLeft, S::EvadeBottom, false, {0.5f, 0.4f, 5}, S::EvadeLeft, S::EvadeBottom, false},
      {"idle stands", {1, 0, 5}, S::Idle, S::EvadeBottom, false, {1, 0, 5}, S::Idle, S::EvadeBottom, false},
      {"endless edge: no target", {0, 0, 0.2f}, S::EvadeTop, S::EvadeBottom, false, {0, 0, 0}, S::EvadeTop, S::EvadeBottom, true},
  };
  // At the far corner (4.8, 9.8) the x step would reach 5.3 and the alternative z step 10.3, both
  // outside. So the bot steps back to x = 4.3, the alternative turns to EvadeTop and the corner
  // mark is set. At the net corner the z step would reach -0.3, and there the main state flips
  // too.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    aBot.Place(c.mAt);
    m.mMoveBotState = c.mState;
    m.mAltMoveBotState = c.mAlt;
    m.mCornerCheck = c.mCorner;
    // Called directly with no frame in between, so the bot is still exactly at the row's place and
    // the targets can be compared exactly.
    m.CalculateMovement(Mode::EvadeBall);
    EXPECT_EQ(aBot.TargetPoint(), c.mTarget) << aBot.TargetPoint().x << " " << aBot.TargetPoint().z;
    EXPECT_EQ(m.mMoveBotState, c.mStateAfter);
    EXPECT_EQ(m.mAltMoveBotState, c.mAltAfter);
    EXPECT_EQ(m.mCornerCheck, c.mCornerAfter);
    // The counter is back at zero after each row, also in the endless case, where the call gives
    // up and leaves the origin as target.
    EXPECT_EQ(m.mDepthCounter, 0.0f);
  }

  // A random point clears the corner mark; asking for the zone mode changes nothing.
  m.mMoveBotState = S::Random;
  m.mCornerCheck = true;
  m.CalculateMovement(Mode::Default);
  EXPECT_FALSE(m.mCornerCheck);
  const Vec3 aRandom = aBot.TargetPoint();
  // The target still holds the random point, so any step taken for the zone mode would show as a
  // difference.
  m.CalculateMovement(Mode::EvadeZone);
  EXPECT_EQ(aBot.TargetPoint(), aRandom);
}

TEST_F(VX_BotMovementTest, DodgingAlongAnEdgeWalksHalfAUnitAheadUntilTheCornerThenTurnsBack) {
  Bot& aBot = AddBot(5, 1, {3.5f, 0, 9.0f}, 3);
  Frames(1);
  VX_BotMovement& m = *aBot.mMove;
  // Puts the clock past the 0.3 s limit, so the request is accepted at once.
  m.mTimer = 1;
  m.SetBulletEvadeMode(BotState::EvadeLeft);
  ASSERT_TRUE(m.mEvadeMode);
  float aMaxX = 0, aMaxZ = 0;
  // 150 frames at speed 3 allow 7.5 units of walking. The bot needs about 1 along x until the next
  // half-unit step would leave the zone, then about half a unit along z, which leaves plenty for
  // the way back.
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    const Vec3 p = aBot.Position();
    aMaxX = std::max(aMaxX, p.x);
    aMaxZ = std::max(aMaxZ, p.z);
    // The target is set half a unit ahead and the bot only closes in on it; the small margin
    // covers rounding.
    EXPECT_LE(Vec3::Distance(aBot.TargetPoint(), p), 0.5f + 1e-4f);
  }
  EXPECT_LE(aMaxX, 5.0f) << "x steps stay in the zone";
  EXPECT_LE(aMaxZ, 10.0f);
  EXPECT_GT(aMaxZ, 9.4f) << "blocked along x it took its alternative z direction";
  EXPECT_TRUE(m.mCornerCheck);
  EXPECT_LT(aBot.Position().x, 3.0f) << "from the corner it went back along x";
}

// ---- walking ----

TEST_F(VX_BotMovementTest, WalksAtItsSpeedNeverPastTheTargetFacingIt) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5}, 2);
  Frames(1);
  // With decisions off, nothing replaces the targets placed by hand below.
  aBot.mMove->GameActive = false;  // walking only
  struct Case {
    Vec3 mFrom, mTarget;
    int mFrames;
    Vec3 mAfter;
    // The row that arrives leaves this out, as a bot standing on its target has no direction to
    // face.
    float mYaw;  // degrees, -1: not checked
    const char* mClip;
  };
  const Case kCases[] = {
      {{0, 0, 5}, {3, 0, 5}, 30, {1, 0, 5}, 90, "run@loop"},
      {{0, 0, 5}, {0, 0, 8}, 30, {0, 0, 6}, 0, "run@loop"},
      {{0, 0, 5}, {-2, 0, 3}, 30, {-std::sqrt(0.5f), 0, 5 - std::sqrt(0.5f)}, 225, "run@loop"},
      {{0, 0, 5}, {0.5f, 0, 5}, 30, {0.5f, 0, 5}, -1, "idle@loop"},  // arrives, never overshoots
      {{1, 0, 5}, {0, 0, 0}, 30, {1, 0, 5}, 180 + 11.3099f, "run@loop"},  // no target: stands, faces the origin
  };
  // At speed 2, thirty frames cover one unit. The diagonal row splits that into 0.707 along each
  // axis, and the half-unit row arrives after fifteen frames and idles. A target at the origin
  // counts as none: the bot stands but turns towards (-1, -5), which is 180 degrees plus the arc
  // tangent of 1/5.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "to " << c.mTarget.x << "," << c.mTarget.z);
    aBot.Place(c.mFrom);
    aBot.mTarget->GetTransform().SetPosition(c.mTarget);
    Frames(c.mFrames);
    EXPECT_NEAR(aBot.Position().x, c.mAfter.x, 1e-3f);
    EXPECT_NEAR(aBot.Position().z, c.mAfter.z, 1e-3f);
    if (c.mYaw >= 0) {
      EXPECT_NEAR(Yaw(*aBot.mRig), c.mYaw, 0.01f);
    }
    EXPECT_EQ(aBot.mClips->CurrentClip(), c.mClip);
  }
}

TEST_F(VX_BotMovementTest, WandersToARandomPointOfItsRoamingAreaEveryTimeLimit) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  // Covers x 1 to 3 and z 6 to 8, a small part of the Red half, so points drawn from the whole
  // half would soon fall outside it.
  BoxCollider& aRoam = Zone("Roam", {2, 1, 7}, {2, 4, 2});
  aBot.mMove->mRandomMovementArea = &aRoam;
  aBot.mMove->mTimeLimit = 0.5f;
  AddBall(-3, 5);  // free, but the bot holds a ball already
  Build();
  P(5).mPlayerHolding = true;
  std::vector<Vec3> aTargets;
  // 140 frames are about 2.33 s, enough for the third point at 2 s but not for a fourth at 2.5 s.
  for (int i = 0; i < 140; ++i) {
    const Vec3 aBefore = aBot.TargetPoint();
    Frames(1);
    // Targets are collected by change, so a point counts once however many frames it stays.
    if (!(aBot.TargetPoint() == aBefore)) aTargets.push_back(aBot.TargetPoint());
  }
  EXPECT_FALSE(aBot.mMove->mChasingBall) << "a holder never chases";
  // The first point once the initial second is over (mWaitTime starts at 1), then every half
  // second: at about 1, 1.5 and 2 seconds.
  ASSERT_EQ(aTargets.size(), 3u);
  for (const Vec3& t : aTargets) {
    EXPECT_EQ(t.y, 0.0f);
    EXPECT_TRUE(aRoam.Bounds().Contains({t.x, 1, t.z})) << t.x << " " << t.z;
  }
}

// ---- pausing ----

TEST_F(VX_BotMovementTest, PausingStopsDecisionsButNotWalkingAndResumingGoesOn) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5}, 2);
  // Not eligible while on the Blue half, so the first frame starts no chase.
  AddBall(3, -3);  // on the other half
  Frames(1);
  aBot.mTarget->GetTransform().SetPosition({0, 0, 9});
  GameEventManager::GamePaused();
  ASSERT_FALSE(aBot.mMove->GameActive);
  mBallParts[0].mObject->GetTransform().SetPosition({3, 0.2f, 5});  // now free on the bot's half
  // An expired wait and a free ball on its half: a bot still deciding would take a new target at
  // once.
  aBot.mMove->mWaitTime = 0;
  Frames(30);
  // Thirty frames at speed 2 carry it one unit, from z = 5 to 6.
  EXPECT_NEAR(aBot.Position().z, 6, 1e-3f) << "it walks on to the target it has";
  EXPECT_EQ(aBot.TargetPoint(), (Vec3{0, 0, 9})) << "no new target";
  EXPECT_FALSE(aBot.mMove->mChasingBall);
  // The wait is not counted down either; a single decision would have changed it.
  EXPECT_EQ(aBot.mMove->mWaitTime, 0.0f);

  GameEventManager::GameResumed();
  ASSERT_TRUE(aBot.mMove->GameActive);
  // Two frames are needed: the first claims the ball with the target on the bot itself, the second
  // sets the target to the ball.
  Frames(2);
  EXPECT_TRUE(aBot.mMove->mChasingBall) << "the free ball is chased at once";
  EXPECT_NEAR(aBot.TargetPoint().x, 3, 1e-3f);
  EXPECT_NEAR(aBot.TargetPoint().z, 5, 1e-3f);
}

TEST_F(VX_BotMovementTest, ABotSwitchedOffHearsNoPauseAndKeepsItsStateForItsReturn) {
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  Frames(1);
  aBot.mMove->SetEnabled(false);
  GameEventManager::GamePaused();
  EXPECT_TRUE(aBot.mMove->GameActive);
  const Vec3 aAt = aBot.Position();
  // Two units away, so a bot that still got its frame updates would visibly move.
  aBot.mTarget->GetTransform().SetPosition({2, 0, 5});
  Frames(10);
  EXPECT_EQ(aBot.Position(), aAt) << "no frame updates while switched off";
  aBot.mMove->SetEnabled(true);
  // The pause is raised again because the first one went unheard while the bot was off; hearing
  // this one shows that switching on restores the subscription.
  GameEventManager::GamePaused();
  EXPECT_FALSE(aBot.mMove->GameActive);
}

}  // namespace
}  // namespace vx
