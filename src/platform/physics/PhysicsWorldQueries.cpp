// PhysicsWorld queries (rays, sphere casts, overlaps) and the character mover's sweep-and-slide.
#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

// Queries test the object's layers against the mask only (the layer matrix is for pairs).
bool ProxyPasses(const btBroadphaseProxy* pProxy, uint32_t pMask, bool pTriggers) {
  // One shared bit is enough here. A body made of several colliders passes as a whole, so the
  // callbacks check each collider again with QueryAccepts once the hit child is known.
  if (!(static_cast<uint32_t>(pProxy->m_collisionFilterGroup) & pMask)) return false;
  const PhysicsEntry* e = EntryOf(pProxy);
  return e && (pTriggers || !e->mTrigger);
}

// Bullet's callbacks say whether the normal is already in world space. When it is not, only the
// object's rotation is applied, because a direction must not pick up the object's position.
btVector3 WorldNormal(const btCollisionObject* pObject, const btVector3& pNormal, bool pInWorld) {
  return pInWorld ? pNormal : pObject->getWorldTransform().getBasis() * pNormal;
}

// Shared by rays, sweeps and starting overlaps. The fraction becomes a distance through the cast
// length, so 0.25 of a 40 unit cast gives 10. A zero normal is passed on as it is, since
// normalizing it would divide by zero.
RaycastHit MakeHit(ColliderState& c, const btVector3& pPoint, const btVector3& pNormal, float pFraction, float pLength) {
  RaycastHit h;
  h.mCollider = c.mCollider;
  h.mColliderRef = c.mCollider;
  h.mPoint = FromBt(pPoint);
  h.mNormal = FromBt(pNormal.length2() > 0 ? pNormal.normalized() : pNormal);
  h.mFraction = pFraction;
  h.mDistance = pFraction * pLength;
  return h;
}

// Runs in one of two modes. With mAll null it keeps the nearest accepted hit and shortens the ray
// as it goes; with a list it records each accepted hit and leaves the ray at full length.
struct RayQuery : btCollisionWorld::RayResultCallback {
  RayQuery(btVector3 pFrom, btVector3 pTo, float pLength, uint32_t pMask, bool pTriggers, const SceneObject* pIgnore,
           std::vector<RaycastHit>* pAll)
      : mFrom(pFrom), mTo(pTo), mLength(pLength), mMask(pMask), mTriggers(pTriggers), mIgnore(pIgnore), mAll(pAll) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override { return ProxyPasses(pProxy, mMask, mTriggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool pNormalInWorld) override {
    // For a compound shape Bullet puts the child's index in m_triangleIndex. Without shape info
    // there is no child to name, and -1 says so to ColliderOf.
    const int aChild = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = PhysicsWorld::Impl::ColliderOf(r.m_collisionObject, aChild);
    // Handing back the unchanged fraction keeps the ray as long as it was, so a rejected collider
    // does not hide what lies behind it.
    if (!c || !PhysicsWorld::Impl::QueryAccepts(*c, mMask, mTriggers, mIgnore)) return m_closestHitFraction;
    const btVector3 aPoint = mFrom.lerp(mTo, r.m_hitFraction);
    const RaycastHit aHit = MakeHit(*c, aPoint, WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, pNormalInWorld),
                                    r.m_hitFraction, mLength);
    if (mAll) {
      mAll->push_back(aHit);
      return m_closestHitFraction;  // stays 1: every collider along the ray
    }
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    mBest = aHit;
    return r.m_hitFraction;
  }
  btVector3 mFrom, mTo;
  float mLength;
  uint32_t mMask;
  bool mTriggers;
  const SceneObject* mIgnore;
  std::vector<RaycastHit>* mAll;
  RaycastHit mBest;
};

