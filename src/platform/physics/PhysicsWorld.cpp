// PhysicsWorld: the Bullet world's setup, registration of colliders, bodies and forces, the order
// of one step, and the lookups from Bullet objects back to our records. Structure and per-step
// sync are in PhysicsWorldSync.cpp, continuous collision in PhysicsWorldSweeps.cpp, contact and
// trigger reports in PhysicsWorldReports.cpp, queries in PhysicsWorldQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

#include "platform/physics/BulletSetup.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

// The bouncier side decides: 0.8 against 0 gives 0.8, where Bullet's default product would give 0.
btScalar CombineRestitution(const btCollisionObject* pA, const btCollisionObject* pB) {
  return std::max(pA->getRestitution(), pB->getRestitution());
}
// The mean of both sides: 0.6 against 0.2 gives 0.4. Bullet's default would multiply them to 0.12.
btScalar CombineFriction(const btCollisionObject* pA, const btCollisionObject* pB) {
  return (pA->getFriction() + pB->getFriction()) * 0.5f;
}

// Which pairs the broadphase keeps: layers that touch, never two parts of one owner, never two
// static objects, and solid pairs only when one side is dynamic (kinematic and static solids do
// nothing to each other).
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* pA, btBroadphaseProxy* pB) const override {
    // Both directions must agree: the layer bit of each side has to be in the other's mask, so a
    // layer matrix entry cleared on one side alone already separates the pair.
    if (!(pA->m_collisionFilterGroup & pB->m_collisionFilterMask) || !(pB->m_collisionFilterGroup & pA->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(pA->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pB->m_clientObject);
    // Without a record behind both objects the user indices mean nothing, so the layer test above
    // has decided alone.
    if (!a || !b || !a->getUserPointer() || !b->getUserPointer()) return true;
    if (a->getUserIndex() == b->getUserIndex()) return false;  // one owner
    constexpr int kStatic = static_cast<int>(Mobility::Static), kDynamic = static_cast<int>(Mobility::Dynamic);
    const int aMobilityA = PairKeys::MobilityOf(*a), aMobilityB = PairKeys::MobilityOf(*b);
    if (aMobilityA == kStatic && aMobilityB == kStatic) return false;
    if (aMobilityA == kDynamic || aMobilityB == kDynamic) return true;
    // No side is dynamic here and at least one is kinematic. A kinematic solid against a static
    // wall is dropped; against a static trigger it is kept, so that the overlap can still be
    // reported.
    return PairKeys::IsTrigger(*a) || PairKeys::IsTrigger(*b);
  }
};

constexpr int kManifoldPool = 512;
constexpr int kAlgorithmPool = 512;

// The walk starts at the object itself, so an object counts as under itself. A null root matches
// nothing, as the loop ends before comparing null.
bool IsUnder(const SceneObject& pObject, const SceneObject* pRoot) {
  for (const SceneObject* o = &pObject; o; o = o->Parent())
    if (o == pRoot) return true;
  return false;
}

}  // namespace

// ---- Impl: setup ----

PhysicsWorld::Impl::Impl(PhysicsWorld& pWorld) : mWorld(pWorld), mScene(pWorld.GetScene()) {
  gCalculateCombinedRestitutionCallback = &CombineRestitution;
  gCalculateCombinedFrictionCallback = &CombineFriction;
  // Pools sized for a court (a few dozen objects, a few hundred pairs at most) instead of Bullet's
  // 4096 of each; past a pool's end Bullet allocates from the heap, so nothing else changes.
  btDefaultCollisionConstructionInfo aPools;
  aPools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  aPools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  mConfig = std::make_unique<btDefaultCollisionConfiguration>(aPools);
  mDispatcher = std::make_unique<btCollisionDispatcher>(mConfig.get());
  BulletSetup::UseSphereBoxTest(*mDispatcher);
  mBroadphase = std::make_unique<btDbvtBroadphase>();
  // Only which pairs are looked at changes, never which touch.
  BulletSetup::SetBoundsReach(*mBroadphase);
  mSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
  mDynamics = std::make_unique<btDiscreteDynamicsWorld>(mDispatcher.get(), mBroadphase.get(), mSolver.get(), mConfig.get());
  mFilter = std::make_unique<PairFilter>();
  mDynamics->getPairCache()->setOverlapFilterCallback(mFilter.get());
  mDynamics->setForceUpdateAllAabbs(false);
  // Overlaps are always resolved by moving apart, never by adding speed: no pop off a wall.
  mDynamics->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  mGravity = ToBt(mScene.GetSettings().mGravity);
  mDynamics->setGravity(mGravity);
  mLookupBroadphase = std::make_unique<btDbvtBroadphase>();
  // Nothing in the lookup world pairs (it is never stepped): a moved object's new bounds need no
  // search of the tree for pairs.
  mLookupBroadphase->m_deferedcollide = true;
  mLookupWorld = std::make_unique<btCollisionWorld>(mDispatcher.get(), mLookupBroadphase.get(), mConfig.get());
  mLookupWorld->setForceUpdateAllAabbs(false);
  FollowLayerTable();
}

