// PhysicsWorld's continuous collision: fast bodies swept against solids before the step (so they
// stop at what they would have passed through), and moving children swept against triggers after
// it (so a trigger crossed within one step still reports).
#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

namespace vx {

namespace {

// How deep a swept body is placed into what it would have passed through, so that the step's
// collision pass sees a real overlap (and reports it) and the solver bounces it.
constexpr float kSweepDepth = 0.01f;

// Distance² between segments p0-p1 and q0-q1 (closest points by clamped parameters).
float SegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
  const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) return r.length2();
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = d1.dot(r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = d1.dot(d2), aDenominator = a * e - b * b;
      s = aDenominator > 1e-12f ? std::clamp((b * f - c * e) / aDenominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

// Whether a segment meets a box of half extents h (local frame), by slabs.
bool SegmentHitsBox(const btVector3& p0, const btVector3& p1, const btVector3& h) {
  float aLow = 0, aHigh = 1;
  for (int k = 0; k < 3; ++k) {
    const float d = p1[k] - p0[k];
    if (std::fabs(d) < 1e-12f) {
      if (p0[k] < -h[k] || p0[k] > h[k]) return false;
      continue;
    }
    float t0 = (-h[k] - p0[k]) / d, t1 = (h[k] - p0[k]) / d;
    if (t0 > t1) std::swap(t0, t1);
    aLow = std::max(aLow, t0);
    aHigh = std::min(aHigh, t1);
    if (aLow > aHigh) return false;
  }
  return true;
}

float PointBoxDistance2(const btVector3& p, const btVector3& h) {
  const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()), std::clamp(p.z(), -h.z(), h.z()));
  return (p - q).length2();
}

// What a sphere of pRadius swept from pFrom to pTo can do to a standalone collider, worked out
// without a cast where the shape allows: never come near it, touch it at an end, or maybe cross it.
enum class SweepMeets { Never, AtAnEnd, Maybe };

SweepMeets MeetsSwept(const ColliderState& c, const btTransform& t, const btVector3& pFrom, const btVector3& pTo, float pRadius) {
  switch (c.mScaled.mKind) {
    case Collider::Shape::Kind::Sphere: {
      const btVector3& aCenter = t.getOrigin();
      const float aReach2 = (c.mScaled.mRadius + pRadius) * (c.mScaled.mRadius + pRadius);
      if ((pFrom - aCenter).length2() < aReach2 || (pTo - aCenter).length2() < aReach2) return SweepMeets::AtAnEnd;
      return SegmentDistance2(pFrom, pTo, aCenter, aCenter) <= aReach2 ? SweepMeets::Maybe : SweepMeets::Never;
    }
    case Collider::Shape::Kind::Box: {
      const btVector3 p0 = t.invXform(pFrom), p1 = t.invXform(pTo);
      const btVector3& h = c.mScaled.mHalfExtents;
      if (PointBoxDistance2(p0, h) < pRadius * pRadius || PointBoxDistance2(p1, h) < pRadius * pRadius) return SweepMeets::AtAnEnd;
      return SegmentHitsBox(p0, p1, h + btVector3(pRadius, pRadius, pRadius)) ? SweepMeets::Maybe : SweepMeets::Never;
    }
    case Collider::Shape::Kind::Capsule: {
      btVector3 aAxis(0, 0, 0);
      aAxis[c.mScaled.mAxis] = std::max(0.0f, c.mScaled.mHeight * 0.5f - c.mScaled.mRadius);
      const btVector3 q0 = t * -aAxis, q1 = t * aAxis;
      const float aReach2 = (c.mScaled.mRadius + pRadius) * (c.mScaled.mRadius + pRadius);
      if (SegmentDistance2(pFrom, pFrom, q0, q1) < aReach2 || SegmentDistance2(pTo, pTo, q0, q1) < aReach2)
        return SweepMeets::AtAnEnd;
      return SegmentDistance2(pFrom, pTo, q0, q1) <= aReach2 ? SweepMeets::Maybe : SweepMeets::Never;
    }
  }
  return SweepMeets::Maybe;
}

const btTransform& WorldOf(const btBroadphaseProxy* pProxy) {
  return static_cast<const btCollisionObject*>(pProxy->m_clientObject)->getWorldTransform();
}

// The first solid surface met by a moving child shape that the motion goes into.
struct SolidSweep : btCollisionWorld::ConvexResultCallback {
  SolidSweep(const ColliderState& pChild, const Scene::Settings& pSettings, btVector3 pMotion, btVector3 pFrom)
      : mChild(pChild), mSettings(pSettings), mMotion(pMotion), mFrom(pFrom) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override {
    if (!ConvexResultCallback::needsCollision(pProxy)) return false;
    const PhysicsEntry* e = EntryOf(pProxy);
    if (!e || e->mTrigger || e->mOwnerKey == mChild.mOwnerKey) return false;
    const ColliderState* c = PlainShapeOf(e);
    if (!c || mChild.mScaled.mKind != Collider::Shape::Kind::Sphere) return true;
    return MeetsSwept(*c, WorldOf(pProxy), mFrom, mFrom + mMotion, mChild.mScaled.mRadius) != SweepMeets::Never;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool pNormalInWorld) override {
    const int aChild = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderState* c = PhysicsWorld::Impl::ColliderOf(r.m_hitCollisionObject, aChild);
    if (!c || c->mTrigger || !mSettings.LayersTouch(mChild.mLayer, c->mLayer)) return m_closestHitFraction;
    const btVector3 n = pNormalInWorld ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(mMotion) >= 0) return m_closestHitFraction;  // moving away or along it
    m_closestHitFraction = r.m_hitFraction;
    mNormal = n;
    mHit = true;
    return r.m_hitFraction;
  }
  const ColliderState& mChild;
  const Scene::Settings& mSettings;
  btVector3 mMotion;
  btVector3 mFrom;
  btVector3 mNormal{0, 0, 0};
  bool mHit = false;
};

