// PhysicsWorld's structure and per-step sync: which body owns each collider, the Bullet shapes and
// objects built for them, and the poses and settings copied in from the scene before each step
// (and the bodies' poses written back after it).
#include <algorithm>
#include <bit>
#include <cassert>

#include "platform/physics/BulletSetup.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

// Exact comparison with no tolerance: a child pose that differs even by rounding counts as
// changed, and SyncBody then updates the compound or rebuilds the body.
bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Unlike SameTransform this allows for rounding: an offset shorter than about 1e-6 and a
// quaternion whose w is within 1e-7 of 1 or -1. Both signs pass because q and -q are the same
// rotation. RebuildBody uses it to decide whether a lone solid can be the body's shape without a
// compound.
bool IsIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

// Position and rotation only. The object's scale is left out because a Bullet pose is rigid; scale
// goes into the shapes' sizes and the children's offsets instead.
btTransform BodyPoseOf(const RigidBody& pBody) {
  const Transform& t = pBody.GetTransform();
  return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

// Exactly one and exactly the identity, bit for bit (a negative zero is not). Compared as the
// floats' bits one by one: a byte compare of copies would go through memory and stall.
bool Is(float a, uint32_t pBits) { return std::bit_cast<uint32_t>(a) == pBits; }
bool IsOne(Vec3 v) { return Is(v.x, 0x3f800000u) && Is(v.y, 0x3f800000u) && Is(v.z, 0x3f800000u); }
bool IsNoTurn(Quat q) { return Is(q.x, 0) && Is(q.y, 0) && Is(q.z, 0) && Is(q.w, 0x3f800000u); }
// Compares bits, so q and -q count as different although they turn alike. That costs the caller
// only a fresh basis, never a wrong one.
bool SameTurn(const btQuaternion& a, const btQuaternion& b) {
  for (int i = 0; i < 4; ++i)
    if (!Is(a[i], std::bit_cast<uint32_t>(b[i]))) return false;
  return true;
}

// A local point, the rotation and the scale in world terms, in one walk up the parents. Most
// levels neither turn nor scale: multiplying by one, or turning by the identity, changes no value
// (at most the sign of a zero), so those steps are skipped.
void WorldOf(const SceneObject& pObject, Vec3 pLocal, Vec3& pPoint, Quat& pRotation, Vec3* pScale) {
  Vec3 p = pLocal, s = Vec3::One();
  Quat q = Quat::Identity();
  for (const SceneObject* o = &pObject; o; o = o->Parent()) {
    const Transform* t = &o->GetTransform();
    const Vec3 aScale = t->LocalScale();
    if (!IsOne(aScale)) {
      // Each level applies scale, then rotation, then position, so the point always ends up in the
      // parent's space. For example, a local point at 0 on an object at x = 1, whose parent sits
      // at x = 10 with scale 2, goes 0, 1, 2, 12.
      p = Vec3::Scale(aScale, p);
      if (pScale) s = Vec3::Scale(aScale, s);
    }
    const Quat r = t->LocalRotation();
    if (!IsNoTurn(r)) {
      p = r * p;
      // The parent's rotation multiplies from the left because the walk goes upwards: the child's
      // turn is applied first.
      q = r * q;
    }
    p = t->LocalPosition() + p;
  }
  pPoint = p;
  pRotation = q;
  if (pScale) *pScale = s;
}

}  // namespace

// ---- AncestorChain ----

void AncestorChain::Capture(const SceneObject& pObject) {
  // Records the object itself and then its parents, at most kDepth entries, as plain pointers that
  // are only ever compared here.
  mCount = 0;
  for (const SceneObject* o = &pObject; o && mCount < kDepth; o = o->Parent()) mObjects[mCount++] = o;
}

bool AncestorChain::Matches(const SceneObject& pObject) const {
  // Walks the present parents beside the captured ones. A longer chain fails inside the loop, a
  // shorter one at the final count: with three entries captured and the object now without a
  // parent, i ends at 1, not 3.
  int i = 0;
  for (const SceneObject* o = &pObject; o && i < kDepth; o = o->Parent(), ++i)
    if (i >= mCount || mObjects[i] != o) return false;
  return i == mCount;
}

// ---- structure ----

void PhysicsWorld::Impl::ResolveStructure() {
  // Finds for each collider the body it belongs to, re-places only those whose answer changed or
  // that are not placed, and then rebuilds the bodies this touched. Sync unplaces colliders and
  // sets the flag, relying on this pass to put them back.
  mStructureDirty = false;
  for (auto& aPtr : mColliders) {
    ColliderState& c = *aPtr;
    SceneObject& aObject = c.mCollider->GetObject();
    BodyState* aOwner = nullptr;
    // By default a collider is a group of its own. The key becomes mOwnerKey when there is no
    // body, and the sweeps skip pairs with equal keys, so unrelated colliders must not share one.
    uint32_t aGroup = c.mSerial;
    if (!c.mIsMover) {
      bool aMoverFound = false;
      // The search starts at the collider's own object and stops at the nearest body of this
      // world. It goes on past a mover, so a body further up still wins; the mover's serial
      // matters only if no body is found.
      for (SceneObject* o = &aObject; o && !aOwner; o = o->Parent()) {
        for (const auto& aComponent : o->Components()) {
          if (auto* rb = dynamic_cast<RigidBody*>(aComponent.get()); rb && rb->mState && rb->mWorld == &mWorld) {
            aOwner = rb->mState;
            break;
          }
          if (!aMoverFound)
            if (auto* m = dynamic_cast<CharacterMover*>(aComponent.get()); m && m->mState) {
              // Only the nearest mover gives its serial, so all bodiless colliders below one mover
              // share a key with it.
              aGroup = m->mState->mSerial;
              aMoverFound = true;
            }
        }
      }
    }
    // Captured for unchanged colliders too, so that the next comparison in Sync is against the
    // chain this answer was based on.
    c.mChain.Capture(aObject);
    // The group key counts only without an owner, since Place uses the body's serial otherwise.
    if (!c.mPlaced || aOwner != c.mOwner || (!aOwner && aGroup != c.mGroupKey)) {
      Unplace(c);
      // Set after Unplace, which needs the old owner to leave its lists and then clears the field,
      // and before Place, which reads both values.
      c.mOwner = aOwner;
      c.mGroupKey = aGroup;
      Place(c);
    }
  }
  // Place only marks the body dirty, so a body that gained three solids above is rebuilt once
  // here, not three times.
  for (auto& b : mBodies)
    if (b->mShapeDirty) RebuildBody(*b);
}