// The sweep's counterpart of RayQuery, for the nearest hit only. One instance may be passed
// through several sweeps in turn, as SphereCast does with two worlds, and ends with the nearest
// hit of them all.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  SweepQuery(float pLength, uint32_t pMask, bool pTriggers, const SceneObject* pIgnore)
      : mLength(pLength), mMask(pMask), mTriggers(pTriggers), mIgnore(pIgnore) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override { return ProxyPasses(pProxy, mMask, mTriggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool pNormalInWorld) override {
    const int aChild = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = PhysicsWorld::Impl::ColliderOf(r.m_hitCollisionObject, aChild);
    if (!c || !PhysicsWorld::Impl::QueryAccepts(*c, mMask, mTriggers, mIgnore)) return m_closestHitFraction;
    // m_closestHitFraction starts at 1, so without the mHit test a first hit at the very end of
    // the sweep would be dropped. After that, a tie keeps the earlier hit.
    if (mHit && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    // Despite its name, m_hitPointLocal is in world space for Bullet's convex sweeps, so unlike
    // the normal it needs no conversion.
    mBest = MakeHit(*c, r.m_hitPointLocal, WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, pNormalInWorld),
                    r.m_hitFraction, mLength);
    mHit = true;
    return r.m_hitFraction;
  }
  float mLength;
  uint32_t mMask;
  bool mTriggers;
  const SceneObject* mIgnore;
  bool mHit = false;
  RaycastHit mBest;
};

// Colliders overlapping a probe object; also the deepest overlap, with its point and normal.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  OverlapQuery(const btCollisionObject* pProbe, uint32_t pMask, bool pTriggers, const SceneObject* pIgnore,
               std::vector<ColliderState*>* pOut)
      : mProbe(pProbe), mMask(pMask), mTriggers(pTriggers), mIgnore(pIgnore), mOut(pOut) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override { return ProxyPasses(pProxy, mMask, mTriggers); }
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* pA, int, int pIndexA,
                           const btCollisionObjectWrapper* pB, int, int pIndexB) override {
    // Bullet also reports points that are merely close, with a distance of zero or more. Only real
    // penetration, a negative distance, counts as an overlap.
    if (p.getDistance() >= 0) return 0;
    // Bullet may hand over the pair in either order, so the probe is found by address. The other
    // side's object, child index, point and normal are then all picked to match.
    const bool aProbeFirst = pA->getCollisionObject() == mProbe;
    const btCollisionObject* aOther = aProbeFirst ? pB->getCollisionObject() : pA->getCollisionObject();
    ColliderState* c = PhysicsWorld::Impl::ColliderOf(aOther, aProbeFirst ? pIndexB : pIndexA);
    if (!c || !PhysicsWorld::Impl::QueryAccepts(*c, mMask, mTriggers, mIgnore)) return 0;
    // Called once per contact point, so the same collider can be added several times;
    // OverlapSphere removes the repeats.
    if (mOut) mOut->push_back(c);
    // Distances are negative here, so the smaller one is deeper: -0.3 replaces -0.1.
    if (!mDeepest || p.getDistance() < mDepth) {
      mDeepest = c;
      mDepth = p.getDistance();
      mPoint = aProbeFirst ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
      mNormal = aProbeFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;  // towards the probe
    }
    return 0;
  }
  const btCollisionObject* mProbe;
  uint32_t mMask;
  bool mTriggers;
  const SceneObject* mIgnore;
  std::vector<ColliderState*>* mOut;
  ColliderState* mDeepest = nullptr;
  float mDepth = 0;
  btVector3 mPoint{0, 0, 0};
  btVector3 mNormal{0, 0, 0};
};

// Where a ray from pFrom to pTo first meets a shape: the fraction along it and the surface's
// normal there. A ray that starts inside or on the shape does not meet it, as in Bullet's own ray
// test; unlike that test (a convex cast that stops within a hundredth of a unit of the surface, and
// counts a graze that near as a hit), these are exact.
bool RayMeetsSphere(const btVector3& pFrom, const btVector3& pTo, const btVector3& pCenter, float pRadius,
                    float& pFraction, btVector3& pNormal) {
  // Solves |m + t*d| = radius for t, with b as half the usual linear term. From z = -5 to z = 5
  // against a unit sphere at the origin, a = 100, b = -50 and c = 24, so the discriminant is 100
  // and t = (50 - 10) / 100 = 0.4, which is z = -1.
  const btVector3 d = pTo - pFrom, m = pFrom - pCenter;
  const float a = d.length2(), b = m.dot(d), c = m.length2() - pRadius * pRadius;
  if (c <= 0 || b >= 0 || a <= 0) return false;  // inside, or moving away
  const float aDiscriminant = b * b - a * c;
  if (aDiscriminant < 0) return false;
  // The smaller root is the near side of the sphere. It can be above 1 when the ray stops short;
  // RayTestObject drops such a result by comparing it with the closest fraction, which starts at
  // 1.
  pFraction = (-b - std::sqrt(aDiscriminant)) / a;
  pNormal = (m + d * pFraction).normalized();
  return true;
}

