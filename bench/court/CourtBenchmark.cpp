/*
 * Builds the same court world in one of two forms, an engine Scene or a plain Bullet world, and
 * steps it so that their costs can be compared. Both builders read the same tables of boxes and
 * player parts and the same seeded launches, so the two worlds start out alike. The constructor
 * builds just the form its mode names. After that a caller alternates Prepare, which advances the
 * clock and works out where the players stand, with Step, which runs the physics. In bare mode the
 * new poses wait in mPartPoses between those two calls. Both forms add to mReports, but they count
 * different things there.
 */
#include "court/CourtBenchmark.h"

#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletSetup.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

constexpr float kStep = 0.02f;
// Each value is an index below 32 into the layer table, not a bit mask; LayerMask makes the bit.
// The court's boxes use layer 0 in the bare build.
constexpr int kPlayerLayer = 10, kTrajectoryLayer = 16, kDamageLayer = 17, kBallLayer = 12;

// Centre and full edge lengths. The floor is 1 high and centred at y = -0.5, so its top lies at y
// = 0, where the players stand; the ceiling's underside is at 4.5 - 0.5 = 4, level with the tops
// of the walls.
struct BoxSpec {
  Vec3 mPosition, mSize;
  bool mTrigger;
};
// Floor, walls, net (low, balls fly over it), the net sensor, and a ceiling that keeps the balls
// (which leave the players' capsules with some upward speed) in play for as long as it runs.
const BoxSpec kCourt[] = {
    {{0, -0.5f, 0}, {20, 1, 30}, false},  {{10, 2, 0}, {0.5f, 4, 30}, false}, {{-10, 2, 0}, {0.5f, 4, 30}, false},
    {{0, 2, 15}, {20, 4, 0.5f}, false},   {{0, 2, -15}, {20, 4, 0.5f}, false}, {{0, 0.15f, 0}, {20, 0.3f, 0.1f}, false},
    {{0, 1.5f, 0}, {20, 3, 0.5f}, true},  {{0, 4.5f, 0}, {20, 1, 30}, false},
};

// The colliders of one player, relative to its root.
struct PartSpec {
  // The kind decides which sizes are read: a sphere uses mRadius, a capsule mRadius and mHeight, a
  // box mSize. The rest stay zero in the table.
  enum Kind { Sphere, Capsule, Box } mKind;
  Vec3 mLocal;
  float mRadius, mHeight;
  Vec3 mSize;
  bool mTrigger;
  int mLayer;
};
// The order of the rows matters to the bare world: BuildBare fills mParts in this order and
// Prepare writes mPartPoses in the same order, so entry k must mean the same part in both.
const PartSpec kPlayerParts[] = {
    {PartSpec::Sphere, {0, 1, 0.6f}, 0.8f, 0, {}, true, kPlayerLayer},             // hold
    {PartSpec::Sphere, {0, 1, 0}, 2.5f, 0, {}, true, kPlayerLayer},                // attract
    {PartSpec::Sphere, {0, 1, 0}, 1.2f, 0, {}, true, kPlayerLayer},                // claim
    {PartSpec::Capsule, {0, 0.9f, 0}, 0.4f, 1.8f, {}, false, kDamageLayer},        // damage sensor
    {PartSpec::Box, {0, 1, 0}, 0, 0, {1.2f, 2, 0.2f}, true, kTrajectoryLayer},     // trajectory sensor
};

// The first half of the players stands at negative z, the second at positive z, in two staggered
// rows. For i = 6, k is 1 and the side is +1, so the home is x = -7 + 3.5 = -3.5 and z = 4 + 2.5 =
// 6.5.
Vec3 PlayerHome(int i) {
  const float aSide = i < CourtBenchmark::kPlayers / 2 ? -1.0f : 1.0f;
  const int k = i % (CourtBenchmark::kPlayers / 2);
  return {-7 + 3.5f * static_cast<float>(k), 0, aSide * (4 + 2.5f * static_cast<float>(k % 2))};
}

// A circle of radius 1.5 around the home, each player i radians ahead of player 0. The position
// depends on nothing but i and t, which keeps both worlds on the same paths with no state to carry
// over.
Vec3 PlayerAt(int i, float t) {
  const float a = t * 1.3f + static_cast<float>(i);
  return PlayerHome(i) + Vec3{1.5f * std::cos(a), 0, 1.5f * std::sin(a)};
}

