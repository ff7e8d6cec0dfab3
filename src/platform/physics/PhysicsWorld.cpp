#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

// Solid contacts count as begun below distance 0 and as held while closer than Bullet's breaking
// threshold, so a resting body that jitters around 0 does not report a new contact every step.
constexpr float kHoldDistance = 0.02f;
// How deep a swept body is placed into what it would have passed through, so that the step's
// collision pass sees a real overlap (and reports it) and the solver bounces it.
constexpr float kSweepDepth = 0.01f;

btScalar CombineRestitution(const btCollisionObject* pA, const btCollisionObject* pB) {
  return std::max(pA->getRestitution(), pB->getRestitution());
}
btScalar CombineFriction(const btCollisionObject* pA, const btCollisionObject* pB) {
  return (pA->getFriction() + pB->getFriction()) * 0.5f;
}

const PhysicsEntry* EntryOf(const btBroadphaseProxy* pProxy) {
  const auto* aObject = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
  return aObject ? static_cast<const PhysicsEntry*>(aObject->getUserPointer()) : nullptr;
}

// What the pair filter reads of an entry, copied into its Bullet object as the object joins the
// world (an entry's owner, mobility and trigger flag do not change while its object is in the
// world): the filter runs for every two bounds that meet, and so reads the objects only.
void CopyPairKeys(btCollisionObject& pObject, const PhysicsEntry& pEntry) {
  pObject.setUserIndex(static_cast<int>(pEntry.mOwnerKey));
  pObject.setUserIndex2(static_cast<int>(pEntry.mMobility) | (pEntry.mTrigger ? 4 : 0));
}

