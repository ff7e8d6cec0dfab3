// The audience at the end of a match: the winners' spectators cheer or dance by one draw each
// against the cheer threshold, the losers' mourn; and the play scene's stands are wired for it.
#include "powers/AnimationManager.h"

#include <gtest/gtest.h>

#include "platform/io/SceneLoader.h"
#include "platform/render/ClipPlayer.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx {
namespace {

using Id = AnimationManager::AnimationIds;

// A manager with two stands of six spectators each. A team id is the stand's index in mAudience,
// so StandBlue is team 0 and StandRed team 1.
class AnimationManagerTest : public test::EngineFixture {
 protected:
  static constexpr int kSpectators = 6;

  void SetUp() override {
    EngineFixture::SetUp();
    SceneObject& o = GetScene().CreateObject("Managers");
    mManager = &o.AddComponent<AnimationManager>();
    // The clip names differ from the labels so that a label played by mistake shows.
    mManager->mAnimationInfo = {{"Cheer", Id::Cheer, "cheer@clip"},
                                {"Mourn", Id::Mourn, "mourn@clip"},
                                {"Dance", Id::Dance, "dance@clip"},
                                {"Second cheer", Id::Cheer, "unused"}};
    for (const char* aName : {"StandBlue", "StandRed"}) {
      SceneObject& aStand = GetScene().CreateObject(aName);
      for (int i = 0; i < kSpectators; ++i) {
        ClipPlayer& p = GetScene().CreateObject("Fan", &aStand).AddComponent<ClipPlayer>();
        // Every spectator also owns the clip of the second Cheer entry. If the lookup took a later
        // entry for the same id, that clip would really play and the comparisons would show it.
        for (const char* aClip : {"idle", "cheer@clip", "mourn@clip", "dance@clip", "unused"}) p.mClips.push_back({aClip});
        p.mDefaultClip = "idle";
      }
      mManager->mAudience.emplace_back(&aStand);
    }
    // After this frame the spectators are on their default clip, which is how the tests recognise
    // a stand that was left alone.
    Frames(1);
  }
  // The current clip of each spectator in child order. The draw test relies on that order matching
  // the order in which the manager draws. The id is used as an index without a check, so it must
  // name an existing, filled slot.
  std::vector<std::string> Clips(int pTeamId) const {
    std::vector<std::string> aOut;
    const SceneObject& aStand = *mManager->mAudience[static_cast<std::size_t>(pTeamId)];
    for (std::size_t i = 0; i < aStand.ChildCount(); ++i) aOut.push_back(aStand.GetChild(i)->GetComponent<ClipPlayer>()->CurrentClip());
    return aOut;
  }
  static std::vector<std::string> All(const std::string& pClip) { return std::vector<std::string>(kSpectators, pClip); }

