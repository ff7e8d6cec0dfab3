/*
 * Makes a throw curve: SetCustomDirection draws a side for the ball and turns the throw, then
 * UseBallPower reads that side back to push the ball the other way and to spin its sphere.
 * DiffuseBallPower ends both. The side is kept per ball id, so the direction must be set before
 * the power is used.
 */
#include "powers/SwingThrowScript.h"

#include "ball/BallManagement.h"
#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(SwingThrowScript);

namespace {
constexpr int kBlueTeam = PlayerStats::kBlueTeam;
constexpr int kRedTeam = PlayerStats::kRedTeam;
}  // namespace

int SwingThrowScript::Side(int pBallId) const {
  auto it = mBallDirection.find(pBallId);
  // Side 0 stands for a ball with no recorded throw; it makes both the force and the spin zero.
  return it == mBallDirection.end() ? 0 : it->second;
}

Vec3 SwingThrowScript::SetCustomDirection(Vec3 pThrowerPosition, Vec3 pTargetPosition, int pBallId, int pTeamId) {
  const int aSide = Random::Range(0, 10) < kLeftShare ? -1 : 1;
  mBallDirection[pBallId] = aSide;
  // A positive turn about the up axis takes +z towards +x.
  Vec3 d = Quat::AngleAxis(mAngle * static_cast<float>(aSide), Vec3::Up()) * (pTargetPosition - pThrowerPosition).Normalized();
  // A turned throw still goes forward, towards the other half, by at least kMinForward.
  if (pTeamId == kRedTeam && d.z > -kMinForward) d.z = -kMinForward;
  // Raising z alone changes the length: (1,0,0) becomes (1,0,0.5), about 1.12 long.
  if (pTeamId == kBlueTeam && d.z < kMinForward) d.z = kMinForward;
  return d;
}

void SwingThrowScript::UseBallPower(int pBallId) {
  const BallProfile* aBall = FindBall(pBallId);
  if (!aBall) return;
  float aTeamFactor = -1;
  if (const PlayerStats::PlayerProfile* aThrower = PlayerStats::Find(aBall->mHoldingPlayerIndex);
      aThrower && aThrower->mTeam != kBlueTeam)
    aTeamFactor = 1;
  if (SceneObject* aObject = aBall->mBallObject.Get()) {
    ConstantForce* aForce = aObject->GetComponent<ConstantForce>();
    if (!aForce) aForce = &aObject->AddComponent<ConstantForce>();
    // Blue throwing along +z with side 1 leaves towards +x, and the factor -1 pushes with -2.5 on
    // x. Red throws along -z, where the same turn leads towards -x, so its factor is +1.
    aForce->mForce = {mForceConstant * static_cast<float>(Side(pBallId)) * aTeamFactor, 0, 0};
  }
  RoutineHandle& aRoutine = mBallRotateRoutine[pBallId];
  // Stopped first, or two routines would turn the same sphere.
  StopRoutine(aRoutine);
  aRoutine = StartRoutine(SpinRoutine(pBallId, aBall->mBallBody, aTeamFactor, aBall->mDamageSphere));
  ApplyBallParticles(pBallId);
}

Routine SwingThrowScript::SpinRoutine(int pBallId, Ref<RigidBody> pBody, float pTeamFactor, Ref<SceneObject> pSphere) {
  // The launch gave the ball a spin of its own; the swing shows its spin on the lethal sphere.
  if (RigidBody* aBody = pBody.Get()) aBody->SetAngularVelocity(Vec3::Zero());
  while (true) {
    if (SceneObject* aSphere = pSphere.Get()) {
      // At 60 frames per second, 3000 degrees per second make 50 degrees a frame.
      const float aDegrees = Time::DeltaTime() * mTorque * static_cast<float>(Side(pBallId)) * pTeamFactor;
      Transform& t = aSphere->GetTransform();
      t.SetLocalRotation(t.LocalRotation() * Quat::AngleAxis(aDegrees, Vec3{-1, 0, 0}));
    }
    co_await NextFrame();
  }
}

void SwingThrowScript::DiffuseBallPower(int pBallId) {
  if (const BallProfile* aBall = FindBall(pBallId))
    if (SceneObject* aObject = aBall->mBallObject.Get())
      if (ConstantForce* aForce = aObject->GetComponent<ConstantForce>()) {
        // The component stays on the ball, and UseBallPower reuses it.
        aForce->mForce = Vec3::Zero();
        aForce->mTorque = Vec3::Zero();
      }
  if (auto it = mBallRotateRoutine.find(pBallId); it != mBallRotateRoutine.end()) StopRoutine(it->second);
  DiffuseBallParticles(pBallId);
}

}  // namespace vx