// Which pairs the broadphase keeps: layers that touch, never two parts of one owner, never two
// static objects, and solid pairs only when one side is dynamic (kinematic and static solids do
// nothing to each other).
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* pA, btBroadphaseProxy* pB) const override {
    if (!(pA->m_collisionFilterGroup & pB->m_collisionFilterMask) || !(pB->m_collisionFilterGroup & pA->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(pA->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pB->m_clientObject);
    if (!a || !b || !a->getUserPointer() || !b->getUserPointer()) return true;
    if (a->getUserIndex() == b->getUserIndex()) return false;  // one owner
    constexpr int kStatic = static_cast<int>(Mobility::Static), kDynamic = static_cast<int>(Mobility::Dynamic);
    const int aA = a->getUserIndex2() & 3, aB = b->getUserIndex2() & 3;
    if (aA == kStatic && aB == kStatic) return false;
    if (aA == kDynamic || aB == kDynamic) return true;
    return ((a->getUserIndex2() | b->getUserIndex2()) & 4) != 0;  // a trigger
  }
};

bool SameSpec(const Collider::Shape& a, const Collider::Shape& b) {
  return a.mKind == b.mKind && a.mCenter.x == b.mCenter.x && a.mCenter.y == b.mCenter.y && a.mCenter.z == b.mCenter.z &&
         a.mHalfExtents.x == b.mHalfExtents.x && a.mHalfExtents.y == b.mHalfExtents.y &&
         a.mHalfExtents.z == b.mHalfExtents.z && a.mRadius == b.mRadius && a.mHeight == b.mHeight && a.mAxis == b.mAxis;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

bool IsIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

float SmallestSize(const ScaledShape& s) {
  switch (s.mKind) {
    case Collider::Shape::Kind::Box:
      return std::min({s.mHalfExtents.x(), s.mHalfExtents.y(), s.mHalfExtents.z()});
    case Collider::Shape::Kind::Sphere:
    case Collider::Shape::Kind::Capsule:
      return s.mRadius;
  }
  return s.mRadius;
}

bool IsUnder(const SceneObject& pObject, const SceneObject* pRoot) {
  for (const SceneObject* o = &pObject; o; o = o->Parent())
    if (o == pRoot) return true;
  return false;
}

btTransform BodyPoseOf(const RigidBody& pBody) {
  const Transform& t = pBody.GetTransform();
  return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

template <class F>
void SendTo(SceneObject& pObject, F&& pCall) {
  // By index: a handler may add components.
  const auto& aComponents = pObject.Components();
  for (std::size_t i = 0; i < aComponents.size(); ++i) {
    Component* c = aComponents[i].get();
    if (c->IsActiveAndEnabled()) pCall(*c);
  }
}

}  // namespace

// The collider's own object, then the object of the body that owns it when that is another one.
// Both are looked up first: a handler may switch the collider off (and its state goes).
template <class F>
void PhysicsWorld::Impl::SendToSide(const ColliderState& pState, F&& pCall) {
  SceneObject& aOwn = pState.mCollider->GetObject();
  SceneObject* aBodyObject = pState.mOwner ? &pState.mOwner->mBody->GetObject() : nullptr;
  SendTo(aOwn, pCall);
  if (aBodyObject && aBodyObject != &aOwn) SendTo(*aBodyObject, pCall);
}

bool PhysicsWorld::Impl::Alive(const Collider* pCollider, uint32_t pSerial) {
  return pCollider->mState && pCollider->mState->mSerial == pSerial;
}

// ---- AncestorChain ----

void AncestorChain::Capture(const SceneObject& pObject) {
  mCount = 0;
  for (const SceneObject* o = &pObject; o && mCount < kDepth; o = o->Parent()) mObjects[mCount++] = o;
}

bool AncestorChain::Matches(const SceneObject& pObject) const {
  int i = 0;
  for (const SceneObject* o = &pObject; o && i < kDepth; o = o->Parent(), ++i)
    if (i >= mCount || mObjects[i] != o) return false;
  return i == mCount;
}

// ---- Impl: setup ----

PhysicsWorld::Impl::Impl(PhysicsWorld& pWorld) : mWorld(pWorld), mScene(pWorld.GetScene()) {
  gCalculateCombinedRestitutionCallback = &CombineRestitution;
  gCalculateCombinedFrictionCallback = &CombineFriction;
  mConfig = std::make_unique<btDefaultCollisionConfiguration>();
  mDispatcher = std::make_unique<btCollisionDispatcher>(mConfig.get());
  mBroadphase = std::make_unique<btDbvtBroadphase>();
  mSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
  mDynamics = std::make_unique<btDiscreteDynamicsWorld>(mDispatcher.get(), mBroadphase.get(), mSolver.get(), mConfig.get());
  mFilter = std::make_unique<PairFilter>();
  mDynamics->getPairCache()->setOverlapFilterCallback(mFilter.get());
  mDynamics->setForceUpdateAllAabbs(false);
  // Overlaps are always resolved by moving apart, never by adding speed: no pop off a wall.
  mDynamics->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  mGravity = ToBt(mScene.GetSettings().mGravity);
  mDynamics->setGravity(mGravity);
}

PhysicsWorld::Impl::~Impl() {
  // Colliders still registered here belong to objects handed to another scene: forget them.
  for (auto& b : mBodies) {
    RemoveBodyFromWorld(*b);
    b->mBody->mState = nullptr;
    b->mBody->mWorld = nullptr;
  }
  for (auto& c : mColliders) {
    if (c->mObject && c->mObject->getBroadphaseHandle()) mDynamics->removeCollisionObject(c->mObject.get());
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
  auto aState = std::make_unique<ColliderState>();
  aState->mCollider = &pCollider;
  aState->mSerial = mNextSerial++;
  aState->mIsMover = dynamic_cast<CharacterMover*>(&pCollider) != nullptr;
  aState->mGroupKey = aState->mSerial;
  pCollider.mState = aState.get();
  pCollider.mWorld = &mWorld;
  mColliders.push_back(std::move(aState));
  mStructureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& pCollider) {
  ColliderState* s = pCollider.mState;
  if (!s) return;
  Exits(*s);
  Unplace(*s);
  if (s->mIsMover) mStructureDirty = true;  // what hung under it regroups
  pCollider.mState = nullptr;
  pCollider.mWorld = nullptr;
  std::erase_if(mColliders, [s](const auto& p) { return p.get() == s; });
}

void PhysicsWorld::Impl::AddBody(RigidBody& pBody) {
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
}

void PhysicsWorld::Impl::AddConstantForce(ConstantForce& pForce) {
  if (std::find(mForces.begin(), mForces.end(), &pForce) == mForces.end()) mForces.push_back(&pForce);
}

void PhysicsWorld::Impl::RemoveConstantForce(ConstantForce& pForce) { std::erase(mForces, &pForce); }

// ---- structure ----

void PhysicsWorld::Impl::ResolveStructure() {
  mStructureDirty = false;
  for (auto& aPtr : mColliders) {
    ColliderState& c = *aPtr;
    SceneObject& aObject = c.mCollider->GetObject();
    BodyState* aOwner = nullptr;
    uint32_t aGroup = c.mSerial;
    if (!c.mIsMover) {
      bool aMoverFound = false;
      for (SceneObject* o = &aObject; o && !aOwner; o = o->Parent()) {
        for (const auto& aComponent : o->Components()) {
          if (auto* rb = dynamic_cast<RigidBody*>(aComponent.get()); rb && rb->mState && rb->mWorld == &mWorld) {
            aOwner = rb->mState;
            break;
          }
          if (!aMoverFound)
            if (auto* m = dynamic_cast<CharacterMover*>(aComponent.get()); m && m->mState) {
              aGroup = m->mState->mSerial;
              aMoverFound = true;
            }
        }
      }
    }
    c.mChain.Capture(aObject);
    if (!c.mPlaced || aOwner != c.mOwner || (!aOwner && aGroup != c.mGroupKey)) {
      Unplace(c);
      c.mOwner = aOwner;
      c.mGroupKey = aGroup;
      Place(c);
    }
  }
  for (auto& b : mBodies)
    if (b->mShapeDirty) RebuildBody(*b);
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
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
    if (!SameBits(aScale, Vec3::One())) {
      p = Vec3::Scale(aScale, p);
      if (pScale) s = Vec3::Scale(aScale, s);
    }
    const Quat r = t->LocalRotation();
    if (!SameBits(r, Quat::Identity())) {
      p = r * p;
      q = r * q;
    }
    p = t->LocalPosition() + p;
  }
  pPoint = p;
  pRotation = q;
  if (pScale) *pScale = s;
}
}  // namespace

btTransform PhysicsWorld::Impl::WorldPose(const ColliderState& pState) const {
  Vec3 aCenter;
  Quat aRotation;
  WorldOf(pState.mCollider->GetObject(), pState.mSpec.mCenter, aCenter, aRotation, nullptr);
  if (pState.mIsMover) return btTransform(btQuaternion::getIdentity(), ToBt(aCenter));
  return btTransform(ToBt(aRotation), ToBt(aCenter));
}

ScaledShape PhysicsWorld::Impl::ScaleShape(const Collider::Shape& pSpec, Vec3 pScale) {
  const Vec3 s{std::fabs(pScale.x), std::fabs(pScale.y), std::fabs(pScale.z)};
  const float aComponents[3] = {s.x, s.y, s.z};
  ScaledShape aOut;
  aOut.mKind = pSpec.mKind;
  aOut.mAxis = std::clamp(pSpec.mAxis, 0, 2);
  constexpr float kMin = 1e-4f;
  switch (pSpec.mKind) {
    case Collider::Shape::Kind::Box:
      aOut.mHalfExtents = btVector3(std::max(kMin, std::fabs(pSpec.mHalfExtents.x) * s.x),
                                    std::max(kMin, std::fabs(pSpec.mHalfExtents.y) * s.y),
                                    std::max(kMin, std::fabs(pSpec.mHalfExtents.z) * s.z));
      break;
    case Collider::Shape::Kind::Sphere:
      aOut.mRadius = std::max(kMin, std::fabs(pSpec.mRadius) * std::max({s.x, s.y, s.z}));
      break;
    case Collider::Shape::Kind::Capsule: {
      const int a = aOut.mAxis;
      const float aAcross = std::max(aComponents[(a + 1) % 3], aComponents[(a + 2) % 3]);
      aOut.mRadius = std::max(kMin, std::fabs(pSpec.mRadius) * aAcross);
      aOut.mHeight = std::max(2 * aOut.mRadius, std::fabs(pSpec.mHeight) * aComponents[a]);
      break;
    }
  }
  return aOut;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const Collider::Shape& pSpec, Vec3 pScale,
                                                                ScaledShape& pScaled) {
  pScaled = ScaleShape(pSpec, pScale);
  switch (pScaled.mKind) {
    case Collider::Shape::Kind::Box: {
      auto aBox = std::make_unique<btBoxShape>(pScaled.mHalfExtents);
      // The margin lies inside the box; thin walls need a thin one.
      const float aThinnest = SmallestSize(pScaled);
      // The margin lies inside the box and rounds its edges; keep it small, and thinner for thin walls.
      aBox->setMargin(std::min(0.01f, 0.25f * aThinnest));
      return aBox;
    }
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(pScaled.mRadius);
    case Collider::Shape::Kind::Capsule: {
      const float aCylinder = pScaled.mHeight - 2 * pScaled.mRadius;
      if (pScaled.mAxis == 0) return std::make_unique<btCapsuleShapeX>(pScaled.mRadius, aCylinder);
      if (pScaled.mAxis == 2) return std::make_unique<btCapsuleShapeZ>(pScaled.mRadius, aCylinder);
      return std::make_unique<btCapsuleShape>(pScaled.mRadius, aCylinder);
    }
  }
  return nullptr;
}

bool PhysicsWorld::Impl::ReadSettingsChanged(ColliderState& pState) const {
  const Collider& c = *pState.mCollider;
  return c.mIsTrigger != pState.mTrigger || c.GetObject().Layer() != pState.mLayer;
}

void PhysicsWorld::Impl::ApplyMaterial(ColliderState& pState) {
  pState.mBounce = pState.mCollider->mBounciness;
  pState.mFriction = pState.mCollider->mFriction;
  if (pState.mObject) {
    pState.mObject->setRestitution(std::clamp(pState.mBounce, 0.0f, 1.0f));
    pState.mObject->setFriction(std::max(0.0f, pState.mFriction));
  }
}

void PhysicsWorld::Impl::Place(ColliderState& c) {
  Collider& aCollider = *c.mCollider;
  c.mTrigger = aCollider.mIsTrigger && !c.mIsMover;
  c.mLayer = aCollider.GetObject().Layer();
  c.mSpec = aCollider.GetShape();
  c.mPlaced = true;
  BodyState* b = c.mOwner;
  if (b && !c.mTrigger) {
    c.mMobility = b->mMobility;
    c.mOwnerKey = b->mSerial;
    auto it = std::lower_bound(b->mSolids.begin(), b->mSolids.end(), &c,
                               [](const ColliderState* x, const ColliderState* y) { return x->mSerial < y->mSerial; });
    b->mSolids.insert(it, &c);
    b->mShapeDirty = true;
    c.mBounce = aCollider.mBounciness;
    c.mFriction = aCollider.mFriction;
    return;
  }
  c.mMobility = b ? b->mMobility : (c.mIsMover ? Mobility::Kinematic : Mobility::Static);
  c.mOwnerKey = b ? b->mSerial : c.mGroupKey;
  c.mLossyScale = c.mIsMover ? Vec3::One() : aCollider.GetTransform().LossyScale();
  c.mShape = MakeShape(c.mSpec, c.mLossyScale, c.mScaled);
  c.mObject = std::make_unique<btCollisionObject>();
  c.mObject->setCollisionShape(c.mShape.get());
  c.mObject->setUserPointer(static_cast<PhysicsEntry*>(&c));
  int aFlags = c.mMobility == Mobility::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  if (c.mTrigger) aFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.mObject->setCollisionFlags(aFlags);
  ApplyMaterial(c);
  if (b) {
    b->mTriggers.push_back(&c);
    const btTransform aBody = BodyPoseOf(*b->mBody);
    c.mLocal = aBody.inverse() * WorldPose(c);
    c.mVersion = aCollider.GetTransform().Version() - b->mBody->GetTransform().Version();
    c.mObject->setWorldTransform((b->mRigid ? b->mRigid->getWorldTransform() : aBody) * c.mLocal);
  } else {
    c.mObject->setWorldTransform(WorldPose(c));
    c.mVersion = aCollider.GetTransform().Version();
    c.mPoseTurnKnown = false;
  }
  CopyPairKeys(*c.mObject, c);
  mDynamics->addCollisionObject(c.mObject.get(), GroupOf(c.mLayer), MaskOf(c.mLayer));
  // Static objects sleep so that the per-step bounds pass skips them; they are refreshed when moved.
  c.mObject->forceActivationState(c.mMobility == Mobility::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  mDynamics->updateSingleAabb(c.mObject.get());
}

void PhysicsWorld::Impl::Unplace(ColliderState& c) {
  if (!c.mPlaced) return;
  c.mPlaced = false;
  if (c.mObject) {
    if (c.mObject->getBroadphaseHandle()) mDynamics->removeCollisionObject(c.mObject.get());
    c.mObject.reset();
  }
  BodyState* b = c.mOwner;
  c.mOwner = nullptr;
  if (b) {
    if (c.mTrigger) {
      std::erase(b->mTriggers, &c);
    } else {
      std::erase(b->mSolids, &c);
      RebuildBody(*b);  // before the child's shape goes
    }
  }
  c.mShape.reset();
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
  if (b.mInWorld && b.mRigid) mDynamics->removeRigidBody(b.mRigid.get());
  b.mInWorld = false;
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  b.mShapeDirty = false;
  RemoveBodyFromWorld(b);
  RigidBody& rb = *b.mBody;
  const btTransform aBodyPose = BodyPoseOf(rb);
  const btTransform aInverse = aBodyPose.inverse();
  const uint64_t aBodyVersion = rb.GetTransform().Version();

  if (rb.mIsKinematic != b.mKinematic) {
    // Trigger children carry the body's mobility in the broadphase filter: place them anew.
    b.mKinematic = rb.mIsKinematic;
    b.mMobility = b.mKinematic ? Mobility::Kinematic : Mobility::Dynamic;
    std::vector<ColliderState*> aTriggers = b.mTriggers;
    for (ColliderState* t : aTriggers) {
      Unplace(*t);
      t->mOwner = &b;
      Place(*t);
    }
  }

  int aGroup = 0, aMask = 0;
  float aBounce = 0, aFriction = 0;
  auto aCompound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.mSolids.size()));
  for (ColliderState* s : b.mSolids) {
    Collider& c = *s->mCollider;
    s->mSpec = c.GetShape();
    s->mShape = MakeShape(s->mSpec, c.GetTransform().LossyScale(), s->mScaled);
    s->mLocal = aInverse * WorldPose(*s);
    s->mVersion = c.GetTransform().Version() - aBodyVersion;
    s->mMobility = b.mMobility;
    s->mOwnerKey = b.mSerial;
    s->mBounce = c.mBounciness;
    s->mFriction = c.mFriction;
    aCompound->addChildShape(s->mLocal, s->mShape.get());
    aGroup |= GroupOf(s->mLayer);
    aMask |= MaskOf(s->mLayer);
    aBounce = std::max(aBounce, s->mBounce);
    aFriction += s->mFriction;
  }
  btCollisionShape* aShape = nullptr;
  b.mDirect = b.mSolids.size() == 1 && IsIdentity(b.mSolids[0]->mLocal);
  if (b.mSolids.empty()) {
    if (!b.mPlaceholder) b.mPlaceholder = std::make_unique<btSphereShape>(0.05f);
    aShape = b.mPlaceholder.get();
    aFriction = 0.6f;
  } else if (b.mDirect) {
    aShape = b.mSolids[0]->mShape.get();
    aFriction /= 1.0f;
  } else {
    aShape = aCompound.get();
    aFriction /= static_cast<float>(b.mSolids.size());
  }

  const float aMass = b.mKinematic ? 0.0f : std::max(0.001f, rb.mMass);
  btVector3 aInertia(0, 0, 0);
  if (aMass > 0) aShape->calculateLocalInertia(aMass, aInertia);
  if (!b.mRigid) {
    btRigidBody::btRigidBodyConstructionInfo aInfo(aMass, nullptr, aShape, aInertia);
    b.mRigid = std::make_unique<btRigidBody>(aInfo);
    b.mRigid->setUserPointer(static_cast<PhysicsEntry*>(&b));
    b.mRigid->setWorldTransform(aBodyPose);
    b.mRigid->setInterpolationWorldTransform(aBodyPose);
    if (!b.mKinematic) {
      b.mRigid->setLinearVelocity(ToBt(rb.mVelocity));
      b.mRigid->setAngularVelocity(ToBt(rb.mAngularVelocity));
    }
  } else {
    b.mRigid->setCollisionShape(aShape);
    b.mRigid->setMassProps(aMass, aInertia);
    b.mRigid->updateInertiaTensor();
  }
  b.mCompound = b.mDirect || b.mSolids.empty() ? nullptr : std::move(aCompound);
  int aFlags = b.mRigid->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.mKinematic) aFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.mRigid->setCollisionFlags(aFlags);
  b.mRigid->setFlags(b.mRigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.mRigid->setRestitution(aBounce);
  b.mRigid->setFriction(aFriction);
  CopyPairKeys(*b.mRigid, b);
  mDynamics->addRigidBody(b.mRigid.get(), aGroup, aMask);
  b.mRigid->forceActivationState(DISABLE_DEACTIVATION);
  b.mInWorld = true;
  b.mVersion = aBodyVersion;
  ApplyBodySettings(b, true);
  PlaceTriggerChildren(b);
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyState& b, bool pForce) {
  RigidBody& rb = *b.mBody;
  btRigidBody& r = *b.mRigid;
  if (pForce || rb.mUseGravity != b.mUseGravity) {
    b.mUseGravity = rb.mUseGravity;
    r.setGravity(b.mUseGravity && !b.mKinematic ? mGravity : btVector3(0, 0, 0));
  }
  if (pForce || rb.mDrag != b.mDrag || rb.mAngularDrag != b.mAngularDrag) {
    b.mDrag = rb.mDrag;
    b.mAngularDrag = rb.mAngularDrag;
    r.setDamping(std::clamp(b.mDrag, 0.0f, 1.0f), std::clamp(b.mAngularDrag, 0.0f, 1.0f));
  }
  if (pForce || rb.mFreezeRotation != b.mFreezeRotation) {
    b.mFreezeRotation = rb.mFreezeRotation;
    r.setAngularFactor(b.mFreezeRotation ? 0.0f : 1.0f);
    if (b.mFreezeRotation) r.setAngularVelocity(btVector3(0, 0, 0));
  }
  if (!b.mKinematic && (pForce || rb.mMass != b.mMass)) {
    b.mMass = rb.mMass;
    const float aMass = std::max(0.001f, rb.mMass);
    btVector3 aInertia(0, 0, 0);
    r.getCollisionShape()->calculateLocalInertia(aMass, aInertia);
    r.setMassProps(aMass, aInertia);
    r.updateInertiaTensor();
    r.setGravity(b.mUseGravity ? mGravity : btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::PlaceTriggerChildren(BodyState& b) {
  if (!b.mRigid) return;
  const btTransform& aPose = b.mRigid->getWorldTransform();
  for (ColliderState* t : b.mTriggers) t->mObject->setWorldTransform(aPose * t->mLocal);
  mBoundsStale = true;  // they are active: the step's own bounds pass refreshes them
}

// ---- per-step sync ----

void PhysicsWorld::Impl::Sync() {
  for (auto& c : mColliders) {
    if (!c->mPlaced) continue;
    if (!c->mChain.Matches(c->mCollider->GetObject())) mStructureDirty = true;
    if (ReadSettingsChanged(*c)) {
      Unplace(*c);
      mStructureDirty = true;
    }
  }
  if (mStructureDirty) ResolveStructure();

  const btVector3 aGravity = ToBt(mScene.GetSettings().mGravity);
  if (aGravity != mGravity) {
    mGravity = aGravity;
    mDynamics->setGravity(mGravity);
    for (auto& b : mBodies)
      if (b->mRigid) ApplyBodySettings(*b, true);
  }
  for (auto& b : mBodies) {
    if (b->mShapeDirty || b->mBody->mIsKinematic != b->mKinematic) {
      RebuildBody(*b);
    } else {
      SyncBody(*b);
    }
  }
  for (auto& c : mColliders)
    if (c->mPlaced && !c->mOwner) SyncStandalone(*c);
}

void PhysicsWorld::Impl::SyncForQuery() {
  Sync();
  if (mBoundsStale) {
    mDynamics->updateAabbs();
    mBoundsStale = false;
  }
}

void PhysicsWorld::Impl::SyncBody(BodyState& b) {
  RigidBody& rb = *b.mBody;
  ApplyBodySettings(b, false);
  const Transform& aTransform = rb.GetTransform();
  const uint64_t aVersion = aTransform.Version();
  const bool aMoved = aVersion != b.mVersion;
  if (aMoved) {
    // Written by the game since our last write-back: a teleport (or, kinematic, its motion).
    const btTransform aPose = BodyPoseOf(rb);
    b.mRigid->setWorldTransform(aPose);
    if (!b.mKinematic) b.mRigid->setInterpolationWorldTransform(aPose);
    b.mVersion = aVersion;
    mDynamics->updateSingleAabb(b.mRigid.get());
  }
  btTransform aInverseCache;
  bool aHaveInverse = false;
  auto aInverse = [&]() -> const btTransform& {
    if (!aHaveInverse) {
      aInverseCache = BodyPoseOf(rb).inverse();
      aHaveInverse = true;
    }
    return aInverseCache;
  };
  bool aRebuild = false, aRecalc = false;
  for (std::size_t i = 0; i < b.mSolids.size(); ++i) {
    ColliderState& s = *b.mSolids[i];
    Collider& c = *s.mCollider;
    const Collider::Shape aSpec = c.GetShape();
    const uint64_t aRelative = c.GetObject().GetTransform().Version() - aVersion;
    if (c.mBounciness != s.mBounce || c.mFriction != s.mFriction) aRebuild = true;
    if (!aMoved && aRelative == s.mVersion && SameSpec(aSpec, s.mSpec)) continue;
    s.mSpec = aSpec;
    s.mVersion = aRelative;
    if (!(ScaleShape(aSpec, c.GetTransform().LossyScale()) == s.mScaled)) {
      aRebuild = true;
      continue;
    }
    const btTransform aLocal = aInverse() * WorldPose(s);
    if (SameTransform(aLocal, s.mLocal)) continue;
    s.mLocal = aLocal;
    if (b.mDirect) {
      aRebuild = true;
    } else if (b.mCompound) {
      b.mCompound->updateChildTransform(static_cast<int>(i), aLocal, false);
      aRecalc = true;
    }
  }
  if (aRebuild) {
    RebuildBody(b);
    return;
  }
  if (aRecalc) {
    b.mCompound->recalculateLocalAabb();
    mDynamics->updateSingleAabb(b.mRigid.get());
  }
  bool aTriggersMoved = aMoved;
  for (ColliderState* t : b.mTriggers) {
    Collider& c = *t->mCollider;
    if (c.mBounciness != t->mBounce || c.mFriction != t->mFriction) ApplyMaterial(*t);
    const Collider::Shape aSpec = c.GetShape();
    const uint64_t aRelative = c.GetObject().GetTransform().Version() - aVersion;
    if (!aMoved && aRelative == t->mVersion && SameSpec(aSpec, t->mSpec)) continue;
    t->mSpec = aSpec;
    t->mVersion = aRelative;
    const ScaledShape aScaled = ScaleShape(aSpec, c.GetTransform().LossyScale());
    if (!(aScaled == t->mScaled)) {
      // A new shape: drop the pairs (their cached algorithms know the old one) and re-add.
      mDynamics->removeCollisionObject(t->mObject.get());
      auto aShape = MakeShape(aSpec, c.GetTransform().LossyScale(), t->mScaled);
      t->mObject->setCollisionShape(aShape.get());
      t->mShape = std::move(aShape);
      mDynamics->addCollisionObject(t->mObject.get(), GroupOf(t->mLayer), MaskOf(t->mLayer));
      t->mObject->forceActivationState(DISABLE_DEACTIVATION);
    }
    t->mLocal = aInverse() * WorldPose(*t);
    aTriggersMoved = true;
  }
  if (aTriggersMoved) PlaceTriggerChildren(b);
}

void PhysicsWorld::Impl::SyncStandalone(ColliderState& c) {
  Collider& aCollider = *c.mCollider;
  if (aCollider.mBounciness != c.mBounce || aCollider.mFriction != c.mFriction) ApplyMaterial(c);
  const Collider::Shape aSpec = aCollider.GetShape();
  const SceneObject& aObject = aCollider.GetObject();
  const uint64_t aVersion = aObject.GetTransform().Version();
  const bool aSpecSame = SameSpec(aSpec, c.mSpec);
  if (aVersion == c.mVersion && aSpecSame) return;
  c.mSpec = aSpec;
  c.mVersion = aVersion;
  Vec3 aCenter, aScale;
  Quat aRotation;
  WorldOf(aObject, aSpec.mCenter, aCenter, aRotation, &aScale);
  if (c.mIsMover) aScale = Vec3::One();
  const bool aScaleSame = aScale.x == c.mLossyScale.x && aScale.y == c.mLossyScale.y && aScale.z == c.mLossyScale.z;
  if (!(aScaleSame && aSpecSame) && !(ScaleShape(aSpec, aScale) == c.mScaled)) {
    mDynamics->removeCollisionObject(c.mObject.get());
    auto aShape = MakeShape(aSpec, aScale, c.mScaled);
    c.mLossyScale = aScale;
    c.mObject->setCollisionShape(aShape.get());
    c.mShape = std::move(aShape);
    mDynamics->addCollisionObject(c.mObject.get(), GroupOf(c.mLayer), MaskOf(c.mLayer));
    c.mObject->forceActivationState(c.mMobility == Mobility::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
  // Most moves keep the rotation: the basis it gave last time is reused (the same rotation gives
  // the same basis; nothing else writes a standalone collider's pose with another one).
  const btQuaternion aTurn = c.mIsMover ? btQuaternion::getIdentity() : ToBt(aRotation);
  btTransform aPose;
  if (c.mPoseTurnKnown && std::memcmp(&aTurn, &c.mPoseTurn, sizeof aTurn) == 0) {
    aPose.setBasis(c.mObject->getWorldTransform().getBasis());
  } else {
    aPose.setRotation(aTurn);
    c.mPoseTurn = aTurn;
    c.mPoseTurnKnown = true;
  }
  aPose.setOrigin(ToBt(aCenter));
  c.mObject->setWorldTransform(aPose);
  mDynamics->updateSingleAabb(c.mObject.get());
}

void PhysicsWorld::Impl::ApplyConstantForces() {
  for (ConstantForce* f : mForces) {
    RigidBody* rb = f->GetComponent<RigidBody>();
    if (!rb || !rb->mState || !rb->mState->mRigid || rb->mState->mKinematic) continue;
    rb->mState->mRigid->applyCentralForce(ToBt(f->mForce));
    rb->mState->mRigid->applyTorque(ToBt(f->mTorque));
  }
}

// ---- continuous collision ----

namespace {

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

// The shape data behind a Bullet object when it is one plain shape (a standalone collider, or a
// body whose single solid child is its shape); nullptr for a compound.
const ColliderState* PlainShapeOf(const PhysicsEntry* e) {
  if (!e->mIsBody) return static_cast<const ColliderState*>(e);
  const auto* b = static_cast<const BodyState*>(e);
  return b->mDirect ? b->mSolids[0] : nullptr;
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
        .push_back({o, aProxy, e->mOwnerKey, aProxy->m_collisionFilterGroup, aProxy->m_collisionFilterMask});
  }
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

// ---- the step ----

void PhysicsWorld::Impl::Step(float pStep) {
  Sync();
  ApplyConstantForces();
  for (auto& b : mBodies)
    if (b->mInWorld) b->mPreVelocity = b->mKinematic ? btVector3(0, 0, 0) : b->mRigid->getLinearVelocity();
  mCandidates.clear();
  SweepContinuousBodies(pStep);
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

void PhysicsWorld::Impl::WriteBack() {
  for (auto& aPtr : mBodies) {
    BodyState& b = *aPtr;
    if (!b.mInWorld || b.mKinematic) continue;
    const btTransform& t = b.mRigid->getWorldTransform();
    Transform& aTransform = b.mBody->GetTransform();
    aTransform.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    b.mVersion = aTransform.Version();
    PlaceTriggerChildren(b);
  }
}

// ---- reports ----

void PhysicsWorld::Impl::AddCandidate(ColliderState* pA, ColliderState* pB, bool pTrigger, const PairPoint& pPoint) {
  PairPoint aPoint = pPoint;
  if (pA->mSerial > pB->mSerial) {
    std::swap(pA, pB);
    std::swap(aPoint.mOnA, aPoint.mOnB);
    aPoint.mNormal = -aPoint.mNormal;
  }
  const uint64_t aKey = (static_cast<uint64_t>(pA->mSerial) << 32) | pB->mSerial;
  mCandidates.push_back({aKey, static_cast<uint32_t>(mCandidates.size()), pA, pB, pTrigger, aPoint});
}

btVector3 PhysicsWorld::Impl::VelocityOf(const ColliderState& pState) const {
  return pState.mOwner && pState.mOwner->mInWorld ? pState.mOwner->mPreVelocity : btVector3(0, 0, 0);
}

void PhysicsWorld::Impl::CollectPairs() {
  const Scene::Settings& aSettings = mScene.GetSettings();
  const int aManifolds = mDispatcher->getNumManifolds();
  for (int i = 0; i < aManifolds; ++i) {
    const btPersistentManifold* m = mDispatcher->getManifoldByIndexInternal(i);
    const int aCount = m->getNumContacts();
    for (int j = 0; j < aCount; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const float d = p.getDistance();
      if (d >= kHoldDistance) continue;
      ColliderState* a = ColliderOf(m->getBody0(), p.m_index0);
      ColliderState* b = ColliderOf(m->getBody1(), p.m_index1);
      if (!a || !b || a == b || a->mOwnerKey == b->mOwnerKey) continue;
      const bool aTrigger = a->mTrigger || b->mTrigger;
      if (aTrigger && d >= 0) continue;
      if (!aSettings.LayersTouch(a->mLayer, b->mLayer)) continue;  // children of a mixed-layer body
      // A point the solver pushed on is a contact even when the push already parted the two by
      // the end of the step (a fast ball bouncing off a thin sensor); report it as touching.
      const float aSeparation = !aTrigger && d >= 0 && p.getAppliedImpulse() > 0 ? -1e-6f : d;
      const PairPoint aPoint{FromBt(p.getPositionWorldOnA()), FromBt(p.getPositionWorldOnB()),
                             FromBt(p.m_normalWorldOnB), aSeparation};
      AddCandidate(a, b, aTrigger, aPoint);
    }
  }
  std::sort(mCandidates.begin(), mCandidates.end(), [](const Candidate& x, const Candidate& y) {
    return x.mKey != y.mKey ? x.mKey < y.mKey : x.mSequence < y.mSequence;
  });
  mPairs.clear();
  mPoints.clear();
  constexpr uint32_t kMaxPoints = 8;
  for (std::size_t i = 0; i < mCandidates.size();) {
    std::size_t aEnd = i;
    while (aEnd < mCandidates.size() && mCandidates[aEnd].mKey == mCandidates[i].mKey) ++aEnd;
    Pair aPair{mCandidates[i].mKey, mCandidates[i].mA, mCandidates[i].mB, false, false, false,
               static_cast<uint32_t>(mPoints.size()), 0};
    for (std::size_t k = i; k < aEnd; ++k) {
      const Candidate& c = mCandidates[k];
      aPair.mTrigger = aPair.mTrigger || c.mTrigger;
      aPair.mDeep = aPair.mDeep || c.mPoint.mSeparation < 0 || c.mTrigger;
      if (!c.mTrigger) mPoints.push_back(c.mPoint);
    }
    // Deepest first; few points, and an insertion sort keeps equal ones in the order found.
    for (std::size_t a = aPair.mPointBegin + 1; a < mPoints.size(); ++a)
      for (std::size_t b = a; b > aPair.mPointBegin && mPoints[b].mSeparation < mPoints[b - 1].mSeparation; --b)
        std::swap(mPoints[b], mPoints[b - 1]);
    aPair.mPointCount = std::min<uint32_t>(kMaxPoints, static_cast<uint32_t>(mPoints.size()) - aPair.mPointBegin);
    mPoints.resize(aPair.mPointBegin + aPair.mPointCount);
    mPairs.push_back(aPair);
    i = aEnd;
  }
}

void PhysicsWorld::Impl::DiffPairs() {
  mEvents.clear();
  std::vector<Pair>& aNext = mNextPairs;
  aNext.clear();
  std::size_t i = 0, j = 0;
  auto aEvent = [&](EventKind pKind, const Pair& p) {
    mEvents.push_back({pKind, p.mA->mCollider, p.mB->mCollider, p.mA->mSerial, p.mB->mSerial, p.mPointBegin, p.mPointCount});
  };
  while (i < mPairs.size() || j < mPrevPairs.size()) {
    if (j == mPrevPairs.size() || (i < mPairs.size() && mPairs[i].mKey < mPrevPairs[j].mKey)) {
      const Pair& p = mPairs[i++];
      if (p.mTrigger) {
        aEvent(EventKind::Enter, p);
        aNext.push_back(p);
      } else if (p.mDeep) {
        aEvent(EventKind::Contact, p);
        aNext.push_back(p);
      }
    } else if (i == mPairs.size() || mPrevPairs[j].mKey < mPairs[i].mKey) {
      const Pair& p = mPrevPairs[j++];
      if (p.mTrigger && p.mEntered) aEvent(EventKind::Exit, p);
    } else {
      Pair p = mPairs[i++];
      p.mEntered = mPrevPairs[j++].mEntered;
      if (p.mTrigger) aEvent(p.mEntered ? EventKind::Stay : EventKind::Enter, p);
      aNext.push_back(p);
    }
  }
  mPrevPairs.swap(aNext);
}

void PhysicsWorld::Impl::DeliverEvents() {
  DeliverPendingExits();
  for (std::size_t i = 0; i < mEvents.size(); ++i) {
    const Event e = mEvents[i];
    if (!Alive(e.mA, e.mSerialA) || !Alive(e.mB, e.mSerialB)) continue;
    switch (e.mKind) {
      case EventKind::Enter:
      case EventKind::Stay:
      case EventKind::Exit: {
        if (e.mKind == EventKind::Enter)
          MarkEntered((static_cast<uint64_t>(e.mSerialA) << 32) | e.mSerialB);
        auto aCall = [kind = e.mKind](Collider& pOther) {
          return [kind, &pOther](Component& c) {
            if (kind == EventKind::Enter) c.OnTriggerEnter(pOther);
            else if (kind == EventKind::Stay) c.OnTriggerStay(pOther);
            else c.OnTriggerExit(pOther);
          };
        };
        SendToSide(*e.mA->mState, aCall(*e.mB));
        if (Alive(e.mA, e.mSerialA) && Alive(e.mB, e.mSerialB)) SendToSide(*e.mB->mState, aCall(*e.mA));
        break;
      }
      case EventKind::Contact: {
        ColliderState& a = *e.mA->mState;
        ColliderState& b = *e.mB->mState;
        Collision aCollision;
        aCollision.mCollider = e.mB;
        aCollision.mColliderRef = e.mB;
        aCollision.mThisCollider = e.mA;
        aCollision.mRigidBody = b.mOwner ? b.mOwner->mBody : nullptr;
        aCollision.mRelativeVelocity = FromBt(VelocityOf(a) - VelocityOf(b));
        // Each side gets the points on the other's surface and normals pointing at itself.
        mSideA.clear();
        mSideB.clear();
        for (uint32_t k = 0; k < e.mPointCount; ++k) {
          const PairPoint& p = mPoints[e.mPointBegin + k];
          mSideA.push_back({p.mOnB, p.mNormal, p.mSeparation});
          mSideB.push_back({p.mOnA, -p.mNormal, p.mSeparation});
        }
        aCollision.mContacts = std::span<const ContactPoint>(mSideA.data(), mSideA.size());
        const Vec3 aRelative = aCollision.mRelativeVelocity;
        RigidBody* aBodyOfA = a.mOwner ? a.mOwner->mBody : nullptr;
        SendToSide(a, [&](Component& c) { c.OnCollisionEnter(aCollision); });
        if (!Alive(e.mA, e.mSerialA) || !Alive(e.mB, e.mSerialB)) break;
        Collision aOther;
        aOther.mCollider = e.mA;
        aOther.mColliderRef = e.mA;
        aOther.mThisCollider = e.mB;
        aOther.mRigidBody = aBodyOfA;
        aOther.mRelativeVelocity = -aRelative;
        aOther.mContacts = std::span<const ContactPoint>(mSideB.data(), mSideB.size());
        SendToSide(*e.mB->mState, [&](Component& c) { c.OnCollisionEnter(aOther); });
        break;
      }
    }
  }
}

void PhysicsWorld::Impl::MarkEntered(uint64_t pKey) {
  auto it = std::lower_bound(mPrevPairs.begin(), mPrevPairs.end(), pKey,
                             [](const Pair& p, uint64_t k) { return p.mKey < k; });
  if (it != mPrevPairs.end() && it->mKey == pKey) it->mEntered = true;
}

void PhysicsWorld::Impl::Exits(ColliderState& s) {
  for (const Pair& p : mPrevPairs) {
    if (p.mA != &s && p.mB != &s) continue;
    if (!p.mTrigger || !p.mEntered) continue;
    ColliderState* aOther = p.mA == &s ? p.mB : p.mA;
    mPendingExits.push_back({s.mCollider, aOther->mCollider, aOther->mSerial});
  }
  std::erase_if(mPrevPairs, [&s](const Pair& p) { return p.mA == &s || p.mB == &s; });
  std::erase_if(mPendingExits, [&s](const PendingExit& e) { return e.mReceiver == s.mCollider; });
}

void PhysicsWorld::Impl::DeliverPendingExits() {
  if (mPendingExits.empty()) return;
  mDelivering.clear();
  mDelivering.swap(mPendingExits);
  for (const PendingExit& e : mDelivering) {
    if (!Alive(e.mReceiver, e.mReceiverSerial) || e.mReceiver->GetObject().IsDestroyPending()) continue;
    SendToSide(*e.mReceiver->mState, [&](Component& c) { c.OnTriggerExit(*e.mGone); });
  }
  mDelivering.clear();
}

void PhysicsWorld::Impl::FlushExitsOf(Collider& pCollider) {
  // The collider is about to be freed: its exits go out now, while it can still be named.
  std::vector<PendingExit> aNow;
  for (const PendingExit& e : mPendingExits)
    if (e.mGone == &pCollider) aNow.push_back(e);
  if (aNow.empty()) return;
  std::erase_if(mPendingExits, [&](const PendingExit& e) { return e.mGone == &pCollider; });
  for (const PendingExit& e : aNow) {
    if (!Alive(e.mReceiver, e.mReceiverSerial) || e.mReceiver->GetObject().IsDestroyPending()) continue;
    SendToSide(*e.mReceiver->mState, [&](Component& c) { c.OnTriggerExit(pCollider); });
  }
}

// ---- lookups ----

ColliderState* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* pObject, int pChildIndex) {
  auto* e = static_cast<PhysicsEntry*>(pObject->getUserPointer());
  if (!e) return nullptr;
  if (!e->mIsBody) return static_cast<ColliderState*>(e);
  auto* b = static_cast<BodyState*>(e);
  if (b->mSolids.empty()) return nullptr;
  if (b->mDirect) return b->mSolids[0];
  if (pChildIndex >= 0 && pChildIndex < static_cast<int>(b->mSolids.size())) return b->mSolids[static_cast<std::size_t>(pChildIndex)];
  return nullptr;
}

bool PhysicsWorld::Impl::QueryAccepts(const ColliderState& c, uint32_t pMask, bool pTriggers, const SceneObject* pIgnore) {
  if (!((1u << (c.mLayer & 31)) & pMask)) return false;
  if (!pTriggers && c.mTrigger) return false;
  return !pIgnore || !IsUnder(c.mCollider->GetObject(), pIgnore);
}

btRigidBody* PhysicsWorld::Impl::RigidOf(const RigidBody& pBody) {
  return pBody.mState && pBody.mState->mInWorld ? pBody.mState->mRigid.get() : nullptr;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& pScene) : mScene(&pScene), mImpl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float pStep) {
  mImpl->Step(pStep);
  ++mStepCount;
}

void PhysicsWorld::OnObjectDestroyed(SceneObject&) {
  // Colliders and bodies leave the world in OnDisable, and a collider's last exits go out in its
  // OnDestroy, both of which run before this: nothing is left to drop here.
}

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