// Works in the box's own space, where each axis bounds a slab. The ray is inside the box while it
// is inside all three slabs, so the latest entry and the earliest exit decide, and the axis of the
// latest entry gives the face.
bool RayMeetsBox(const btVector3& pFrom, const btVector3& pTo, const btTransform& pPose, const btVector3& pHalf,
                 float& pFraction, btVector3& pNormal) {
  const btVector3 p = pPose.invXform(pFrom), d = pPose.invXform(pTo) - p;
  float aEnter = 0, aLeave = 1;
  int aFace = -1;  // the axis of the face it enters by; none while it starts within every slab
  float aSide = 0;
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to this slab never crosses its planes, and dividing by d[k] would be
    // meaningless. It misses if it runs outside or exactly along a face; otherwise this axis sets
    // no limit.
    if (d[k] == 0) {
      if (p[k] <= -pHalf[k] || p[k] >= pHalf[k]) return false;
      continue;
    }
    // With a half extent of 1, a start at -3 and a motion of 8, t0 = 2 / 8 = 0.25 and t1 = 4 / 8 =
    // 0.5. Moving the positive way it enters by the negative face, hence the sign of -1; a
    // negative motion swaps both.
    float t0 = (-pHalf[k] - p[k]) / d[k], t1 = (pHalf[k] - p[k]) / d[k];
    float aSign = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      aSign = 1;
    }
    // Strictly greater than 0 at first, so an axis whose slab already holds the start names no
    // face. When two axes tie at an edge, the earlier one keeps the face.
    if (t0 > aEnter) {
      aEnter = t0;
      aFace = k;
      aSide = aSign;
    }
    aLeave = std::min(aLeave, t1);
    // As aLeave starts at 1 and aEnter at 0, this also rejects a box that begins at or past the
    // end of the ray, one that lies behind it, and one touched only at an edge.
    if (aEnter >= aLeave) return false;
  }
  if (aFace < 0) return false;
  btVector3 aLocal(0, 0, 0);
  aLocal[aFace] = aSide;
  pFraction = aEnter;
  pNormal = pPose.getBasis() * aLocal;
  return true;
}

// A ray against one object: a plain sphere or box in closed form, anything else by Bullet's test.
void RayTestObject(const btVector3& pFrom, const btVector3& pTo, const btCollisionObject* pObject,
                   btCollisionWorld::RayResultCallback& pQuery) {
  const auto* e = static_cast<const PhysicsEntry*>(pObject->getUserPointer());
  const ColliderState* c = e ? PlainShapeOf(e) : nullptr;
  // Capsule doubles as the fallback kind: an object without an entry or without a plain shape
  // takes the same path as a real capsule, and c is not read after that.
  const Collider::Shape::Kind aKind = c ? c->mScaled.mKind : Collider::Shape::Kind::Capsule;
  if (aKind == Collider::Shape::Kind::Capsule) {
    const btTransform aFrom(btMatrix3x3::getIdentity(), pFrom), aTo(btMatrix3x3::getIdentity(), pTo);
    btCollisionWorld::rayTestSingle(aFrom, aTo, const_cast<btCollisionObject*>(pObject), pObject->getCollisionShape(),
                                    pObject->getWorldTransform(), pQuery);
    return;
  }
  const btTransform& aPose = pObject->getWorldTransform();
  float aFraction = 1;
  btVector3 aNormal;
  const bool aMeets = aKind == Collider::Shape::Kind::Sphere
                          ? RayMeetsSphere(pFrom, pTo, aPose.getOrigin(), c->mScaled.mRadius, aFraction, aNormal)
                          : RayMeetsBox(pFrom, pTo, aPose, c->mScaled.mHalfExtents, aFraction, aNormal);
  // For a nearest-hit query this skips whatever lies no nearer than the best so far. For
  // RaycastAll the closest fraction stays 1, so it only drops hits at or beyond the end of the
  // ray.
  if (!aMeets || aFraction >= pQuery.m_closestHitFraction) return;
  // The null shape info makes RayQuery use child -1, and passing true below tells it that the
  // normal is already in world space.
  btCollisionWorld::LocalRayResult aResult(pObject, nullptr, aNormal, aFraction);
  pQuery.addSingleResult(aResult, true);
}