// Every collider a moving child shape passes: triggers for a solid child, anything for a trigger one.
struct PassSweep : btCollisionWorld::ConvexResultCallback {
  PassSweep(PhysicsWorld::Impl& pImpl, ColliderState& pChild, const btVector3& pFrom, const btVector3& pTo)
      : mImpl(pImpl), mChild(pChild), mFrom(pFrom), mTo(pTo) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override {
    if (!ConvexResultCallback::needsCollision(pProxy)) return false;
    const PhysicsEntry* e = EntryOf(pProxy);
    if (!e || e->mOwnerKey == mChild.mOwnerKey || !(mChild.mTrigger || e->mTrigger)) return false;
    // Only a shape crossed entirely within the step needs a cast: one touched at either end is
    // seen by the manifolds of this step or the next.
    const ColliderState* c = PlainShapeOf(e);
    if (!c || mChild.mScaled.mKind != Collider::Shape::Kind::Sphere) return true;
    return MeetsSwept(*c, WorldOf(pProxy), mFrom, mTo, mChild.mScaled.mRadius) == SweepMeets::Maybe;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool pNormalInWorld) override {
    const int aChild = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = PhysicsWorld::Impl::ColliderOf(r.m_hitCollisionObject, aChild);
    if (!c || !(mChild.mTrigger || c->mTrigger) || !mImpl.mScene.GetSettings().LayersTouch(mChild.mLayer, c->mLayer))
      return m_closestHitFraction;
    const btVector3 n = pNormalInWorld ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const PhysicsWorld::Impl::PairPoint aPoint{FromBt(r.m_hitPointLocal), FromBt(r.m_hitPointLocal), FromBt(n), 0.0f};
    mImpl.AddCandidate(&mChild, c, true, aPoint);
    return m_closestHitFraction;  // keep going: every one counts
  }
  PhysicsWorld::Impl& mImpl;
  ColliderState& mChild;
  btVector3 mFrom, mTo;
};

// Half the side of a box, centred on a shape's origin, that holds everything the shape covers
// while it turns from one pose's rotation to the other's, with room to spare: its bounding sphere
// (at most √3 times its largest half extent) grown by the angle turned (at most 2π; between equal
// bases Bullet finds only a rounding-sized angle, well under 0.05).
float CastReach(const ScaledShape& s, const btTransform& pFrom, const btTransform& pTo) {
  float aHalf = s.mRadius;
  if (s.mKind == Collider::Shape::Kind::Box) aHalf = std::max({s.mHalfExtents.x(), s.mHalfExtents.y(), s.mHalfExtents.z()});
  if (s.mKind == Collider::Shape::Kind::Capsule) aHalf = 0.5f * s.mHeight;
  return 1.8f * aHalf * (pFrom.getBasis() == pTo.getBasis() ? 1.05f : 7.4f);
}

