/*
 * Gives a body's velocity and pose one interface whether or not a Bullet body exists for it.
 * Getters read the Bullet body when there is one and otherwise fall back to the stored fields or
 * the object's transform. Velocity setters write the field first and then pass the value on,
 * unless the body is kinematic, while pose setters touch only the transform. Enabling adds the
 * component to the scene's physics world and disabling removes it.
 */
#include "platform/physics/RigidBody.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

Vec3 RigidBody::Velocity() const {
  if (const btRigidBody* r = PhysicsWorld::Impl::RigidOf(*this)) return FromBt(r->getLinearVelocity());
  return mVelocity;
}

void RigidBody::SetVelocity(Vec3 pVelocity) {
  mVelocity = pVelocity;
  if (btRigidBody* r = PhysicsWorld::Impl::RigidOf(*this); r && !mState->mKinematic) {
    // Setting a velocity does not wake a sleeping Bullet body, so without the activate call it
    // would stay at rest.
    r->setLinearVelocity(ToBt(pVelocity));
    r->activate(true);
  }
}

Vec3 RigidBody::AngularVelocity() const {
  if (const btRigidBody* r = PhysicsWorld::Impl::RigidOf(*this)) return FromBt(r->getAngularVelocity());
  return mAngularVelocity;
}

void RigidBody::SetAngularVelocity(Vec3 pRadiansPerSecond) {
  mAngularVelocity = pRadiansPerSecond;
  if (btRigidBody* r = PhysicsWorld::Impl::RigidOf(*this); r && !mState->mKinematic) {
    r->setAngularVelocity(ToBt(pRadiansPerSecond));
    r->activate(true);
  }
}

void RigidBody::AddForce(Vec3 pForce, ForceMode pMode) {
  if (mIsKinematic) return;
  // The floor keeps the impulse division finite: with mMass 0, an impulse of 1 adds 1000 units/s.
  const float aMass = std::max(0.001f, mMass);
  btRigidBody* r = PhysicsWorld::Impl::RigidOf(*this);
  switch (pMode) {
    case ForceMode::Force:
    // Bullet divides force by mass, so acceleration is multiplied by it first: 3 units/s² at mass
    // 2 becomes a force of 6.
    case ForceMode::Acceleration:
      // Not in the world yet: nothing to spread the force over.
      if (r) r->applyCentralForce(ToBt(pMode == ForceMode::Force ? pForce : pForce * aMass));
      break;
    // Going through SetVelocity lets this work without a Bullet body too; an impulse of 6 at mass
    // 2 adds 3 units/s.
    case ForceMode::Impulse:
      SetVelocity(Velocity() + pForce / aMass);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(Velocity() + pForce);
      break;
  }
}

void RigidBody::AddTorque(Vec3 pTorque, ForceMode pMode) {
  if (mIsKinematic) return;
  btRigidBody* r = PhysicsWorld::Impl::RigidOf(*this);
  switch (pMode) {
    case ForceMode::Force:
      if (r) r->applyTorque(ToBt(pTorque));
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange:
      SetAngularVelocity(AngularVelocity() + (pMode == ForceMode::Acceleration ? pTorque * 0.02f : pTorque));
      break;
    case ForceMode::Impulse:
      if (r) {
        // Bullet applies its own inertia here, so the resulting spin is read back to keep the
        // field in step.
        r->applyTorqueImpulse(ToBt(pTorque));
        mAngularVelocity = FromBt(r->getAngularVelocity());
      }
      break;
  }
}

Vec3 RigidBody::Position() const {
  if (const btRigidBody* r = PhysicsWorld::Impl::SyncedRigidOf(*this)) return FromBt(r->getWorldTransform().getOrigin());
  return GetTransform().Position();
}

Quat RigidBody::Rotation() const {
  if (const btRigidBody* r = PhysicsWorld::Impl::SyncedRigidOf(*this)) return FromBt(r->getWorldTransform().getRotation());
  return GetTransform().Rotation();
}

// A teleport only writes the transform: the next step or query syncs the world once, however many
// bodies moved before it.
void RigidBody::SetPosition(Vec3 pPosition) { GetTransform().SetPosition(pPosition); }

void RigidBody::SetRotation(Quat pRotation) { GetTransform().SetRotation(pRotation); }

void RigidBody::OnEnable() { GetScene().Extension<PhysicsWorld>().GetImpl().AddBody(*this); }

void RigidBody::OnDisable() {
  // mWorld is null when the body was never registered, and then there is nothing to remove.
  if (mWorld) mWorld->GetImpl().RemoveBody(*this);
}

void RigidBody::DescribeFields(FieldTable<RigidBody>& pTable) {
  pTable.Field("mMass", &RigidBody::mMass);
  pTable.Field("mDrag", &RigidBody::mDrag);
  pTable.Field("mAngularDrag", &RigidBody::mAngularDrag);
  pTable.Field("mUseGravity", &RigidBody::mUseGravity);
  pTable.Field("mIsKinematic", &RigidBody::mIsKinematic);
  pTable.Field("mContinuous", &RigidBody::mContinuous);
  pTable.Field("mFreezeRotation", &RigidBody::mFreezeRotation);
  pTable.Field("mVelocity", &RigidBody::mVelocity);
  pTable.Field("mAngularVelocity", &RigidBody::mAngularVelocity);
}

VX_REGISTER_COMPONENT(RigidBody);

}  // namespace vx
