#pragma once
// The small court of CourtFixture with what the bots need: a playing zone for each half (Blue
// z -10..0, Red z 0..10, x -5..5), bots with a target marker, a clip player on a "Rig" child,
// a trajectory sensor at "Sensors/TrajectorySensor" on layer 16 (turned about y by 180 degrees on
// Blue, as the court's bodies are), a crosshair and a shooting area on the other half; and the
// net sensor across z = 0. Layers 16 (trajectory sensors) and 20 (zones) touch nothing, as on the
// real court.
#include <string>

#include "bots/BotShooting.h"
#include "bots/NetSensor.h"
#include "bots/VX_BotMovement.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ClipPlayer.h"
#include "support/CourtFixture.h"

namespace vx::test {

class BotFixture : public CourtFixture {
 protected:
  using BotState = VX_BotMovement::BotState;
  using Mode = VX_BotMovement::MovementMode;

  static constexpr int kTrajectoryLayer = 16;
  static constexpr int kZoneLayer = 20;

  struct Bot {
    Body* mBody = nullptr;
    VX_BotMovement* mMove = nullptr;
    BotShooting* mShoot = nullptr;
    SceneObject* mTarget = nullptr;
    SceneObject* mCrosshair = nullptr;
    SceneObject* mRig = nullptr;
    ClipPlayer* mClips = nullptr;
    SceneObject* mSensors = nullptr;
    SceneObject* mTrajectory = nullptr;

    Vec3 Position() const { return mBody->mObject->GetTransform().Position(); }
    void Place(Vec3 p) const { mBody->mObject->GetTransform().SetPosition(p); }
    Vec3 TargetPoint() const { return mTarget->GetTransform().Position(); }
  };

  void SetUp() override {
    CourtFixture::SetUp();
    for (int j = 0; j < 32; ++j) {
      GetScene().GetSettings().SetLayersTouch(kTrajectoryLayer, j, false);
      GetScene().GetSettings().SetLayersTouch(kZoneLayer, j, false);
    }
    mBlueHalf = &Zone("BlueHalf", {0, 1, -5}, {10, 4, 10});
    mRedHalf = &Zone("RedHalf", {0, 1, 5}, {10, 4, 10});
  }

  BoxCollider& Zone(const std::string& pName, Vec3 pCenter, Vec3 pSize) {
    SceneObject& o = GetScene().CreateObject(pName);
    o.SetLayer(kZoneLayer);
    o.GetTransform().SetPosition(pCenter);
    BoxCollider& b = o.AddComponent<BoxCollider>();
    b.mSize = pSize;
    b.mIsTrigger = true;
    return b;
  }
  BoxCollider& HalfOf(int pTeam) { return pTeam == 1 ? *mRedHalf : *mBlueHalf; }

  /// A listed bot of speed pSpeed standing at pPosition, its target marker on its feet, acting
  /// from the start.
  Bot& AddBot(int pId, int pTeam, Vec3 pPosition, float pSpeed = 2) {
    Body& b = AddListed(pId, pTeam, pPosition);
    mRoster->mPlayerProfiles.back().mSpeed = pSpeed;
    Bot& aBot = mBots.emplace_back();
    aBot.mBody = &b;
    aBot.mMove = b.mBotMovement;
    aBot.mShoot = b.mBotShooting;
    aBot.mRig = &GetScene().CreateObject("Rig", b.mObject);
    aBot.mClips = &aBot.mRig->AddComponent<ClipPlayer>();
    aBot.mClips->mClips.push_back({.mName = "idle@loop"});
    aBot.mClips->mClips.push_back({.mName = "run@loop"});
    aBot.mSensors = &GetScene().CreateObject("Sensors", b.mObject);
    aBot.mSensors->GetTransform().SetLocalEulerAngles({0, pTeam == 1 ? 0.0f : 180.0f, 0});
    aBot.mTrajectory = &GetScene().CreateObject("TrajectorySensor", aBot.mSensors);
    aBot.mTrajectory->SetLayer(kTrajectoryLayer);
    BoxCollider& aBox = aBot.mTrajectory->AddComponent<BoxCollider>();
    aBox.mSize = {1.5f, 1.8f, 0.3f};
    aBox.mCenter = {0, 1, 0};
    aBot.mTrajectory->AddComponent<PlayerCollisionHandler>().mPlayerProperty = b.mObject->GetComponent<PlayerProperties>();
    aBot.mTarget = &GetScene().CreateObject("Target" + std::to_string(pId));
    aBot.mTarget->GetTransform().SetPosition(pPosition);
    aBot.mCrosshair = &GetScene().CreateObject("Crosshair" + std::to_string(pId));

    VX_BotMovement& m = *aBot.mMove;
    m.mBotPlayer = b.mObject;
    m.mTargetPos = aBot.mTarget;
    m.mBotAnimation = aBot.mClips;
    m.mMovementArea = &HalfOf(pTeam);
    m.mRandomMovementArea = &HalfOf(pTeam);
    m.GameActive = true;
    BotShooting& s = *aBot.mShoot;
    s.mCrosshair = aBot.mCrosshair;
    s.mShootingArea = &HalfOf(1 - pTeam);
    return aBot;
  }

  /// The net sensor: a trigger box across the court at z = 0, turned by pYaw degrees about y
  /// (0: its forward direction points at Red's half).
  NetSensor& AddNet(float pYaw = 0) {
    SceneObject& o = GetScene().CreateObject("NetSensor");
    o.GetTransform().SetPosition({0, 1.5f, 0});
    o.GetTransform().SetEulerAngles({0, pYaw, 0});
    BoxCollider& b = o.AddComponent<BoxCollider>();
    b.mSize = {12, 3, 0.6f};
    b.mIsTrigger = true;
    mNet = &o.AddComponent<NetSensor>();
    return *mNet;
  }

  Bot& BotOf(int pId) {
    for (Bot& b : mBots)
      if (b.mMove->GetComponent<PlayerProperties>()->mPlayerId == pId) return b;
    throw std::out_of_range("no such bot");
  }

  BoxCollider* mBlueHalf = nullptr;
  BoxCollider* mRedHalf = nullptr;
  NetSensor* mNet = nullptr;
  std::deque<Bot> mBots;
};

}  // namespace vx::test