// A convex sweep through the world's objects that casts against exactly the objects the world's
// own convexSweepTest would, with the same arguments, but over lists of candidates instead of a
// walk of the broadphase trees. A tree walk reaches the leaves that pass its ray test (it only
// skips subtrees whose bounds, which hold their leaves', fail it), so the same test on each
// candidate's leaf, set up as the world sets it up (the cast shape's bounds over its turn, the
// ray from origin to origin), picks the same objects. A cheap box test around the whole sweep
// comes first, and the exact test is set up only for a leaf that passes it and that the callback
// wants.
class WorldSweep {
 public:
  /// pReach: as CastReach.
  WorldSweep(const btConvexShape& pShape, const btTransform& pFrom, const btTransform& pTo, float pReach)
      : mShape(pShape), mFromPose(pFrom), mToPose(pTo) {
    const btVector3& a = pFrom.getOrigin();
    const btVector3& b = pTo.getOrigin();
    // Past the reach, room for the rounding of both tests (relative to the coordinates).
    const float aScale = std::max({std::fabs(a.x()), std::fabs(a.y()), std::fabs(a.z()), std::fabs(b.x()),
                                   std::fabs(b.y()), std::fabs(b.z()), pReach});
    const float aSlack = pReach + 1e-4f + 1e-5f * aScale;
    const btVector3 aSlack3(aSlack, aSlack, aSlack);
    mBoxMin = a;
    mBoxMin.setMin(b);
    mBoxMin -= aSlack3;
    mBoxMax = a;
    mBoxMax.setMax(b);
    mBoxMax += aSlack3;
  }

  /// Casts against the targets that the callback wants; parts of pOwnerKey never pair with the
  /// shape (the callbacks turn them down too).
  void Run(const std::vector<PhysicsWorld::Impl::SweepTarget>& pTargets, uint32_t pOwnerKey,
           btCollisionWorld::ConvexResultCallback& pCallback) {
    for (const PhysicsWorld::Impl::SweepTarget& t : pTargets) {
      if (pCallback.m_closestHitFraction == 0.0f) return;  // nothing can come sooner
      // The callback's own first test (layers), on copies: most targets end here or at the box.
      if (t.mOwnerKey == pOwnerKey || !(t.mGroup & pCallback.m_collisionFilterMask) ||
          !(pCallback.m_collisionFilterGroup & t.mMask))
        continue;
      const btDbvtVolume& aLeaf = t.mProxy->leaf->volume;
      // The callback's filter and the ray test are both plain tests: the cheaper, more selective
      // one goes first.
      if (!NearBox(aLeaf) || !pCallback.needsCollision(t.mObject->getBroadphaseHandle())) continue;
      if (!mPrepared) Prepare();
      if (!Reaches(aLeaf)) continue;
      btCollisionWorld::objectQuerySingle(&mShape, mFromPose, mToPose, t.mObject, t.mObject->getCollisionShape(),
                                          t.mObject->getWorldTransform(), pCallback, 0.0f);
    }
  }

 private:
  // The broadphase ray test as the world's sweep sets it up.
  void Prepare() {
    mPrepared = true;
    btVector3 aLinear, aAngular;
    btTransformUtil::calculateVelocity(mFromPose, mToPose, 1.0f, aLinear, aAngular);
    btTransform aTurn;
    aTurn.setIdentity();
    aTurn.setRotation(mFromPose.getRotation());
    mShape.calculateTemporalAabb(aTurn, btVector3(0, 0, 0), aAngular, 1.0f, mShapeMin, mShapeMax);
    const btVector3 aRay = mToPose.getOrigin() - mFromPose.getOrigin();
    const btVector3 aDirection = aRay.fuzzyZero() ? btVector3(0, 0, 0) : aRay.normalized();
    for (int k = 0; k < 3; ++k) {
      mInverse[k] = aDirection[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / aDirection[k];
      mSigns[k] = mInverse[k] < 0.0f;
    }
    mLambdaMax = aDirection.dot(aRay);
  }
  bool NearBox(const btDbvtVolume& pLeaf) const {
    const btVector3& aMin = pLeaf.Mins();
    const btVector3& aMax = pLeaf.Maxs();
    return aMin.x() <= mBoxMax.x() && aMax.x() >= mBoxMin.x() && aMin.y() <= mBoxMax.y() && aMax.y() >= mBoxMin.y() &&
           aMin.z() <= mBoxMax.z() && aMax.z() >= mBoxMin.z();
  }
  bool Reaches(const btDbvtVolume& pLeaf) const {
    const btVector3 aBounds[2] = {pLeaf.Mins() - mShapeMax, pLeaf.Maxs() - mShapeMin};
    btScalar aEnter = 1.0f;
    return btRayAabb2(mFromPose.getOrigin(), mInverse, mSigns, aBounds, aEnter, 0.0f, mLambdaMax);
  }

  const btConvexShape& mShape;
  const btTransform& mFromPose;
  const btTransform& mToPose;
  btVector3 mBoxMin, mBoxMax;
  bool mPrepared = false;
  btVector3 mShapeMin, mShapeMax;
  btVector3 mInverse;
  unsigned mSigns[3] = {0, 0, 0};
  btScalar mLambdaMax = 0;
};

}  // namespace

