#pragma once
// A small court built in code for match tests: a floor, player bodies with their hold, attract and
// claim volumes and a damage sensor, balls with their damage spheres, seats, spawn points, name
// tags, and one object holding the central components. A fresh settings store per test.
//
// Player bodies stand with their feet at their position. A ball lying at a player's feet is
// inside the player's hold volume; a ball within 2.5 units of the player's middle is inside the
// attraction volume.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "ball/BallColliderHandler.h"
#include "ball/BallManagement.h"
#include "ball/BallProperty.h"
#include "ball/PlayerColliderManager.h"
#include "ball/PlayerCollisionHandler.h"
#include "bots/BotDifficultySettings.h"
#include "bots/BotShooting.h"
#include "bots/VX_BotMovement.h"
#include "control/Tag_PlayerMovement.h"
#include "control/TouchHandler.h"
#include "core/CSVReader.h"
#include "core/GameModeHandler.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerProperties.h"
#include "core/PlayerStats.h"
#include "flow/UIManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/TextLabel3D.h"
#include "platform/ui/Text.h"
#include "powers/AudioManager.h"
#include "powers/FXManager.h"
#include "progression/PlayerPrefHandler.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx::test {

class CourtFixture : public StoreFixture<EngineFixture> {
 protected:
  using Profile = PlayerStats::PlayerProfile;
  using GameMode = GameModeHandler::GameMode;
  using SoundId = AudioManager::SoundId;
  using Trigger = PlayerColliderManager::TriggerFunctionId;

  static constexpr float kBallRadius = 0.2f;
  static constexpr float kThrowHeight = 1.2f;
  static constexpr float kBallSpeed = 6.0f;
  /// The hold volume's radius around the body's middle (1 unit up): a ball lying 0.6 units beside
  /// the feet is inside it, clear of the damage sensor and the mover.
  static constexpr float kHoldRadius = 0.9f;
  static constexpr float kBesideFeet = 0.6f;

  /// One player body and the parts the tests reach.
  struct Body {
    SceneObject* mObject = nullptr;
    SceneObject* mModel = nullptr;
    SceneObject* mHead = nullptr;
    Collider* mHold = nullptr;
    Collider* mDamageSensor = nullptr;
    VX_BotMovement* mBotMovement = nullptr;
    BotShooting* mBotShooting = nullptr;
    Tag_PlayerMovement* mPlayerMovement = nullptr;
    CharacterMover* mMover = nullptr;
  };
  struct Ball {
    SceneObject* mObject = nullptr;
    RigidBody* mBody = nullptr;
    Collider* mCollider = nullptr;
    SceneObject* mDamageSphere = nullptr;
  };

