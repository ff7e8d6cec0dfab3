#include <gtest/gtest.h>

#include "platform/physics/SphereCollider.h"
#include "platform/render/ClipPlayer.h"
#include "platform/render/ParticleEffect.h"
#include "support/EngineFixture.h"

namespace vx::test {

class ClipPlayerTest : public EngineFixture {
 protected:
  ClipPlayer& MakePlayer() {
    SceneObject& o = GetScene().CreateObject("Player");
    mModel = &GetScene().CreateObject("Model", &o);
    ClipPlayer& p = o.AddComponent<ClipPlayer>();
    ClipPlayer::Clip aIdle{"idle@loop"};
    aIdle.mTracks.push_back({"Model", ClipPlayer::Property::Position, ClipPlayer::Wave::Sine, {0, 0.1f, 0}});
    ClipPlayer::Clip aRun{"run@loop"};
    aRun.mTracks.push_back({"Model", ClipPlayer::Property::Rotation, ClipPlayer::Wave::Constant, {10, 0, 0}});
    ClipPlayer::Clip aCheer{"cheer"};
    aCheer.mWhileFlag = "Success";
    p.mClips = {aIdle, aRun, aCheer};
    p.mDefaultClip = "idle@loop";
    p.mBlendTime = 0;
    p.mTimeOffset = 0;
    return p;
  }
  SceneObject* mModel = nullptr;
};

TEST_F(ClipPlayerTest, PlaysClipsByNameWithoutRestartingTheCurrentOne) {
  ClipPlayer& p = MakePlayer();
  Frames(1);
  EXPECT_EQ(p.CurrentClip(), "idle@loop");
  EXPECT_TRUE(p.Play("run@loop"));
  Frames(10);
  const float aTime = p.ClipTime();
  EXPECT_TRUE(p.Play("run@loop"));  // asked every frame by movement code: keeps going
  EXPECT_EQ(p.ClipTime(), aTime);
  EXPECT_FALSE(p.Play("no such clip"));
  EXPECT_EQ(p.CurrentClip(), "run@loop");
}

TEST_F(ClipPlayerTest, PoseAddsToMovesMadeByOtherCode) {
  ClipPlayer& p = MakePlayer();
  p.Play("run@loop");
  Frames(2);
  // Facing code turns the model; the clip's lean stays on top of the turn.
  mModel->GetTransform().SetLocalRotation(Quat::Euler({0, 90, 0}) * Quat::Euler({10, 0, 0}));
  Frames(2);
  EXPECT_LT(Quat::Angle(mModel->GetTransform().LocalRotation(), Quat::Euler({0, 90, 0}) * Quat::Euler({10, 0, 0})), 0.01f);
  p.GetObject().SetActive(false);  // hidden: the pose comes off
  EXPECT_LT(Quat::Angle(mModel->GetTransform().LocalRotation(), Quat::Euler({0, 90, 0})), 0.01f);
}

// With nothing drawn, a player whose pose moves no collider keeps its clock but leaves the parts
// at rest; one with a collider below an animated part still poses, and so does every player while
// the picture is seen. A collider beside the animated part (a player's damage sensor next to its
// model) is not moved by the pose.
TEST_F(ClipPlayerTest, UnseenPosesAreSkippedOnlyWhereNoColliderMoves) {
  enum class Collider { None, UnderThePart, BesideThePart };
  struct Case {
    const char* mName;
    bool mUnseen;
    Collider mCollider;
    bool mPosed;
  };
  const Case kCases[] = {{"seen", false, Collider::None, true},
                         {"unseen, nothing collides", true, Collider::None, false},
                         {"unseen, a collider below the part", true, Collider::UnderThePart, true},
                         {"unseen, a collider beside the part", true, Collider::BesideThePart, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    ClipPlayer& p = MakePlayer();
    if (c.mCollider == Collider::UnderThePart) GetScene().CreateObject("Hand", mModel).AddComponent<SphereCollider>();
    if (c.mCollider == Collider::BesideThePart) GetScene().CreateObject("Sensor", &p.GetObject()).AddComponent<SphereCollider>();
    Engine::Instance().SetPosesUnseen(c.mUnseen);
    p.Play("run@loop");
    Frames(3);
    EXPECT_GT(p.ClipTime(), 0.0f);
    const float aLean = Quat::Angle(mModel->GetTransform().LocalRotation(), Quat::Identity());
    if (c.mPosed) {
      EXPECT_NEAR(aLean, 10.0f, 0.01f);
    } else {
      EXPECT_EQ(aLean, 0.0f);
    }
    Engine::Instance().SetPosesUnseen(false);
    Scene::Destroy(p.GetObject());
    Frames(1);
  }
}

TEST_F(ClipPlayerTest, FlagSelectsItsClipWhileSet) {
  ClipPlayer& p = MakePlayer();
  Frames(1);
  p.SetBool("Success", true);
  EXPECT_TRUE(p.GetBool("Success"));
  Frames(1);
  EXPECT_EQ(p.CurrentClip(), "cheer");
  p.SetBool("Success", false);
  Frames(1);
  EXPECT_EQ(p.CurrentClip(), "idle@loop");
  EXPECT_FALSE(p.GetBool("Unset"));
}

TEST_F(ClipPlayerTest, ParticleEffectsPlayAndClearWithTheirChildren) {
  SceneObject& o = GetScene().CreateObject("Fireworks");
  ParticleEffect& aRoot = o.AddComponent<ParticleEffect>();
  aRoot.mBurstCount = 20;
  ParticleEffect& aChild = GetScene().CreateObject("Sparks", &o).AddComponent<ParticleEffect>();
  aChild.mShape = ParticleEffect::Shape::Fireworks;
  aChild.mRockets = 3;
  Frames(1);
  aRoot.Play();
  EXPECT_EQ(aRoot.ParticleCount(), 20u);
  EXPECT_TRUE(aChild.IsPlaying());
  Frames(30);
  EXPECT_GT(aChild.ParticleCount(), 0u);
  aRoot.Clear();
  EXPECT_EQ(aRoot.ParticleCount(), 0u);
  EXPECT_EQ(aChild.ParticleCount(), 0u);
  aRoot.Stop();
  Seconds(3);
  EXPECT_FALSE(aRoot.IsPlaying());
  EXPECT_FALSE(aChild.IsPlaying());
}

}  // namespace vx::test