// A tree's ray walk, set up as the world's ray test sets it up, each object reached tested by
// RayTestObject.
struct RayWalk : btBroadphaseRayCallback {
  RayWalk(const btVector3& pFrom, const btVector3& pTo, btCollisionWorld::RayResultCallback& pQuery)
      : mFrom(pFrom), mTo(pTo), mQuery(pQuery) {
    // Needs two distinct ends, or the direction could not be normalized. Raycast and RaycastAll
    // return early on a zero direction or length.
    const btVector3 aDirection = (pTo - pFrom).normalized();
    for (int k = 0; k < 3; ++k) {
      // An axis without motion gets a huge inverse instead of a division by zero. The signs tell
      // the tree walk which side of a node's bounds the ray reaches first.
      m_rayDirectionInverse[k] = aDirection[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / aDirection[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
    }
    // The direction has unit length, so this dot product is the length of the ray and ends the
    // walk there.
    m_lambda_max = aDirection.dot(pTo - pFrom);
  }
  bool process(const btBroadphaseProxy* pProxy) override {
    // Nothing can be nearer than a hit at the very start, so the remaining objects are not tested.
    if (mQuery.m_closestHitFraction == 0.0f) return false;
    const auto* o = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
    if (mQuery.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle())) RayTestObject(mFrom, mTo, o, mQuery);
    return true;
  }
  btVector3 mFrom, mTo;
  btCollisionWorld::RayResultCallback& mQuery;
};

// A negative distance becomes 0, which the casts then answer with no hit; one beyond
// kMaxCastDistance is cut to it.
float CastLength(float pMaxDistance) {
  return std::clamp(pMaxDistance, 0.0f, PhysicsWorld::kMaxCastDistance);
}

}  // namespace

bool PhysicsWorld::Impl::Raycast(Vec3 pOrigin, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance, uint32_t pMask,
                                 bool pTriggers, const SceneObject* pIgnore) {
  // Cleared before any early return, so a caller that gets false is not left with the hit of an
  // earlier call.
  pHit = {};
  const Vec3 aDirection = pDirection.Normalized();
  const float aLength = CastLength(pMaxDistance);
  if (aDirection.SqrLength() == 0 || aLength <= 0) return false;
  SyncForQuery(pMask);
  const btVector3 aFrom = ToBt(pOrigin), aTo = ToBt(pOrigin + aDirection * aLength);
  RayQuery aQuery(aFrom, aTo, aLength, pMask, pTriggers, pIgnore, nullptr);
  RayTestTrees(aFrom, aTo, pMask, aQuery);
  if (!aQuery.mBest) return false;
  pHit = aQuery.mBest;
  return true;
}

int PhysicsWorld::Impl::RaycastAll(Vec3 pOrigin, Vec3 pDirection, std::vector<RaycastHit>& pHits, float pMaxDistance,
                                   uint32_t pMask, bool pTriggers, const SceneObject* pIgnore) {
  pHits.clear();
  const Vec3 aDirection = pDirection.Normalized();
  const float aLength = CastLength(pMaxDistance);
  if (aDirection.SqrLength() == 0 || aLength <= 0) return 0;
  SyncForQuery(pMask);
  const btVector3 aFrom = ToBt(pOrigin), aTo = ToBt(pOrigin + aDirection * aLength);
  RayQuery aQuery(aFrom, aTo, aLength, pMask, pTriggers, pIgnore, &pHits);
  // Both ways end in RayTestObject with the same query, and the sort below removes any difference
  // in the order they visit objects.
  if (GatherFew(pMask)) {
    RayTestFew(aFrom, aTo, aQuery);
  } else {
    RayTestTrees(aFrom, aTo, pMask, aQuery);
  }
  // Bullet reports them in tree order. Fraction then serial is a total order: no stable sort needed.
  std::sort(pHits.begin(), pHits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.mFraction != b.mFraction) return a.mFraction < b.mFraction;
    return a.mCollider->mState->mSerial < b.mCollider->mState->mSerial;
  });
  return static_cast<int>(pHits.size());
}

