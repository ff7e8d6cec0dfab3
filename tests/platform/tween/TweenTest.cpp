// Tweens on the real frame loop: timing under fixed frames, delays, start values, eases,
// completion, cancelling, destroyed targets, and properties reached through accessors.
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include "platform/runtime/Component.h"
#include "platform/runtime/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetGroup.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

// A component with a float property, reached through a getter and a setter taking a reference.
class Dial : public Component {
 public:
  float Level() const { return mLevel; }
  void SetLevel(const float& pLevel) { mLevel = pLevel; }
  float mLevel = 1;
};

// Pulses like a menu highlight: tween up, wait as long, tween down; records the scale it sees.
class Pulser : public Component {
 public:
  void Start() override { StartRoutine(Pulse(Ref<Pulser>(this))); }
  static Routine Pulse(Ref<Pulser> pSelf) {
    Tween::Scale(pSelf->GetObject(), Vec3{2, 2, 2}, 0.5f);
    co_await WaitSeconds(0.5f);
    pSelf->mSeenAtResume = pSelf->GetTransform().LocalScale().x;
    Tween::Scale(pSelf->GetObject(), Vec3{0, 0, 0}, 0.5f);
  }
  float mSeenAtResume = -1;
};

class TweenTest : public test::EngineFixture {
 protected:
  static constexpr float kStep = 0.25f;  // exact in binary: frame times add up without rounding

  SceneObject& MakeObject(const char* pName = "Object") {
    SceneObject& o = GetScene().CreateObject(pName);
    Build();
    return o;
  }
  void Steps(int pCount) { Frames(pCount, kStep); }
  static float ScaleX(SceneObject& o) { return o.GetTransform().LocalScale().x; }
};

TEST_F(TweenTest, DurationAndDelayUnderFixedFrames) {
  struct Case {
    float mSeconds, mDelay;
    int mFrames;
    float mExpected;
    bool mActive;
  };
  const Case kCases[] = {
      {1.0f, 0.0f, 1, 0.25f, true}, {1.0f, 0.0f, 3, 0.75f, true},  {1.0f, 0.0f, 4, 1.0f, false},
      {1.0f, 0.5f, 2, 0.0f, true},  {1.0f, 0.5f, 3, 0.25f, true},  {1.0f, 0.5f, 5, 0.75f, true},
      {1.0f, 0.5f, 6, 1.0f, false}, {0.0f, 0.0f, 1, 1.0f, false},  {0.0f, 0.75f, 2, 0.0f, true},
      {0.0f, 0.75f, 3, 1.0f, false}, {0.3f, 0.0f, 1, 0.25f / 0.3f, true}, {0.3f, 0.0f, 2, 1.0f, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mSeconds << " s after " << c.mDelay << " s, " << c.mFrames << " frames");
    SetUp();
    SceneObject& o = MakeObject();
    o.GetTransform().SetLocalScale(Vec3::Zero());
    Tween t = Tween::Scale(o, Vec3::One(), c.mSeconds).SetDelay(c.mDelay);
    Steps(c.mFrames);
    EXPECT_NEAR(ScaleX(o), c.mExpected, 1e-6f);
    EXPECT_EQ(t.IsActive(), c.mActive);
    TearDown();
  }
}