btTransform PhysicsWorld::Impl::LocalPose(const ColliderState& pSolid, const RigidBody& pBody,
                                      const btTransform& pBodyInverse) const {
  // On the body's own object the shape turns with the body by definition: worked out through the
  // world pose instead, the turn would come back a rounding error away from none, and the body
  // would carry its one shape as a compound of one.
  const Collider& c = *pSolid.mCollider;
  // The body's pose has no scale, so the scale still has to move the centre: a centre of (0, 1, 0)
  // on an object scaled by 2 gives an offset of (0, 2, 0).
  if (&c.GetObject() == &pBody.GetObject())
    return btTransform(btQuaternion::getIdentity(), ToBt(Vec3::Scale(c.GetTransform().LossyScale(), pSolid.mSpec.mCenter)));
  return pBodyInverse * WorldPose(pSolid);
}

btTransform PhysicsWorld::Impl::WorldPose(const ColliderState& pState) const {
  Vec3 aCenter;
  Quat aRotation;
  WorldOf(pState.mCollider->GetObject(), pState.mSpec.mCenter, aCenter, aRotation, nullptr);
  // A mover's collider keeps its world centre but never turns, whatever rotation its object has.
  if (pState.mIsMover) return btTransform(btQuaternion::getIdentity(), ToBt(aCenter));
  return btTransform(ToBt(aRotation), ToBt(aCenter));
}

ScaledShape PhysicsWorld::Impl::ScaleShape(const Collider::Shape& pSpec, Vec3 pScale) {
  // A negative scale mirrors, which leaves a box, sphere or capsule the same, so only the size of
  // the factor counts.
  const Vec3 s{std::fabs(pScale.x), std::fabs(pScale.y), std::fabs(pScale.z)};
  const float aComponents[3] = {s.x, s.y, s.z};
  ScaledShape aOut;
  aOut.mKind = pSpec.mKind;
  // Keeps the axis usable as an index into the three scale components below.
  aOut.mAxis = std::clamp(pSpec.mAxis, 0, 2);
  // A floor for every size, so that a scale or size of zero still gives a shape with some extent.
  constexpr float kMin = 1e-4f;
  switch (pSpec.mKind) {
    case Collider::Shape::Kind::Box:
      aOut.mHalfExtents = btVector3(std::max(kMin, std::fabs(pSpec.mHalfExtents.x) * s.x),
                                    std::max(kMin, std::fabs(pSpec.mHalfExtents.y) * s.y),
                                    std::max(kMin, std::fabs(pSpec.mHalfExtents.z) * s.z));
      break;
    case Collider::Shape::Kind::Sphere:
      // A sphere cannot be stretched, so the largest factor applies: radius 0.5 under scale (1, 3,
      // 2) becomes 1.5.
      aOut.mRadius = std::max(kMin, std::fabs(pSpec.mRadius) * std::max({s.x, s.y, s.z}));
      break;
    case Collider::Shape::Kind::Capsule: {
      const int a = aOut.mAxis;
      // The radius follows the larger of the two factors across the axis, the height the one along
      // it. With axis 1, radius 0.5, height 2 and scale (1, 3, 2), the radius becomes 1 and the
      // height 6.
      const float aAcross = std::max(aComponents[(a + 1) % 3], aComponents[(a + 2) % 3]);
      aOut.mRadius = std::max(kMin, std::fabs(pSpec.mRadius) * aAcross);
      // The height includes both caps, so it is at least two radii; otherwise MakeShape would work
      // out a negative cylinder length.
      aOut.mHeight = std::max(2 * aOut.mRadius, std::fabs(pSpec.mHeight) * aComponents[a]);
      break;
    }
  }
  return aOut;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const Collider::Shape& pSpec, Vec3 pScale,
                                                                ScaledShape& pScaled) {
  // The caller's ScaledShape is filled in as well: the sync functions later compare against it to
  // tell whether a new shape is needed.
  pScaled = ScaleShape(pSpec, pScale);
  switch (pScaled.mKind) {
    case Collider::Shape::Kind::Box: {
      auto aBox = std::make_unique<btBoxShape>(pScaled.mHalfExtents);
      const float aThinnest = SmallestSize(pScaled);
      // The margin lies inside the box and rounds its edges; keep it small, and thinner for thin walls.
      aBox->setMargin(std::min(0.01f, 0.25f * aThinnest));
      return aBox;
    }
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(pScaled.mRadius);
    case Collider::Shape::Kind::Capsule: {
      // Bullet's capsules take the length between the cap centres, not the full height: height 6
      // and radius 1 give 4.
      const float aCylinder = pScaled.mHeight - 2 * pScaled.mRadius;
      if (pScaled.mAxis == 0) return std::make_unique<btCapsuleShapeX>(pScaled.mRadius, aCylinder);
      if (pScaled.mAxis == 2) return std::make_unique<btCapsuleShapeZ>(pScaled.mRadius, aCylinder);
      return std::make_unique<btCapsuleShape>(pScaled.mRadius, aCylinder);
    }
  }
  return nullptr;
}