// Fills mFewTargets for a mask whose colliders each have an object of their own and are few enough
// to test one by one. On false the list may be partly filled, so it may be used only after a true
// result.
bool PhysicsWorld::Impl::GatherFew(uint32_t pMask) {
  mFewTargets.clear();
  ListPlaced();  // a body rebuilt after the query's sync may have placed its triggers anew
  for (ColliderState* c : ViewOf(pMask).mPlacedOn) {
    if (!c->mObject || mFewTargets.size() == kFewObjects) return false;  // a part of a body, or too many
    const auto* aProxy = static_cast<const btDbvtProxy*>(c->mObject->getBroadphaseHandle());
    // An object without a broadphase proxy is left out, since the target needs one; it does not
    // count towards kFewObjects either.
    if (aProxy) mFewTargets.push_back({c->mObject.get(), aProxy, c->mOwnerKey, ~0, ~0, &HomeOf(*c)});
  }
  return true;
}

// Reads mFewTargets, so GatherFew must have returned true for the same mask just before.
void PhysicsWorld::Impl::RayTestFew(const btVector3& pFrom, const btVector3& pTo, btCollisionWorld::RayResultCallback& pQuery) {
  for (const SweepTarget& t : mFewTargets) {
    btCollisionObject* o = t.mObject;
    if (!pQuery.needsCollision(o->getBroadphaseHandle())) continue;
    // The bounds the tree would hold, worked out from the pose (a lookup object's own wait for a
    // walk of its tree); only rays they let through can hit in the exact test below.
    btVector3 aMin, aMax, aNormal;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), aMin, aMax);
    // Bullet widens an object's bounds by this threshold when it updates them, so the same margin
    // is added here.
    const btVector3 aReach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    aMin -= aReach;
    aMax += aReach;
    // Set anew for each object, because btRayAabb reads it as the far limit and writes the entry
    // fraction back into it.
    btScalar aParam = 1;
    if (!btRayAabb(pFrom, pTo, aMin, aMax, aParam, aNormal)) continue;
    RayTestObject(pFrom, pTo, o, pQuery);
  }
}

void PhysicsWorld::Impl::RayTestTrees(const btVector3& pFrom, const btVector3& pTo, uint32_t pMask,
                                      btCollisionWorld::RayResultCallback& pQuery) {
  // One walk serves both trees, so a hit in the first already limits what the second can
  // contribute.
  RayWalk aWalk(pFrom, pTo, pQuery);
  mBroadphase->rayTest(pFrom, pTo, aWalk);
  if (LookupFor(pMask)) mLookupBroadphase->rayTest(pFrom, pTo, aWalk);
}

