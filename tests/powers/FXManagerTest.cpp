// Hit and death effects: one copy per ball and per player, made from its template once and then
// replayed in place; empty templates skip the effect.
#include "powers/FXManager.h"

#include <gtest/gtest.h>

#include "platform/render/ParticleEffect.h"
#include "support/EngineFixture.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

class FXManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    mParent = &GetScene().CreateObject("Effects");
    mFx = &GetScene().CreateObject("FX").AddComponent<FXManager>();
    mFx->mFXParent = mParent;
  }
  TemplateRef Template(const std::string& pName) {
    test::StoreTestFolder::WriteFile(mFolder / (pName + ".json"),
                                     R"({ "name": ")" + pName + R"(", "components": [ { "type": "ParticleEffect",
                                          "mShape": "Burst", "mBurstCount": 12, "mLifetime": 5 } ] })");
    return TemplateRef{(mFolder / (pName + ".json")).string()};
  }
  static std::size_t Particles(SceneObject& pCopy) { return pCopy.GetComponent<ParticleEffect>()->ParticleCount(); }

  test::StoreTestFolder mFolder;
  SceneObject* mParent = nullptr;
  FXManager* mFx = nullptr;
};

TEST_F(FXManagerTest, HitEffectIsOneCopyPerBallReplayedWhereTheBallIsDiffused) {
  mFx->mHitFX = Template("Hit");
  Frames(1);
  mFx->SpawnHitFX({1, 0, 2}, 0);
  ASSERT_EQ(mParent->ChildCount(), 1u);
  SceneObject& aCopy = *mFx->mHitFXList.at(0);
  EXPECT_EQ(aCopy.Parent(), mParent);
  EXPECT_EQ(aCopy.GetTransform().Position(), (Vec3{1, 0, 2}));

  aCopy.GetComponent<ParticleEffect>()->Play();
  const std::size_t aBurst = Particles(aCopy);
  ASSERT_GT(aBurst, 0u);
  aCopy.SetActive(false);
  mFx->SpawnHitFX({-3, 1, 4}, 0);
  EXPECT_EQ(mParent->ChildCount(), 1u) << "the ball's copy is reused";
  EXPECT_TRUE(aCopy.ActiveSelf());
  EXPECT_EQ(aCopy.GetTransform().LocalPosition(), (Vec3{-3, 1, 4}));
  EXPECT_EQ(Particles(aCopy), aBurst) << "cleared, then played afresh: one burst, not two";

  mFx->SpawnHitFX({0, 0, 0}, 3);
  EXPECT_EQ(mParent->ChildCount(), 2u) << "another ball gets its own copy";
}

TEST_F(FXManagerTest, DeathEffectIsTheTeamsTemplateRaisedAboveThePlayerOncePerPlayer) {
  mFx->mDamageFX = {Template("BlueDeath"), Template("RedDeath")};
  Frames(1);
  mFx->SpawnDeathFX(1, {2, 0, 5}, 7);
  mFx->SpawnDeathFX(0, {-2, 0, -5}, 0);
  ASSERT_EQ(mParent->ChildCount(), 2u);
  EXPECT_EQ(mFx->mDeathFXList.at(7)->Name(), "RedDeath");
  EXPECT_EQ(mFx->mDeathFXList.at(0)->Name(), "BlueDeath");
  EXPECT_EQ(mFx->mDeathFXList.at(7)->GetTransform().Position(), (Vec3{2, FXManager::kDeathFXRaise, 5}));

  mFx->SpawnDeathFX(1, {4, 0, 1}, 7);
  EXPECT_EQ(mParent->ChildCount(), 2u) << "a second hit on the same player reuses its copy";
  EXPECT_EQ(mFx->mDeathFXList.at(7)->GetTransform().LocalPosition(), (Vec3{4, FXManager::kDeathFXRaise, 1}));
}

TEST_F(FXManagerTest, EmptyTemplatesSkipTheEffect) {
  mFx->mDamageFX = {Template("BlueDeath"), TemplateRef{}};
  Frames(1);
  mFx->SpawnHitFX({0, 0, 0}, 0);
  mFx->SpawnDeathFX(1, {0, 0, 0}, 7);
  mFx->SpawnDeathFX(2, {0, 0, 0}, 8);  // no template for that index
  EXPECT_EQ(mParent->ChildCount(), 0u);
  EXPECT_TRUE(mFx->mHitFXList.empty());
  EXPECT_TRUE(mFx->mDeathFXList.empty());
}

}  // namespace
}  // namespace vx