// The trigger flag and the layer decide whether a collider joins its body's shape and which filter
// bits it carries, so the callers unplace a collider when either changes. Bounciness and friction
// are followed without this.
bool PhysicsWorld::Impl::ReadSettingsChanged(ColliderState& pState) const {
  const Collider& c = *pState.mCollider;
  return c.mIsTrigger != pState.mTrigger || c.GetObject().Layer() != pState.mLayer;
}

void PhysicsWorld::Impl::ApplyMaterial(ColliderState& pState) {
  // The raw values are recorded and only Bullet's copies are clamped. A bounciness of 1.5 thus
  // compares equal at the next sync instead of looking changed each time.
  pState.mBounce = pState.mCollider->mBounciness;
  pState.mFriction = pState.mCollider->mFriction;
  if (pState.mObject) {
    pState.mObject->setRestitution(std::clamp(pState.mBounce, 0.0f, 1.0f));
    pState.mObject->setFriction(std::max(0.0f, pState.mFriction));
  }
}

void PhysicsWorld::Impl::Place(ColliderState& pState) {
  // Placing twice would leave the first Bullet object in the world, pointing at this record.
  assert(!pState.mPlaced && !pState.mObject);
  Collider& aCollider = *pState.mCollider;
  // Settings are copied from the collider here, and later syncs compare against these copies. A
  // mover's collider is never placed as a trigger.
  pState.mTrigger = aCollider.mIsTrigger && !pState.mIsMover;
  pState.mLayer = aCollider.GetObject().Layer();
  pState.mSpec = aCollider.GetShape();
  pState.mPlaced = true;
  mPlacedStale = true;
  BodyState* aOwner = pState.mOwner;
  // A body's solid gets no Bullet object of its own: it joins the body's list, and its shape is
  // made when RebuildBody runs. Triggers and bodiless colliders go on to get their own object
  // below.
  if (aOwner && !pState.mTrigger) {
    pState.mMobility = aOwner->mMobility;
    pState.mOwnerKey = aOwner->mSerial;
    // Keeps the solids in serial order, whatever order they are placed in. RebuildBody adds
    // compound children in this same order, so an index into mSolids is also a child index.
    auto it = std::lower_bound(aOwner->mSolids.begin(), aOwner->mSolids.end(), &pState,
                               [](const ColliderState* x, const ColliderState* y) { return x->mSerial < y->mSerial; });
    aOwner->mSolids.insert(it, &pState);
    aOwner->mShapeDirty = true;
    pState.mBounce = aCollider.mBounciness;
    pState.mFriction = aCollider.mFriction;
    return;
  }
  pState.mMobility = aOwner ? aOwner->mMobility : (pState.mIsMover ? Mobility::Kinematic : Mobility::Static);
  pState.mOwnerKey = aOwner ? aOwner->mSerial : pState.mGroupKey;
  pState.mLossyScale = pState.mIsMover ? Vec3::One() : aCollider.GetTransform().LossyScale();
  pState.mShape = MakeShape(pState.mSpec, pState.mLossyScale, pState.mScaled);
  pState.mObject = std::make_unique<btCollisionObject>();
  pState.mObject->setCollisionShape(pState.mShape.get());
  // Converted to PhysicsEntry before it becomes a void pointer, because readers cast it back to
  // exactly that type.
  pState.mObject->setUserPointer(static_cast<PhysicsEntry*>(&pState));
  int aFlags = pState.mMobility == Mobility::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  // Overlaps are still detected, but the solver does not push anything apart.
  if (pState.mTrigger) aFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  pState.mObject->setCollisionFlags(aFlags);
  ApplyMaterial(pState);
  if (aOwner) {
    aOwner->mTriggers.push_back(&pState);
    const btTransform aBody = BodyPoseOf(*aOwner->mBody);
    pState.mLocal = aBody.inverse() * WorldPose(pState);
    // The difference is kept, not the version itself, so that a change raising both by the same
    // amount does not look like a move of the child. With the body at 7 and the trigger at 10 it
    // is 3, and still 3 at 8 and 11.
    pState.mVersion = aCollider.GetTransform().Version() - aOwner->mBody->GetTransform().Version();
    // The offset comes from the scene's poses but is applied to the Bullet body's pose where there
    // is one, so the trigger sits with the body as the simulation has it.
    pState.mObject->setWorldTransform((aOwner->mRigid ? aOwner->mRigid->getWorldTransform() : aBody) * pState.mLocal);
  } else {
    pState.mObject->setWorldTransform(WorldPose(pState));
    pState.mVersion = aCollider.GetTransform().Version();
    // Makes the next SyncStandalone that sees a change work out the basis from the rotation, since
    // no quaternion is recorded for the pose just set.
    pState.mPoseTurnKnown = false;
  }
  PairKeys::CopyInto(*pState.mObject, pState);
  // Only bodiless colliders that are not movers, on a layer that touches no other, count as lookup
  // ones.
  pState.mInLookup = !aOwner && !pState.mIsMover && (mTouchless & LayerMask(pState.mLayer));
  btCollisionWorld& aHome = HomeOf(pState);
  aHome.addCollisionObject(pState.mObject.get(), GroupOf(pState.mLayer), MaskOf(pState.mLayer));
  // Static objects sleep so that the per-step bounds pass skips them; they are refreshed when moved.
  pState.mObject->forceActivationState(pState.mMobility == Mobility::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  aHome.updateSingleAabb(pState.mObject.get());
  pState.mLookupBoundsStale = false;
}

void PhysicsWorld::Impl::Unplace(ColliderState& pState) {
  if (!pState.mPlaced) return;
  pState.mPlaced = false;
  mPlacedStale = true;
  if (pState.mObject) {
    // The object has to leave its world before it is destroyed on the next line, or the world
    // would keep a dangling pointer.
    if (pState.mObject->getBroadphaseHandle()) HomeOf(pState).removeCollisionObject(pState.mObject.get());
    pState.mObject.reset();
  }
  BodyState* aOwner = pState.mOwner;
  pState.mOwner = nullptr;
  if (aOwner) {
    // This is the flag recorded by Place, not the collider's current one, so a collider whose flag
    // has just changed is still taken out of the list it is really in.
    if (pState.mTrigger) {
      std::erase(aOwner->mTriggers, &pState);
    } else {
      std::erase(aOwner->mSolids, &pState);
      RebuildBody(*aOwner);  // before the child's shape goes
    }
  }
  pState.mShape.reset();
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& pBody) {
  // May be called again for a body already out of the world; it then does nothing.
  if (pBody.mInWorld && pBody.mRigid) mDynamics->removeRigidBody(pBody.mRigid.get());
  pBody.mInWorld = false;
}

// Takes the body out, remakes every solid's shape and pose from the scene, settles shape, mass and
// filter, and adds it back. The btRigidBody itself is created once and then reused, so its
// velocities survive a rebuild.
void PhysicsWorld::Impl::RebuildBody(BodyState& pBody) {
  pBody.mShapeDirty = false;
  RemoveBodyFromWorld(pBody);
  RigidBody& aBody = *pBody.mBody;
  const btTransform aBodyPose = BodyPoseOf(aBody);
  const btTransform aInverse = aBodyPose.inverse();
  const uint64_t aBodyVersion = aBody.GetTransform().Version();
  if (pBody.mRigid && pBody.mVersion != aBodyVersion) {
    // A teleport not synced yet (a flag or shape change sends the body here instead of SyncBody).
    pBody.mRigid->setWorldTransform(aBodyPose);
    pBody.mRigid->setInterpolationWorldTransform(aBodyPose);
  }

  if (aBody.mIsKinematic != pBody.mKinematic) {
    // Trigger children carry the body's mobility in the broadphase filter: place them anew.
    pBody.mKinematic = aBody.mIsKinematic;
    pBody.mMobility = pBody.mKinematic ? Mobility::Kinematic : Mobility::Dynamic;
    // A copy, because Unplace erases from mTriggers and Place appends to it while the loop runs.
    std::vector<ColliderState*> aTriggers = pBody.mTriggers;
    for (ColliderState* t : aTriggers) {
      Unplace(*t);
      // Unplace has cleared the owner, and without it Place would treat the trigger as standalone.
      t->mOwner = &pBody;
      Place(*t);
    }
  }

  int aGroup = 0, aMask = 0;
  float aBounce = 0, aFriction = 0;
  auto aCompound = std::make_unique<btCompoundShape>(false, static_cast<int>(pBody.mSolids.size()));
  for (ColliderState* s : pBody.mSolids) {
    Collider& c = *s->mCollider;
    s->mSpec = c.GetShape();
    s->mShape = MakeShape(s->mSpec, c.GetTransform().LossyScale(), s->mScaled);
    s->mLocal = LocalPose(*s, aBody, aInverse);
    s->mVersion = c.GetTransform().Version() - aBodyVersion;
    s->mMobility = pBody.mMobility;
    s->mOwnerKey = pBody.mSerial;
    s->mBounce = c.mBounciness;
    s->mFriction = c.mFriction;
    aCompound->addChildShape(s->mLocal, s->mShape.get());
    // One Bullet body has one filter, so it gets the union of its solids' bits: it passes if any
    // solid would. Telling the solids' layers apart is left to later checks, as in the sweep
    // callbacks.
    aGroup |= GroupOf(s->mLayer);
    aMask |= MaskOf(s->mLayer);
    // The body is as bouncy as its bounciest solid, while friction is averaged below: solids with
    // bounce 0.1 and 0.8 and friction 0.2 and 0.6 give 0.8 and 0.4.
    aBounce = std::max(aBounce, s->mBounce);
    aFriction += s->mFriction;
  }
  btCollisionShape* aShape = nullptr;
  pBody.mDirect = pBody.mSolids.size() == 1 && IsIdentity(pBody.mSolids[0]->mLocal);
  if (pBody.mSolids.empty()) {
    // Stands in so that a body without solids still has a shape and an inertia. Group and mask
    // stay 0 in that case, so it collides with nothing.
    if (!pBody.mPlaceholder) pBody.mPlaceholder = std::make_unique<btSphereShape>(0.05f);
    aShape = pBody.mPlaceholder.get();
    aFriction = 0.6f;
  } else if (pBody.mDirect) {
    aShape = pBody.mSolids[0]->mShape.get();
    aFriction /= 1.0f;
  } else {
    aShape = aCompound.get();
    aFriction /= static_cast<float>(pBody.mSolids.size());
  }

  // Bullet takes a mass of 0 as immovable. A kinematic body wants that; a dynamic one is held at
  // 0.001 or more so that it keeps moving.
  const float aMass = pBody.mKinematic ? 0.0f : std::max(0.001f, aBody.mMass);
  btVector3 aInertia(0, 0, 0);
  if (aMass > 0) aShape->calculateLocalInertia(aMass, aInertia);
  if (!pBody.mRigid) {
    btRigidBody::btRigidBodyConstructionInfo aInfo(aMass, nullptr, aShape, aInertia);
    pBody.mRigid = std::make_unique<btRigidBody>(aInfo);
    pBody.mRigid->setUserPointer(static_cast<PhysicsEntry*>(&pBody));
    pBody.mRigid->setWorldTransform(aBodyPose);
    pBody.mRigid->setInterpolationWorldTransform(aBodyPose);
    // The starting velocities are read only when the Bullet body is first made; on later rebuilds
    // the simulated ones stand.
    if (!pBody.mKinematic) {
      pBody.mRigid->setLinearVelocity(ToBt(aBody.mVelocity));
      pBody.mRigid->setAngularVelocity(ToBt(aBody.mAngularVelocity));
    }
  } else {
    pBody.mRigid->setCollisionShape(aShape);
    pBody.mRigid->setMassProps(aMass, aInertia);
    pBody.mRigid->updateInertiaTensor();
  }
  // Done after the body points at its new shape, since this frees the old compound. Moving the
  // pointer does not change the address the body holds.
  pBody.mCompound = pBody.mDirect || pBody.mSolids.empty() ? nullptr : std::move(aCompound);
  int aFlags = pBody.mRigid->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
  if (pBody.mKinematic) aFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  pBody.mRigid->setCollisionFlags(aFlags);
  BulletSetup::SetBodyFlags(*pBody.mRigid);
  pBody.mRigid->setRestitution(aBounce);
  pBody.mRigid->setFriction(aFriction);
  PairKeys::CopyInto(*pBody.mRigid, pBody);
  mDynamics->addRigidBody(pBody.mRigid.get(), aGroup, aMask);
  pBody.mRigid->forceActivationState(DISABLE_DEACTIVATION);
  pBody.mInWorld = true;
  pBody.mVersion = aBodyVersion;
  // Has to come after addRigidBody, which may give the body the world's gravity; forcing the
  // settings puts back none for a body that does not use it.
  ApplyBodySettings(pBody, true);
  PlaceTriggerChildren(pBody);
}

// Copies settings that can change without a rebuild. Each group is compared with the recorded
// value and sent to Bullet only on a difference, unless pForce asks for all of them.
void PhysicsWorld::Impl::ApplyBodySettings(BodyState& pBody, bool pForce) {
  RigidBody& aBody = *pBody.mBody;
  btRigidBody& aRigid = *pBody.mRigid;
  if (pForce || aBody.mUseGravity != pBody.mUseGravity) {
    pBody.mUseGravity = aBody.mUseGravity;
    aRigid.setGravity(pBody.mUseGravity && !pBody.mKinematic ? mGravity : btVector3(0, 0, 0));
  }
  if (pForce || aBody.mDrag != pBody.mDrag || aBody.mAngularDrag != pBody.mAngularDrag) {
    pBody.mDrag = aBody.mDrag;
    pBody.mAngularDrag = aBody.mAngularDrag;
    aRigid.setDamping(std::clamp(pBody.mDrag, 0.0f, 1.0f), std::clamp(pBody.mAngularDrag, 0.0f, 1.0f));
  }
  if (pForce || aBody.mFreezeRotation != pBody.mFreezeRotation) {
    pBody.mFreezeRotation = aBody.mFreezeRotation;
    aRigid.setAngularFactor(pBody.mFreezeRotation ? 0.0f : 1.0f);
    // A zero angular factor keeps new torque from turning the body but leaves the spin it already
    // has, so that is cleared too.
    if (pBody.mFreezeRotation) aRigid.setAngularVelocity(btVector3(0, 0, 0));
  }
  if (!pBody.mKinematic && (pForce || aBody.mMass != pBody.mMass)) {
    pBody.mMass = aBody.mMass;
    const float aMass = std::max(0.001f, aBody.mMass);
    btVector3 aInertia(0, 0, 0);
    aRigid.getCollisionShape()->calculateLocalInertia(aMass, aInertia);
    aRigid.setMassProps(aMass, aInertia);
    aRigid.updateInertiaTensor();
    // Bullet holds gravity as a force, mass times acceleration, so it is set again once the new
    // mass is in.
    aRigid.setGravity(pBody.mUseGravity ? mGravity : btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::PlaceTriggerChildren(BodyState& pBody) {
  if (!pBody.mRigid) return;
  // Follows the Bullet pose, not the scene's, so it is right both after a teleport has been copied
  // in and straight after a step.
  const btTransform& aPose = pBody.mRigid->getWorldTransform();
  for (ColliderState* t : pBody.mTriggers) t->mObject->setWorldTransform(aPose * t->mLocal);
  mBoundsStale = true;  // they are active: the step's own bounds pass refreshes them
}

// ---- per-step sync ----

void PhysicsWorld::Impl::Sync(uint32_t pLayers, bool pLookup) {
  // The order matters: layer table, links and settings come first because they unplace colliders,
  // ResolveStructure then puts those back, and only then are poses copied into the objects that
  // exist.
  if (mScene.GetSettings().mLayerCollision != mLayerTableSeen) FollowLayerTable();
  // An ancestry changes only with a parent link, which the transforms count.
  const bool aLinksMoved = Transform::ParentChangeCount() != mParentChangesSeen;
  mParentChangesSeen = Transform::ParentChangeCount();
  const bool aAll = pLayers == PhysicsWorld::kAllLayers;
  // Settings are compared for every collider, or, for a sync of a few layers while no object has
  // changed its layer, for those on them (only they can matter to what follows).
  if (aAll || aLinksMoved || SceneObject::LayerChangeCount() != mLayerChangesSeen) {
    mLayerChangesSeen = SceneObject::LayerChangeCount();
    for (auto& c : mColliders) {
      if (!c->mPlaced) continue;
      // A broken chain only asks for a new resolve; the collider stays placed and is moved only if
      // its owner or group turns out different.
      if (aLinksMoved && !c->mChain.Matches(c->mCollider->GetObject())) mStructureDirty = true;
      if (ReadSettingsChanged(*c)) {
        Unplace(*c);
        mStructureDirty = true;
      }
    }
  } else {
    ListPlaced();
    // Unplace marks the placed list stale but does not clear the views, so the list being walked
    // here stays intact until the next ListPlaced.
    for (ColliderState* c : ViewOf(pLayers).mPlacedOn)
      if (c->mPlaced && ReadSettingsChanged(*c)) {
        Unplace(*c);
        mStructureDirty = true;
      }
  }
  if (mStructureDirty) ResolveStructure();
  // Again, because resolving may have placed or unplaced colliders, and the body layers and views
  // used below must match.
  ListPlaced();

  const btVector3 aGravity = ToBt(mScene.GetSettings().mGravity);
  if (aGravity != mGravity) {
    mGravity = aGravity;
    mDynamics->setGravity(mGravity);
    for (auto& b : mBodies)
      if (b->mRigid) ApplyBodySettings(*b, true);
  }
  // Colliders off pLayers are left for a later sync: until then nothing that sees them asks.
  for (auto& b : mBodies) {
    // mLayers gathers the layers of the body's placed colliders, triggers included. A body with
    // none has 0 and is synced only when all layers are.
    if (!aAll && !(b->mLayers & pLayers)) continue;
    if (b->mShapeDirty || b->mBody->mIsKinematic != b->mKinematic) {
      RebuildBody(*b);
    } else {
      SyncBody(*b);
    }
  }
  for (ColliderState* c : ViewOf(pLayers).mStandalone)
    if ((pLookup || !c->mInLookup) && c->mPlaced && !c->mOwner) SyncStandalone(*c);
}

void PhysicsWorld::Impl::FollowLayerTable() {
  // Objects carry their layer's row in the broadphase filter, and a row of nothing sends them to
  // the lookup world: colliders on a changed row are placed anew.
  const auto& aTable = mScene.GetSettings().mLayerCollision;
  // A layer touches something if its own row is not empty or another row names it. If row 2 alone
  // is filled and names layer 5, layers 2 and 5 touch and the other thirty become touchless.
  uint32_t aChanged = 0, aTouching = 0;
  for (int i = 0; i < 32; ++i) {
    const auto r = static_cast<std::size_t>(i);
    if (aTable[r] != mLayerTableSeen[r]) aChanged |= LayerMask(i);
    if (aTable[r]) aTouching |= LayerMask(i) | aTable[r];
  }
  mLayerTableSeen = aTable;
  mTouchless = ~aTouching;
  // Unplaced here and put back by ResolveStructure later in the same Sync, when Place reads the
  // new table and mTouchless.
  for (auto& c : mColliders)
    if (c->mPlaced && (LayerMask(c->mLayer) & aChanged)) {
      Unplace(*c);
      mStructureDirty = true;
    }
}

void PhysicsWorld::Impl::ListPlaced() {
  if (!mPlacedStale) return;
  mPlacedStale = false;
  mPlaced.clear();
  // The views hold pointers picked from the old list, so they go with it and are built again on
  // demand.
  mViews.clear();
  for (auto& b : mBodies) b->mLayers = 0;
  for (auto& c : mColliders) {
    if (!c->mPlaced) continue;
    mPlaced.push_back({LayerMask(c->mLayer), c->mOwner == nullptr, c.get()});
    if (c->mOwner) c->mOwner->mLayers |= LayerMask(c->mLayer);
  }
}

// Builds the lists for a layer mask on first use and returns the same ones until ListPlaced clears
// them. Call ListPlaced first if anything was placed or unplaced.
const PhysicsWorld::Impl::LayerView& PhysicsWorld::Impl::ViewOf(uint32_t pLayers) {
  for (const LayerView& v : mViews)
    if (v.mLayers == pLayers) return v;
  LayerView& v = mViews.emplace_back(LayerView{pLayers, {}, {}});
  for (const Placed& p : mPlaced) {
    if (!(p.mLayers & pLayers)) continue;
    v.mPlacedOn.push_back(p.mState);
    if (p.mStandalone) v.mStandalone.push_back(p.mState);
  }
  return v;
}

void PhysicsWorld::Impl::SyncForQuery(uint32_t pLayers) {
  Sync(pLayers);
  // The step's bodies moved after their bounds were last set; a query of the lookup world alone
  // never sees them, and leaves that to the next query that does (or the next step's own pass).
  if (mBoundsStale && (pLayers & ~mTouchless)) {
    mDynamics->updateAabbs();
    mBoundsStale = false;
  }
}

void PhysicsWorld::Impl::SyncBody(BodyState& pBody) {
  RigidBody& aBody = *pBody.mBody;
  ApplyBodySettings(pBody, false);
  const Transform& aTransform = aBody.GetTransform();
  const uint64_t aVersion = aTransform.Version();
  // WriteBack records the version after its own write, so a pose that came from the simulation is
  // not taken for a teleport.
  const bool aMoved = aVersion != pBody.mVersion;
  if (aMoved) {
    // Written by the game since our last write-back: a teleport (or, kinematic, its motion).
    const btTransform aPose = BodyPoseOf(aBody);
    pBody.mRigid->setWorldTransform(aPose);
    // For a kinematic body the old interpolation pose is kept, because Bullet works out its
    // velocity from the way between that and the new pose. A teleported dynamic body gets both, so
    // the jump is not blended.
    if (!pBody.mKinematic) pBody.mRigid->setInterpolationWorldTransform(aPose);
    pBody.mVersion = aVersion;
    mDynamics->updateSingleAabb(pBody.mRigid.get());
  }
  // The body's inverse pose, worked out once and only if a child needs it.
  btTransform aInverseCache = btTransform::getIdentity();
  bool aHaveInverse = false;
  auto aInverse = [&]() -> const btTransform& {
    if (!aHaveInverse) {
      aInverseCache = BodyPoseOf(aBody).inverse();
      aHaveInverse = true;
    }
    return aInverseCache;
  };
  bool aRebuild = false, aRecalc = false;
  for (std::size_t i = 0; i < pBody.mSolids.size(); ++i) {
    ColliderState& s = *pBody.mSolids[i];
    Collider& c = *s.mCollider;
    const Collider::Shape aSpec = c.GetShape();
    const uint64_t aRelative = c.GetObject().GetTransform().Version() - aVersion;
    // The body carries one bounce and one friction combined from all its solids, so a change in
    // one means combining them again.
    if (c.mBounciness != s.mBounce || c.mFriction != s.mFriction) aRebuild = true;
    // While the body has not been moved by the game, an equal version difference and an equal spec
    // mean that nothing here needs working out.
    if (!aMoved && aRelative == s.mVersion && aSpec.Same(s.mSpec)) continue;
    s.mSpec = aSpec;
    s.mVersion = aRelative;
    if (!(ScaleShape(aSpec, c.GetTransform().LossyScale()) == s.mScaled)) {
      aRebuild = true;
      continue;
    }
    const btTransform aLocal = LocalPose(s, aBody, aInverse());
    if (SameTransform(aLocal, s.mLocal)) continue;
    s.mLocal = aLocal;
    if (pBody.mDirect) {
      // A direct body uses the solid's shape itself, which has no place to hold an offset; the
      // rebuild makes a compound if one is now needed.
      aRebuild = true;
    } else if (pBody.mCompound) {
      // The index matches because RebuildBody added the children in mSolids order. Passing false
      // puts off the bounds, which are then worked out once after the loop, however many children
      // moved.
      pBody.mCompound->updateChildTransform(static_cast<int>(i), aLocal, false);
      aRecalc = true;
    }
  }
  if (aRebuild) {
    RebuildBody(pBody);
    return;
  }
  if (aRecalc) {
    pBody.mCompound->recalculateLocalAabb();
    mDynamics->updateSingleAabb(pBody.mRigid.get());
  }
  bool aTriggersMoved = aMoved;
  for (ColliderState* t : pBody.mTriggers) {
    Collider& c = *t->mCollider;
    if (c.mBounciness != t->mBounce || c.mFriction != t->mFriction) ApplyMaterial(*t);
    const Collider::Shape aSpec = c.GetShape();
    const uint64_t aRelative = c.GetObject().GetTransform().Version() - aVersion;
    if (!aMoved && aRelative == t->mVersion && aSpec.Same(t->mSpec)) continue;
    t->mSpec = aSpec;
    t->mVersion = aRelative;
    const ScaledShape aScaled = ScaleShape(aSpec, c.GetTransform().LossyScale());
    if (!(aScaled == t->mScaled)) {
      // A new shape: drop the pairs (their cached algorithms know the old one) and re-add.
      mDynamics->removeCollisionObject(t->mObject.get());
      auto aShape = MakeShape(aSpec, c.GetTransform().LossyScale(), t->mScaled);
      // The object is given the new shape before the old one is freed by the assignment below.
      t->mObject->setCollisionShape(aShape.get());
      t->mShape = std::move(aShape);
      mDynamics->addCollisionObject(t->mObject.get(), GroupOf(t->mLayer), MaskOf(t->mLayer));
      t->mObject->forceActivationState(DISABLE_DEACTIVATION);
    }
    t->mLocal = aInverse() * WorldPose(*t);
    aTriggersMoved = true;
  }
  if (aTriggersMoved) PlaceTriggerChildren(pBody);
}

void PhysicsWorld::Impl::SyncStandalone(ColliderState& pState) {
  Collider& aCollider = *pState.mCollider;
  if (aCollider.mBounciness != pState.mBounce || aCollider.mFriction != pState.mFriction) ApplyMaterial(pState);
  const Collider::Shape aSpec = aCollider.GetShape();
  const SceneObject& aObject = aCollider.GetObject();
  const uint64_t aVersion = aObject.GetTransform().Version();
  const bool aSpecSame = aSpec.Same(pState.mSpec);
  // The usual case for scenery: nothing moved and the shape is as it was, so the walk up the
  // parents is skipped.
  if (aVersion == pState.mVersion && aSpecSame) return;
  pState.mSpec = aSpec;
  pState.mVersion = aVersion;
  Vec3 aCenter, aScale;
  Quat aRotation;
  WorldOf(aObject, aSpec.mCenter, aCenter, aRotation, &aScale);
  if (pState.mIsMover) aScale = Vec3::One();
  const bool aScaleSame = aScale.x == pState.mLossyScale.x && aScale.y == pState.mLossyScale.y && aScale.z == pState.mLossyScale.z;
  btCollisionWorld& aHome = HomeOf(pState);
  // A changed scale need not change the shape: a sphere going from scale (1, 2, 1) to (2, 2, 1)
  // keeps its radius, since the largest factor is 2 both times, and is then only moved.
  if (!(aScaleSame && aSpecSame) && !(ScaleShape(aSpec, aScale) == pState.mScaled)) {
    aHome.removeCollisionObject(pState.mObject.get());
    auto aShape = MakeShape(aSpec, aScale, pState.mScaled);
    pState.mLossyScale = aScale;
    pState.mObject->setCollisionShape(aShape.get());
    pState.mShape = std::move(aShape);
    aHome.addCollisionObject(pState.mObject.get(), GroupOf(pState.mLayer), MaskOf(pState.mLayer));
    pState.mObject->forceActivationState(pState.mMobility == Mobility::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
  // Most moves keep the rotation: the basis it gave last time is reused (the same rotation gives
  // the same basis; nothing else writes a standalone collider's pose with another one).
  const btQuaternion aTurn = pState.mIsMover ? btQuaternion::getIdentity() : ToBt(aRotation);
  btTransform aPose;
  if (pState.mPoseTurnKnown && SameTurn(aTurn, pState.mPoseTurn)) {
    aPose.setBasis(pState.mObject->getWorldTransform().getBasis());
  } else {
    aPose.setRotation(aTurn);
    pState.mPoseTurn = aTurn;
    pState.mPoseTurnKnown = true;
  }
  aPose.setOrigin(ToBt(aCenter));
  pState.mObject->setWorldTransform(aPose);
  // Lookup objects only get marked here. LookupFor refreshes their bounds when a query needs them,
  // so several moves between two queries cost one refresh.
  if (pState.mInLookup) {
    pState.mLookupBoundsStale = true;
    mLookupBoundsStale = true;
  } else {
    aHome.updateSingleAabb(pState.mObject.get());
  }
}

// Gives null when the mask does not see the lookup world, so callers must check. Otherwise the
// bounds are brought up to date before the world is handed out.
btCollisionWorld* PhysicsWorld::Impl::LookupFor(uint32_t pMask) {
  if (!SeesLookup(pMask)) return nullptr;
  if (mLookupBoundsStale) {
    mLookupBoundsStale = false;
    for (auto& c : mColliders)
      if (c->mLookupBoundsStale) {
        // Cleared even if the collider has left the lookup world since, so a stale mark does not
        // linger.
        c->mLookupBoundsStale = false;
        if (c->mPlaced && c->mInLookup && c->mObject) mLookupWorld->updateSingleAabb(c->mObject.get());
      }
  }
  return mLookupWorld.get();
}

void PhysicsWorld::Impl::ApplyConstantForces() {
  for (ConstantForce* f : mForces) {
    RigidBody* rb = f->GetComponent<RigidBody>();
    // Forces mean nothing to a kinematic body, and a body not yet built has nothing to apply them
    // to.
    if (!rb || !rb->mState || !rb->mState->mRigid || rb->mState->mKinematic) continue;
    // Bullet adds forces up and clears them after stepping, so a constant force has to be applied
    // anew for each step. Both vectors are in world axes.
    rb->mState->mRigid->applyCentralForce(ToBt(f->mForce));
    rb->mState->mRigid->applyTorque(ToBt(f->mTorque));
  }
}

// ---- after the step ----

void PhysicsWorld::Impl::WriteBack() {
  for (auto& aPtr : mBodies) {
    BodyState& b = *aPtr;
    // Kinematic bodies are driven by the scene, so writing their pose back would go the wrong way.
    if (!b.mInWorld || b.mKinematic) continue;
    const btTransform& t = b.mRigid->getWorldTransform();
    Transform& aTransform = b.mBody->GetTransform();
    aTransform.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Read after the write above, which changes the version; otherwise the next SyncBody would
    // treat the simulation's own result as a teleport.
    b.mVersion = aTransform.Version();
    // Triggers are separate Bullet objects, not part of the body's shape, so the step does not
    // carry them along.
    PlaceTriggerChildren(b);
  }
}

}  // namespace vx