  AnimationManager* mManager = nullptr;
};

TEST_F(AnimationManagerTest, ThresholdAtTheEndsMakesEverySpectatorCheerOrDance) {
  struct Case {
    float mCheerProb;
    const char* mClip;
  };
  // Draws lie between 0 and 100, so a threshold of 100 is at least any draw and -1 is below all of
  // them. The cases share one manager, so the second call must also replace the cheer clip left by
  // the first.
  for (const Case& k : {Case{100, "cheer@clip"}, Case{-1, "dance@clip"}}) {
    SCOPED_TRACE(k.mCheerProb);
    mManager->mCheerProb = k.mCheerProb;
    mManager->CheerAudience(1);
    EXPECT_EQ(Clips(1), All(k.mClip));
    EXPECT_EQ(Clips(0), All("idle")) << "the other stand is left alone";
  }
}

TEST_F(AnimationManagerTest, EachSpectatorCheersWhenTheThresholdIsAtLeastItsOwnDraw) {
  // The expected clips below use a literal 50, so they hold only for this default threshold.
  EXPECT_EQ(mManager->mCheerProb, 50);
  Random::Seed(11);
  std::vector<std::string> aExpected;
  for (int i = 0; i < kSpectators; ++i) aExpected.push_back(Random::Range(0, 100) <= 50 ? "cheer@clip" : "dance@clip");
  // Six draws are recorded above and this is the seventh. After reseeding, CheerAudience must use
  // up exactly six for the next draw to equal it; an extra or a missing draw would shift the
  // sequence.
  const int aNextDraw = Random::Range(0, 100);
  Random::Seed(11);
  mManager->CheerAudience(0);
  EXPECT_EQ(Clips(0), aExpected);
  EXPECT_EQ(Random::Range(0, 100), aNextDraw) << "one draw per spectator";

  // A draw equal to the threshold cheers; half a point below it, the spectator dances.
  Random::Seed(3);
  const int aFirstDraw = Random::Range(0, 100);
  // With a first draw of 37, for example, a threshold of 37 cheers and 36.5 dances. Half a point
  // is enough because the draws are whole numbers.
  for (float aProb : {static_cast<float>(aFirstDraw), aFirstDraw - 0.5f}) {
    SCOPED_TRACE(aProb);
    mManager->mCheerProb = aProb;
    // Each call uses up draws, so the seed is set again to give the first spectator the same draw
    // in both passes.
    Random::Seed(3);
    mManager->CheerAudience(1);
    EXPECT_EQ(Clips(1)[0], aProb >= static_cast<float>(aFirstDraw) ? "cheer@clip" : "dance@clip");
  }
}

TEST_F(AnimationManagerTest, LosersStandMourns) {
  // Mourning has no alternative clip, so the whole stand must play the same one.
  mManager->MournAudience(0);
  EXPECT_EQ(Clips(0), All("mourn@clip"));
  EXPECT_EQ(Clips(1), All("idle"));
}

TEST_F(AnimationManagerTest, MissingOrEmptyStandIsSkippedWithoutDrawing) {
  GetScene().CreateObject("EmptyStand");
  mManager->mAudience.emplace_back(GetScene().Find("/EmptyStand"));
  mManager->mAudience.emplace_back();  // a slot set to nothing
  Random::Seed(4);
  const int aFirstDraw = Random::Range(0, 100);
  Random::Seed(4);
  // Ids -1 and 4 lie outside the list, 2 is the stand without children and 3 is the slot set to
  // nothing.
  for (int aTeam : {-1, 2, 3, 4}) {
    mManager->CheerAudience(aTeam);
    mManager->MournAudience(aTeam);
  }
  // Getting the seed's first draw here proves that none of the eight calls took one.
  EXPECT_EQ(Random::Range(0, 100), aFirstDraw);
  EXPECT_EQ(Clips(0), All("idle"));
  EXPECT_EQ(Clips(1), All("idle"));
}

class AnimationManagerPlaySceneTest : public test::StoreFixture<test::EngineFixture> {};

// Every spectator of both stands in the play scene has each audience clip the manager names.
TEST_F(AnimationManagerPlaySceneTest, StandsOfThePlaySceneHaveEveryAudienceClip) {
  UseScene(SceneLoader::LoadFile("scenes/play.json", 1));
  Frames(1);
  const AnimationManager* m = AnimationManager::mInstance.Get();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->mAudience.size(), 2u);
  for (Id aId : {Id::Cheer, Id::Mourn, Id::Dance}) {
    // Takes the first entry with the id, the same one the manager plays when an id is listed
    // twice.
    const auto it = std::find_if(m->mAnimationInfo.begin(), m->mAnimationInfo.end(),
                                 [aId](const AnimationManager::AnimationInfo& a) { return a.mAnimationId == aId; });
    ASSERT_NE(it, m->mAnimationInfo.end());
    for (const Ref<SceneObject>& aStand : m->mAudience) {
      ASSERT_TRUE(aStand);
      // Without this an empty stand would pass, as the loop below would check nothing.
      ASSERT_GT(aStand->ChildCount(), 0u);
      for (std::size_t i = 0; i < aStand->ChildCount(); ++i) {
        const ClipPlayer* p = aStand->GetChild(i)->GetComponent<ClipPlayer>();
        ASSERT_NE(p, nullptr) << aStand->GetChild(i)->Name();
        EXPECT_TRUE(p->HasClip(it->mAnimation)) << aStand->Name() << "/" << aStand->GetChild(i)->Name() << " " << it->mAnimation;
      }
    }
  }
}

}  // namespace
}  // namespace vx