// Works in two steps: an overlap test at the start, which answers with fraction 0, and then a
// sweep along the path if nothing overlapped. Each step uses either the short target list or both
// worlds.
bool PhysicsWorld::Impl::SphereCast(Vec3 pOrigin, float pRadius, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance,
                                    uint32_t pMask, bool pTriggers, const SceneObject* pIgnore) {
  pHit = {};
  const Vec3 aDirection = pDirection.Normalized();
  const float aLength = CastLength(pMaxDistance);
  if (aDirection.SqrLength() == 0 || aLength <= 0 || pRadius <= 0) return false;
  SyncForQuery(pMask);
  btSphereShape aSphere(pRadius);
  const btTransform aFrom(btQuaternion::getIdentity(), ToBt(pOrigin));
  // A mask of a few objects has them tested one by one; their leaves in the lookup world's tree are
  // brought up to date first, as its walk would.
  const bool aFew = GatherFew(pMask);
  if (aFew) LookupFor(pMask);
  // A sphere that starts inside something meets it at once (the sweep alone sees only touching).
  btCollisionObject aProbe;
  aProbe.setCollisionShape(&aSphere);
  aProbe.setWorldTransform(aFrom);
  // No output list is given, since only the deepest overlap matters here. Sharing the query
  // between the worlds below makes it the deepest of both.
  OverlapQuery aStart(&aProbe, pMask, pTriggers, pIgnore, nullptr);
  if (aFew) {
    ContactTestTargets(aProbe, mFewTargets, aStart);
  } else {
    mDynamics->contactTest(&aProbe, aStart);
    if (btCollisionWorld* aLookup = LookupFor(pMask)) aLookup->contactTest(&aProbe, aStart);
  }
  if (aStart.mDeepest) {
    pHit = MakeHit(*aStart.mDeepest, aStart.mPoint, aStart.mNormal, 0, aLength);
    return true;
  }
  const btTransform aTo(btQuaternion::getIdentity(), ToBt(pOrigin + aDirection * aLength));
  SweepQuery aQuery(aLength, pMask, pTriggers, pIgnore);
  if (aFew) {
    ScaledShape aScaled;
    aScaled.mKind = Collider::Shape::Kind::Sphere;
    aScaled.mRadius = pRadius;
    SweepTestTargets(aSphere, aScaled, aFrom, aTo, 0, mFewTargets, aQuery);  // owner keys start at 1: none is left out
  } else {
    mDynamics->convexSweepTest(&aSphere, aFrom, aTo, aQuery);
    if (btCollisionWorld* aLookup = LookupFor(pMask)) aLookup->convexSweepTest(&aSphere, aFrom, aTo, aQuery);
  }
  if (!aQuery.mHit) return false;
  pHit = aQuery.mBest;
  return true;
}

int PhysicsWorld::Impl::OverlapSphere(Vec3 pCenter, float pRadius, std::vector<Collider*>& pOut, uint32_t pMask,
                                      bool pTriggers) {
  pOut.clear();
  if (pRadius <= 0) return 0;
  SyncForQuery(pMask);
  btSphereShape aSphere(pRadius);
  btCollisionObject aProbe;
  aProbe.setCollisionShape(&aSphere);
  aProbe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pCenter)));
  // A member reused between calls to save allocations, so it must be cleared first and holds
  // nothing of use after the call.
  std::vector<ColliderState*>& aFound = mOverlapScratch;
  aFound.clear();
  OverlapQuery aQuery(&aProbe, pMask, pTriggers, nullptr, &aFound);
  mDynamics->contactTest(&aProbe, aQuery);
  if (btCollisionWorld* aLookup = LookupFor(pMask)) aLookup->contactTest(&aProbe, aQuery);
  // std::unique removes only neighbouring repeats, so the sort has to come first. Ordering by
  // serial also makes the result independent of the order in which Bullet found the colliders.
  std::sort(aFound.begin(), aFound.end(), [](const ColliderState* a, const ColliderState* b) { return a->mSerial < b->mSerial; });
  aFound.erase(std::unique(aFound.begin(), aFound.end()), aFound.end());
  for (ColliderState* c : aFound) pOut.push_back(c->mCollider);
  return static_cast<int>(pOut.size());
}

// ---- character mover ----