  void SetUp() override {
    StoreFixture::SetUp();
    SceneObject& aFloor = GetScene().CreateObject("Floor");
    aFloor.SetLayer(19);
    aFloor.GetTransform().SetPosition({0, -0.5f, 0});
    aFloor.AddComponent<BoxCollider>().mSize = {60, 1, 60};

    mManagers = &GetScene().CreateObject("Managers");
    mRoster = &mManagers->AddComponent<PlayerStats>();
    mBalls = &mManagers->AddComponent<BallManagement>();
    mCoordinator = &mManagers->AddComponent<PlayerCoordinator>();
    mDispatch = &mManagers->AddComponent<PlayerColliderManager>();
    mUi = &mManagers->AddComponent<UIManager>();
    mTouch = &mManagers->AddComponent<TouchHandler>();
    mFx = &mManagers->AddComponent<FXManager>();
    mPrefs = &mManagers->AddComponent<PlayerPrefHandler>();
    mDifficulty = &mManagers->AddComponent<BotDifficultySettings>();
    mAudio = &mManagers->AddComponent<AudioManager>();
    mReader = &mManagers->AddComponent<CSVReader>();
    mRoster->mBallManagement = mBalls;
    mRoster->mPlayerCoordinator = mCoordinator;
    mRoster->mBotDifficultySetting = mDifficulty;
    mRoster->mCSVReader = mReader;
    mBalls->mHeight = kThrowHeight;
    // A listed roster unless a test builds the play scene's choice.
    mCoordinator->mPractice = true;

    mUi->mTextPlayerPoints = &GetScene().CreateObject("PointsLabel", mManagers).AddComponent<Text>();
    mUi->mTextPlayerHits = &GetScene().CreateObject("HitsLabel", mManagers).AddComponent<Text>();
    for (auto aChannel : {AudioManager::AudioSourceIDs::Music, AudioManager::AudioSourceIDs::Audience,
                          AudioManager::AudioSourceIDs::SFX}) {
      AudioSource& aSource = GetScene().CreateObject("Channel", mManagers).AddComponent<AudioSource>();
      mAudio->mSourceList.push_back({"channel", aChannel, &aSource});
    }
    for (auto [aSound, aChannel] : {std::pair{SoundId::BallWoosh, AudioManager::AudioSourceIDs::SFX},
                                    std::pair{SoundId::Diffuse, AudioManager::AudioSourceIDs::SFX},
                                    std::pair{SoundId::Blast1, AudioManager::AudioSourceIDs::SFX},
                                    std::pair{SoundId::MiniCheer, AudioManager::AudioSourceIDs::Audience},
                                    std::pair{SoundId::Boo, AudioManager::AudioSourceIDs::Audience}})
      mAudio->mSounds.push_back({"sound", aSound, aChannel, AudioClip::Find(ClipName(aSound))});
  }
  void TearDown() override {
    StoreFixture::TearDown();
    GameModeHandler::SetGameMode(GameMode::PracticeMode);
  }

  static const char* ClipName(SoundId pSound) {
    for (const auto& [aName, aValue] : EnumNames<SoundId>::kValues)
      if (aValue == pSound) return aName;
    return "";
  }
  /// The clip the channel of that id last played ("" for none).
  std::string LastSound(AudioManager::AudioSourceIDs pChannel) const {
    for (const auto& c : mAudio->mSourceList)
      if (c.mSourceId == pChannel && c.mSource && c.mSource->GetClip()) return c.mSource->GetClip()->Name();
    return "";
  }

  /// A player body; bots (id other than 0) carry bot movement and shooting, the human player a
  /// movement component and a character mover.
  Body& AddPlayer(int pId, int pTeam, Vec3 pPosition, SceneObject* pParent = nullptr) {
    Body& b = mBodies.emplace_back();
    b.mObject = &GetScene().CreateObject("Player" + std::to_string(pId), pParent);
    b.mObject->GetTransform().SetPosition(pPosition);
    b.mModel = &GetScene().CreateObject("Model", b.mObject);
    b.mHead = &GetScene().CreateObject("Head", b.mObject);
    b.mHead->GetTransform().SetLocalPosition({0, 1.8f, 0});
    PlayerProperties& p = b.mObject->AddComponent<PlayerProperties>();
    p.mPlayerId = pId;
    p.mTeamId = pTeam;
    p.mModel = b.mModel;
    p.mHeadPlace = b.mHead;
    b.mHold = &Volume(*b.mObject, p, "Hold", kHoldRadius, Trigger::HoldBall);
    Volume(*b.mObject, p, "Attract", 2.5f, Trigger::AttractBall);
    Volume(*b.mObject, p, "Claim", 1.5f, Trigger::ClaimBall);
    SceneObject& aSensor = GetScene().CreateObject("DamageSensor", b.mObject);
    aSensor.SetLayer(17);
    BoxCollider& aBox = aSensor.AddComponent<BoxCollider>();
    aBox.mSize = {0.6f, 1.8f, 0.6f};
    aBox.mCenter = {0, 0.9f, 0};
    PlayerCollisionHandler& aHandler = aSensor.AddComponent<PlayerCollisionHandler>();
    aHandler.mPlayerProperty = &p;
    aHandler.mCollisionFunctionId = PlayerColliderManager::CollisionFunctionId::HandleDamage;
    b.mDamageSensor = &aBox;
    if (pId == 0) {
      b.mMover = &b.mObject->AddComponent<CharacterMover>();
      b.mMover->mRadius = 0.3f;
      b.mMover->mCenter = {0, 1, 0};
      b.mPlayerMovement = &b.mObject->AddComponent<Tag_PlayerMovement>();
      b.mPlayerMovement->mController = b.mMover;
      mTouch->mPlayerMovement = b.mPlayerMovement;
      mRoster->mPlayer = b.mObject;
    } else {
      b.mBotMovement = &b.mObject->AddComponent<VX_BotMovement>();
      b.mBotShooting = &b.mObject->AddComponent<BotShooting>();
    }
    return b;
  }
  /// Lists the body's player in the roster (in call order), as the practice scene does.
  void List(const Body& pBody) { mRoster->mPlayerProfiles.emplace_back().mPlayer = pBody.mObject; }
  Body& AddListed(int pId, int pTeam, Vec3 pPosition) {
    Body& b = AddPlayer(pId, pTeam, pPosition);
    List(b);
    return b;
  }

