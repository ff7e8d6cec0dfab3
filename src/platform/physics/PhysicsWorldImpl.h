#pragma once
// The Bullet side of PhysicsWorld, private to platform/physics (it includes Bullet headers; nothing
// outside this folder may include it). One record per registered collider and body; Bullet objects
// point back at them through their user pointer.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace vx {

class CharacterMover;
class ConstantForce;
struct BodyState;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

enum class Mobility : uint8_t { Static, Kinematic, Dynamic };

/// What a Bullet object's user pointer points at.
struct PhysicsEntry {
  Mobility mMobility = Mobility::Static;
  bool mIsBody = false;
  bool mTrigger = false;
  /// Objects of one owner (a body and its triggers, a mover and what hangs under it) never pair.
  uint32_t mOwnerKey = 0;
};

/// The entry behind a broadphase proxy (nullptr for an object that is not ours).
inline const PhysicsEntry* EntryOf(const btBroadphaseProxy* pProxy) {
  const auto* aObject = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
  return aObject ? static_cast<const PhysicsEntry*>(aObject->getUserPointer()) : nullptr;
}

/// What the pair filter reads of an entry, copied into its Bullet object as the object joins the
/// world (an entry's owner, mobility and trigger flag do not change while its object is in the
/// world): the filter runs for every two bounds that meet, and so reads the objects only. The
/// owner key is the user index; the second user index holds the mobility and the trigger bit.
struct PairKeys {
  static constexpr int kMobilityBits = 3;
  static constexpr int kTriggerBit = 4;
  static void CopyInto(btCollisionObject& pObject, const PhysicsEntry& pEntry) {
    pObject.setUserIndex(static_cast<int>(pEntry.mOwnerKey));
    pObject.setUserIndex2(static_cast<int>(pEntry.mMobility) | (pEntry.mTrigger ? kTriggerBit : 0));
  }
  static int MobilityOf(const btCollisionObject& pObject) { return pObject.getUserIndex2() & kMobilityBits; }
  static bool IsTrigger(const btCollisionObject& pObject) { return (pObject.getUserIndex2() & kTriggerBit) != 0; }
};

/// The ancestors of an object when its owner was last worked out: a reparent shows as a change.
struct AncestorChain {
  static constexpr int kDepth = 8;
  std::array<const SceneObject*, kDepth> mObjects{};
  int mCount = 0;
  void Capture(const SceneObject& pObject);
  bool Matches(const SceneObject& pObject) const;
};

/// A collider's shape with the object's scale applied, as last built.
struct ScaledShape {
  Collider::Shape::Kind mKind = Collider::Shape::Kind::Box;
  btVector3 mHalfExtents{0, 0, 0};
  float mRadius = 0;
  float mHeight = 0;
  int mAxis = 1;
  bool operator==(const ScaledShape& o) const {
    return mKind == o.mKind && mHalfExtents == o.mHalfExtents && mRadius == o.mRadius && mHeight == o.mHeight &&
           mAxis == o.mAxis;
  }
};

/// The shape's smallest half size: half extent of a box, radius of a sphere or capsule.
inline float SmallestSize(const ScaledShape& pShape) {
  switch (pShape.mKind) {
    case Collider::Shape::Kind::Box:
      return std::min({pShape.mHalfExtents.x(), pShape.mHalfExtents.y(), pShape.mHalfExtents.z()});
    case Collider::Shape::Kind::Sphere:
    case Collider::Shape::Kind::Capsule:
      return pShape.mRadius;
  }
  return pShape.mRadius;
}

