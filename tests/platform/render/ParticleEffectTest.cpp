// Particle effects: what a simulation leaves, bit for bit.
#include "platform/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/runtime/Engine.h"
#include "support/EngineFixture.h"

namespace vx::test {
namespace {

/// FNV-1a over the bits of every live particle, in order.
uint64_t HashOf(const std::vector<ParticleEffect::Particle>& pParticles) {
  uint64_t h = 1469598103934665603ull;
  auto aMix = [&h](float v) {
    h ^= std::bit_cast<uint32_t>(v);
    h *= 1099511628211ull;
  };
  for (const ParticleEffect::Particle& p : pParticles)
    for (float v : {p.mPosition.x, p.mPosition.y, p.mPosition.z, p.mVelocity.x, p.mVelocity.y, p.mVelocity.z, p.mAge,
                    p.mLife, p.mSize, p.mColor.r, p.mColor.g, p.mColor.b, p.mColor.a, p.mFuse})
      aMix(v);
  return h;
}

class ParticleEffectTest : public EngineFixture {};

// Each shape run for a while from a fixed seed, rockets bursting and sparks dying in the middle of
// it, lands on the particles it always has: a rework of the simulation must not move a bit.
TEST_F(ParticleEffectTest, SimulationsLandOnTheirPinnedParticles) {
  struct Case {
    const char* mName;
    ParticleEffect::Shape mShape;
    int mFrames;
    std::size_t mCount;
    uint64_t mHash;
  };
  const Case kCases[] = {
      {"trail", ParticleEffect::Shape::Trail, 97, 72, 13421323620417825869ull},
      {"looping burst", ParticleEffect::Shape::Burst, 133, 25, 3746804816929963335ull},
      {"fireworks", ParticleEffect::Shape::Fireworks, 151, 131, 15445721962990895308ull},
  };
  Build();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    // Awake (which seeds the effect) comes after the fields are set, as for an effect from a file.
    GetScene().BeginBatch();
    SceneObject& o = GetScene().CreateObject(c.mName);
    o.GetTransform().SetPosition({1, 2, 3});
    ParticleEffect& e = o.AddComponent<ParticleEffect>();
    e.mShape = c.mShape;
    e.mLoop = true;
    e.mSeed = 77;
    e.mRadius = 0.3f;
    e.mRate = 90;
    e.mDuration = 0.7f;
    e.mBurstCount = 25;
    e.mPalette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    GetScene().EndBatch();
    Frames(1);
    e.Play(false);
    for (int i = 0; i < c.mFrames; ++i) {
      o.GetTransform().SetPosition({1 + 0.05f * static_cast<float>(i), 2, 3});
      Frames(1, i % 3 ? kFrame : 0.021f);
    }
    EXPECT_EQ(e.ParticleCount(), c.mCount);
    EXPECT_EQ(HashOf(e.Particles()), c.mHash);
    Scene::Destroy(o);
    Frames(1);
  }
}

// A run that draws nothing makes no particles, yet each effect's play clock runs as when drawn:
// it stops emitting on the same frame.
TEST_F(ParticleEffectTest, UnseenEffectsMakeNoParticlesButStopWhenTheyWould) {
  for (const ParticleEffect::Shape aShape :
       {ParticleEffect::Shape::Burst, ParticleEffect::Shape::Trail, ParticleEffect::Shape::Fireworks}) {
    SCOPED_TRACE(static_cast<int>(aShape));
    int aStopFrame[2] = {-1, -1};
    std::size_t aMostParticles[2] = {0, 0};
    for (const bool aUnseen : {false, true}) {
      Engine::Instance().SetPosesUnseen(aUnseen);
      SceneObject& o = GetScene().CreateObject("effect");
      ParticleEffect& e = o.AddComponent<ParticleEffect>();
      e.mShape = aShape;
      e.mDuration = 0.5f;
      e.mSeed = 5;
      Frames(1);
      e.Play(false);
      for (int i = 0; i < 60 && aStopFrame[aUnseen] < 0; ++i) {
        aMostParticles[aUnseen] = std::max(aMostParticles[aUnseen], e.ParticleCount());
        Frames(1);
        if (!e.IsEmitting()) aStopFrame[aUnseen] = i;
      }
      Scene::Destroy(o);
      Frames(1);
    }
    Engine::Instance().SetPosesUnseen(false);
    EXPECT_GT(aMostParticles[0], 0u);
    EXPECT_EQ(aMostParticles[1], 0u);
    EXPECT_GE(aStopFrame[0], 0);
    EXPECT_EQ(aStopFrame[1], aStopFrame[0]);
  }
}

}  // namespace
}  // namespace vx::test