  /// A free ball resting on the floor at (x, z).
  Ball& AddBall(float pX, float pZ) {
    const int aId = static_cast<int>(mBallParts.size());
    Ball& b = mBallParts.emplace_back();
    b.mObject = &GetScene().CreateObject("Ball" + std::to_string(aId));
    b.mObject->GetTransform().SetPosition({pX, kBallRadius, pZ});
    b.mBody = &b.mObject->AddComponent<RigidBody>();
    b.mBody->mMass = 0.5f;
    b.mBody->mContinuous = true;
    SphereCollider& aSphere = b.mObject->AddComponent<SphereCollider>();
    aSphere.mRadius = kBallRadius;
    b.mCollider = &aSphere;
    b.mDamageSphere = &GetScene().CreateObject("DamageSphere", b.mObject);
    b.mDamageSphere->AddComponent<SphereCollider>().mRadius = kBallRadius * 1.2f;
    b.mDamageSphere->SetActive(false);
    BallProperty& p = b.mObject->AddComponent<BallProperty>();
    p.mBallID = aId;
    p.mBallObject = b.mObject;
    p.mBallBody = b.mBody;
    p.mDamageSphere = b.mDamageSphere;
    BallColliderHandler& aHandler = b.mObject->AddComponent<BallColliderHandler>();
    aHandler.mBallProperty = &p;
    aHandler.mFunctionID = BallManagement::CollisionFunctionId::Reflect;
    BallColliderHandler& aDamage = b.mDamageSphere->AddComponent<BallColliderHandler>();
    aDamage.mBallProperty = &p;
    aDamage.mFunctionID = BallManagement::CollisionFunctionId::Damage;
    BallProfile& aProfile = mBalls->mBallProfiles.emplace_back();
    aProfile.mMainBallObject = b.mObject;
    aProfile.mSpeed = kBallSpeed;
    return b;
  }

  /// pCount seats of a team beside the court, one unit apart along x.
  SceneObject& AddSeats(int pTeam, int pCount) {
    SceneObject& aParent = GetScene().CreateObject(pTeam == 1 ? "RedSeats" : "BlueSeats");
    for (int i = 0; i < pCount; ++i)
      GetScene().CreateObject("Seat", &aParent).GetTransform().SetPosition(SeatPosition(pTeam, i));
    (pTeam == 1 ? mCoordinator->mRedOutSpawnAreaParent : mCoordinator->mBlueOutSpawnAreaParent) = &aParent;
    return aParent;
  }
  static Vec3 SeatPosition(int pTeam, int pIndex) { return {20.0f + pIndex, 0, pTeam == 1 ? 5.0f : -5.0f}; }

  /// pCount spawn points of a half, each with its effect (child 0) and "PlayerFX", both off.
  void AddSpawns(int pTeam, int pCount) {
    for (int i = 0; i < pCount; ++i) {
      SceneObject& aPoint = GetScene().CreateObject("Spawn");
      aPoint.GetTransform().SetPosition(SpawnPosition(pTeam, i));
      GetScene().CreateObject("Effect", &aPoint).SetActive(false);
      GetScene().CreateObject("PlayerFX", &aPoint).SetActive(false);
      (pTeam == 1 ? mCoordinator->mRedSpawnArea : mCoordinator->mBlueSpawnArea).push_back(&aPoint);
    }
  }
  static Vec3 SpawnPosition(int pTeam, int pIndex) { return {-3.0f + 3.0f * pIndex, 0, pTeam == 1 ? 6.0f : -6.0f}; }