struct ColliderState : PhysicsEntry {
  Collider* mCollider = nullptr;
  uint32_t mSerial = 0;
  bool mIsMover = false;
  bool mPlaced = false;          // in the world, or in its body's shape
  BodyState* mOwner = nullptr;   // the running body that holds it
  uint32_t mGroupKey = 0;        // owner key when standalone (own serial, or its mover's)
  // Values read from the component when it was last placed (mTrigger is the entry's).
  int mLayer = 0;
  float mBounce = 0;
  float mFriction = 0;
  Collider::Shape mSpec;
  ScaledShape mScaled;
  Vec3 mLossyScale{1, 1, 1};     // the object's scale when mScaled was built
  btTransform mLocal = btTransform::getIdentity();  // relative to the owner body's origin
  btQuaternion mPoseTurn = btQuaternion::getIdentity();  // standalone: the rotation of its object's basis
  bool mPoseTurnKnown = false;
  uint64_t mVersion = ~0ull;     // transform version (standalone) or version relative to the body
  bool mInLookup = false;        // its object is in the lookup world (its layer touches no layer)
  bool mLookupBoundsStale = false;  // moved there since its bounds in that world's tree were set
  AncestorChain mChain;
  std::unique_ptr<btCollisionShape> mShape;
  std::unique_ptr<btCollisionObject> mObject;  // null for a solid child inside its body's shape
};

struct BodyState : PhysicsEntry {
  RigidBody* mBody = nullptr;
  uint32_t mSerial = 0;
  std::unique_ptr<btRigidBody> mRigid;
  std::unique_ptr<btCompoundShape> mCompound;
  std::unique_ptr<btCollisionShape> mPlaceholder;  // a body without solid colliders
  std::vector<ColliderState*> mSolids;             // child order of the compound, by serial
  std::vector<ColliderState*> mTriggers;
  bool mShapeDirty = true;
  bool mInWorld = false;
  bool mDirect = false;  // the single solid child's own shape is the body's shape
  uint64_t mVersion = ~0ull;
  uint32_t mLayers = 0;  // of its colliders, solid and trigger (made with Impl::mPlaced)
  // Settings last applied.
  bool mKinematic = false;
  bool mUseGravity = true;
  bool mFreezeRotation = false;
  float mMass = 1;
  float mDrag = 0;
  float mAngularDrag = 0;
  // Per step.
  btVector3 mPreVelocity{0, 0, 0};
  btTransform mSweepFrom = btTransform::getIdentity();
  btTransform mSweepMid = btTransform::getIdentity();
  bool mSweep = false;
  bool mHasMid = false;
};

