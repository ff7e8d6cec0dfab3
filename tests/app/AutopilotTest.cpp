// The autopilot plays the human player only through the synthetic input source: it fetches a free
// ball on its half and taps at an opponent, steps aside from a ball coming at it as often as its
// skill says, and joins the scenes that have a human player when they load.
#include "app/Autopilot.h"

#include <gtest/gtest.h>

#include "platform/physics/RigidBody.h"
#include "support/ControlCourt.h"

namespace vx {
namespace {

using app::Autopilot;

class AutopilotTest : public test::ControlCourt {
 protected:
  void SetUp() override {
    ControlCourt::SetUp();
    AddHuman({0, 0, -6}).mPlayerMovement->speed = 2;  // the play scene's walking speed
    AddListed(5, 1, {1, 0, 6});
  }
  void TearDown() override {
    Autopilot::Uninstall();
    ControlCourt::TearDown();
  }
  Vec3 Me() const { return mBodies.front().mObject->GetTransform().Position(); }
  /// Runs frames until pDone or pSeconds pass; returns whether pDone happened.
  template <class F>
  bool RunUntil(float pSeconds, F pDone) {
    for (int i = 0; i < static_cast<int>(pSeconds * 60); ++i) {
      Frames(1);
      if (pDone()) return true;
    }
    return false;
  }
};

TEST_F(AutopilotTest, FetchesAFreeBallOnItsHalfAndThrowsItAtTheOpponent) {
  AddBall(3, -3);
  AddBall(-2, 4);  // on the far half: not its to fetch
  Autopilot& aPilot = Autopilot::AddTo(GetScene(), 100);
  ASSERT_TRUE(RunUntil(8, [&] { return P(0).mPlayerHolding; }));
  EXPECT_EQ(P(0).mHeldBall, &B(0));
  const Vec3 aFrom = Me();
  ASSERT_TRUE(RunUntil(4, [&] { return B(0).mLethalMode; }));
  EXPECT_EQ(aPilot.Taps(), 1);
  const Vec3 aFlight = mBallParts[0].mBody->Velocity().Normalized();
  const Vec3 aToOpponent = (Vec3{1, 0, 6} - aFrom);
  const float aOff = std::acos(std::min(1.0f, Vec3::Dot(aFlight, aToOpponent.Normalized()))) * kRadToDeg;
  EXPECT_LT(aOff, 6) << "aimed true at full skill";
  EXPECT_FALSE(B(1).mBallHeld);
}

TEST_F(AutopilotTest, WithoutTheInputSourceItMovesNothing) {
  AddBall(3, -3);
  Engine::Instance().RemoveSystem(InputSystem::Instance());
  Autopilot& aPilot = Autopilot::AddTo(GetScene(), 100);
  Seconds(1);
  EXPECT_EQ(aPilot.CurrentActivity(), Autopilot::Activity::Fetching) << "it wants the ball";
  Seconds(3);
  EXPECT_EQ(Me(), (Vec3{0, 0, -6}));
  EXPECT_FALSE(P(0).mPlayerHolding);
}

struct DodgeCase {
  int mSkill;
  bool mDodges;
};
void PrintTo(const DodgeCase& c, std::ostream* o) { *o << "skill " << c.mSkill; }
class AutopilotDodgeTest : public AutopilotTest, public testing::WithParamInterface<DodgeCase> {};

TEST_P(AutopilotDodgeTest, StepsAsideFromABallComingAtItAsOftenAsItsSkillSays) {
  const DodgeCase c = GetParam();
  AddBall(1, 5.4f);
  Autopilot& aPilot = Autopilot::AddTo(GetScene(), c.mSkill);
  Frames(1);
  ASSERT_TRUE(Take(5, 0));
  const Vec3 aMe = Me();
  mDispatch->ThrowPlayerBall(5, (aMe - Vec3{1, 0, 6}).Normalized(), aMe);
  float aClosest = 100;
  RunUntil(2.5f, [&] {
    const Vec3 d = BallAt(0) - Me();
    aClosest = std::min(aClosest, Vec3{d.x, 0, d.z}.Length());
    return false;
  });
  EXPECT_EQ(aPilot.Dodges() > 0, c.mDodges);
  if (c.mDodges) {
    EXPECT_GT(aClosest, 0.6f) << "the ball passes clear of the body";
  }
}

INSTANTIATE_TEST_SUITE_P(Skill, AutopilotDodgeTest, testing::Values(DodgeCase{100, true}, DodgeCase{0, false}),
                         [](const auto& pInfo) { return "Skill" + std::to_string(pInfo.param.mSkill); });

TEST_F(AutopilotTest, JoinsOnlyScenesWithAHumanPlayerWhenTheyLoad) {
  Autopilot::Install(40);
  Frames(1);
  const auto aPilots = GetScene().FindComponents<Autopilot>();
  ASSERT_EQ(aPilots.size(), 1u);
  EXPECT_EQ(aPilots.front()->mSkill, 40);

  auto aMenu = std::make_unique<Scene>("menu", 3);
  aMenu->CreateObject("Nothing");
  SceneManager::Instance().Activate(std::move(aMenu));
  EXPECT_EQ(SceneManager::Instance().ActiveScene()->FindComponent<Autopilot>(), nullptr);
}

}  // namespace
}  // namespace vx
