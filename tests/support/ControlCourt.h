#pragma once
// The small match court with what the human player's controls need: input and the interface
// running on a 1280x720 screen, a main camera looking straight down on the court from 20 units up
// (screen right is +x, screen up is +z), the throw surface on layer 15 at throw height and the
// movement floor (the court fixture's floor, layer 19), the aim marker, the movement target, and
// the human player's visible character with its idle and run clips.
#include <gtest/gtest.h>

#include "control/Tag_PlayerMovement.h"
#include "control/TouchHandler.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SyntheticInput.h"
#include "platform/render/Camera.h"
#include "platform/render/ClipPlayer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "support/CourtFixture.h"

namespace vx::test {

class ControlCourt : public CourtFixture {
 protected:
  static constexpr float kSurfaceHeight = 1.0f;
  static constexpr float kCameraHeight = 20.0f;

  void SetUp() override {
    CourtFixture::SetUp();
    Screen::SetSize(1280, 720);
    InputSystem::Instance().Reset();
    UiSystem::Instance().Reset();
    Engine::Instance().AddSystem(InputSystem::Instance());
    Engine::Instance().AddSystem(UiSystem::Instance());

    mCameraObject = &GetScene().CreateObject("Main Camera");
    mCameraObject->SetTag("MainCamera");
    mCameraObject->GetTransform().SetPosition({0, kCameraHeight, 0});
    mCameraObject->GetTransform().SetEulerAngles({90, 0, 0});
    mCamera = &mCameraObject->AddComponent<Camera>();

    mSurface = &GetScene().CreateObject("ThrowSurface");
    mSurface->SetLayer(15);
    mSurface->GetTransform().SetPosition({0, kSurfaceHeight, 0});
    mSurface->AddComponent<BoxCollider>().mSize = {20, 0.02f, 30};
    // The throw surface touches nothing; the movement floor is the court fixture's floor.
    for (int i = 0; i < 32; ++i) GetScene().GetSettings().SetLayersTouch(15, i, false);

    mAim = &GetScene().CreateObject("AimMarker");
    mMoveTarget = &GetScene().CreateObject("MoveTarget");
    mTouch->mTarget = mAim;
  }

  /// The human player (id 0) at pPosition with its character and clips, listed in the roster.
  Body& AddHuman(Vec3 pPosition) {
    Body& b = AddListed(0, 0, pPosition);
    b.mPlayerMovement->mCharacter = b.mModel;
    b.mPlayerMovement->mPlayerMovementTarget = mMoveTarget;
    b.mPlayerMovement->mTouchHandler = mTouch;
    ClipPlayer& aClips = b.mModel->AddComponent<ClipPlayer>();
    aClips.mClips.push_back({});
    aClips.mClips.back().mName = Tag_PlayerMovement::kIdleClip;
    aClips.mClips.push_back({});
    aClips.mClips.back().mName = Tag_PlayerMovement::kRunClip;
    b.mPlayerMovement->mAnimation = &aClips;
    mClips = &aClips;
    return b;
  }

  /// The screen point (pixels) whose ray meets the throw surface above world (x, z).
  Vec2 OnSurface(float pX, float pZ) const { return Screen(Vec3{pX, kSurfaceHeight + 0.01f, pZ}); }
  /// The screen point whose ray meets the movement floor at world (x, z).
  Vec2 OnFloor(float pX, float pZ) const { return Screen(Vec3{pX, 0, pZ}); }
  Vec2 Screen(Vec3 pWorld) const {
    const Vec3 s = mCamera->WorldToScreenPoint(pWorld);
    return {s.x, s.y};
  }
  /// The character's yaw against pDegrees, in degrees (0 when it faces that way).
  float YawOffBy(float pDegrees) const {
    return Quat::Angle(mBodies.front().mModel->GetTransform().Rotation(), Quat::Euler({0, pDegrees, 0}));
  }

  SceneObject* mCameraObject = nullptr;
  Camera* mCamera = nullptr;
  SceneObject* mSurface = nullptr;
  SceneObject* mAim = nullptr;
  SceneObject* mMoveTarget = nullptr;
  ClipPlayer* mClips = nullptr;
};

}  // namespace vx::test