const ColliderState* PlainShapeOf(const PhysicsEntry* e) {
  if (!e->mIsBody) return static_cast<const ColliderState*>(e);
  const auto* b = static_cast<const BodyState*>(e);
  return b->mDirect ? b->mSolids[0] : nullptr;
}

void PhysicsWorld::Impl::GatherSweepTargets() {
  // Every object that joins the world gets a new proxy id, and one that leaves lowers the count:
  // while neither has changed, the lists hold the world's objects, in its order.
  const btCollisionObjectArray& aObjects = mDynamics->getCollisionObjectArray();
  if (mBroadphase->m_gid == mSweepTargetsId && aObjects.size() == mSweepTargetsCount) return;
  mSweepTargetsId = mBroadphase->m_gid;
  mSweepTargetsCount = aObjects.size();
  mSweepSolids.clear();
  mSweepTriggers.clear();
  for (int i = 0; i < aObjects.size(); ++i) {
    btCollisionObject* o = aObjects[i];
    const auto* e = static_cast<const PhysicsEntry*>(o->getUserPointer());
    const auto* aProxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    if (!e || !aProxy) continue;
    (e->mTrigger ? mSweepTriggers : mSweepSolids)
        .push_back({o, aProxy, e->mOwnerKey, aProxy->m_collisionFilterGroup, aProxy->m_collisionFilterMask, mDynamics.get()});
  }
}

void PhysicsWorld::Impl::ContactTestTargets(btCollisionObject& pObject, const std::vector<SweepTarget>& pTargets,
                                            btCollisionWorld::ContactResultCallback& pCallback) {
  // As the world's contactTest: every object whose broadphase leaf meets the object's bounds.
  btVector3 aMin, aMax;
  pObject.getCollisionShape()->getAabb(pObject.getWorldTransform(), aMin, aMax);
  const btDbvtVolume aBounds = btDbvtVolume::FromMM(aMin, aMax);
  for (const SweepTarget& t : pTargets) {
    if (t.mObject == &pObject || !Intersect(t.mProxy->leaf->volume, aBounds)) continue;
    if (pCallback.needsCollision(t.mObject->getBroadphaseHandle())) t.mHome->contactPairTest(&pObject, t.mObject, pCallback);
  }
}

void PhysicsWorld::Impl::SweepTestTargets(const btConvexShape& pShape, const ScaledShape& pScaled, const btTransform& pFrom,
                                          const btTransform& pTo, uint32_t pOwnerKey, const std::vector<SweepTarget>& pTargets,
                                          btCollisionWorld::ConvexResultCallback& pCallback) {
  WorldSweep(pShape, pFrom, pTo, CastReach(pScaled, pFrom, pTo)).Run(pTargets, pOwnerKey, pCallback);
}

void PhysicsWorld::Impl::ContactTestSolids(btCollisionObject& pObject, btCollisionWorld::ContactResultCallback& pCallback) {
  GatherSweepTargets();
  ContactTestTargets(pObject, mSweepSolids, pCallback);
}

void PhysicsWorld::Impl::SweepTestSolids(const ColliderState& pShape, const btTransform& pFrom, const btTransform& pTo,
                                         btCollisionWorld::ConvexResultCallback& pCallback) {
  GatherSweepTargets();
  SweepTestTargets(*static_cast<const btConvexShape*>(pShape.mShape.get()), pShape.mScaled, pFrom, pTo, pShape.mOwnerKey,
                   mSweepSolids, pCallback);
}

