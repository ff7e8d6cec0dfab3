// The two match scenes as the game code finds them: the objects, names, paths and layers it looks
// up, and a court whose surfaces, sensors and walls make a throw end the way the rules expect.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ball/BallColliderHandler.h"
#include "ball/BallManagement.h"
#include "ball/BallProperty.h"
#include "ball/BallPusher.h"
#include "ball/PlayerColliderManager.h"
#include "ball/PlayerCollisionHandler.h"
#include "bots/BotDifficultySettings.h"
#include "bots/BotShooting.h"
#include "bots/NetSensor.h"
#include "bots/VX_BotMovement.h"
#include "control/Tag_PlayerMovement.h"
#include "control/TouchHandler.h"
#include "core/CSVReader.h"
#include "core/GameEventManager.h"
#include "core/GameModeHandler.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerProperties.h"
#include "core/PlayerStats.h"
#include "flow/PseudoNetworkScript.h"
#include "services/TutorialManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/ClipPlayer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel3D.h"
#include "powers/AudioManager.h"
#include "powers/FXManager.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx::test {

namespace {

// The layers the game code asks for by number.
constexpr int kThrowLayer = 15;
// Like the throw layer, it touches no layer in the collision matrix, so it is found by queries
// that name it and never by contact.
constexpr int kTrajectoryLayer = 16;
// Carries each body's solid damage sensor, which balls must be able to strike.
constexpr int kDamageLayer = 17;
// The surface for tap-to-move. It lies under the Blue half alone as seen by the touch ray, and
// balls collide with this layer too.
constexpr int kMovementLayer = 19;

// The name serves twice, as the scene's file name and as the suffix of the test's name, so it must
// suit both.
struct SceneCase {
  const char* mName;
  int mBuildIndex;
  bool mPractice;
};
// GoogleTest finds this by argument lookup and prints the scene's name in failures; otherwise it
// would dump the bytes of the struct.
void PrintTo(const SceneCase& c, std::ostream* o) { *o << c.mName; }
// The order matters: the tests that run on one scene take kScenes[0] as the practice scene.
const SceneCase kScenes[] = {{"practice", 0, true}, {"play", 1, false}};

using Trigger = PlayerColliderManager::TriggerFunctionId;
using Profile = PlayerStats::PlayerProfile;

}  // namespace

// Shared helpers for loading a scene and finding its parts. Tests that hold for both scenes derive
// from it with a parameter, and the practice-only tests use it directly.
class SceneContentTest : public StoreFixture<EngineFixture> {
 protected:
  // The mode is set through a static call and would carry over into the next test. It is reset
  // last, once the base has finished with the scene.
  void TearDown() override {
    StoreFixture::TearDown();
    GameModeHandler::SetGameMode(GameModeHandler::GameMode::PracticeMode);
  }

  // For {"play", 1} this reads scenes/play.json, relative to the working directory, and gives the
  // scene build index 1.
  Scene& Load(const SceneCase& pCase) {
    UseScene(SceneLoader::LoadFile(std::string("scenes/") + pCase.mName + ".json", pCase.mBuildIndex));
    // One frame lets the components wake and start, so the shared instances and the profile list
    // exist before a test looks at them.
    Frames(1);
    return GetScene();
  }
  // Fetches a component from the scene's Managers object; the scene must have been loaded first.
  template <class T>
  T& Manager() {
    SceneObject* aManagers = GetScene().Find("/Managers");
    T* aFound = aManagers ? aManagers->GetComponent<T>() : nullptr;
    // A function that returns a reference cannot use an ASSERT macro. The exception fails the test
    // instead, before anyone uses a null manager.
    if (!aFound) throw std::runtime_error("no manager of that type");
    return *aFound;
  }
  /// Every player body: the human player, then the children of both bot parents.
  std::vector<SceneObject*> Bodies() {
    // Goes by the parents rather than by the profile list, so it also covers bodies that take no
    // part in the match, such as child 0 of the Blue parent.
    PlayerStats& s = Manager<PlayerStats>();
    std::vector<SceneObject*> aOut{s.mPlayer.Get()};
    for (SceneObject* aParent : {s.mBlueBotParent.Get(), s.mRedBotParent.Get()})
      for (std::size_t i = 0; i < aParent->ChildCount(); ++i) aOut.push_back(aParent->GetChild(i));
    return aOut;
  }
  /// The handlers under a body with this trigger function, on trigger colliders.
  static std::vector<PlayerCollisionHandler*> Volumes(SceneObject& pBody, Trigger pFunction) {
    std::vector<PlayerCollisionHandler*> aOut;
    for (PlayerCollisionHandler* h : pBody.GetComponentsInChildren<PlayerCollisionHandler>(true)) {
      const Collider* c = h->GetObject().GetComponent<Collider>();
      // A handler without a collider, or on a solid one, does not count. A volume that lost its
      // trigger setting therefore shows up as missing.
      if (h->mTriggerFunctionId == pFunction && c && c->IsTrigger()) aOut.push_back(h);
    }
    return aOut;
  }
  // Asks the scene's layer matrix and runs no physics, so the answer does not depend on where the
  // two objects are.
  static bool Touch(const Scene& pScene, const SceneObject& a, const SceneObject& b) {
    return pScene.GetSettings().LayersTouch(a.Layer(), b.Layer());
  }
};

// Each TEST_P on this class runs once for every entry of kScenes.
class SceneContentByScene : public SceneContentTest, public testing::WithParamInterface<SceneCase> {};