PhysicsWorld::Impl::~Impl() {
  // Colliders still registered here belong to objects handed to another scene: forget them.
  for (auto& b : mBodies) {
    RemoveBodyFromWorld(*b);
    b->mBody->mState = nullptr;
    b->mBody->mWorld = nullptr;
  }
  for (auto& c : mColliders) {
    if (c->mObject && c->mObject->getBroadphaseHandle()) HomeOf(*c).removeCollisionObject(c->mObject.get());
    c->mCollider->mState = nullptr;
    c->mCollider->mWorld = nullptr;
  }
  for (auto& b : mBodies) {
    b->mRigid.reset();
    b->mCompound.reset();
  }
  mColliders.clear();
  mBodies.clear();
  mDynamics.reset();
}

// ---- registration ----

void PhysicsWorld::Impl::AddCollider(Collider& pCollider) {
  assert(!pCollider.mState && "a collider registers once per OnEnable");
  auto aState = std::make_unique<ColliderState>();
  aState->mCollider = &pCollider;
  // Colliders and bodies draw from one counter, so a serial is also usable as an owner key.
  // Appending in serial order keeps the list sorted.
  aState->mSerial = mNextSerial++;
  aState->mIsMover = dynamic_cast<CharacterMover*>(&pCollider) != nullptr;
  aState->mGroupKey = aState->mSerial;
  pCollider.mState = aState.get();
  pCollider.mWorld = &mWorld;
  mColliders.push_back(std::move(aState));
  // Nothing enters the Bullet world yet: the next Sync works out the owner and builds the shape.
  mStructureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& pCollider) {
  ColliderState* s = pCollider.mState;
  if (!s) return;
  // Pairs hold raw pointers to this record, so its exits are dealt with while it is still linked
  // and placed. The erase at the end frees it.
  Exits(*s);
  Unplace(*s);
  if (s->mIsMover) mStructureDirty = true;  // what hung under it regroups
  pCollider.mState = nullptr;
  pCollider.mWorld = nullptr;
  std::erase_if(mColliders, [s](const auto& p) { return p.get() == s; });
}

void PhysicsWorld::Impl::AddBody(RigidBody& pBody) {
  assert(!pBody.mState && "a body registers once per OnEnable");
  auto aState = std::make_unique<BodyState>();
  aState->mIsBody = true;
  aState->mBody = &pBody;
  aState->mSerial = mNextSerial++;
  aState->mOwnerKey = aState->mSerial;
  aState->mKinematic = pBody.mIsKinematic;
  aState->mMobility = pBody.mIsKinematic ? Mobility::Kinematic : Mobility::Dynamic;
  pBody.mState = aState.get();
  pBody.mWorld = &mWorld;
  mBodies.push_back(std::move(aState));
  mStructureDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& pBody) {
  BodyState* b = pBody.mState;
  if (!b) return;
  if (b->mRigid) {
    pBody.mVelocity = FromBt(b->mRigid->getLinearVelocity());
    pBody.mAngularVelocity = FromBt(b->mRigid->getAngularVelocity());
  }
  RemoveBodyFromWorld(*b);
  for (ColliderState* t : b->mTriggers) {
    if (t->mObject && t->mObject->getBroadphaseHandle()) mDynamics->removeCollisionObject(t->mObject.get());
    t->mObject.reset();
    t->mShape.reset();
    t->mPlaced = false;
    t->mOwner = nullptr;
  }
  b->mRigid.reset();
  b->mCompound.reset();
  for (ColliderState* s : b->mSolids) {
    s->mShape.reset();
    s->mPlaced = false;
    s->mOwner = nullptr;
  }
  pBody.mState = nullptr;
  pBody.mWorld = nullptr;
  std::erase_if(mBodies, [b](const auto& p) { return p.get() == b; });
  mStructureDirty = true;  // its colliders become static ones
  mPlacedStale = true;
}

void PhysicsWorld::Impl::AddConstantForce(ConstantForce& pForce) {
  // Adding the same force twice keeps one entry, so it cannot act double.
  if (std::find(mForces.begin(), mForces.end(), &pForce) == mForces.end()) mForces.push_back(&pForce);
}

void PhysicsWorld::Impl::RemoveConstantForce(ConstantForce& pForce) { std::erase(mForces, &pForce); }

// ---- the step ----