struct Launch {
  Vec3 mPosition, mVelocity;
};
// Reseeds the shared random source, so the same seed gives both modes the same balls. The order of
// the draws is part of that: angle, speed, x, then z, since a braced list is evaluated left to
// right.
std::vector<Launch> Launches(unsigned pSeed) {
  Random::Seed(pSeed);
  std::vector<Launch> aOut;
  for (int i = 0; i < CourtBenchmark::kBalls; ++i) {
    const float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    const float aSpeed = Random::Range(18.0f, 30.0f);
    aOut.push_back({{Random::Range(-8.0f, 8.0f), 1, Random::Range(-12.0f, 12.0f)},
                    {aSpeed * std::cos(a), 0, aSpeed * std::sin(a)}});
  }
  return aOut;
}

// Must run before colliders are added in the bare build, because AddBare copies a layer's mask at
// that moment. The loop passes kTrajectoryLayer itself too, so two trajectory sensors do not pair
// either.
void SetupLayers(Scene::Settings& s) {
  for (int j = 0; j < 32; ++j) s.SetLayersTouch(kTrajectoryLayer, j, false);  // rays only
}

// Counts what the engine delivers, as game receivers would.
class ReportCounter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++*mCount; }
  void OnTriggerStay(Collider&) override { ++*mCount; }
  void OnTriggerExit(Collider&) override { ++*mCount; }
  void OnCollisionEnter(const Collision&) override { ++*mCount; }
  // Must be set right after AddComponent: the callbacks write through it without a null check. The
  // builder points it at mReports, so all receivers share one total.
  uint64_t* mCount = nullptr;
};

// ---- bare Bullet ----

// What a bare object's user index holds: how it moves (the second user index is its owner).
enum BareMobility : int { kBareStatic = 0, kBareMoving = 1, kBareBall = 2 };

// The same pair rules the engine uses: layers, never two static objects, never one owner.
class BareFilter : public btOverlapFilterCallback {
 public:
  // Bullet asks this when the bounds of two objects meet, and a refused pair never reaches the
  // contact tests. The owner check matters most for a ball and the trigger sphere around it, which
  // would otherwise overlap in every step.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    const auto* x = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* y = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (x->getUserIndex2() == y->getUserIndex2()) return false;
    // One side that is not static is enough. A ball (2) against a wall (0) passes; a player's
    // capsule against the floor (0 and 0) does not, as player parts are marked static although
    // Step moves them.
    return x->getUserIndex() != kBareStatic || y->getUserIndex() != kBareStatic;
  }
};

}  // namespace

struct CourtBenchmark::Impl {
  Mode mMode;
  float mTime = 0;
  uint64_t mReports = 0;
  // Engine.
  std::unique_ptr<Scene> mScene;
  // Borrowed pointers to objects that belong to mScene; they are dead once the scene is reset.
  std::vector<SceneObject*> mPlayers;
  std::vector<RigidBody*> mBalls;
  // Bare.
  std::unique_ptr<btDefaultCollisionConfiguration> mConfig;
  // Declared after the configuration it is built from, so that member destruction, which runs in
  // reverse, drops it first.
  std::unique_ptr<btCollisionDispatcher> mDispatcher;
  std::unique_ptr<btDbvtBroadphase> mBroadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> mSolver;
  std::unique_ptr<btDiscreteDynamicsWorld> mWorld;
  BareFilter mFilter;
  // Bullet does not own shapes, so they are kept here and outlive the objects that point at them.
  std::vector<std::unique_ptr<btCollisionShape>> mShapes;
  std::vector<std::unique_ptr<btCollisionObject>> mObjects;
  std::vector<btCollisionObject*> mParts;  // kPlayers * parts, player-major
  // Borrowed from mObjects. Growth of that vector moves the unique_ptrs, not the bodies, so these
  // stay valid. Entry i belongs with mBallSpheres[i].
  std::vector<btRigidBody*> mBareBalls;
  std::vector<btCollisionObject*> mBallSpheres;  // the lethal trigger sphere that rides on each ball
  // Written by Prepare and read by Step, which leaves the trigonometry out of the step itself.
  std::vector<btTransform> mPartPoses;
  Scene::Settings mSettings;

  void BuildEngine(unsigned pSeed);
  void BuildBare(unsigned pSeed);
  btCollisionObject& AddBare(std::unique_ptr<btCollisionShape> pShape, const btTransform& pPose, bool pTrigger,
                             int pLayer, int pMobility, int pOwner);
};