namespace {

// What a mover treats as an obstacle: solid, not dynamic, not its own, on a layer it touches.
bool MoverBlocks(const ColliderState& pMover, const ColliderState& pOther, const Scene::Settings& pSettings) {
  // Decides for a single collider, while MoverProxy decides for a whole object before the exact
  // test. A body with children on different layers can pass there and still have some of them
  // refused here.
  return !pOther.mTrigger && pOther.mMobility != Mobility::Dynamic && pOther.mOwnerKey != pMover.mOwnerKey &&
         pSettings.LayersTouch(pMover.mLayer, pOther.mLayer);
}

bool MoverProxy(const btBroadphaseProxy* pProxy, const ColliderState& pMover, int pGroup, int pMask) {
  // Unlike the queries, a mover obeys the filters of both sides: each one's mask must include the
  // other's group.
  if (!(pProxy->m_collisionFilterGroup & pMask) || !(pGroup & pProxy->m_collisionFilterMask)) return false;
  const PhysicsEntry* e = EntryOf(pProxy);
  return e && !e->mTrigger && e->mMobility != Mobility::Dynamic && e->mOwnerKey != pMover.mOwnerKey;
}

struct MoverContacts : btCollisionWorld::ContactResultCallback {
  MoverContacts(const ColliderState& pMover, const Scene::Settings& pSettings, int pGroup, int pMask)
      : mMover(pMover), mSettings(pSettings), mGroup(pGroup), mMask(pMask) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override { return MoverProxy(pProxy, mMover, mGroup, mMask); }
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* pA, int, int pIndexA,
                           const btCollisionObjectWrapper* pB, int, int pIndexB) override {
    const bool aMoverFirst = pA->getCollisionObject() == mMover.mObject.get();
    const btCollisionObject* aOther = aMoverFirst ? pB->getCollisionObject() : pA->getCollisionObject();
    const ColliderState* c = PhysicsWorld::Impl::ColliderOf(aOther, aMoverFirst ? pIndexB : pIndexA);
    if (!c || !MoverBlocks(mMover, *c, mSettings)) return 0;
    const float d = p.getDistance();
    // mDeepest starts at 0, so points that are apart or just touching are ignored and the normal
    // stays zero when nothing overlaps.
    if (d < mDeepest) {
      mDeepest = d;
      // The normal points from B to A; the mover is pushed away from the other.
      mNormal = aMoverFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
    }
    return 0;
  }
  const ColliderState& mMover;
  const Scene::Settings& mSettings;
  int mGroup, mMask;
  float mDeepest = 0;
  btVector3 mNormal{0, 0, 0};
};

struct MoverSweep : btCollisionWorld::ConvexResultCallback {
  MoverSweep(const ColliderState& pMover, const Scene::Settings& pSettings, btVector3 pMotion, int pGroup, int pMask)
      : mMover(pMover), mSettings(pSettings), mMotion(pMotion), mGroup(pGroup), mMask(pMask) {}
  bool needsCollision(btBroadphaseProxy* pProxy) const override { return MoverProxy(pProxy, mMover, mGroup, mMask); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool pNormalInWorld) override {
    const int aChild = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderState* c = PhysicsWorld::Impl::ColliderOf(r.m_hitCollisionObject, aChild);
    if (!c || !MoverBlocks(mMover, *c, mSettings)) return m_closestHitFraction;
    const btVector3 n = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, pNormalInWorld);
    // The dot product is how far the motion runs into the surface. On a floor with normal (0, 1,
    // 0), a move of (1, 0, 0) gives 0 and is not stopped, while (1, -0.5, 0) gives -0.5 and is.
    if (n.dot(mMotion) >= -1e-6f) return m_closestHitFraction;  // touching but not in the way
    if (mHit && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    mNormal = n.normalized();
    mHit = true;
    return r.m_hitFraction;
  }
  const ColliderState& mMover;
  const Scene::Settings& mSettings;
  btVector3 mMotion;
  int mGroup, mMask;
  bool mHit = false;
  btVector3 mNormal{0, 0, 0};
};

// Expects a unit normal. 0.7 is the cosine of about 45.6 degrees, so a 40 degree slope (0.77)
// counts as below and a 50 degree one (0.64) as a side.
uint32_t FlagsOf(const btVector3& pNormal) {
  if (pNormal.y() > 0.7f) return CharacterMover::kBelow;
  if (pNormal.y() < -0.7f) return CharacterMover::kAbove;
  return CharacterMover::kSides;
}

}  // namespace