TEST_P(SceneContentByScene, ManagersHoldTheCentralComponentsWithTheirLinks) {
  Load(GetParam());
  PlayerStats& s = Manager<PlayerStats>();
  EXPECT_EQ(Manager<PlayerCoordinator>().mPractice, GetParam().mPractice);
  // The links must lead to the components on this same Managers object; a second copy elsewhere in
  // the scene would split the match state.
  EXPECT_EQ(s.mPlayerCoordinator.Get(), &Manager<PlayerCoordinator>());
  EXPECT_EQ(s.mBallManagement.Get(), &Manager<BallManagement>());
  EXPECT_EQ(s.mCSVReader.Get(), &Manager<CSVReader>());
  for (Collider* aArea : {s.mBlueAttackArea.Get(), s.mBlueDefenceArea.Get(), s.mRedAttackArea.Get(),
                          s.mRedDefenceArea.Get()})
    ASSERT_NE(aArea, nullptr);
  // Checks the far edge of the box rather than its centre, so the whole area has to lie on Blue's
  // side of z = 0. Red's areas are checked by their lowest z for the same reason.
  EXPECT_LT(s.mBlueAttackArea->Bounds().mMax.z, 0);
  EXPECT_LT(s.mBlueDefenceArea->Bounds().mMax.z, 0);
  EXPECT_GT(s.mRedAttackArea->Bounds().mMin.z, 0);
  EXPECT_GT(s.mRedDefenceArea->Bounds().mMin.z, 0);
  // The play scene runs the matchmaking imitation and the bot levels; the practice scene neither.
  EXPECT_EQ(s.mNetworkBox.Get() != nullptr, !GetParam().mPractice);
  EXPECT_EQ(s.mBotDifficultySetting.Get() != nullptr, !GetParam().mPractice);
  EXPECT_EQ(Manager<BallManagement>().mNetworkBox.Get() != nullptr, !GetParam().mPractice);
  EXPECT_NE(PlayerColliderManager::mInstance.Get(), nullptr);
  EXPECT_NE(GameEventManager::mInstance.Get(), nullptr);
  ASSERT_NE(GameModeHandler::mInstance.Get(), nullptr);
  EXPECT_NE(&GameModeHandler::mInstance->GetObject(), GetScene().Find("/Managers"))
      << "the handler survives scene loads: it must not take the scene's managers along";
  ASSERT_NE(TouchHandler::mInstance.Get(), nullptr);
  // Touch input must drive the body that the statistics treat as the human player; the two are
  // matched by name.
  EXPECT_EQ(TouchHandler::mInstance->mPlayerMovement->GetObject().Name(), s.mPlayer->Name());
  EXPECT_NE(TouchHandler::mInstance->mTarget.Get(), nullptr);
  // Every sound the game plays has a clip and a channel.
  const AudioManager& a = Manager<AudioManager>();
  // Walks every named sound id. A sound passes when one entry has both a clip and a source id that
  // leads to an existing source, so a clip whose channel is missing still counts as not found.
  for (const auto& [aName, aSound] : EnumNames<AudioManager::SoundId>::kValues) {
    bool aFound = false;
    for (const auto& i : a.mSounds)
      if (i.mSoundId == aSound && i.mAudio) {
        for (const auto& c : a.mSourceList) aFound = aFound || (c.mSourceId == i.mSourceId && c.mSource);
      }
    EXPECT_TRUE(aFound) << aName;
  }
  const FXManager& f = Manager<FXManager>();
  EXPECT_TRUE(f.mHitFX);
  // Has to stop the test on a wrong size, as the next line indexes both entries.
  ASSERT_EQ(f.mDamageFX.size(), 2u);
  EXPECT_TRUE(f.mDamageFX[0] && f.mDamageFX[1]);
}