  /// pCount name-tag anchors of a team (switched off), each with "Name" and "Point" labels.
  void AddAnchors(int pTeam, int pCount) {
    for (int i = 0; i < pCount; ++i) {
      SceneObject& aAnchor = GetScene().CreateObject("Tag");
      GetScene().CreateObject("Name", &aAnchor).AddComponent<TextLabel3D>();
      GetScene().CreateObject("Point", &aAnchor).AddComponent<TextLabel3D>();
      aAnchor.SetActive(false);
      (pTeam == 1 ? mRoster->mRedPlayerNameDisplay : mRoster->mBluePlayerNameDisplay).push_back(&aAnchor);
    }
  }

  Profile& P(int pId) { return *mRoster->mPlayerProfileAccessor.at(pId); }
  BallProfile& B(int pId) { return mBalls->mBallProfiles.at(static_cast<std::size_t>(pId)); }
  Vec3 BallAt(int pId) { return mBallParts.at(static_cast<std::size_t>(pId)).mObject->GetTransform().Position(); }

  /// Lets the ball be taken (as the hold volume reports it) and says whether it was; callers
  /// wrap it in ASSERT_TRUE so a refused take ends the test itself, not only this helper.
  [[nodiscard]] ::testing::AssertionResult Take(int pPlayerId, int pBallId) {
    mDispatch->HoldBall(pPlayerId, *mBallParts.at(static_cast<std::size_t>(pBallId)).mCollider);
    if (P(pPlayerId).mHeldBall == &B(pBallId)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "player " << pPlayerId << " did not take ball " << pBallId;
  }
  /// A strike of ball pBallId on the damage sensor of pPlayerId, as the sensor reports it.
  void Strike(int pPlayerId, int pBallId) {
    Collision c;
    c.mCollider = mBallParts.at(static_cast<std::size_t>(pBallId)).mCollider;
    c.mThisCollider = BodyOf(pPlayerId).mDamageSensor;
    mDispatch->HandleDamage(pPlayerId, c);
  }
  Body& BodyOf(int pPlayerId) {
    for (Body& b : mBodies)
      if (b.mObject->GetComponent<PlayerProperties>()->mPlayerId == pPlayerId) return b;
    throw std::out_of_range("no such player");
  }
  /// A template file in the test's folder, named by its absolute path.
  TemplateRef WriteTemplate(const std::string& pFile, const std::string& pJson) {
    StoreTestFolder::WriteFile(mFolder / pFile, pJson);
    return TemplateRef{(mFolder / pFile).string()};
  }

  SceneObject* mManagers = nullptr;
  PlayerStats* mRoster = nullptr;
  BallManagement* mBalls = nullptr;
  PlayerCoordinator* mCoordinator = nullptr;
  PlayerColliderManager* mDispatch = nullptr;
  UIManager* mUi = nullptr;
  TouchHandler* mTouch = nullptr;
  FXManager* mFx = nullptr;
  PlayerPrefHandler* mPrefs = nullptr;
  BotDifficultySettings* mDifficulty = nullptr;
  AudioManager* mAudio = nullptr;
  CSVReader* mReader = nullptr;
  std::deque<Body> mBodies;
  std::deque<Ball> mBallParts;

 private:
  Collider& Volume(SceneObject& pBody, PlayerProperties& pProperties, const char* pName, float pRadius, Trigger pFunction) {
    SceneObject& o = GetScene().CreateObject(pName, &pBody);
    SphereCollider& s = o.AddComponent<SphereCollider>();
    s.mRadius = pRadius;
    s.mCenter = {0, 1, 0};
    s.mIsTrigger = true;
    PlayerCollisionHandler& h = o.AddComponent<PlayerCollisionHandler>();
    h.mPlayerProperty = &pProperties;
    h.mTriggerFunctionId = pFunction;
    return s;
  }
};

}  // namespace vx::test