void PhysicsWorld::Impl::Step(float pStep) {
  Sync(PhysicsWorld::kAllLayers, false);
  ApplyConstantForces();
  for (auto& b : mBodies)
    if (b->mInWorld) b->mPreVelocity = b->mKinematic ? btVector3(0, 0, 0) : b->mRigid->getLinearVelocity();
  mCandidates.clear();
  SweepContinuousBodies(pStep);
  ForgetTriggerPoints();
  mInStep = true;
  mDynamics->stepSimulation(pStep, 0, pStep);
  mInStep = false;
  WriteBack();
  mBoundsStale = true;
  SweepTriggers();
  CollectPairs();
  DiffPairs();
  DeliverEvents();
}

// ---- lookups ----

ColliderState* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* pObject, int pChildIndex) {
  // Both record types derive from PhysicsEntry, and mIsBody tells which cast is right. A query's
  // probe object has no user pointer and gives nullptr.
  auto* e = static_cast<PhysicsEntry*>(pObject->getUserPointer());
  if (!e) return nullptr;
  if (!e->mIsBody) return static_cast<ColliderState*>(e);
  auto* b = static_cast<BodyState*>(e);
  if (b->mSolids.empty()) return nullptr;
  // With a direct shape there is no compound, so the child index is not looked at.
  if (b->mDirect) return b->mSolids[0];
  // mSolids keeps the compound's child order, so child 2 is mSolids[2]. An index of -1 on a
  // compound falls through to nullptr.
  if (pChildIndex >= 0 && pChildIndex < static_cast<int>(b->mSolids.size())) return b->mSolids[static_cast<std::size_t>(pChildIndex)];
  return nullptr;
}

bool PhysicsWorld::Impl::QueryAccepts(const ColliderState& pState, uint32_t pMask, bool pTriggers, const SceneObject* pIgnore) {
  if (!(LayerMask(pState.mLayer) & pMask)) return false;
  if (!pTriggers && pState.mTrigger) return false;
  return !pIgnore || !IsUnder(pState.mCollider->GetObject(), pIgnore);
}

// Null while the body is unregistered or its Bullet body is out of the world; callers must handle
// that.
btRigidBody* PhysicsWorld::Impl::RigidOf(const RigidBody& pBody) {
  return pBody.mState && pBody.mState->mInWorld ? pBody.mState->mRigid.get() : nullptr;
}

const btRigidBody* PhysicsWorld::Impl::SyncedRigidOf(const RigidBody& pBody) {
  const btRigidBody* r = RigidOf(pBody);
  return r && pBody.mState->mVersion == pBody.GetTransform().Version() ? r : nullptr;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& pScene) : mScene(&pScene), mImpl(std::make_unique<Impl>(*this)) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

// The count rises after the reports are delivered, so handlers run by the first step still read 0.
void PhysicsWorld::FixedStep(float pStep) {
  mImpl->Step(pStep);
  ++mStepCount;
}

void PhysicsWorld::OnObjectDestroyed(SceneObject&) {
  // Colliders and bodies leave the world in OnDisable, and a collider's last exits go out in its
  // OnDestroy, both of which run before this: nothing is left to drop here.
}

// Unlike the queries' SyncForQuery, this does not promise fresh bounds for moving objects.
void PhysicsWorld::SyncTransforms() { mImpl->Sync(); }

std::size_t PhysicsWorld::ColliderCount() const { return mImpl->mColliders.size(); }

bool PhysicsWorld::Raycast(Vec3 pOrigin, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance, uint32_t pLayerMask,
                           bool pHitTriggers, const SceneObject* pIgnore) {
  return mImpl->Raycast(pOrigin, pDirection, pHit, pMaxDistance, pLayerMask, pHitTriggers, pIgnore);
}

int PhysicsWorld::RaycastAll(Vec3 pOrigin, Vec3 pDirection, std::vector<RaycastHit>& pHits, float pMaxDistance,
                             uint32_t pLayerMask, bool pHitTriggers, const SceneObject* pIgnore) {
  return mImpl->RaycastAll(pOrigin, pDirection, pHits, pMaxDistance, pLayerMask, pHitTriggers, pIgnore);
}

bool PhysicsWorld::SphereCast(Vec3 pOrigin, float pRadius, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance,
                              uint32_t pLayerMask, bool pHitTriggers, const SceneObject* pIgnore) {
  return mImpl->SphereCast(pOrigin, pRadius, pDirection, pHit, pMaxDistance, pLayerMask, pHitTriggers, pIgnore);
}

int PhysicsWorld::OverlapSphere(Vec3 pCenter, float pRadius, std::vector<Collider*>& pOut, uint32_t pLayerMask,
                                bool pHitTriggers) {
  return mImpl->OverlapSphere(pCenter, pRadius, pOut, pLayerMask, pHitTriggers);
}

}  // namespace vx