TEST_P(SceneContentByScene, EveryBodyCarriesWhatBallPlayAndTheBotsLookUp) {
  Load(GetParam());
  PlayerStats& s = Manager<PlayerStats>();
  // Five Blue children less the unused first, plus the human player, make five a side against five
  // Red children.
  ASSERT_GE(s.mBlueBotParent->ChildCount(), 5u) << "child 0 of the Blue parent is never used";
  ASSERT_GE(s.mRedBotParent->ChildCount(), 5u);
  // Collects ids across both teams, since hits and points are kept per player id and a shared one
  // would mix two players.
  std::set<int> aIds;
  for (SceneObject* aBody : Bodies()) {
    SCOPED_TRACE(aBody->Path());
    const PlayerProperties* p = aBody->GetComponent<PlayerProperties>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(aIds.insert(p->mPlayerId).second) << "player id " << p->mPlayerId << " twice";
    const bool aHuman = aBody == s.mPlayer.Get();
    // The human player counts as Blue wherever it sits in the scene; a bot's team follows from its
    // parent.
    const int aTeam = aHuman || aBody->Parent() == s.mBlueBotParent.Get() ? 0 : 1;
    EXPECT_EQ(p->mTeamId, aTeam);
    // Checks both directions: the human player has id 0, and no bot may have it.
    EXPECT_EQ(p->mPlayerId == 0, aHuman);
    // Each half along z: Blue below zero, Red above.
    EXPECT_EQ(aBody->GetTransform().Position().z < 0, aTeam == 0);
    ASSERT_NE(p->mHeadPlace.Get(), nullptr);
    ASSERT_NE(p->mModel.Get(), nullptr);
    const ClipPlayer* aClips = p->mModel->GetComponentInChildren<ClipPlayer>(true);
    ASSERT_NE(aClips, nullptr);
    for (const char* aClip : {"idle@loop", "run@loop", "sit_idle@loop"}) EXPECT_TRUE(aClips->HasClip(aClip)) << aClip;
    EXPECT_NE(aBody->GetComponentInChildren<BlobShadow>(true), nullptr);

    // The damage sensor: solid, on layer 17, named as ball management tells it apart.
    int aSensors = 0;
    for (PlayerCollisionHandler* h : aBody->GetComponentsInChildren<PlayerCollisionHandler>(true)) {
      // Each handler must name the properties of the body it sits on. A body copied with its old
      // link would otherwise answer for another player.
      EXPECT_EQ(h->mPlayerProperty.Get(), p) << h->GetObject().Path() << " names " << (h->mPlayerProperty ? h->mPlayerProperty->GetObject().Path() : "nothing");
      if (h->mCollisionFunctionId != PlayerColliderManager::CollisionFunctionId::HandleDamage) continue;
      ++aSensors;
      EXPECT_EQ(h->GetObject().Name(), "DamageSensor");
      EXPECT_EQ(h->GetObject().Layer(), kDamageLayer);
      const Collider* c = h->GetObject().GetComponent<Collider>();
      ASSERT_NE(c, nullptr);
      EXPECT_FALSE(c->IsTrigger());
    }
    // With no such sensor, a throw could not hurt this body.
    EXPECT_EQ(aSensors, 1);
    // Exactly one volume for each function. The layer test below takes the first of each without
    // looking further.
    for (Trigger t : {Trigger::HoldBall, Trigger::AttractBall, Trigger::ClaimBall})
      EXPECT_EQ(Volumes(*aBody, t).size(), 1u) << static_cast<int>(t);
    SceneObject* aTrace = aBody->Find("Sensors/TrajectorySensor");
    ASSERT_NE(aTrace, nullptr);
    EXPECT_EQ(aTrace->Layer(), kTrajectoryLayer);
    EXPECT_NE(aTrace->GetComponent<Collider>(), nullptr);
    EXPECT_NE(aTrace->GetComponent<PlayerCollisionHandler>(), nullptr);

    if (aHuman) {
      const Tag_PlayerMovement* m = aBody->GetComponent<Tag_PlayerMovement>();
      ASSERT_NE(m, nullptr);
      // The movement code must hold this body's own mover, or input would push something else.
      EXPECT_EQ(m->mController.Get(), aBody->GetComponent<CharacterMover>());
      EXPECT_NE(m->mCharacter.Get(), nullptr);
      EXPECT_NE(m->mPlayerMovementTarget.Get(), nullptr);
      // Walking speed under the speed boost's 3 units a second.
      EXPECT_GT(m->speed, 0);
      EXPECT_LT(m->speed, 3);
    } else {
      const VX_BotMovement* m = aBody->GetComponent<VX_BotMovement>();
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->mBotPlayer.Get(), aBody);
      ASSERT_NE(m->mTargetPos.Get(), nullptr);
      EXPECT_FALSE(m->mTargetPos->Parent() == aBody) << "a target under the body would move with it";
      EXPECT_TRUE(m->GameActive) << "nothing raises the resume event when a match begins";
      ASSERT_NE(m->mMovementArea.Get(), nullptr);
      ASSERT_NE(m->mRandomMovementArea.Get(), nullptr);
      EXPECT_NE(m->mBotAnimation.Get(), nullptr);
      // The playing zone lies on the bot's own half and holds its starting place.
      const Bounds aZone = m->mMovementArea->Bounds();
      // The two checks together forbid a zone across the middle: one from z = -1 to 1 ends above
      // zero, which fails for Blue, and starts below it, which fails for Red.
      EXPECT_EQ(aZone.mMax.z < 0, aTeam == 0);
      EXPECT_EQ(aZone.mMin.z > 0, aTeam == 1);
      const BotShooting* b = aBody->GetComponent<BotShooting>();
      ASSERT_NE(b, nullptr);
      ASSERT_NE(b->mShootingArea.Get(), nullptr);
      // The opposite of the playing zone: for a Blue bot the shooting area must lie wholly above z
      // = 0.
      EXPECT_EQ(b->mShootingArea->Bounds().mMin.z > 0, aTeam == 0) << "misses land on the opponents' side";
      EXPECT_NE(b->mCrosshair.Get(), nullptr);
    }
  }
}