void CourtBenchmark::Impl::BuildEngine(unsigned pSeed) {
  mScene = std::make_unique<Scene>("court");
  SetupLayers(mScene->GetSettings());
  auto aBox = [&](const std::string& pName, Vec3 p, Vec3 s, bool pTrigger) {
    SceneObject& o = mScene->CreateObject(pName);
    o.GetTransform().SetPosition(p);
    auto& b = o.AddComponent<BoxCollider>();
    b.mSize = s;
    b.mIsTrigger = pTrigger;
    b.mBounciness = 1;
    b.mFriction = 0;
    o.AddComponent<ReportCounter>().mCount = &mReports;
  };
  int n = 0;
  for (const BoxSpec& b : kCourt) aBox("Court" + std::to_string(n++), b.mPosition, b.mSize, b.mTrigger);
  for (int i = 0; i < kPlayers; ++i) {
    SceneObject& aPlayer = mScene->CreateObject("Player" + std::to_string(i));
    aPlayer.GetTransform().SetPosition(PlayerAt(i, 0));
    // Only the trajectory part hangs below this object. The bare build adds mLocal straight to the
    // player's root, so the two worlds agree only while this object has no offset of its own.
    SceneObject& aSensors = mScene->CreateObject("Sensors", &aPlayer);
    for (const PartSpec& p : kPlayerParts) {
      SceneObject& aPart = mScene->CreateObject("Part", p.mLayer == kTrajectoryLayer ? &aSensors : &aPlayer);
      aPart.GetTransform().SetLocalPosition(p.mLocal);
      aPart.SetLayer(p.mLayer);
      Collider* c = nullptr;
      if (p.mKind == PartSpec::Sphere) {
        auto& s = aPart.AddComponent<SphereCollider>();
        s.mRadius = p.mRadius;
        c = &s;
      } else if (p.mKind == PartSpec::Capsule) {
        auto& s = aPart.AddComponent<CapsuleCollider>();
        s.mRadius = p.mRadius;
        s.mHeight = p.mHeight;
        c = &s;
      } else {
        auto& s = aPart.AddComponent<BoxCollider>();
        s.mSize = p.mSize;
        c = &s;
      }
      c->mIsTrigger = p.mTrigger;
      c->mBounciness = 1;
      c->mFriction = 0;
      aPart.AddComponent<ReportCounter>().mCount = &mReports;
    }
    mPlayers.push_back(&aPlayer);
  }
  int k = 0;
  for (const Launch& l : Launches(pSeed)) {
    SceneObject& aBall = mScene->CreateObject("Ball" + std::to_string(k++));
    aBall.SetLayer(kBallLayer);
    aBall.GetTransform().SetPosition(l.mPosition);
    auto& s = aBall.AddComponent<SphereCollider>();
    s.mRadius = 0.25f;
    s.mBounciness = 1;
    s.mFriction = 0;
    auto& rb = aBall.AddComponent<RigidBody>();
    rb.mUseGravity = false;
    // The fastest launch, 30 units/s, covers 0.6 units in a step of 0.02 s, more than the 0.5
    // thickness of a wall.
    rb.mContinuous = true;
    rb.mVelocity = l.mVelocity;
    aBall.AddComponent<ReportCounter>().mCount = &mReports;
    // As a child it is carried along by the ball's transform; the bare world has to copy the pose
    // by hand in Step. It has no ReportCounter of its own.
    SceneObject& aLethal = mScene->CreateObject("DamageSphere", &aBall);
    aLethal.SetLayer(kBallLayer);
    auto& d = aLethal.AddComponent<SphereCollider>();
    d.mRadius = 0.3f;
    d.mIsTrigger = true;
    mBalls.push_back(&rb);
  }
  mScene->CompleteBuild();
  mScene->Extension<PhysicsWorld>().SyncTransforms();
}