// Frees the mover from overlaps, then sweeps and slides up to kPasses times, then frees it again.
// All of this works on aPosition; the transform receives the total only at the end. The flags
// collect each surface met on the way.
uint32_t PhysicsWorld::Impl::MoveCharacter(CharacterMover& pMover, Vec3 pDisplacement) {
  Transform& aTransform = pMover.GetTransform();
  ColliderState* s = pMover.mState;
  if (s) Sync(LayerMask(s->mLayer) | static_cast<uint32_t>(MaskOf(s->mLayer)));
  // Without a placed object there is nothing to sweep, so the displacement is applied in full and
  // no contact is reported.
  if (!s || !s->mPlaced || !s->mObject) {
    aTransform.SetPosition(aTransform.Position() + pDisplacement);
    return CharacterMover::kNone;
  }
  constexpr int kPasses = 3;
  btCollisionObject& aObject = *s->mObject;
  const Scene::Settings& aSettings = mScene.GetSettings();
  const int aGroup = GroupOf(s->mLayer), aMask = MaskOf(s->mLayer);
  const float aSkin = std::max(0.0f, pMover.mSkinWidth);
  // Taken before the first push, so the change written to the transform at the end includes the
  // pushes as well as the slides.
  const btVector3 aStart = aObject.getWorldTransform().getOrigin();
  btVector3 aPosition = aStart;
  uint32_t aFlags = CharacterMover::kNone;

  auto aPushOut = [&] {
    for (int i = 0; i < kPasses; ++i) {
      // The contact test reads the object's own pose, so the trial position must be set before
      // each pass. The rotation is the identity, which keeps the mover's shape upright.
      aObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), aPosition));
      MoverContacts aContacts(*s, aSettings, aGroup, aMask);
      ContactTestSolids(aObject, aContacts);
      // Overlaps shallower than 0.0001 are left alone, so the loop does not chase rounding errors.
      // A zero normal gives no direction to push in.
      if (aContacts.mDeepest > -1e-4f || aContacts.mNormal.isZero()) break;
      // mDeepest is negative, so the minus turns it into a push outwards: -0.05 with normal (0, 1,
      // 0) lifts the mover by 0.05.
      aPosition += aContacts.mNormal.normalized() * -aContacts.mDeepest;
      aFlags |= FlagsOf(aContacts.mNormal);
    }
  };

  aPushOut();
  btVector3 aRemaining = ToBt(pDisplacement);
  // The limit is on the squared length, so a remainder of one millionth of a unit or less ends the
  // slide.
  for (int i = 0; i < kPasses && aRemaining.length2() > 1e-12f; ++i) {
    const float aLength = aRemaining.length();
    const btVector3 aDirection = aRemaining / aLength;
    MoverSweep aSweep(*s, aSettings, aRemaining, aGroup, aMask);
    aSweep.m_collisionFilterGroup = aGroup;  // the list sweep's first test reads these
    aSweep.m_collisionFilterMask = aMask;
    const btTransform aFrom(btQuaternion::getIdentity(), aPosition);
    const btTransform aTo(btQuaternion::getIdentity(), aPosition + aRemaining);
    SweepTestSolids(*s, aFrom, aTo, aSweep);
    if (!aSweep.mHit) {
      aPosition += aRemaining;
      break;
    }
    // Go up to the obstacle less the skin, then slide the rest along its surface.
    const float aTravel = std::max(0.0f, aSweep.m_closestHitFraction * aLength - aSkin);
    // With a length of 2, a hit at 0.5 and a skin of 0.1, the travel is 0.9. An obstacle nearer
    // than the skin gives 0, so the mover stays put and does not back away.
    aPosition += aDirection * aTravel;
    aFlags |= FlagsOf(aSweep.mNormal);
    const btVector3 aLeft = aDirection * (aLength - aTravel);
    // Removes the part of the rest that runs into the surface. A rest of (0.88, -0.66, 0) on a
    // floor with normal (0, 1, 0) becomes (0.88, 0, 0), which the next pass sweeps in turn.
    aRemaining = aLeft - aSweep.mNormal * aLeft.dot(aSweep.mNormal);
  }
  aPushOut();

  // Adds the change instead of copying aPosition, so any offset between the transform and the
  // physics object is kept.
  aTransform.SetPosition(aTransform.Position() + FromBt(aPosition - aStart));
  // The last push may have moved aPosition after the object's pose was set, so the final pose is
  // written once more, and the broadphase bounds are then updated to match it.
  aObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), aPosition));
  mDynamics->updateSingleAabb(&aObject);
  // Read after SetPosition, so that the stored version already covers the move made here.
  s->mVersion = aTransform.Version();
  return aFlags;
}

}  // namespace vx
