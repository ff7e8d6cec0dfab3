#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "platform/physics/SphereCollider.h"
#include "platform/render/ClipPlayer.h"
#include "platform/render/ParticleEffect.h"
#include "support/EngineFixture.h"

namespace vx::test {

class ClipPlayerTest : public EngineFixture {
 protected:
  // Idle is the default, run needs an explicit Play, and cheer is tied to the Success flag. Cheer
  // has no tracks, so it shows in the clip name but moves nothing. Zero blend time and offset keep
  // a previous clip or a shifted start out of the checked values.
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
  // No frame runs between the two reads, so exact equality holds unless Play rewinds the clip.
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
  // The rotation written above already holds the 10 degree lean, so after two more frames it must
  // still be 10, not 20.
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

// Unseen, a player whose pose moves nothing runs its clock only when its clip is next read or
// changed. It must land exactly where the clock run frame by frame lands: through a clip that
// hands over to the next, a flag that takes over and lets go, frames of changing length and more
// runs of lengths than are kept owed at once.
TEST_F(ClipPlayerTest, OwedClockLandsWhereTheFrameByFrameClockDoes) {
  struct State {
    std::string mClip;
    float mTime;
  };
  auto aRun = [this](bool pUnseen) {
    Engine::Instance().SetPosesUnseen(pUnseen);
    ClipPlayer& p = MakePlayer();
    p.mBlendTime = 0.2f;
    ClipPlayer::Clip aWave{"wave"};
    aWave.mLoop = false;
    aWave.mDuration = 0.45f;
    aWave.mSpeed = 1.3f;
    aWave.mNext = "run@loop";
    p.mClips.push_back(aWave);
    std::vector<State> aSeen;
    auto aLook = [&] { aSeen.push_back({p.CurrentClip(), p.ClipTime()}); };
    Frames(7);
    p.Play("wave");
    Frames(50);  // the wave ends and hands over to the run
    p.SetBool("Success", true);
    Frames(3, 0.021f);
    aLook();
    p.SetBool("Success", false);
    for (int i = 0; i < 150; ++i) Frames(1, 0.01f + 0.0001f * static_cast<float>(i % 90));
    aLook();
    p.Restart("wave");
    Frames(20);
    p.Stop();
    Frames(4);
    aLook();
    Scene::Destroy(p.GetObject());
    Frames(1);
    Engine::Instance().SetPosesUnseen(false);
    return aSeen;
  };
  const std::vector<State> aFrameByFrame = aRun(false), aOwed = aRun(true);
  ASSERT_EQ(aOwed.size(), aFrameByFrame.size());
  for (std::size_t i = 0; i < aOwed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(aOwed[i].mClip, aFrameByFrame[i].mClip);
    EXPECT_EQ(std::bit_cast<uint32_t>(aOwed[i].mTime), std::bit_cast<uint32_t>(aFrameByFrame[i].mTime));
  }
  EXPECT_EQ(aFrameByFrame[0].mClip, "cheer");
  EXPECT_EQ(aFrameByFrame[1].mClip, "idle@loop");
}

// A clip asked for by name is the first of that name, also after a later one was found.
TEST_F(ClipPlayerTest, FirstClipOfANameIsTheOnePlayed) {
  ClipPlayer& p = MakePlayer();
  ClipPlayer::Clip aFast{"run@loop"};
  aFast.mSpeed = 5;
  p.mClips.push_back(aFast);
  p.mClips[1].mName = "jog@loop";
  Frames(1);
  EXPECT_TRUE(p.Play("run@loop"));
  Frames(6);
  EXPECT_NEAR(p.ClipTime(), 30 * kFrame, 1e-4f);
  p.mClips[1].mName = "run@loop";  // now the first of the name, at its own speed
  Frames(6);
  EXPECT_NEAR(p.ClipTime(), 36 * kFrame, 1e-4f);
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
  // Read with no frame in between: the burst of 20 is emitted inside Play itself.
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
