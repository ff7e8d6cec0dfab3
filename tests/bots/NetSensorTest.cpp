// The net sensor: which team a ball crossing the net can hurt, the traces of thrown balls and
// their one draw per throw, how long a trace lives, the side a threatened bot is told, and
// blinded bots.
#include "bots/NetSensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/BotFixture.h"

namespace vx {
namespace {

class NetSensorTest : public test::BotFixture {
 protected:
  /// A trace of ball pBall (made lethal) from pFrom along pDirection, as a throw leaves it. The
  /// ball itself is parked in the air out of the way, where no contact makes it harmless.
  void Trace(int pBall, Vec3 pFrom, Vec3 pDirection, int pDraw = 0) {
    RigidBody& aBody = *mBallParts.at(static_cast<std::size_t>(pBall)).mBody;
    aBody.SetUseGravity(false);
    aBody.SetVelocity(Vec3::Zero());
    aBody.SetPosition({-20, 8, 3.0f * static_cast<float>(pBall)});
    B(pBall).mLethalMode = true;
    mNet->TraceTrajectory(nullptr, B(pBall), pDirection, pFrom);
    mNet->mRayProbability.back() = pDraw;
  }
  /// Bots in the path may accept a direction change from now on.
  void ClocksRunning() {
    for (Bot& b : mBots) b.mMove->mTimer = 1;
  }
};

// ---- crossing the net ----

struct CrossingCase {
  const char* mName;
  float mSensorYaw;  // degrees about y
  float mDirectionZ;
  bool mLethal;
  int mLethalTeam;
};

class NetSensorCrossing : public NetSensorTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(NetSensorCrossing, MarksTheFarTeamBySensorForwardAndFreesTheBallForChasing) {
  const CrossingCase& c = GetParam();
  AddNet(c.mSensorYaw);
  AddBall(0, -3 * c.mDirectionZ);
  Frames(1);
  mBallParts[0].mBody->SetUseGravity(false);
  mBallParts[0].mBody->SetPosition({0, 1.2f, -3 * c.mDirectionZ});
  mBallParts[0].mBody->SetVelocity({0, 0, 6 * c.mDirectionZ});
  B(0).mLethalMode = c.mLethal;
  B(0).mLethalTeam = 7;
  B(0).mChasingPlayer = 3;
  Seconds(0.25f);
  EXPECT_EQ(B(0).mLethalTeam, 7) << "not yet in the volume";
  Seconds(0.3f);
  EXPECT_EQ(B(0).mLethalTeam, c.mLethalTeam);
  EXPECT_EQ(B(0).mChasingPlayer, -1) << "any bot may chase it again";
}

INSTANTIATE_TEST_SUITE_P(
    Directions, NetSensorCrossing,
    ::testing::Values(CrossingCase{"AlongForwardHurtsRed", 0, 1, true, 1},
                      CrossingCase{"AgainstForwardHurtsBlue", 0, -1, true, 0},
                      CrossingCase{"TurnedSensorAlongItsForward", 180, -1, true, 1},
                      CrossingCase{"TurnedSensorAgainstItsForward", 180, 1, true, 0},
                      CrossingCase{"HarmlessBallHurtsNobody", 0, 1, false, -1}),
    [](const auto& pInfo) { return std::string(pInfo.param.mName); });

TEST_F(NetSensorTest, OnlyABallsOwnBodyCounts) {
  AddNet();
  AddBall(0, -8);
  Body& aBody = AddPlayer(1, 0, {0, 0, -2});  // not a ball
  Frames(1);
  B(0).mLethalTeam = 7;
  B(0).mLethalMode = true;
  mBallParts[0].mBody->SetVelocity({0, 0, 6});
  mNet->OnTriggerEnter(*aBody.mDamageSensor);
  // The damage sphere is the ball's, but its object carries no body of its own.
  mNet->OnTriggerEnter(*mBallParts[0].mDamageSphere->GetComponent<Collider>());
  EXPECT_EQ(B(0).mLethalTeam, 7);
  mNet->OnTriggerEnter(*mBallParts[0].mCollider);
  EXPECT_EQ(B(0).mLethalTeam, 1);
}

// ---- traces and what the bots are told ----

TEST_F(NetSensorTest, RegistersEveryBotOfTheRosterButNeverTheHumanPlayer) {
  AddNet();
  AddListed(0, 0, {0, 0, -5});
  AddBot(2, 0, {2, 0, -5});
  AddBot(6, 1, {0, 0, 5});
  Frames(1);
  EXPECT_EQ(mNet->mIfEvadingKeys, (std::vector<int>{2, 6}));
  EXPECT_EQ(mNet->mBotMovementScripts.count(0), 0u);
  EXPECT_EQ(mNet->mLayerMask, 0x10000);
}

TEST_F(NetSensorTest, OneDrawPerThrowDecidesForEveryBotInThePathForTheWholeFlight) {
  AddNet();
  // Red bots in a row along the throw, each with its own evasion chance.
  const float kChances[] = {0, 50, 50.5f, 51, 98.9f, 99, 100};
  for (int i = 0; i < 7; ++i) AddBot(10 + i, 1, {0, 0, 1.5f + 1.2f * static_cast<float>(i)}).mMove->mEvasionProbability = kChances[i];
  AddBall(-12, 0);
  Frames(1);
  ClocksRunning();
  for (int aDraw : {0, 51, 99}) {
    SCOPED_TRACE(testing::Message() << "draw " << aDraw);
    mNet->mRayOrigins.clear();
    mNet->mRayDirection.clear();
    mNet->mRayProbability.clear();
    mNet->mRayLimitCheck.clear();
    mNet->mBallScripts.clear();
    Trace(0, {0.3f, 1.2f, -2}, {0, 0, 1}, aDraw);
    for (int aFrame = 0; aFrame < 3; ++aFrame) {
      Frames(1);
      for (int i = 0; i < 7; ++i) {
        const bool aDodges = kChances[i] >= static_cast<float>(aDraw);
        EXPECT_EQ(mNet->mIfEvading.at(10 + i), aDodges) << "chance " << kChances[i];
        EXPECT_EQ(BotOf(10 + i).mMove->mEvasionFatigueTimer > 0.4f, aDodges) << "chance " << kChances[i];
      }
    }
    EXPECT_EQ(mNet->mRayProbability, std::vector<int>{aDraw}) << "drawn once, kept for the flight";
    for (Bot& b : mBots) b.mMove->mEvasionFatigueTimer = 0;
  }

  // A real trace draws its own number in 0..99.
  std::vector<int> aDraws;
  for (int i = 0; i < 50; ++i) {
    mNet->TraceTrajectory(nullptr, B(0), {0, 0, 1}, {0, 1, 0});
    aDraws.push_back(mNet->mRayProbability.back());
  }
  EXPECT_GE(*std::min_element(aDraws.begin(), aDraws.end()), 0);
  EXPECT_LE(*std::max_element(aDraws.begin(), aDraws.end()), 99);
  EXPECT_GT(std::set<int>(aDraws.begin(), aDraws.end()).size(), 20u);
}

// Several throws in flight at once: each is judged by its own draw against the bots in its own
// path, whatever the throws before it in the pass were (one that no bot reacts to included).
TEST_F(NetSensorTest, EachThrowOfAPassIsJudgedByItsOwnDrawAndPath) {
  struct Throw {
    float mLineX;  // the throw runs along z at this x
    int mDraw;
  };
  struct Case {
    const char* mName;
    std::vector<Throw> mThrows;
    bool mNearDodges, mFarDodges;
  };
  // The near bot stands on the line x = 0 (chance 40), the far one on x = 4 (chance 90).
  const Case kCases[] = {
      {"the first reaches nobody, the second the far bot", {{0, 95}, {4, 60}}, false, true},
      {"the first reaches nobody, the second the near bot", {{4, 95}, {0, 40}}, true, false},
      {"both reach their bot after one that reaches nobody", {{0, 99}, {0, 10}, {4, 90}}, true, true},
      {"none reaches its bot", {{0, 41}, {4, 91}, {0, 99}}, false, false},
      {"a draw the far bot takes, on the near bot's line", {{4, 99}, {0, 60}}, false, false},
  };
  AddNet();
  AddBot(10, 1, {0, 0, 3}).mMove->mEvasionProbability = 40;
  AddBot(11, 1, {4, 0, 3}).mMove->mEvasionProbability = 90;
  for (int i = 0; i < 3; ++i) AddBall(-12, 2.0f * static_cast<float>(i));
  Frames(1);
  ClocksRunning();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    mNet->mRayOrigins.clear();
    mNet->mRayDirection.clear();
    mNet->mRayProbability.clear();
    mNet->mRayLimitCheck.clear();
    mNet->mBallScripts.clear();
    for (std::size_t i = 0; i < c.mThrows.size(); ++i)
      Trace(static_cast<int>(i), {c.mThrows[i].mLineX, 1.2f, -2}, {0, 0, 1}, c.mThrows[i].mDraw);
    Frames(1);
    EXPECT_EQ(mNet->mIfEvading.at(10), c.mNearDodges);
    EXPECT_EQ(mNet->mIfEvading.at(11), c.mFarDodges);
    for (Bot& b : mBots) b.mMove->mEvasionFatigueTimer = 0;
  }
}

struct SideCase {
  const char* mName;
  int mTeam;
  float mSensorYaw;   // world yaw of the bot's trajectory sensor
  float mPassAt;      // x of the throw's line beside the bot (at x = 0)
  VX_BotMovement::BotState mTold;
};

class NetSensorSide : public NetSensorTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(NetSensorSide, TellsTheSideByTheSensorsLocalFrameMirroredForRed) {
  const SideCase& c = GetParam();
  AddNet();
  const float z = c.mTeam == 1 ? 5.0f : -5.0f;
  Bot& aBot = AddBot(3, c.mTeam, {0, 0, z});
  aBot.mSensors->GetTransform().SetEulerAngles({0, c.mSensorYaw, 0});
  AddBall(-12, 0);
  Frames(1);
  ClocksRunning();
  const float aTowards = c.mTeam == 1 ? 1.0f : -1.0f;
  Trace(0, {c.mPassAt, 1.2f, 0}, {0, 0, aTowards});
  Frames(1);
  EXPECT_TRUE(aBot.mMove->mEvadeMode);
  EXPECT_EQ(aBot.mMove->mMoveBotState, c.mTold);
}

using BS = VX_BotMovement::BotState;
INSTANTIATE_TEST_SUITE_P(
    Sides, NetSensorSide,
    ::testing::Values(
        // As the court turns them, every bot steps away from the ball's line.
        SideCase{"BlueBallOnPlusX", 0, 180, 0.3f, BS::EvadeRight}, SideCase{"BlueBallOnMinusX", 0, 180, -0.3f, BS::EvadeLeft},
        SideCase{"RedBallOnPlusX", 1, 0, 0.3f, BS::EvadeRight}, SideCase{"RedBallOnMinusX", 1, 0, -0.3f, BS::EvadeLeft},
        // The rule reads the local x: an unturned Blue sensor sends the bot into the ball.
        SideCase{"UnturnedBlueSensor", 0, 0, 0.3f, BS::EvadeLeft}, SideCase{"TurnedRedSensor", 1, 180, 0.3f, BS::EvadeLeft}),
    [](const auto& pInfo) { return std::string(pInfo.param.mName); });

TEST_F(NetSensorTest, TracesLastUntilThePassAfterTheirBallStopsBeingLethalNoneSkipped) {
  AddNet();
  // Three Red bots, each in the path of one trace only.
  const float kX[] = {-3, 0, 3};
  for (int i = 0; i < 3; ++i) AddBot(5 + i, 1, {kX[i], 0, 5});
  for (int i = 0; i < 3; ++i) AddBall(-12, -3.0f * static_cast<float>(i));
  Frames(1);
  ClocksRunning();
  for (int i = 0; i < 3; ++i) Trace(i, {kX[i] + 0.3f, 1.2f, 1}, {0, 0, 1});
  Frames(1);
  for (int id : {5, 6, 7}) EXPECT_TRUE(mNet->mIfEvading.at(id));

  // The first two balls become harmless in the same frame.
  B(0).mLethalMode = false;
  B(1).mLethalMode = false;
  Frames(1);
  EXPECT_EQ(mNet->mBallScripts.size(), 3u);
  for (int id : {5, 6, 7}) EXPECT_TRUE(mNet->mIfEvading.at(id)) << id << ": cast once more on that frame";
  EXPECT_EQ(mNet->mRayLimitCheck, (std::vector<bool>{false, false, true}));

  Frames(1);
  ASSERT_EQ(mNet->mBallScripts.size(), 1u) << "both removed in one pass";
  EXPECT_EQ(mNet->mBallScripts[0], &B(2));
  EXPECT_EQ(mNet->mRayOrigins.size(), 1u);
  EXPECT_EQ(mNet->mRayDirection.size(), 1u);
  EXPECT_EQ(mNet->mRayProbability.size(), 1u);
  EXPECT_EQ(mNet->mRayLimitCheck.size(), 1u);
  for (int id : {5, 6}) {
    EXPECT_FALSE(mNet->mIfEvading.at(id));
    EXPECT_FALSE(BotOf(id).mMove->mEvadeMode) << id << " stops dodging";
    EXPECT_EQ(BotOf(id).mMove->mMoveBotState, VX_BotMovement::BotState::Random);
  }
  EXPECT_TRUE(mNet->mIfEvading.at(7));
  EXPECT_TRUE(BotOf(7).mMove->mEvadeMode);
}

TEST_F(NetSensorTest, BlindedBotsAreMarkedButNotToldAndLookForNoBallUntilHalfASecondAfter) {
  AddNet().mBotBlinded = true;
  Bot& aBot = AddBot(5, 1, {0, 0, 5});
  aBot.mMove->mWaitTime = 100;
  AddBall(-12, 0);  // the traced ball
  AddBall(3, 8);    // free on the bot's half
  Frames(1);
  aBot.mMove->ResetChase();
  B(1).mChasingPlayer = -1;
  ClocksRunning();
  Trace(0, {0.3f, 1.2f, 1}, {0, 0, 1});
  Frames(1);
  aBot.mMove->ResetChase();  // in case the bot ran before the sensor on that frame
  B(1).mChasingPlayer = -1;
  Frames(29);
  EXPECT_TRUE(mNet->mIfEvading.at(5));
  EXPECT_FALSE(aBot.mMove->mEvadeMode) << "no direction for a blinded bot";
  EXPECT_EQ(aBot.mMove->mMoveBotState, VX_BotMovement::BotState::Random);
  EXPECT_FALSE(aBot.mMove->mChasingBall) << "but it is busy with the ball coming at it";

  B(0).mLethalMode = false;
  Frames(2);  // the last cast, then the trace is gone
  EXPECT_FALSE(mNet->mIfEvading.at(5));
  Seconds(0.4f);
  EXPECT_FALSE(aBot.mMove->mChasingBall);
  Seconds(0.2f);
  EXPECT_TRUE(aBot.mMove->mChasingBall) << "free again half a second after the threat";
}

TEST_F(NetSensorTest, AThrowAcrossTheNetMakesTheBotInItsPathStepAsideAndCanHurtOnlyTheFarTeam) {
  AddNet();
  Bot& aThrower = AddBot(1, 0, {0, 0, -5});
  Bot& aTarget = AddBot(5, 1, {0.2f, 0, 5}, 3);
  AddBall(-12, 0);
  for (Bot* b : {&aThrower, &aTarget}) b->mMove->mWaitTime = 100;
  Frames(30);  // clocks past 0.3 s
  ASSERT_TRUE(Take(1, 0));
  mDispatch->ThrowPlayerBall(1, {0, 0, 1}, {0, 0, 5});
  ASSERT_EQ(mNet->mBallScripts.size(), 1u);
  Frames(2);
  EXPECT_TRUE(aTarget.mMove->mEvadeMode);
  EXPECT_EQ(aTarget.mMove->mMoveBotState, VX_BotMovement::BotState::EvadeLeft) << "away from the line at x = 0";
  EXPECT_EQ(B(0).mLethalTeam, -1);
  Seconds(0.8f);
  EXPECT_EQ(B(0).mLethalTeam, 1) << "across the net";
  EXPECT_FALSE(aTarget.mMove->mEvadeMode) << "out of the line it stops dodging";
  EXPECT_GT(aTarget.Position().x, 1.0f) << "it walked aside";
}

}  // namespace
}  // namespace vx