TEST_F(TweenTest, TimeScaleStretchesTweens) {
  SceneObject& o = MakeObject();
  Time::SetTimeScale(0.5f);
  Tween t = Tween::Move(o, Vec3{4, 0, 0}, 1.0f);
  Steps(4);  // one real second: half a second of game time
  EXPECT_NEAR(o.GetTransform().LocalPosition().x, 2.0f, 1e-6f);
  Time::SetTimeScale(0.0f);
  Steps(8);
  EXPECT_NEAR(o.GetTransform().LocalPosition().x, 2.0f, 1e-6f);
  Time::SetTimeScale(1.0f);
  Steps(2);
  EXPECT_EQ(o.GetTransform().LocalPosition(), (Vec3{4, 0, 0}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  SceneObject& o = MakeObject();
  Tween::Scale(o, Vec3{4, 4, 4}, 1.0f).SetDelay(0.5f);
  Steps(1);
  o.GetTransform().SetLocalScale(Vec3{2, 2, 2});  // changed while the tween waits
  Steps(2);                                       // begun at 0.5 s, a quarter through at 0.75 s
  EXPECT_NEAR(ScaleX(o), 2.5f, 1e-6f);
}

// A routine that waits out one tween and starts the next in the same frame: the first still
// lands on its target, and the second starts from there.
TEST_F(TweenTest, TweenStartedWhenTheLastEndsFollowsOnFromItsTarget) {
  Pulser& p = GetScene().CreateObject("Pulser").AddComponent<Pulser>();
  Build();
  Steps(3);  // started in the first frame's Start, resumed 0.5 s later
  EXPECT_NEAR(p.mSeenAtResume, 1.5f, 1e-6f) << "the routine runs before this frame's tween step";
  EXPECT_EQ(ScaleX(p.GetObject()), 2.0f);
  Steps(1);
  EXPECT_NEAR(ScaleX(p.GetObject()), 1.0f, 1e-6f);
  Steps(1);
  EXPECT_EQ(ScaleX(p.GetObject()), 0.0f);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, EasedValuesFollowTheEase) {
  for (Ease aEase : {Ease::Linear, Ease::OutBounce, Ease::OutElastic}) {
    SetUp();
    SceneObject& o = MakeObject();
    std::vector<float> aSeen;
    Tween::Value(&o, 10.0f, 20.0f, 1.0f, [&](float v) { aSeen.push_back(v); }).SetEase(aEase);
    Steps(5);
    ASSERT_EQ(aSeen.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(aSeen[i], 10.0f + 10.0f * Evaluate(aEase, (i + 1) * kStep), 1e-5f);
    EXPECT_EQ(aSeen.back(), 20.0f);
    TearDown();
  }
}

TEST_F(TweenTest, CompletionRunsOnceAfterTheTargetIsSet) {
  SceneObject& o = MakeObject();
  int aCalls = 0;
  float aScaleAtCall = -1;
  Tween::Scale(o, Vec3{3, 3, 3}, 0.5f).SetEase(Ease::OutElastic).OnComplete([&] {
    ++aCalls;
    aScaleAtCall = ScaleX(o);
  });
  Steps(1);
  EXPECT_EQ(aCalls, 0);
  Steps(10);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(aScaleAtCall, 3.0f);
}

TEST_F(TweenTest, CancelStopsWhereItIsWithoutCompletion) {
  SceneObject& o = MakeObject("A");
  SceneObject& aOther = GetScene().CreateObject("B");
  int aCalls = 0;
  float aValue = 0;
  Tween aScale = Tween::Scale(o, Vec3{2, 2, 2}, 1.0f).OnComplete([&] { ++aCalls; });
  Tween aMove = Tween::Move(o, Vec3{8, 0, 0}, 1.0f).OnComplete([&] { ++aCalls; });
  Tween aOwned = Tween::Value(&o, 0, 1, 1.0f, [&](float v) { aValue = v; }).OnComplete([&] { ++aCalls; });
  Tween aElsewhere = Tween::Scale(aOther, Vec3{5, 5, 5}, 1.0f);
  Steps(2);
  aScale.Cancel();
  EXPECT_FALSE(aScale.IsActive());
  EXPECT_TRUE(aMove.IsActive());
  Steps(1);
  EXPECT_NEAR(ScaleX(o), 1.5f, 1e-6f);
  EXPECT_TRUE(Tween::IsTweening(o));
  Tween::Cancel(o);
  EXPECT_FALSE(Tween::IsTweening(o));
  EXPECT_FALSE(aMove.IsActive() || aOwned.IsActive());
  EXPECT_TRUE(aElsewhere.IsActive());
  Steps(8);
  EXPECT_NEAR(ScaleX(o), 1.5f, 1e-6f);
  EXPECT_NEAR(o.GetTransform().LocalPosition().x, 6.0f, 1e-5f);
  EXPECT_NEAR(aValue, 0.75f, 1e-6f);
  EXPECT_EQ(aCalls, 0);
  EXPECT_EQ(ScaleX(aOther), 5.0f);
  aScale.Cancel();  // harmless on an ended tween
  aScale.SetDelay(1).SetEase(Ease::OutBounce).OnComplete([&] { ++aCalls; });
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensWithoutTrace) {
  SceneObject& o = MakeObject("Doomed");
  Dial& aDial = GetScene().CreateObject("Dial").AddComponent<Dial>();
  int aCalls = 0;
  int aUpdates = 0;
  Tween::Scale(o, Vec3{2, 2, 2}, 1.0f).OnComplete([&] { ++aCalls; });
  Tween::Value(&o, 0, 1, 1.0f, [&](float) { ++aUpdates; }).OnComplete([&] { ++aCalls; });
  Tween::Fade(aDial, &Dial::Level, &Dial::SetLevel, 0.0f, 1.0f).OnComplete([&] { ++aCalls; });
  Steps(1);
  Scene::Destroy(o);
  Scene::Destroy(aDial);  // the component alone: its object lives on
  Steps(1);                // destruction completes at the end of this frame
  const int aUpdatesAtDestroy = aUpdates;
  Steps(8);
  EXPECT_EQ(aCalls, 0);
  EXPECT_EQ(aUpdates, aUpdatesAtDestroy);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// The floating notification: rises by 150 and fades out over 1.5 s, on the real widgets.
TEST_F(TweenTest, FadeAndAnchoredMoveDriveTheWidgets) {
  SceneObject& aNotice = MakeObject("Notification");
  WidgetGroup& aGroup = aNotice.AddComponent<WidgetGroup>();
  RectTransform& aRect = aNotice.AddComponent<RectTransform>();
  aRect.SetAnchoredPosition({0, 0});
  Tween::Fade(aGroup, &WidgetGroup::GetAlpha, &WidgetGroup::SetAlpha, 0.0f, 1.5f);
  Tween::MoveAnchored(aRect, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, Vec2{0, 150}, 1.5f);
  Steps(3);
  EXPECT_NEAR(aGroup.GetAlpha(), 0.5f, 1e-6f);
  EXPECT_NEAR(aRect.AnchoredPosition().y, 75.0f, 1e-4f);
  Steps(3);
  EXPECT_EQ(aGroup.GetAlpha(), 0.0f);
  EXPECT_EQ(aRect.AnchoredPosition(), (Vec2{0, 150}));
}

TEST_F(TweenTest, GetterSetterPropertiesAndLocalHeight) {
  SceneObject& o = MakeObject();
  float aAlpha = 0.2f;
  Vec2 aSpot{10, 10};
  Tween::Float(o, [&] { return aAlpha; }, [&](float v) { aAlpha = v; }, 1.0f, 1.0f);
  Tween::Vector2(o, [&] { return aSpot; }, [&](Vec2 v) { aSpot = v; }, Vec2{20, 30}, 1.0f);
  o.GetTransform().SetLocalPosition({5, 0, 7});
  Tween::MoveLocalY(o, 300, 1.0f);
  Steps(2);
  EXPECT_NEAR(aAlpha, 0.6f, 1e-6f);
  EXPECT_EQ(aSpot, (Vec2{15, 20}));
  o.GetTransform().SetLocalPosition({-1, o.GetTransform().LocalPosition().y, 9});  // x and z stay free
  Steps(2);
  EXPECT_EQ(o.GetTransform().LocalPosition(), (Vec3{-1, 300, 9}));
}

TEST_F(TweenTest, RotateAroundTurnsAboutTheObjectsOwnAxis) {
  SceneObject& o = MakeObject();
  const Quat aStart = Quat::AngleAxis(90, Vec3::Right());
  o.GetTransform().SetLocalRotation(aStart);
  Tween t = Tween::RotateAround(o, Vec3::Up(), 720, 2.0f);
  Steps(1);  // a quarter second: 90 degrees
  EXPECT_LT(Quat::Angle(o.GetTransform().LocalRotation(), aStart * Quat::AngleAxis(90, Vec3::Up())), 0.01f);
  Steps(2);  // 270 degrees
  EXPECT_LT(Quat::Angle(o.GetTransform().LocalRotation(), aStart * Quat::AngleAxis(270, Vec3::Up())), 0.01f);
  Steps(5);
  EXPECT_FALSE(t.IsActive());
  EXPECT_LT(Quat::Angle(o.GetTransform().LocalRotation(), aStart), 0.01f);
}

TEST_F(TweenTest, RotateToEulerTargetTurnsEachAngleOnItsOwn) {
  SceneObject& o = MakeObject();
  Tween::Rotate(o, Vec3{360, 360, 360}, 1.0f);
  Steps(1);
  EXPECT_LT(Quat::Angle(o.GetTransform().LocalRotation(), Quat::Euler({90, 90, 90})), 0.01f);
  Steps(1);
  EXPECT_LT(Quat::Angle(o.GetTransform().LocalRotation(), Quat::Euler({180, 180, 180})), 0.01f);
  Steps(2);
  EXPECT_LT(Quat::Angle(o.GetTransform().LocalRotation(), Quat::Identity()), 0.01f);
}

// Callbacks may start and cancel tweens, their own included, in the middle of an update.
TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
  SceneObject& o = MakeObject();
  Tween aSecond;
  Tween::Scale(o, Vec3{2, 2, 2}, 0.25f).OnComplete([&] { aSecond = Tween::Scale(o, Vec3{4, 4, 4}, 0.5f); });
  int aWrites = 0;
  Tween aSelfCancelling = Tween::Float(
      o, [] { return 0.0f; },
      [&](float) {
        if (++aWrites == 2) Tween::Cancel(o);  // cancels itself and whatever else o has
      },
      1.0f, 1.0f);
  Steps(1);
  EXPECT_EQ(ScaleX(o), 2.0f);
  EXPECT_TRUE(aSecond.IsActive());
  Steps(1);  // the float tween cancels everything of o, the second scale tween with it
  EXPECT_EQ(aWrites, 2);
  EXPECT_FALSE(aSelfCancelling.IsActive());
  EXPECT_FALSE(aSecond.IsActive());
  const float aScale = ScaleX(o);
  Steps(4);
  EXPECT_EQ(ScaleX(o), aScale);
  EXPECT_EQ(aWrites, 2);
  // Released slots are reused without confusing old handles with new tweens.
  Tween aNew = Tween::Scale(o, Vec3::One(), 1.0f);
  EXPECT_TRUE(aNew.IsActive());
  EXPECT_FALSE(aSelfCancelling.IsActive());
  EXPECT_FALSE(aSecond.IsActive());
}

TEST_F(TweenTest, TweensAdvanceAfterAnEngineReset) {
  SceneObject& o = MakeObject();
  Engine::Instance().Reset();  // forgets every frame system
  Tween::Scale(o, Vec3{2, 2, 2}, 0.5f);
  Steps(1);
  EXPECT_NEAR(ScaleX(o), 1.5f, 1e-6f);
}

TEST_F(TweenTest, UnownedValueTweenRunsToItsEnd) {
  float aLast = -1;
  Tween t = Tween::Value(nullptr, 1.0f, 0.0f, 0.5f, [&](float v) { aLast = v; });
  Frames(1, kStep);
  EXPECT_NEAR(aLast, 0.5f, 1e-6f);
  SceneManager::Instance().UnloadAll();
  Engine::Instance().RunFrame(kStep);
  EXPECT_EQ(aLast, 0.0f);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace vx