btCollisionObject& CourtBenchmark::Impl::AddBare(std::unique_ptr<btCollisionShape> pShape, const btTransform& pPose,
                                                 bool pTrigger, int pLayer, int pMobility, int pOwner) {
  auto o = std::make_unique<btCollisionObject>();
  // Shape, pose, flags and user indices all come before addCollisionObject: adding computes the
  // bounds and can already call BareFilter, which reads both indices.
  o->setCollisionShape(pShape.get());
  o->setWorldTransform(pPose);
  int aFlags = pMobility == kBareStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  // Contacts are still found and manifolds kept, but the solver does not push anything apart.
  if (pTrigger) aFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(aFlags);
  o->setRestitution(1);
  o->setFriction(0);
  o->setUserIndex(pMobility);
  o->setUserIndex2(pOwner);
  mWorld->addCollisionObject(o.get(), static_cast<int>(PhysicsWorld::LayerMask(pLayer)), static_cast<int>(mSettings.mLayerCollision[pLayer]));
  // With forced bounds updates turned off, Bullet refreshes the bounds of active objects only. A
  // sleeping part therefore needs updateSingleAabb after each move, while a kinematic ball sphere,
  // kept awake here, does not.
  o->forceActivationState(pMobility == kBareStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  mShapes.push_back(std::move(pShape));
  mObjects.push_back(std::move(o));
  return *mObjects.back();
}

void CourtBenchmark::Impl::BuildBare(unsigned pSeed) {
  SetupLayers(mSettings);
  mConfig = std::make_unique<btDefaultCollisionConfiguration>();
  mDispatcher = std::make_unique<btCollisionDispatcher>(mConfig.get());
  BulletSetup::UseSphereBoxTest(*mDispatcher);  // Bullet as the engine sets it up
  mBroadphase = std::make_unique<btDbvtBroadphase>();
  BulletSetup::SetBoundsReach(*mBroadphase);
  mSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
  mWorld = std::make_unique<btDiscreteDynamicsWorld>(mDispatcher.get(), mBroadphase.get(), mSolver.get(), mConfig.get());
  // Installed before the first object is added, because pairs can form during the add.
  mWorld->getPairCache()->setOverlapFilterCallback(&mFilter);
  mWorld->setForceUpdateAllAabbs(false);
  // Overlap is a negative distance in Bullet, so with a threshold of 0 any overlap is resolved by
  // split impulse, which moves a ball out without adding to its speed.
  mWorld->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  // Identities for the filter: the eight boxes take 1 to 8, the players 9 to 18, the balls 19 to
  // 26.
  int aOwner = 1;
  for (const BoxSpec& b : kCourt) {
    auto aShape = std::make_unique<btBoxShape>(ToBt(b.mSize * 0.5f));
    aShape->setMargin(0.01f);
    AddBare(std::move(aShape), btTransform(btQuaternion::getIdentity(), ToBt(b.mPosition)), b.mTrigger, 0, kBareStatic, aOwner++);
  }
  for (int i = 0; i < kPlayers; ++i) {
    const int aPlayerOwner = aOwner++;
    for (const PartSpec& p : kPlayerParts) {
      std::unique_ptr<btCollisionShape> aShape;
      if (p.mKind == PartSpec::Sphere) aShape = std::make_unique<btSphereShape>(p.mRadius);
      // Bullet's capsule height leaves out the two round caps: a height of 1.8 with radius 0.4
      // gives 1.8 - 0.8 = 1.0.
      if (p.mKind == PartSpec::Capsule) aShape = std::make_unique<btCapsuleShape>(p.mRadius, p.mHeight - 2 * p.mRadius);
      if (p.mKind == PartSpec::Box) {
        auto aBox = std::make_unique<btBoxShape>(ToBt(p.mSize * 0.5f));
        aBox->setMargin(0.01f);
        aShape = std::move(aBox);
      }
      const btTransform aPose(btQuaternion::getIdentity(), ToBt(PlayerAt(i, 0) + p.mLocal));
      mParts.push_back(&AddBare(std::move(aShape), aPose, p.mTrigger, p.mLayer, kBareStatic, aPlayerOwner));
    }
  }
  for (const Launch& l : Launches(pSeed)) {
    const int aBallOwner = aOwner++;
    auto aShape = std::make_unique<btSphereShape>(0.25f);
    btVector3 aInertia;
    aShape->calculateLocalInertia(1, aInertia);
    btRigidBody::btRigidBodyConstructionInfo aInfo(1, nullptr, aShape.get(), aInertia);
    auto b = std::make_unique<btRigidBody>(aInfo);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(l.mPosition)));
    b->setRestitution(1);
    b->setFriction(0);
    b->setUserIndex(kBareBall);
    b->setUserIndex2(aBallOwner);
    BulletSetup::SetBodyFlags(*b);
    // Adding a body can give it the world's gravity, so the zero gravity has to be set after this
    // call, not before.
    mWorld->addRigidBody(b.get(), static_cast<int>(PhysicsWorld::LayerMask(kBallLayer)), static_cast<int>(mSettings.mLayerCollision[kBallLayer]));
    b->setGravity(btVector3(0, 0, 0));
    b->setLinearVelocity(ToBt(l.mVelocity));
    b->forceActivationState(DISABLE_DEACTIVATION);
    mBareBalls.push_back(b.get());
    mShapes.push_back(std::move(aShape));
    mObjects.push_back(std::move(b));
    // By now b has been moved from, hence mBareBalls.back(). The sphere shares the ball's owner so
    // the two never pair, and counts as moving so that it can meet the static player parts.
    mBallSpheres.push_back(&AddBare(std::make_unique<btSphereShape>(0.3f), mBareBalls.back()->getWorldTransform(), true,
                                    kBallLayer, kBareMoving, aBallOwner));
  }
  mPartPoses.resize(mParts.size());
}