TEST_P(SceneContentByScene, NameTagsSeatsAndSpawnPointsServeBothTeams) {
  Load(GetParam());
  const PlayerStats& s = Manager<PlayerStats>();
  for (const auto* aAnchors : {&s.mBluePlayerNameDisplay, &s.mRedPlayerNameDisplay}) {
    // Five anchors serve a full team, one for each player's tag.
    ASSERT_GE(aAnchors->size(), 5u);
    for (const Ref<SceneObject>& a : *aAnchors) {
      ASSERT_NE(a.Get(), nullptr);
      // Both labels are looked up by name among the anchor's children, so renaming one in the
      // scene breaks the lookup without any compile error.
      for (const char* aLabel : {"Name", "Point"}) {
        SceneObject* l = a->FindChild(aLabel);
        ASSERT_NE(l, nullptr) << a->Path() << "/" << aLabel;
        EXPECT_NE(l->GetComponent<TextLabel3D>(), nullptr);
      }
    }
  }
  const PlayerCoordinator& c = Manager<PlayerCoordinator>();
  for (const SceneObject* aSeats : {c.mBlueOutSpawnAreaParent.Get(), c.mRedOutSpawnAreaParent.Get()}) {
    ASSERT_NE(aSeats, nullptr);
    // Enough seats for a whole team of five to be out at the same time.
    EXPECT_GE(aSeats->ChildCount(), 5u);
  }
  for (int aTeam : {0, 1}) {
    const auto& aPoints = aTeam == 0 ? c.mBlueSpawnArea : c.mRedSpawnArea;
    ASSERT_FALSE(aPoints.empty());
    for (const Ref<SceneObject>& p : aPoints) {
      ASSERT_NE(p.Get(), nullptr);
      SCOPED_TRACE(p->Path());
      EXPECT_EQ(p->GetTransform().Position().z < 0, aTeam == 0);
      // The effect is found by position and PlayerFX by name, so inserting another child in front
      // of the effect would break the first lookup. Both start switched off.
      ASSERT_GE(p->ChildCount(), 2u);
      EXPECT_NE(p->GetChild(0)->GetComponent<ParticleEffect>(), nullptr) << "the effect is child 0";
      EXPECT_FALSE(p->GetChild(0)->ActiveSelf());
      ASSERT_NE(p->FindChild("PlayerFX"), nullptr);
      EXPECT_FALSE(p->FindChild("PlayerFX")->ActiveSelf());
      // A returning player stands inside its team's half.
      const Collider* aHalf = (aTeam == 0 ? s.mBlueDefenceArea : s.mRedDefenceArea).Get();
      // The box test covers height as well, so a point at the right place on the floor plan but
      // above or below the area fails.
      EXPECT_TRUE(aHalf->Bounds().Contains(p->GetTransform().Position()));
    }
  }
}