void PhysicsWorld::Impl::SweepContinuousBodies(float pStep) {
  for (auto& aPtr : mBodies) {
    BodyState& b = *aPtr;
    b.mSweep = false;
    b.mHasMid = false;
    if (!b.mInWorld || b.mKinematic || !b.mBody->mContinuous) continue;
    btRigidBody& r = *b.mRigid;
    b.mSweep = true;
    b.mSweepFrom = r.getWorldTransform();
    if (b.mSolids.empty()) continue;
    const btVector3 aVelocity = r.getLinearVelocity() + (r.getGravity() + r.getTotalForce() * r.getInvMass()) * pStep;
    const btVector3 aMotion = aVelocity * pStep;
    const float aLength = aMotion.length();
    float aBest = 1.0f;
    btVector3 aNormal(0, 0, 0);
    for (ColliderState* s : b.mSolids) {
      // Slower than its own half width per step, discrete steps neither skip a wall nor sink far in.
      if (aLength < 0.5f * SmallestSize(s->mScaled) || !s->mShape->isConvex()) continue;
      const btTransform aFrom = b.mSweepFrom * s->mLocal;
      btTransform aTo = aFrom;
      aTo.setOrigin(aFrom.getOrigin() + aMotion);
      SolidSweep aSweep(*s, mScene.GetSettings(), aMotion, aFrom.getOrigin());
      aSweep.m_collisionFilterGroup = GroupOf(s->mLayer);
      aSweep.m_collisionFilterMask = MaskOf(s->mLayer);
      aSweep.m_closestHitFraction = aBest;
      GatherSweepTargets();
      WorldSweep(*static_cast<const btConvexShape*>(s->mShape.get()), aFrom, aTo, CastReach(s->mScaled, aFrom, aTo))
          .Run(mSweepSolids, s->mOwnerKey, aSweep);
      if (aSweep.mHit && aSweep.m_closestHitFraction <= aBest) {
        aBest = aSweep.m_closestHitFraction;
        aNormal = aSweep.mNormal;
      }
    }
    if (aNormal.isZero()) continue;
    // Stop where it meets the surface, just inside it: the step then sees the contact, reports it
    // and bounces the body with its restitution.
    btTransform aPlaced = b.mSweepFrom;
    aPlaced.setOrigin(b.mSweepFrom.getOrigin() + aMotion * aBest - aNormal * kSweepDepth);
    r.setWorldTransform(aPlaced);
    r.setInterpolationWorldTransform(aPlaced);
    mDynamics->updateSingleAabb(&r);
    b.mSweepMid = aPlaced;
    b.mHasMid = true;
  }
}

void PhysicsWorld::Impl::SweepOne(ColliderState& pChild, const btTransform& pBodyFrom, const btTransform& pBodyTo) {
  if (!pChild.mShape || !pChild.mShape->isConvex()) return;
  // A step shorter than the shape's own width always leaves it overlapping whatever it crosses at
  // some step's start, where the manifolds see it. (The origins alone, as the poses would have them.)
  const btVector3 aFromOrigin = pBodyFrom(pChild.mLocal.getOrigin());
  const btVector3 aToOrigin = pBodyTo(pChild.mLocal.getOrigin());
  const float aLength = (aToOrigin - aFromOrigin).length();
  if (aLength <= 2 * SmallestSize(pChild.mScaled)) return;
  const btTransform aFrom = pBodyFrom * pChild.mLocal;
  const btTransform aTo = pBodyTo * pChild.mLocal;
  PassSweep aSweep(*this, pChild, aFrom.getOrigin(), aTo.getOrigin());
  aSweep.m_collisionFilterGroup = GroupOf(pChild.mLayer);
  aSweep.m_collisionFilterMask = MaskOf(pChild.mLayer);
  GatherSweepTargets();
  // A solid child can only pass triggers; a trigger child passes anything.
  WorldSweep aCast(*static_cast<const btConvexShape*>(pChild.mShape.get()), aFrom, aTo,
                   CastReach(pChild.mScaled, aFrom, aTo));
  aCast.Run(mSweepTriggers, pChild.mOwnerKey, aSweep);
  if (pChild.mTrigger) aCast.Run(mSweepSolids, pChild.mOwnerKey, aSweep);
}

void PhysicsWorld::Impl::SweepTriggers() {
  for (auto& aPtr : mBodies) {
    BodyState& b = *aPtr;
    if (!b.mSweep || !b.mInWorld) continue;
    const btTransform aTo = b.mRigid->getWorldTransform();
    auto aSegment = [&](const btTransform& pFrom, const btTransform& pTo) {
      for (ColliderState* s : b.mSolids) SweepOne(*s, pFrom, pTo);
      for (ColliderState* t : b.mTriggers) SweepOne(*t, pFrom, pTo);
    };
    if (b.mHasMid) {
      aSegment(b.mSweepFrom, b.mSweepMid);
      aSegment(b.mSweepMid, aTo);
    } else {
      aSegment(b.mSweepFrom, aTo);
    }
  }
}

}  // namespace vx