CourtBenchmark::CourtBenchmark(Mode pMode, unsigned pSeed) : mImpl(std::make_unique<Impl>()) {
  mImpl->mMode = pMode;
  if (pMode == Mode::Engine) {
    mImpl->BuildEngine(pSeed);
  } else {
    mImpl->BuildBare(pSeed);
  }
}

CourtBenchmark::~CourtBenchmark() {
  // Objects leave the world before they are destroyed, as the world holds plain pointers to them.
  // The world goes next, while its solver, broadphase and dispatcher still exist; those and the
  // shapes are freed with Impl. In engine mode mWorld is null.
  Impl& m = *mImpl;
  m.mScene.reset();
  if (m.mWorld)
    for (auto& o : m.mObjects) m.mWorld->removeCollisionObject(o.get());
  m.mObjects.clear();
  m.mWorld.reset();
}

void CourtBenchmark::Prepare() {
  Impl& m = *mImpl;
  // The builders placed the players at time 0, so the first call already moves them to 0.02 s.
  m.mTime += kStep;
  if (m.mMode == Mode::Engine) {
    for (int i = 0; i < kPlayers; ++i) m.mPlayers[static_cast<std::size_t>(i)]->GetTransform().SetPosition(PlayerAt(i, m.mTime));
    return;
  }
  std::size_t k = 0;
  for (int i = 0; i < kPlayers; ++i)
    for (const PartSpec& p : kPlayerParts)
      m.mPartPoses[k++] = btTransform(btQuaternion::getIdentity(), ToBt(PlayerAt(i, m.mTime) + p.mLocal));
}

void CourtBenchmark::Step() {
  Impl& m = *mImpl;
  if (m.mMode == Mode::Engine) {
    m.mScene->FixedStep(kStep);
    return;
  }
  for (std::size_t k = 0; k < m.mParts.size(); ++k) {
    m.mParts[k]->setWorldTransform(m.mPartPoses[k]);
    m.mWorld->updateSingleAabb(m.mParts[k]);
  }
  // Copied before the step, so ball and sphere share a centre while contacts are searched for.
  for (std::size_t i = 0; i < m.mBareBalls.size(); ++i) m.mBallSpheres[i]->setWorldTransform(m.mBareBalls[i]->getWorldTransform());
  // Zero substeps makes Bullet advance by exactly the time given, in one step. Its accumulator is
  // not used, so rounding cannot skip or double a step.
  m.mWorld->stepSimulation(kStep, 0, kStep);
  // Adds the manifolds alive now, so one that lasts three steps counts three times. The engine's
  // total counts callbacks, so the two numbers cannot be compared.
  m.mReports += static_cast<uint64_t>(m.mDispatcher->getNumManifolds());
}

uint64_t CourtBenchmark::Reports() const { return mImpl->mReports; }

double CourtBenchmark::MeanBallSpeed() const {
  double aSum = 0;
  if (mImpl->mMode == Mode::Engine) {
    for (RigidBody* b : mImpl->mBalls) aSum += b->Speed();
  } else {
    for (btRigidBody* b : mImpl->mBareBalls) aSum += b->getLinearVelocity().length();
  }
  return aSum / kBalls;
}

uint64_t CourtBenchmark::Checksum() const {
  uint64_t h = 1469598103934665603ull;
  // Mixes the bits of each float, not its value, so the smallest drift shows and 0.0 differs from
  // -0.0. The order of the balls counts too.
  auto aMix = [&h](Vec3 p) {
    for (float f : {p.x, p.y, p.z}) {
      h ^= std::bit_cast<uint32_t>(f);
      h *= 1099511628211ull;
    }
  };
  if (mImpl->mMode == Mode::Engine) {
    for (RigidBody* b : mImpl->mBalls) aMix(b->Position());
  } else {
    for (btRigidBody* b : mImpl->mBareBalls) aMix(FromBt(b->getWorldTransform().getOrigin()));
  }
  return h;
}

}  // namespace vx