TEST_P(SceneContentByScene, BallsHaveTheirPartsAndNormalThrowsAreSlowerThanAMeteor) {
  Load(GetParam());
  const BallManagement& m = Manager<BallManagement>();
  ASSERT_GE(m.mBallProfiles.size(), 2u);
  // Two profiles sharing one object would be the same ball listed twice, which a failed insert
  // reveals.
  std::set<const SceneObject*> aMains;
  // A ball placed exactly at z = 0 is counted for Red.
  int aOnBlueHalf = 0, aOnRedHalf = 0;
  for (std::size_t i = 0; i < m.mBallProfiles.size(); ++i) {
    const BallProfile& b = m.mBallProfiles[i];
    SCOPED_TRACE(i);
    ASSERT_NE(b.mMainBallObject.Get(), nullptr);
    EXPECT_TRUE(aMains.insert(b.mMainBallObject.Get()).second);
    (b.mMainBallObject->GetTransform().Position().z < 0 ? aOnBlueHalf : aOnRedHalf) += 1;
    const BallProperty* p = b.mMainBallObject->GetComponent<BallProperty>();
    ASSERT_NE(p, nullptr);
    // Code that has a ball's id uses it to index the profile list, so reordering balls in the
    // scene means renumbering them too.
    EXPECT_EQ(p->mBallID, static_cast<int>(i)) << "a ball's id is its index";
    ASSERT_NE(b.mBallBody.Get(), nullptr);
    // A kinematic body would ignore forces and collisions, and the ball would neither fall nor
    // bounce.
    EXPECT_FALSE(b.mBallBody->IsKinematic());
    ASSERT_NE(b.mDamageSphere.Get(), nullptr);
    EXPECT_FALSE(b.mDamageSphere->ActiveSelf()) << "a free ball is harmless";
    const BallColliderHandler* h = b.mBallObject->GetComponent<BallColliderHandler>();
    ASSERT_NE(h, nullptr) << "the handler sits on the ball's collider object";
    EXPECT_NE(b.mBallObject->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(h->mFunctionID, BallManagement::CollisionFunctionId::Reflect);
    EXPECT_EQ(h->mBallId, static_cast<int>(i));
    // Normal throws slower than a meteor throw (8 units a second).
    EXPECT_GT(b.mSpeed, 0);
    EXPECT_LT(b.mSpeed, 8);
  }
  // Neither side starts without a ball, and neither starts with more than one extra.
  EXPECT_GE(aOnBlueHalf, 1);
  EXPECT_GE(aOnRedHalf, 1);
  // With three balls a split of 2 to 1 passes; with four, 3 to 1 fails.
  EXPECT_LE(std::abs(aOnBlueHalf - aOnRedHalf), 1);
  // A ball in hand or in flight passes over the pusher, which is for balls on the floor.
  const float aRadius = m.mBallProfiles[0].mBallObject->GetComponent<Collider>()->Bounds().Extents().y;
  // A scene without a pusher would pass this loop unchecked; the resting-place test below asserts
  // that there is one.
  for (const BallPusher* p : GetScene().FindComponents<BallPusher>(true)) {
    const float aTop = p->GetObject().GetComponent<Collider>()->Bounds().mMax.y;
    // The lowest point of a held ball is the hold height less its radius, and the pusher must end
    // below that. The next line asks the same for a ball in flight.
    EXPECT_LT(aTop, BallManagement::kHoldHeight - aRadius);
    EXPECT_LT(aTop, m.mHeight - aRadius);
    // A ball on the floor reaches up to twice its radius, so with a radius of 0.25 the pusher has
    // to be taller than 0.5.
    EXPECT_GT(aTop, 2 * aRadius) << "a ball resting in the middle is inside";
  }
}

TEST_P(SceneContentByScene, LayerMatrixLetsBallsStrikeAndKeepsSensorsOutOfTheWay) {
  Scene& aScene = Load(GetParam());
  const BallManagement& m = Manager<BallManagement>();
  const SceneObject& aBall = *m.mBallProfiles[0].mBallObject;
  SceneObject& aHuman = *Manager<PlayerStats>().mPlayer;
  const SceneObject* aDamage = nullptr;
  for (PlayerCollisionHandler* h : aHuman.GetComponentsInChildren<PlayerCollisionHandler>(true))
    if (h->GetObject().Name() == "DamageSensor") aDamage = &h->GetObject();
  ASSERT_NE(aDamage, nullptr);
  // Without this pair in the matrix a throw would pass through players and nobody could be hit.
  EXPECT_TRUE(Touch(aScene, aBall, *aDamage));
  EXPECT_TRUE(Touch(aScene, aBall, aBall)) << "balls knock each other";
  EXPECT_FALSE(Touch(aScene, aBall, aHuman)) << "the mover's capsule would make a ball harmless before a hit";
  for (Trigger t : {Trigger::HoldBall, Trigger::AttractBall, Trigger::ClaimBall}) {
    const SceneObject& v = Volumes(aHuman, t)[0]->GetObject();
    EXPECT_TRUE(Touch(aScene, aBall, v));
    // The volumes are there for balls; the human player's own body must not set them off or be
    // held up by them.
    EXPECT_FALSE(Touch(aScene, aHuman, v));
  }
  // Tries all 32 layers, so no contact of any kind involves these two. Rays with an explicit mask
  // still find them, as the camera test below shows.
  for (int aQueryOnly : {kThrowLayer, kTrajectoryLayer})
    for (int j = 0; j < 32; ++j) EXPECT_FALSE(aScene.GetSettings().LayersTouch(aQueryOnly, j)) << aQueryOnly << "-" << j;
  EXPECT_TRUE(aScene.GetSettings().LayersTouch(aBall.Layer(), kMovementLayer));
}

TEST_P(SceneContentByScene, SideCameraShowsBlueLeftAndItsRaysFindTheTouchSurfaces) {
  Load(GetParam());
  const Camera* aCamera = Camera::Main();
  ASSERT_NE(aCamera, nullptr);
  const PlayerCoordinator& c = Manager<PlayerCoordinator>();
  // The screen point's x grows to the right and its z is the distance in front of the camera.
  const Vec3 aBlue = aCamera->WorldToScreenPoint(c.mBlueSpawnArea[0]->GetTransform().Position());
  const Vec3 aRed = aCamera->WorldToScreenPoint(c.mRedSpawnArea[0]->GetTransform().Position());
  EXPECT_LT(aBlue.x, aRed.x);
  // Both points must be in front of the camera; for a point behind it the left and right
  // comparison above would mean nothing.
  EXPECT_GT(aBlue.z, 0);
  EXPECT_GT(aRed.z, 0);
  // A tap on either half lands on the throw surface within the touch ray's 30 units; only the
  // Blue half is a movement surface, so tap-to-move never leads the human player across the net.
  for (const Ref<SceneObject>& p : {c.mBlueSpawnArea[0], c.mRedSpawnArea[0]}) {
    // Projects the spawn point to the screen and sends a ray back through the same pixel, which is
    // what a tap on that spot does.
    const Vec3 aScreen = aCamera->WorldToScreenPoint(p->GetTransform().Position());
    const Ray aRay = aCamera->ScreenPointToRay({aScreen.x, aScreen.y});
    RaycastHit aHit;
    EXPECT_TRUE(Physics::Raycast(aRay.mOrigin, aRay.mDirection, aHit, 30, Physics::LayerMask(kThrowLayer)))
        << p->Path();
    const bool aMovement = Physics::Raycast(aRay.mOrigin, aRay.mDirection, aHit, 30, Physics::LayerMask(kMovementLayer));
    // Works in both directions: the ray towards the Blue point must hit a movement surface and the
    // one towards the Red point must not.
    EXPECT_EQ(aMovement, p->GetTransform().Position().z < 0) << p->Path();
  }
}

// A ball that comes to rest where no bot's zone reaches and no pusher acts would stay there for
// the rest of the match. The walls are found by rays, so the test follows the court's colliders.
TEST_P(SceneContentByScene, EveryRestingPlaceOfABallIsInABotZoneOrThePusher) {
  Load(GetParam());
  const PlayerStats& s = Manager<PlayerStats>();
  // Child 1, as child 0 of the Blue parent takes no part in the match. One bot stands for each
  // team's zone.
  const VX_BotMovement& aBlue = *s.mBlueBotParent->GetChild(1)->GetComponent<VX_BotMovement>();
  const VX_BotMovement& aRed = *s.mRedBotParent->GetChild(0)->GetComponent<VX_BotMovement>();
  const std::vector<BallPusher*> aPushers = GetScene().FindComponents<BallPusher>(true);
  ASSERT_FALSE(aPushers.empty());
  const Collider& aPusher = *aPushers[0]->GetObject().GetComponent<Collider>();
  // Gathers every layer a ball collides with into one mask, so the rays are stopped by what would
  // stop a ball. Layer 19, for instance, sets bit 19.
  const uint32_t aSolid = [&] {
    uint32_t m = 0;
    for (int j = 0; j < 32; ++j)
      if (GetScene().GetSettings().LayersTouch(Manager<BallManagement>().mBallProfiles[0].mBallObject->Layer(), j))
        m |= Physics::LayerMask(j);
    return m;
  }();
  // The nearest wall from a point of the court, along one axis.
  auto aWall = [&](Vec3 pFrom, Vec3 pDirection) {
    // Returns the first hit that qualifies, so it depends on the hits coming nearest first.
    for (const RaycastHit& h : Physics::RaycastAll(pFrom, pDirection, 40, aSolid)) {
      const SceneObject& o = *h.GetObject();
      // Triggers, player sensors and the balls themselves may stand in the ray's way but are not
      // walls, so the search goes on past them.
      if (!h.mCollider->IsTrigger() && !o.GetComponent<PlayerCollisionHandler>() && !o.GetComponent<BallColliderHandler>())
        return h.mDistance;
    }
    // Stands for no wall within 40 units. The size checks below then fail and end the test before
    // the loops could walk an enormous grid.
    return 1e9f;
  };
  // The centre of a resting ball lies one radius above the floor, hence the same number twice.
  constexpr float kRadius = 0.25f, kY = 0.25f;
  // A ball's centre stops one radius short of the wall: with the wall face at x = 6.075 the grid
  // ends at 5.825.
  const float aMaxX = aWall({0, kY, -3}, {1, 0, 0}) - kRadius, aMinX = -aWall({0, kY, -3}, {-1, 0, 0}) + kRadius;
  // Each end is measured from its own half, at z = -3 and z = 3, so whatever stands in the middle
  // of the court cannot be taken for an end wall. With the Blue end at -11.075 the ray runs 8.075,
  // and the grid starts at -3 - 8.075 + 0.25 = -10.825.
  const float aMinZ = -3 - aWall({0, kY, -3}, {0, 0, -1}) + kRadius, aMaxZ = 3 + aWall({0, kY, 3}, {0, 0, 1}) - kRadius;
  ASSERT_LT(aMaxX - aMinX, 30) << "walls on both sides";
  ASSERT_LT(aMaxZ - aMinZ, 40) << "walls at both ends";
  int aMisses = 0;
  std::string aFirst;
  // Steps by one ball radius, which is fine enough to notice a gap about as wide as a ball.
  for (float x = aMinX; x <= aMaxX; x += 0.25f)
    for (float z = aMinZ; z <= aMaxZ; z += 0.25f) {
      const Vec3 p{x, kY, z};
      // The point is tested at resting height, so a zone that covers the spot but starts higher up
      // does not count.
      if (aBlue.mMovementArea->Bounds().Contains(p) || aRed.mMovementArea->Bounds().Contains(p) ||
          aPusher.Bounds().Contains(p))
        continue;
      // Counts every uncovered point but keeps the first one alone, so a large gap gives one short
      // message.
      if (aMisses++ == 0) aFirst = std::to_string(x) + ", " + std::to_string(z);
    }
  EXPECT_EQ(aMisses, 0) << "first at " << aFirst;
}

// The last argument names each run after its scene, giving a suffix such as /practice in place of
// a bare index. GoogleTest accepts letters, digits and underscores there, which limits the scene
// names.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneContentByScene, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SceneCase>& i) { return std::string(i.param.mName); });

// A fresh store: the practice scene opens on the name panel, every prompt panel is there and hidden,
// and the panel's buttons reach the tutorial.
TEST_F(SceneContentTest, PracticeOpensTheFirstRunOnAFreshStore) {
  Load(kScenes[0]);
  const TutorialManager& t = Manager<TutorialManager>();
  // Six prompt panels, in the order the tutorial steps through them; adding or removing a step
  // means changing this number.
  ASSERT_EQ(t.mTutSteps.size(), 6u);
  for (const auto& aPanel : t.mTutSteps) {
    ASSERT_TRUE(aPanel);
    EXPECT_FALSE(aPanel->ActiveInHierarchy()) << aPanel->Path();
  }
  // Ends the test on any missing link, since the following lines look through several of them.
  ASSERT_TRUE(t.mNamePanel && t.mInputField && t.mTouchController && t.mJoystickControl && t.mSkipButton && t.mImage);
  EXPECT_TRUE(t.mNamePanel->ActiveInHierarchy());
  EXPECT_FALSE(t.mTouchController->ActiveInHierarchy());
  for (const auto& aMenu : t.mToDisableObjects) EXPECT_FALSE(aMenu->ActiveInHierarchy()) << aMenu->Path();
  ASSERT_TRUE(t.mTutPowerButton && t.mTut1V1Panel && t.mOriginalOneVOnePanel && t.mTutBuyPanel && t.mOriginalBuyPanel);
  // Holds the methods that the name panel's buttons call on this tutorial. Calls to other objects
  // are left out, and two buttons with the same method count once.
  std::set<std::string> aBound;
  for (const Button* b : t.mNamePanel->GetComponentsInChildren<Button>(true))
    for (const auto& c : b->mOnClickCalls)
      if (c.mTarget.Get() == &t) aBound.insert(c.mMethod);
  // Methods are bound by their text in the scene file, so renaming one in code alone would leave
  // its button dead. Equality also rules out an unexpected third binding.
  EXPECT_EQ(aBound, (std::set<std::string>{"TakeInput", "UseRandomName"}));
}

TEST_F(SceneContentTest, PracticeListsItsProfilesHumanFirst) {
  // After the first run: while it runs the tutorial hides the practice bots.
  SettingsStore::Instance().SetInt("FirstPlay", 1);
  // Comes after the store write, because the tutorial decides from the stored value when the scene
  // starts.
  Load(kScenes[0]);
  const PlayerStats& s = Manager<PlayerStats>();
  ASSERT_GE(s.mPlayerProfiles.size(), 2u);
  EXPECT_EQ(s.mPlayerProfiles[0].mPlayer.Get(), s.mPlayer.Get());
  EXPECT_EQ(s.mPlayerProfiles[0].mPlayerID, 0);
  std::set<int> aTeams;
  for (const Profile& p : s.mPlayerProfiles) {
    aTeams.insert(p.mTeam);
    EXPECT_TRUE(p.mPlayer->ActiveInHierarchy()) << p.mPlayer->Path();
    if (p.mPlayerID != 0) {
      EXPECT_GT(p.mSpeed, 0) << "a listed bot walks";
    }
  }
  // Two different team numbers mean that each side has at least one listed player.
  EXPECT_EQ(aTeams.size(), 2u);
  // Every profile needs its entry here, since players are looked up by id through the accessor.
  EXPECT_EQ(s.mPlayerProfileAccessor.size(), s.mPlayerProfiles.size());
}

TEST_F(SceneContentTest, BothScenesShareOneLayerMatrix) {
  // Built from their files only (never woken): the settings are read with the file.
  const auto aPractice = SceneLoader::LoadFile("scenes/practice.json", 0);
  const auto aPlay = SceneLoader::LoadFile("scenes/play.json", 1);
  // Compares all 32 rows, so the layer numbers the game code asks for behave alike in both scenes.
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(aPlay->GetSettings().mLayerCollision[i], aPractice->GetSettings().mLayerCollision[i]) << i;
}

// Whatever the bots do with them, the balls stay between the walls and above the floor.
TEST_F(SceneContentTest, BallsStayOnTheCourtThroughAMinuteOfThePracticeMatch) {
  Load(kScenes[0]);
  const BallManagement& m = Manager<BallManagement>();
  int aThrows = 0;
  // Remembers each ball's state from the frame before, so that a throw is counted when the ball
  // turns lethal and not again in every frame of its flight.
  std::vector<bool> aWasLethal(m.mBallProfiles.size(), false);
  // 3600 frames at 60 a second make the minute.
  for (int aFrame = 0; aFrame < 3600; ++aFrame) {
    Frames(1);
    for (std::size_t i = 0; i < m.mBallProfiles.size(); ++i) {
      const BallProfile& b = m.mBallProfiles[i];
      if (b.mLethalMode && !aWasLethal[i]) ++aThrows;
      aWasLethal[i] = b.mLethalMode;
      const Vec3 p = b.mBallBody->Position();
      // The wall faces are at 6.075 and 11.075, so a ball's centre beyond 6.2 or 11.2 is already
      // outside. The assertion ends the run at the first escape and names the frame.
      ASSERT_TRUE(std::abs(p.x) < 6.2f && std::abs(p.z) < 11.2f && p.y > 0.05f && p.y < 5)
          << "ball " << i << " at " << p.x << ", " << p.y << ", " << p.z << " in frame " << aFrame;
    }
  }
  // Balls that nobody throws would stay inside the bounds anyway, so the checks above count just
  // when throws took place.
  EXPECT_GT(aThrows, 0) << "the practice match is played";
}

// ---- the court in play (the practice match: no matchmaking hides its balls) ----

class SceneContentCourtTest : public SceneContentTest {
 protected:
  // The base must set up the engine and store before the scene can load, and the profiles exist
  // only after the load.
  void SetUp() override {
    SceneContentTest::SetUp();
    Load(kScenes[0]);
    // Bots that stand still and never throw: these tests are about the court, not the bots.
    for (Profile& p : Manager<PlayerStats>().mPlayerProfiles) {
      // The human player's profile has no bot parts, hence the null checks.
      if (p.mBotMovement) p.mBotMovement->SetEnabled(false);
      if (p.mBotShooting) p.mBotShooting->SetEnabled(false);
    }
  }
  // The lookup throws for an id that is not listed, which fails the test rather than handing back
  // a bad reference.
  Profile& Player(int pId) { return *Manager<PlayerStats>().mPlayerProfileAccessor.at(pId); }
  Profile& FirstRed() {
    // Returns a reference into the live list, so the caller sees hit points change as frames run.
    for (Profile& p : Manager<PlayerStats>().mPlayerProfiles)
      if (p.mTeam == 1) return p;
    throw std::runtime_error("no Red player");
  }
  BallProfile& Ball(int pId) { return Manager<BallManagement>().mBallProfiles[static_cast<std::size_t>(pId)]; }
  /// Puts ball 0 at the human player's feet and waits until the human player holds it; callers
  /// wrap it in ASSERT_TRUE so a ball never taken ends the test itself.
  [[nodiscard]] ::testing::AssertionResult GiveBallToHuman() {
    const Vec3 aAt = Player(0).mPlayer->GetTransform().Position();
    // Sets the ball down at its resting height of 0.25, within reach of the volumes around the
    // body.
    Ball(0).mBallBody->SetPosition({aAt.x, 0.25f, aAt.z});
    // Half a second at most; the loop ends as soon as anybody holds the ball.
    for (int i = 0; i < 30 && !Ball(0).mBallHeld; ++i) Frames(1);
    // The held flag alone does not say who took the ball, so the human player's own link to ball 0
    // is checked as well.
    if (Ball(0).mBallHeld && Player(0).mHeldBall == &Ball(0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the human player did not take ball 0";
  }
  // The human player must already hold a ball. The direction runs from the body's own position and
  // includes the difference in height, and the target must differ from that position to give a
  // direction.
  void Throw(Vec3 pTarget) {
    const Vec3 aFrom = Player(0).mPlayer->GetTransform().Position();
    PlayerColliderManager::mInstance->ThrowPlayerBall(0, (pTarget - aFrom).Normalized(), pTarget);
  }
};

TEST_F(SceneContentCourtTest, ThrowAcrossTheNetStrikesTheOpponentsDamageSensor) {
  ASSERT_TRUE(GiveBallToHuman());
  Profile& aRed = FirstRed();
  Vec3 aTarget = aRed.mPlayer->GetTransform().Position();
  aTarget.y = 0.037f;
  Throw(aTarget);
  // The throw has to take effect at once, before any frame runs; otherwise the wait below would be
  // for a ball that never left.
  ASSERT_TRUE(Ball(0).mLethalMode);
  // Waits up to four seconds and stops at the first hit. Hit points count upwards here, from 0 to
  // 1.
  for (int i = 0; i < 240 && aRed.mPlayerHitPoints == 0; ++i) Frames(1);
  EXPECT_EQ(aRed.mPlayerHitPoints, 1) << "nothing on the way stops the ball, and the sensor takes the hit";
  EXPECT_EQ(Player(0).mPlayerKillPoints, 1);
  // A ball that has struck someone is spent and must not hurt a second player as it drops.
  EXPECT_FALSE(Ball(0).mLethalMode);
}

TEST_F(SceneContentCourtTest, MissedThrowIsMadeHarmlessByTheWallAndStaysOnTheCourt) {
  ASSERT_TRUE(GiveBallToHuman());
  // Towards the near side, where no player stands.
  const Vec3 aFrom = Player(0).mPlayer->GetTransform().Position();
  // Aims 10 units to the side, well beyond the near wall at x = 6.075, so the ball has to meet the
  // wall on its way.
  Throw(aFrom + Vec3{10, 0.037f, 0});
  for (int i = 0; i < 180 && Ball(0).mLethalMode; ++i) Frames(1);
  EXPECT_FALSE(Ball(0).mLethalMode);
  EXPECT_FALSE(Ball(0).mDamageSphere->ActiveSelf());
  // A ball touching that wall has its centre near 6.075 - 0.25 = 5.825. A smaller x would mean
  // that something else ended the throw earlier.
  EXPECT_GT(Ball(0).mBallBody->Position().x, 5.0f) << "made harmless at the near wall";
  // It falls, rolls back and may well be taken again; it never leaves the court.
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const Vec3 aAt = Ball(0).mBallBody->Position();
    ASSERT_LT(std::abs(aAt.x), 6.2f);
    ASSERT_LT(std::abs(aAt.z), 11.2f);
    ASSERT_GT(aAt.y, 0.05f) << "never through the floor";
    // A tighter ceiling than the 5 of the minute-long match, as the bots stand still here and
    // nobody throws the ball again.
    ASSERT_LT(aAt.y, 1.3f);
  }
}

TEST_F(SceneContentCourtTest, HumanPlayerIsKeptOnItsHalfByTheMover) {
  // The capsule's radius is 0.45. The player barrier's face is at z = -0.05, the near wall's at
  // x = 6.075 and the blue end wall's at z = -11.075: pushed far enough, the player comes to rest
  // against each of them, not merely somewhere on its half.
  CharacterMover& aMover = *Player(0).mPlayer->GetComponent<CharacterMover>();
  // The resting places below are worked out from this radius, so a change to the capsule fails
  // here first with a clear cause.
  ASSERT_FLOAT_EQ(aMover.mRadius, 0.45f);
  const Vec3 aStart = Player(0).mPlayer->GetTransform().Position();
  // 200 steps of 0.1 add up to 20 units, more than the whole depth of the half, so the player is
  // sure to reach the barrier. The same barrier lets balls through, as the throw across the net
  // shows.
  for (int i = 0; i < 200; ++i) {
    aMover.Move({0, 0, 0.1f});
    Frames(1);
  }
  const Vec3 aAtBarrier = Player(0).mPlayer->GetTransform().Position();
  // The capsule's centre stops one radius before the face, at z = -0.5.
  EXPECT_NEAR(aAtBarrier.z, -0.05f - 0.45f, 0.05f) << "reached the barrier and stopped there";
  EXPECT_NEAR(aAtBarrier.x, aStart.x, 0.05f);
  for (int i = 0; i < 200; ++i) {
    // Pushes along both axes at once. Being blocked on one must not stop the slide along the
    // other, or the player would never reach the corner.
    aMover.Move({0.1f, 0, -0.1f});
    Frames(1);
  }
  const Vec3 aAt = Player(0).mPlayer->GetTransform().Position();
  // 6.075 - 0.45 = 5.625, and for the end wall -11.075 + 0.45 = -10.625.
  EXPECT_NEAR(aAt.x, 6.075f - 0.45f, 0.05f) << "in the corner against the near wall";
  EXPECT_NEAR(aAt.z, -11.075f + 0.45f, 0.05f) << "in the corner against the end wall";
  // Pushing into the walls for so long must neither lift the player nor press it into the floor.
  EXPECT_NEAR(aAt.y, aStart.y, 0.05f);
}

}  // namespace vx::test