/// The collider behind a Bullet object when that object is one plain shape (a standalone collider,
/// or a body whose single solid child is its shape); nullptr for a compound.
const ColliderState* PlainShapeOf(const PhysicsEntry* pEntry);

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& pWorld);
  ~Impl();

  // Registration (from the components' OnEnable / OnDisable / OnDestroy).
  void AddCollider(Collider& pCollider);
  void RemoveCollider(Collider& pCollider);
  void FlushExitsOf(Collider& pCollider);
  void AddBody(RigidBody& pBody);
  void RemoveBody(RigidBody& pBody);
  void AddConstantForce(ConstantForce& pForce);
  void RemoveConstantForce(ConstantForce& pForce);

  void Step(float pStep);
  /// Structure (owners, shapes) and settings in line with the scene, and the poses of the
  /// colliders on pLayers (a query sees only its own layers; the step syncs them all, but for
  /// those in the lookup world when pLookup is false: only queries see them, and sync them first).
  void Sync(uint32_t pLayers = PhysicsWorld::kAllLayers, bool pLookup = true);
  /// Sync plus fresh bounds of moving objects: what a query on pLayers needs.
  void SyncForQuery(uint32_t pLayers);
  uint32_t MoveCharacter(CharacterMover& pMover, Vec3 pDisplacement);

  // Queries.
  bool Raycast(Vec3 pOrigin, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance, uint32_t pMask, bool pTriggers,
               const SceneObject* pIgnore);
  int RaycastAll(Vec3 pOrigin, Vec3 pDirection, std::vector<RaycastHit>& pHits, float pMaxDistance, uint32_t pMask,
                 bool pTriggers, const SceneObject* pIgnore);
  /// The objects of the colliders placed on pMask's layers, in mFewTargets, when there are at most
  /// kFewObjects of them and each is an object of its own (none a part of a body's shape); false
  /// otherwise. A mask that picks out a few objects (the bots' sensors, the players' hit boxes) is
  /// cheaper tested object by object than by walks of the trees, which pass every box on the way
  /// whatever its layer; the same tests on the same objects find the same hits.
  bool GatherFew(uint32_t pMask);
  /// Casts the ray at each of mFewTargets, as the trees' walk would cast it at those it reaches.
  void RayTestFew(const btVector3& pFrom, const btVector3& pTo, btCollisionWorld::RayResultCallback& pQuery);
  /// The ray from pFrom to pTo through both worlds' trees (the lookup world's when pMask sees it).
  void RayTestTrees(const btVector3& pFrom, const btVector3& pTo, uint32_t pMask, btCollisionWorld::RayResultCallback& pQuery);
  static constexpr std::size_t kFewObjects = 16;
  bool SphereCast(Vec3 pOrigin, float pRadius, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance, uint32_t pMask,
                  bool pTriggers, const SceneObject* pIgnore);
  int OverlapSphere(Vec3 pCenter, float pRadius, std::vector<Collider*>& pOut, uint32_t pMask, bool pTriggers);

  /// The collider behind a Bullet object and a compound child index (-1: not a compound child).
  static ColliderState* ColliderOf(const btCollisionObject* pObject, int pChildIndex);
  /// Whether a query with these options may report this collider.
  static bool QueryAccepts(const ColliderState& pCollider, uint32_t pMask, bool pTriggers, const SceneObject* pIgnore);

  /// Whether the collider is still registered under the same serial (not switched off since).
  static bool Alive(const Collider* pCollider, uint32_t pSerial);
  /// Calls pCall on the running components of the collider's object and of its body's object.
  template <class F>
  static void SendToSide(const ColliderState& pState, F&& pCall);

  // Body velocities for RigidBody (the body is in the world).
  static btRigidBody* RigidOf(const RigidBody& pBody);
  /// RigidOf, but null while the object's transform holds a write not synced yet: that write is
  /// the pose the next sync gives the body, so it is the body's pose now.
  static const btRigidBody* SyncedRigidOf(const RigidBody& pBody);

  PhysicsWorld& mWorld;
  Scene& mScene;
  std::unique_ptr<btDefaultCollisionConfiguration> mConfig;
  std::unique_ptr<btCollisionDispatcher> mDispatcher;
  std::unique_ptr<btDbvtBroadphase> mBroadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> mSolver;
  std::unique_ptr<btDiscreteDynamicsWorld> mDynamics;
  std::unique_ptr<btOverlapFilterCallback> mFilter;
  // Standalone colliders on layers that touch no layer (areas, sensors, tap surfaces) are only
  // ever found by queries. They live in a world of their own, which is never stepped, so that
  // the step's pair search never walks past them; queries look in both worlds.
  std::unique_ptr<btDbvtBroadphase> mLookupBroadphase;
  std::unique_ptr<btCollisionWorld> mLookupWorld;
  /// The layers that touch no layer, and the layer table the world was placed by.
  uint32_t mTouchless = 0;
  std::array<uint32_t, 32> mLayerTableSeen{};
  btVector3 mGravity{0, -9.81f, 0};

  uint32_t mNextSerial = 1;
  bool mStructureDirty = false;
  /// Transform::ParentChangeCount() when the colliders' ancestries were last compared.
  uint64_t mParentChangesSeen = ~0ull;
  bool mInStep = false;
  /// Moving objects' bounds are refreshed by the next step; a query in between refreshes them.
  bool mBoundsStale = false;
  /// A lookup object has moved since the lookup world's tree was last brought up to date.
  bool mLookupBoundsStale = false;
  std::vector<std::unique_ptr<ColliderState>> mColliders;  // by serial
  /// The placed colliders, by serial, with their layers' bits: what the layer views below are
  /// picked from, instead of every collider's record. Made again after any placement changed.
  struct Placed {
    uint32_t mLayers;
    bool mStandalone;
    ColliderState* mState;
  };
  std::vector<Placed> mPlaced;
  bool mPlacedStale = true;
  /// The placed colliders on the layers a sync was asked for (all of them for a step, a query's
  /// few), picked out of mPlaced once and kept until it is made again: a sync then visits only
  /// those, several times a frame.
  struct LayerView {
    uint32_t mLayers;
    std::vector<ColliderState*> mPlacedOn;    // every placed collider on those layers
    std::vector<ColliderState*> mStandalone;  // those of them without a body
  };
  std::vector<LayerView> mViews;
  const LayerView& ViewOf(uint32_t pLayers);
  /// SceneObject::LayerChangeCount() when every collider's settings were last compared.
  uint64_t mLayerChangesSeen = ~0ull;
  std::vector<std::unique_ptr<BodyState>> mBodies;         // by serial
  std::vector<ConstantForce*> mForces;

  // Reports.
  /// A contact point of a pair, A being the lower serial.
  struct PairPoint {
    Vec3 mOnA;     // on A's surface
    Vec3 mOnB;     // on B's surface
    Vec3 mNormal;  // from B towards A
    float mSeparation;
  };
  /// The key of a pair of colliders: the lower serial in the high half, so keys sort by A, then B.
  static uint64_t PairKey(uint32_t pLowerSerial, uint32_t pHigherSerial) {
    return (static_cast<uint64_t>(pLowerSerial) << 32) | pHigherSerial;
  }
  struct Candidate {
    uint64_t mKey;
    ColliderState* mA;  // the lower serial
    ColliderState* mB;
    bool mTrigger;
    PairPoint mPoint;
  };
  struct Pair {
    uint64_t mKey;
    ColliderState* mA;
    ColliderState* mB;
    bool mTrigger;
    bool mDeep;     // some point with distance < 0
    bool mEntered;  // its enter was delivered (only then is an exit owed)
    uint32_t mPointBegin;
    uint32_t mPointCount;
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit, Contact };
  struct Event {
    EventKind mKind;
    Collider* mA;
    Collider* mB;
    uint32_t mSerialA;
    uint32_t mSerialB;
    uint32_t mPointBegin;  // contacts: a range of mPoints
    uint32_t mPointCount;
  };
  struct PendingExit {
    Collider* mGone;        // the collider switched off (argument of the report)
    Collider* mReceiver;    // the collider whose objects are told
    uint32_t mReceiverSerial;
  };
  std::vector<Candidate> mCandidates;
  /// The candidates' keys and places, sorted: by pair, then in the order found (a total order,
  /// so std::sort needs no buffer, and sorting these moves less than sorting the candidates).
  std::vector<std::pair<uint64_t, uint32_t>> mCandidateOrder;
  std::vector<Pair> mPairs;
  std::vector<Pair> mPrevPairs;
  std::vector<Pair> mNextPairs;
  std::vector<PairPoint> mPoints;
  std::vector<ContactPoint> mSideA;
  std::vector<ContactPoint> mSideB;
  std::vector<Event> mEvents;
  std::vector<PendingExit> mPendingExits;
  std::vector<PendingExit> mDelivering;
  std::vector<ColliderState*> mOverlapScratch;

  // Continuous collision.
  /// A world object that a sweep or an overlap test may meet (its proxy holds the broadphase leaf).
  struct SweepTarget {
    btCollisionObject* mObject;
    const btDbvtProxy* mProxy;
    // Copies of its entry's owner and its proxy's layer filter (fixed while it is in the world);
    // a query's targets pass every filter (all bits), the query's own test picking them by layer.
    uint32_t mOwnerKey;
    int mGroup;
    int mMask;
    btCollisionWorld* mHome;  // the world it is in
  };
  /// The world's solid and trigger objects, gathered again whenever objects have joined or left
  /// the world (told by the broadphase's last proxy id and the object count).
  std::vector<SweepTarget> mSweepSolids;
  std::vector<SweepTarget> mSweepTriggers;
  int mSweepTargetsId = -1;
  int mSweepTargetsCount = -1;
  /// A query's few objects (GatherFew).
  std::vector<SweepTarget> mFewTargets;

  // Internals (PhysicsWorldSync.cpp, PhysicsWorldSweeps.cpp, PhysicsWorldReports.cpp).
  void ResolveStructure();
  void Place(ColliderState& pState);
  void Unplace(ColliderState& pState);
  void RebuildBody(BodyState& pBody);
  void RemoveBodyFromWorld(BodyState& pBody);
  void SyncBody(BodyState& pBody);
  void SyncStandalone(ColliderState& pState);
  /// The world a collider's object is in.
  btCollisionWorld& HomeOf(const ColliderState& pState) {
    return pState.mInLookup ? *mLookupWorld : static_cast<btCollisionWorld&>(*mDynamics);
  }
  /// Whether a query on pMask can find anything in the lookup world.
  bool SeesLookup(uint32_t pMask) const { return (pMask & mTouchless) != 0; }
  /// The lookup world, its tree brought up to date, when a query on pMask looks there; else null.
  /// A sync leaves a moved lookup object's bounds in the tree to this: only walks of it read them.
  btCollisionWorld* LookupFor(uint32_t pMask);
  /// Follows a change of the layer table: colliders on a changed row are placed anew (and so
  /// move between the worlds when their layer began or stopped touching any layer).
  void FollowLayerTable();
  /// mPlaced and the bodies' layers, made again if a placement changed since.
  void ListPlaced();
  void PlaceTriggerChildren(BodyState& pBody);
  bool ReadSettingsChanged(ColliderState& pState) const;
  void ApplyMaterial(ColliderState& pState);
  void ApplyBodySettings(BodyState& pBody, bool pForce);
  void ApplyConstantForces();
  void SweepContinuousBodies(float pStep);
  void WriteBack();
  void SweepTriggers();
  /// The trigger pass of one child of a body that moved from pBodyFrom to pBodyTo.
  void SweepOne(ColliderState& pChild, const btTransform& pBodyFrom, const btTransform& pBodyTo);
  /// Brings mSweepSolids and mSweepTriggers in line with the world.
  void GatherSweepTargets();
  /// The world's contactTest and convexSweepTest, over its solid objects only: the same objects
  /// are tested the same way, from a list instead of a walk of the pair tree (the mover's casts,
  /// which meet only solids, walked the whole tree several times a frame). The sweep leaves out
  /// the objects of pShape's own owner.
  void ContactTestSolids(btCollisionObject& pObject, btCollisionWorld::ContactResultCallback& pCallback);
  void SweepTestSolids(const ColliderState& pShape, const btTransform& pFrom, const btTransform& pTo,
                       btCollisionWorld::ConvexResultCallback& pCallback);
  /// The same two tests over a list of targets: what the worlds' contactTest and convexSweepTest
  /// would test of them (pScaled describes pShape; the parts of pOwnerKey are left out).
  static void ContactTestTargets(btCollisionObject& pObject, const std::vector<SweepTarget>& pTargets,
                                 btCollisionWorld::ContactResultCallback& pCallback);
  static void SweepTestTargets(const btConvexShape& pShape, const ScaledShape& pScaled, const btTransform& pFrom,
                               const btTransform& pTo, uint32_t pOwnerKey, const std::vector<SweepTarget>& pTargets,
                               btCollisionWorld::ConvexResultCallback& pCallback);
  /// Empties every manifold of a trigger pair, so that the step finds its points afresh.
  void ForgetTriggerPoints();
  void CollectPairs();
  void DiffPairs();
  void DeliverEvents();
  void DeliverPendingExits();
  void AddCandidate(ColliderState* pA, ColliderState* pB, bool pTrigger, const PairPoint& pPoint);
  btTransform WorldPose(const ColliderState& pState) const;
  /// A solid child's pose relative to its body (pBodyInverse: the inverse of the body's pose).
  btTransform LocalPose(const ColliderState& pSolid, const RigidBody& pBody, const btTransform& pBodyInverse) const;
  btVector3 VelocityOf(const ColliderState& pState) const;
  void Exits(ColliderState& pState);
  void MarkEntered(uint64_t pKey);
  /// A shape for the collider's description and scale; fills pScaled.
  static std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& pSpec, Vec3 pScale, ScaledShape& pScaled);
  static ScaledShape ScaleShape(const Collider::Shape& pSpec, Vec3 pScale);
  int GroupOf(int pLayer) const { return static_cast<int>(PhysicsWorld::LayerMask(pLayer)); }
  int MaskOf(int pLayer) const { return static_cast<int>(mScene.GetSettings().mLayerCollision[pLayer & 31]); }
};

}  // namespace vx
