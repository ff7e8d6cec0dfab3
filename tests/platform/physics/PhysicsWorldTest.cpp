// The physics world on real scenes: contacts, bounces, triggers, queries, teleports, compounds,
// continuous collision and repeatability.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace {

using namespace vx;

constexpr float kStep = 0.02f;  // one physics step per frame

// Writes down every report its object receives.
class Recorder : public Component {
 public:
  struct Contact {
    std::string mOther;
    std::vector<ContactPoint> mPoints;
    Vec3 mRelativeVelocity;
  };
  void OnTriggerEnter(Collider& pOther) override { Log("enter", pOther); ++mEnter; }
  void OnTriggerStay(Collider& pOther) override { Log("stay", pOther); ++mStay; }
  void OnTriggerExit(Collider& pOther) override { Log("exit", pOther); ++mExit; }
  void OnCollisionEnter(const Collision& c) override {
    mContacts.push_back({c.mCollider->GetObject().Name(), {c.mContacts.begin(), c.mContacts.end()}, c.mRelativeVelocity});
  }
  void Log(const char* pKind, Collider& pOther) { mLog.push_back(std::string(pKind) + ":" + pOther.GetObject().Name()); }
  int mEnter = 0, mStay = 0, mExit = 0;
  std::vector<std::string> mLog;
  std::vector<Contact> mContacts;
};

class PhysicsWorld : public test::EngineFixture {
 protected:
  SceneObject& Box(const std::string& pName, Vec3 pPosition, Vec3 pSize, bool pTrigger = false, int pLayer = 0) {
    SceneObject& o = GetScene().CreateObject(pName);
    o.GetTransform().SetPosition(pPosition);
    o.SetLayer(pLayer);
    auto& b = o.AddComponent<BoxCollider>();
    b.mSize = pSize;
    b.mIsTrigger = pTrigger;
    return o;
  }
  SceneObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  /// A ball of radius 0.25 with a body.
  SceneObject& Ball(const std::string& pName, Vec3 pPosition, Vec3 pVelocity, bool pGravity = true, float pBounce = 0,
                    bool pContinuous = false) {
    SceneObject& o = GetScene().CreateObject(pName);
    o.GetTransform().SetPosition(pPosition);
    auto& s = o.AddComponent<SphereCollider>();
    s.mRadius = 0.25f;
    s.mBounciness = pBounce;
    auto& rb = o.AddComponent<RigidBody>();
    rb.mVelocity = pVelocity;
    rb.mUseGravity = pGravity;
    rb.mContinuous = pContinuous;
    return o;
  }
  vx::PhysicsWorld& World() { return GetScene().Extension<vx::PhysicsWorld>(); }
  void Steps(int pCount) { Frames(pCount, kStep); }
};

TEST_F(PhysicsWorld, BallDroppedOnFloorReportsOneContactAtFloorPoint) {
  auto& aFloorLog = Floor().AddComponent<Recorder>();
  SceneObject& aBall = Ball("Ball", {1, 2, -1}, {});
  auto& aBallLog = aBall.AddComponent<Recorder>();
  Steps(100);

  ASSERT_EQ(aBallLog.mContacts.size(), 1u);
  ASSERT_EQ(aFloorLog.mContacts.size(), 1u);
  const Recorder::Contact& c = aBallLog.mContacts[0];
  EXPECT_EQ(c.mOther, "Floor");
  ASSERT_FALSE(c.mPoints.empty());
  EXPECT_NEAR(c.mPoints[0].mPoint.x, 1, 0.02f);
  EXPECT_NEAR(c.mPoints[0].mPoint.y, 0, 1e-3f);  // on the floor's surface
  EXPECT_NEAR(c.mPoints[0].mPoint.z, -1, 0.02f);
  EXPECT_NEAR(c.mPoints[0].mNormal.y, 1, 1e-3f);  // from the floor towards the ball
  EXPECT_LT(c.mPoints[0].mSeparation, 0);
  EXPECT_LT(c.mRelativeVelocity.y, -5);  // it fell 1.75 units
  EXPECT_EQ(aFloorLog.mContacts[0].mOther, "Ball");
  EXPECT_NEAR(aFloorLog.mContacts[0].mPoints[0].mNormal.y, -1, 1e-3f);
  EXPECT_GT(aFloorLog.mContacts[0].mRelativeVelocity.y, 5);
  // It rests on the floor, and its pose was written back to its object.
  EXPECT_NEAR(aBall.GetTransform().Position().y, 0.25f, 0.02f);
  EXPECT_NEAR(aBall.GetComponent<RigidBody>()->Speed(), 0, 0.05f);
}

struct BounceCase {
  float mSpeed;
  bool mContinuous;
  float mBounce;
};

class PhysicsWorldBounce : public PhysicsWorld, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(PhysicsWorldBounce, ThrownBallBouncesOffWallByItsBounce) {
  const BounceCase& p = GetParam();
  auto& aWallLog = Box("Wall", {5, 1, 0}, {0.2f, 4, 4}).AddComponent<Recorder>();
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {p.mSpeed, 0, 0}, false, p.mBounce, p.mContinuous);
  auto& aBallLog = aBall.AddComponent<Recorder>();
  Steps(60);

  ASSERT_EQ(aBallLog.mContacts.size(), 1u);
  EXPECT_EQ(aWallLog.mContacts.size(), 1u);
  EXPECT_NEAR(aBallLog.mContacts[0].mPoints[0].mPoint.x, 4.9f, 1e-3f);  // the wall's face
  const Vec3 v = aBall.GetComponent<RigidBody>()->Velocity();
  EXPECT_NEAR(v.x, -p.mBounce * p.mSpeed, 0.03f * p.mSpeed);
  EXPECT_NEAR(v.y, 0, 1e-3f);
  EXPECT_LT(aBall.GetTransform().Position().x, 4.9f - 0.24f);  // never inside the wall
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhysicsWorldBounce,
                         ::testing::Values(BounceCase{8, false, 0.0f}, BounceCase{8, false, 0.5f},
                                           BounceCase{8, false, 0.9f}, BounceCase{40, true, 0.0f},
                                           BounceCase{40, true, 0.5f}, BounceCase{40, true, 0.9f}));

TEST_F(PhysicsWorld, TriggerReportsEnterOnceStayEveryStepAndExitOnce) {
  auto& aZoneLog = Box("Zone", {0, 1, 0}, {2, 2, 2}, true).AddComponent<Recorder>();
  SceneObject& aBall = Ball("Ball", {-3, 1, 0}, {5, 0, 0}, false);
  auto& aBallLog = aBall.AddComponent<Recorder>();
  // The ball's centre moves 0.1 a step and overlaps the zone while |x| < 1.25: 25 steps.
  Steps(70);

  for (Recorder* r : {&aZoneLog, &aBallLog}) {
    EXPECT_EQ(r->mEnter, 1);
    EXPECT_EQ(r->mExit, 1);
    EXPECT_NEAR(r->mStay, 24, 1);
    ASSERT_FALSE(r->mLog.empty());
    EXPECT_EQ(r->mLog.front().substr(0, 6), "enter:");
    EXPECT_EQ(r->mLog.back().substr(0, 5), "exit:");
  }
  EXPECT_EQ(aZoneLog.mLog.front(), "enter:Ball");
  EXPECT_EQ(aBallLog.mLog.front(), "enter:Zone");
  EXPECT_TRUE(aBallLog.mContacts.empty());
  EXPECT_NEAR(aBall.GetComponent<RigidBody>()->Velocity().x, 5, 1e-4f);  // a trigger does not push
}

TEST_F(PhysicsWorld, TriggerReportsExitWhenObjectSwitchedOffAndEnterWhenBackOn) {
  SceneObject& aZone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  auto& aZoneLog = aZone.AddComponent<Recorder>();
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {}, false);
  auto& aBallLog = aBall.AddComponent<Recorder>();
  Steps(5);
  ASSERT_EQ(aBallLog.mEnter, 1);
  const int aZoneStays = aZoneLog.mStay;

  aZone.SetActive(false);
  Steps(5);
  EXPECT_EQ(aBallLog.mExit, 1);
  EXPECT_EQ(aBallLog.mLog.back(), "exit:Zone");
  EXPECT_EQ(aZoneLog.mStay, aZoneStays);  // an inactive object hears nothing
  EXPECT_EQ(aZoneLog.mExit, 0);
  RaycastHit aHit;
  EXPECT_FALSE(World().Raycast({-5, 1, 0}, {1, 0, 0}, aHit, 10, vx::PhysicsWorld::kAllLayers, true, &aBall));

  aZone.SetActive(true);
  Steps(3);
  EXPECT_EQ(aBallLog.mEnter, 2);
  EXPECT_EQ(aZoneLog.mEnter, 2);
}

TEST_F(PhysicsWorld, TriggerReportsExitWhenItsObjectIsDestroyed) {
  SceneObject& aZone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  auto& aBallLog = Ball("Ball", {0, 1, 0}, {}, false).AddComponent<Recorder>();
  Steps(3);
  Scene::Destroy(aZone);
  Steps(3);
  EXPECT_EQ(aBallLog.mEnter, 1);
  EXPECT_EQ(aBallLog.mExit, 1);
  EXPECT_EQ(World().ColliderCount(), 1u);
}

// Takes whatever enters: switches the entering collider's object off at once, as a pick-up does.
class Taker : public Component {
 public:
  void OnTriggerEnter(Collider& pOther) override {
    ++mTaken;
    pOther.GetObject().SetActive(false);
  }
  int mTaken = 0;
};

TEST_F(PhysicsWorld, HandlerSwitchingTheOtherColliderOffDuringReportsIsSafe) {
  SceneObject& aZone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  auto& aTaker = aZone.AddComponent<Taker>();
  auto& aZoneLog = aZone.AddComponent<Recorder>();
  std::vector<Recorder*> aBallLogs;
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = Ball("Ball" + std::to_string(i), {0.2f * static_cast<float>(i), 1, 0}, {}, false);
    SceneObject& aChild = GetScene().CreateObject("Lethal", &b);
    auto& s = aChild.AddComponent<SphereCollider>();
    s.mIsTrigger = true;
    aBallLogs.push_back(&b.AddComponent<Recorder>());
  }
  Steps(3);
  // Each ball (solid sphere and trigger child) entered; every one was switched off by the first
  // report that named it, and the zone heard its exits after that.
  EXPECT_EQ(aTaker.mTaken, 3);
  EXPECT_EQ(aZoneLog.mExit, 3);
  for (Recorder* r : aBallLogs) EXPECT_LE(r->mEnter, 1);
  EXPECT_EQ(World().ColliderCount(), 1u);
}

// A layer of a few standalone colliders is cast at one by one, a crowded layer (or one with a part
// of a body) through the tree: both give every hit along the ray, nearest first, where the objects
// are now (one is moved after the first cast).
TEST_F(PhysicsWorld, RaycastAllFindsTheSameHitsOnFewAndManyObjects) {
  const struct {
    int mBoxes;
    bool mBodyPart;
  } kCases[] = {{4, false}, {20, false}, {4, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mBoxes << " boxes" << (c.mBodyPart ? " and a part of a body" : ""));
    UseScene(std::make_unique<Scene>("rays", 0));
    constexpr int kLayer = 6;
    for (int i = c.mBoxes - 1; i >= 0; --i)  // made far to near
      Box("Box" + std::to_string(i), {2.0f + 2.0f * static_cast<float>(i), 0, i % 2 ? 0.3f : -0.3f}, {1, 1, 1}, i % 3 == 0, kLayer);
    Box("Elsewhere", {3, 0, 0}, {1, 1, 1}, false, 2);
    if (c.mBodyPart) {
      SceneObject& aBall = Ball("Ball", {7, 0, 0}, {}, false);
      aBall.SetLayer(kLayer);
    }
    Build();

    std::vector<RaycastHit> aHits;
    const int aCount = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, aHits, 100, Physics::LayerMask(kLayer));
    ASSERT_EQ(aCount, c.mBoxes + (c.mBodyPart ? 1 : 0));
    for (int i = 0, aBox = 0; i < aCount; ++i) {
      const std::string aName = aHits[static_cast<std::size_t>(i)].GetObject()->Name();
      if (aName == "Ball") {
        EXPECT_NEAR(aHits[static_cast<std::size_t>(i)].mDistance, 6.75f, 1e-3f);
        continue;
      }
      EXPECT_EQ(aName, "Box" + std::to_string(aBox));
      EXPECT_NEAR(aHits[static_cast<std::size_t>(i)].mDistance, 1.5f + 2.0f * static_cast<float>(aBox), 1e-3f);
      ++aBox;
    }
    // Box0 steps off the ray, Box1 steps closer: the next cast sees both moves.
    GetScene().Find("/Box0")->GetTransform().SetPosition({2, 0, 5});
    GetScene().Find("/Box1")->GetTransform().SetPosition({1, 0, 0});
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, aHits, 100, Physics::LayerMask(kLayer)), aCount - 1);
    EXPECT_EQ(aHits[0].GetObject()->Name(), "Box1");
    EXPECT_NEAR(aHits[0].mDistance, 0.5f, 1e-3f);
  }
}

// A sphere cast at a mask of a few objects tests them one by one; with many objects, or a part of a
// body among them, it walks the trees. Either way the same casts meet the same colliders at the
// same places, bit for bit: in flight, starting inside, past a trigger when triggers are left out,
// past the caster's own object, on a layer that touches nothing just after it moved, and none.
TEST_F(PhysicsWorld, SphereCastsFindTheSameHitsOnFewAndManyObjects) {
  constexpr int kLayer = 6, kQuiet = 7;
  struct Cast {
    const char* mName;
    Vec3 mOrigin;
    float mRadius;
    Vec3 mDirection;
    bool mTriggers;
    const char* mIgnore;
    const char* mExpected;  // nullptr: nothing met
  };
  const Cast kCasts[] = {
      {"beside the post", {0, 0, 0}, 0.6f, {1, 0, 0}, true, nullptr, "Post"},
      {"thin past the post into the ring", {0, 0, 0}, 0.3f, {1, 0, 0}, true, nullptr, "Ring"},
      {"triggers left out", {0, 0, 0}, 0.3f, {1, 0, 0}, false, nullptr, "Wall"},
      {"starting inside the post", {5, 0, 0.3f}, 0.6f, {1, 0, 0}, true, nullptr, "Post"},
      {"out of the caster's own box", {0, 0, -3}, 0.4f, {0, 0, -1}, true, "Caster", "Back"},
      {"the caster's own box when not left out", {0, 0, -3}, 0.4f, {0, 0, -1}, true, nullptr, "Caster"},
      {"the quiet pad where it moved", {0, 0, 0}, 0.5f, {0, 0, 1}, true, nullptr, "Pad"},
      {"nothing that way", {0, 0, 0}, 0.5f, {-1, 1, 0}, true, nullptr, nullptr},
  };
  enum class Way { Few, ManyObjects, ABodyAmongThem };
  // What a cast met, kept by name: each way's scene goes before the next is made.
  struct Met {
    std::string mName;
    float mFraction;
    Vec3 mPoint, mNormal;
  };
  std::vector<std::vector<Met>> aResults;
  for (Way aWay : {Way::Few, Way::ManyObjects, Way::ABodyAmongThem}) {
    SCOPED_TRACE(static_cast<int>(aWay));
    UseScene(std::make_unique<Scene>("casts", 0));
    for (int i = 0; i < 32; ++i) GetScene().GetSettings().SetLayersTouch(kQuiet, i, false);
    Box("Post", {5, 0, 0.8f}, {0.5f, 0.5f, 0.5f}, false, kLayer);
    Box("Ring", {9, 0, -0.5f}, {1, 1, 1}, true, kLayer);
    SceneObject& aWall = Box("Wall", {14, 0, 0}, {0.4f, 3, 3}, false, kLayer);
    aWall.GetTransform().SetRotation(Quat::Euler({0, 30, 0}));
    Box("Caster", {0, 0, -3}, {0.5f, 0.5f, 0.5f}, false, kLayer);
    Box("Back", {0, 0, -9}, {2, 2, 0.5f}, false, kLayer);
    SceneObject& aPad = Box("Pad", {0, 0, 30}, {3, 3, 0.5f}, false, kQuiet);
    if (aWay == Way::ManyObjects)
      for (int i = 0; i < 17; ++i) Box("Far" + std::to_string(i), {-50.0f - 3.0f * static_cast<float>(i), 20, 0}, {1, 1, 1}, false, kLayer);
    if (aWay == Way::ABodyAmongThem) Ball("Ball", {-50, 20, 0}, {}, false).SetLayer(kLayer);
    Build();
    Steps(1);
    aPad.GetTransform().SetPosition({0, 0, 8});  // the quiet layer's tree is out of date until a query looks
    std::vector<Met>& aMets = aResults.emplace_back();
    for (const Cast& c : kCasts) {
      SCOPED_TRACE(c.mName);
      const SceneObject* aIgnore = c.mIgnore ? GetScene().Find(std::string("/") + c.mIgnore) : nullptr;
      RaycastHit aHit;
      const bool aMet = Physics::SphereCast(c.mOrigin, c.mRadius, c.mDirection, aHit, 20,
                                            Physics::LayerMask(kLayer) | Physics::LayerMask(kQuiet), c.mTriggers, aIgnore);
      ASSERT_EQ(aMet, c.mExpected != nullptr);
      aMets.push_back({aMet ? aHit.GetObject()->Name() : "", aHit.mFraction, aHit.mPoint, aHit.mNormal});
      EXPECT_EQ(aMets.back().mName, c.mExpected ? c.mExpected : "");
    }
  }
  for (std::size_t w = 1; w < aResults.size(); ++w)
    for (std::size_t i = 0; i < std::size(kCasts); ++i) {
      SCOPED_TRACE(testing::Message() << "way " << w << ": " << kCasts[i].mName);
      const Met &a = aResults[0][i], &b = aResults[w][i];
      EXPECT_EQ(a.mName, b.mName);
      EXPECT_EQ(a.mFraction, b.mFraction);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ((&a.mPoint.x)[k], (&b.mPoint.x)[k]);
        EXPECT_EQ((&a.mNormal.x)[k], (&b.mNormal.x)[k]);
      }
    }
}

// Rays meet a turned box and a sphere exactly at their surfaces, through the one-by-one cast (a
// mask of their layer alone) and the tree walk (a ball's body in the mask) alike: a graze a few
// thousandths off a face is a miss, and a ray that starts inside a shape does not meet it.
TEST_F(PhysicsWorld, RaysMeetBoxesAndSpheresExactlyAtTheirSurface) {
  constexpr int kLayer = 6;
  SceneObject& aCrate = Box("Crate", {0, 1, 0}, {2, 1, 4}, false, kLayer);
  aCrate.GetTransform().SetRotation(Quat::AngleAxis(30, Vec3::Up()));
  SceneObject& aOrb = GetScene().CreateObject("Orb");
  aOrb.GetTransform().SetPosition({10, 1, 0});
  aOrb.SetLayer(kLayer);
  aOrb.AddComponent<SphereCollider>().mRadius = 1;
  Ball("Ball", {-20, 10, 0}, {}, false).SetLayer(kLayer);  // far from every ray
  Build();

  const Quat aTurn = aCrate.GetTransform().Rotation();
  const Vec3 aAlong = aTurn * Vec3{1, 0, 0};  // the crate's local x: its faces at +-1
  const struct {
    const char* mName;
    Vec3 mOrigin, mDirection;
    float mLength;
    const char* mHit;  // nullptr: nothing
    float mDistance;
    Vec3 mNormal;
  } kCases[] = {
      {"crate face", Vec3{0, 1, 0} + aAlong * 5, aAlong * -1, 10, "Crate", 4, aAlong},
      {"crate face, off centre", Vec3{0, 1.4f, 0} + aAlong * 5 + aTurn * Vec3{0, 0, 1.9f}, aAlong * -1, 10, "Crate", 4, aAlong},
      {"graze above the crate", Vec3{0, 1.504f, 0} + aAlong * 5, aAlong * -1, 10, nullptr, 0, {}},
      {"from inside the crate", Vec3{0, 1, 0}, aAlong, 10, nullptr, 0, {}},
      {"orb head on", {10, 1, -5}, {0, 0, 1}, 10, "Orb", 4, {0, 0, -1}},
      {"orb off centre", {10, 1.6f, -5}, {0, 0, 1}, 10, "Orb", 4.2f, {0, 0.6f, -0.8f}},
      {"short of the orb", {10, 1, -5}, {0, 0, 1}, 3.99f, nullptr, 0, {}},
      {"graze beside the orb", {11.004f, 1, -5}, {0, 0, 1}, 10, nullptr, 0, {}},
      {"from inside the orb", {10, 1, 0.5f}, {0, 0, 1}, 10, nullptr, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mName);
    for (const uint32_t aMask : {Physics::LayerMask(kLayer), Physics::kAllLayers}) {
      RaycastHit aHit;
      std::vector<RaycastHit> aHits;
      const bool aFound = Physics::Raycast(c.mOrigin, c.mDirection, aHit, c.mLength, aMask);
      ASSERT_EQ(Physics::RaycastAll(c.mOrigin, c.mDirection, aHits, c.mLength, aMask), c.mHit ? 1 : 0);
      ASSERT_EQ(aFound, c.mHit != nullptr);
      if (!c.mHit) continue;
      for (const RaycastHit& h : {aHit, aHits[0]}) {
        EXPECT_EQ(h.GetObject()->Name(), c.mHit);
        EXPECT_NEAR(h.mDistance, c.mDistance, 1e-4f);
        EXPECT_NEAR((h.mNormal - c.mNormal).Length(), 0, 1e-4f);
        EXPECT_NEAR((h.mPoint - (c.mOrigin + c.mDirection.Normalized() * c.mDistance)).Length(), 0, 1e-4f);
      }
    }
  }
}

TEST_F(PhysicsWorld, RaycastAllReturnsEveryTriggerNearestFirstAndHonoursTheMask) {
  // Made out of order: the result must not follow creation or tree order.
  Box("Far", {8, 0, 0}, {1, 1, 1}, true, 5);
  Box("Near", {2, 0, 0}, {1, 1, 1}, true, 3);
  Box("Middle", {5, 0, 0}, {1, 1, 1}, true, 4);
  Box("Beside", {5, 0, 3}, {1, 1, 1}, true, 4);
  Build();

  std::vector<RaycastHit> aHits;
  ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, aHits, 20), 3);
  const char* aNames[] = {"Near", "Middle", "Far"};
  const float aDistances[] = {1.5f, 4.5f, 7.5f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(aHits[i].GetObject()->Name(), aNames[i]);
    EXPECT_NEAR(aHits[i].mDistance, aDistances[i], 1e-3f);
    EXPECT_NEAR(aHits[i].mPoint.x, aDistances[i], 1e-3f);
    EXPECT_NEAR(aHits[i].mNormal.x, -1, 1e-3f);
    EXPECT_TRUE(aHits[i].mColliderRef);
  }
  const uint32_t aWithoutLayer4 = ~Physics::LayerMask(4);
  ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, aHits, 20, aWithoutLayer4), 2);
  EXPECT_EQ(aHits[0].GetObject()->Name(), "Near");
  EXPECT_EQ(aHits[1].GetObject()->Name(), "Far");
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, aHits, 6), 2);  // the length cuts the far one

  RaycastHit aFirst;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aFirst, 20, Physics::LayerMask(4) | Physics::LayerMask(5)));
  EXPECT_EQ(aFirst.GetObject()->Name(), "Middle");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aFirst, 20, Physics::kAllLayers, false));  // triggers left out
  EXPECT_FALSE(aFirst);
}

TEST_F(PhysicsWorld, SphereCastFindsColliderBesideTheRayThatARayMisses) {
  Box("Post", {5, 0, 0.8f}, {0.5f, 0.5f, 0.5f});  // its near face is 0.55 off the ray
  Build();
  RaycastHit aHit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10));
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.6f, {1, 0, 0}, aHit, 10));
  EXPECT_EQ(aHit.GetObject()->Name(), "Post");
  // The sphere meets the post's edge 0.24 before its face at x = 4.75.
  EXPECT_NEAR(aHit.mDistance, 4.75f - 0.24f, 0.03f);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, aHit, 10));  // too thin to touch it
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.6f, {1, 0, 0}, aHit, 4));   // too short

  // Starting inside it, or just touching it: met at once.
  for (float z : {0.3f, -0.0499f}) {
    ASSERT_TRUE(Physics::SphereCast({5, 0, z}, 0.6f, {1, 0, 0}, aHit, 10)) << z;
    EXPECT_EQ(aHit.mFraction, 0);
    EXPECT_EQ(aHit.GetObject()->Name(), "Post");
    EXPECT_NEAR(aHit.mNormal.z, -1, 1e-3f);
  }
  // Unless the caster's own object is left out.
  SceneObject* aPost = GetScene().Find("/Post");
  EXPECT_FALSE(Physics::SphereCast({5, 0, 0.3f}, 0.6f, {1, 0, 0}, aHit, 10, Physics::kAllLayers, true, aPost));
  std::vector<Collider*> aNear;
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.6f, aNear), 1);
  EXPECT_EQ(Physics::OverlapSphere({5, 0, -1}, 0.6f, aNear), 0);
}

TEST_F(PhysicsWorld, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {1, 0, 0}, false);
  auto& rb = *aBall.GetComponent<RigidBody>();
  Steps(10);
  EXPECT_NEAR(aBall.GetTransform().Position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(rb.Position().x, 0.2f, 1e-4f);

  aBall.GetTransform().SetPosition({10, 3, 0});
  Steps(1);
  EXPECT_NEAR(aBall.GetTransform().Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(aBall.GetTransform().Position().y, 3, 1e-4f);
  EXPECT_NEAR(rb.Velocity().x, 1, 1e-5f);

  // A parent's move teleports it too.
  SceneObject& aHolder = GetScene().CreateObject("Holder");
  aBall.SetParent(&aHolder);
  aHolder.GetTransform().SetPosition({0, 0, 5});
  Steps(1);
  EXPECT_NEAR(aBall.GetTransform().Position().z, 5, 1e-4f);
  EXPECT_NEAR(aBall.GetTransform().Position().x, 10.04f, 1e-4f);
}

// Teleports only write transforms; whatever reads the world next must still see every one of them.
TEST_F(PhysicsWorld, TeleportsBeforeAQueryOrStepAreAllSeenByIt) {
  SceneObject& aA = Ball("A", {0, 1, 0}, {1, 0, 0}, false);
  SceneObject& aB = Ball("B", {0, 1, 2}, {}, false);
  SceneObject& aSensor = Box("Sensor", {0, 1.5f, 2}, {0.2f, 0.2f, 0.2f}, true);  // 0.5 above B
  aSensor.SetParent(&aB);
  auto& a = *aA.GetComponent<RigidBody>();
  auto& b = *aB.GetComponent<RigidBody>();
  Steps(1);

  a.SetPosition({5, 1, 0});
  a.SetRotation(Quat::AngleAxis(90, Vec3::Up()));
  b.SetPosition({5, 1, 3});
  // The bodies report their new poses at once, before anything syncs.
  EXPECT_EQ(a.Position(), (Vec3{5, 1, 0}));
  EXPECT_EQ(b.Position(), (Vec3{5, 1, 3}));
  EXPECT_NEAR(Quat::Angle(a.Rotation(), Quat::AngleAxis(90, Vec3::Up())), 0, 1e-3f);

  RaycastHit aHit;
  EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, aHit, 20));  // the old places are empty
  ASSERT_TRUE(Physics::Raycast({5, 1, -5}, {0, 0, 1}, aHit, 20));
  EXPECT_EQ(aHit.mCollider->GetObject().Name(), "A");
  ASSERT_TRUE(Physics::Raycast({5, 1.5f, 10}, {0, 0, -1}, aHit, 20));  // the child trigger moved with B
  EXPECT_EQ(aHit.mCollider->GetObject().Name(), "Sensor");

  // Written again after the query: the step starts from the last write and keeps the velocity.
  a.SetPosition({-5, 1, 0});
  Steps(1);
  EXPECT_NEAR(a.Position().x, -4.98f, 1e-4f);
  EXPECT_NEAR(aA.GetTransform().Position().x, -4.98f, 1e-4f);
  EXPECT_NEAR(a.Velocity().x, 1, 1e-5f);

  // A parent's move is a write too.
  SceneObject& aHolder = GetScene().CreateObject("Holder");
  aB.SetParent(&aHolder);
  aHolder.GetTransform().SetPosition({0, 0, 1});
  EXPECT_NEAR(b.Position().z, 4, 1e-5f);
}

TEST_F(PhysicsWorld, SwitchingAChildColliderOffRemovesItsShapeFromTheBody) {
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {}, false);
  SceneObject& aArm = GetScene().CreateObject("Arm", &aBall);
  aArm.GetTransform().SetLocalPosition({1, 0, 0});
  auto& aArmBox = aArm.AddComponent<BoxCollider>();
  aArmBox.mSize = {0.5f, 0.5f, 0.5f};
  Build();
  EXPECT_EQ(aArmBox.AttachedRigidBody(), aBall.GetComponent<RigidBody>());

  RaycastHit aHit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, aHit, 10));
  EXPECT_EQ(aHit.mCollider, &aArmBox);
  EXPECT_EQ(aHit.GetRigidBody(), aBall.GetComponent<RigidBody>());

  // The body turns: the arm turns with it.
  aBall.GetComponent<RigidBody>()->SetAngularVelocity({0, 3.14159265f / 2, 0});
  Steps(50);  // a quarter turn about y: the arm now points along -z
  EXPECT_FALSE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, aHit, 10));
  ASSERT_TRUE(Physics::Raycast({0, 5, -1}, {0, -1, 0}, aHit, 10));
  EXPECT_EQ(aHit.mCollider, &aArmBox);

  aArm.SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 5, -1}, {0, -1, 0}, aHit, 10));
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, aHit, 10));
  EXPECT_EQ(aHit.GetObject(), &aBall);
  aArm.SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 5, -1}, {0, -1, 0}, aHit, 10));
  EXPECT_EQ(aHit.mCollider, &aArmBox);
}

TEST_F(PhysicsWorld, ChildColliderOfABodyMakesTheBodyCollide) {
  Floor();
  SceneObject& aBall = Ball("Ball", {0, 3, 0}, {}, true);
  SceneObject& aFoot = GetScene().CreateObject("Foot", &aBall);
  aFoot.GetTransform().SetLocalPosition({0, -1, 0});
  aFoot.AddComponent<SphereCollider>().mRadius = 0.25f;
  Steps(100);
  EXPECT_NEAR(aFoot.GetTransform().Position().y, 0.25f, 0.05f);  // stands on its foot
}

TEST_F(PhysicsWorld, ConstantForceAndGravityFlagDriveTheBody) {
  SceneObject& aBall = Ball("Ball", {0, 5, 0}, {}, false);
  auto& aForce = aBall.AddComponent<ConstantForce>();
  aForce.mForce = {2, 0, 0};  // mass 1
  Steps(50);
  auto& rb = *aBall.GetComponent<RigidBody>();
  EXPECT_NEAR(rb.Velocity().x, 2, 1e-3f);
  EXPECT_NEAR(rb.Velocity().y, 0, 1e-6f);
  EXPECT_NEAR(aBall.GetTransform().Position().x, 1.02f, 0.01f);

  aForce.mForce = {};
  rb.SetUseGravity(true);
  Steps(50);
  EXPECT_NEAR(rb.Velocity().x, 2, 1e-3f);
  EXPECT_NEAR(rb.Velocity().y, -9.81f, 0.01f);

  rb.AddForce({0, 9.81f, 0}, RigidBody::ForceMode::VelocityChange);
  EXPECT_NEAR(rb.Velocity().y, 0, 0.01f);
  rb.AddForce({-4, 0, 0}, RigidBody::ForceMode::Impulse);
  EXPECT_NEAR(rb.Velocity().x, -2, 1e-3f);
}

TEST_F(PhysicsWorld, LayerMatrixKeepsLayersApart) {
  GetScene().GetSettings().SetLayersTouch(8, 9, false);
  Floor().SetLayer(9);
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {});
  aBall.SetLayer(8);
  auto& aLog = aBall.AddComponent<Recorder>();
  Steps(50);
  EXPECT_LT(aBall.GetTransform().Position().y, -1);
  EXPECT_TRUE(aLog.mContacts.empty());
  // Queries ignore the matrix: they take a mask.
  RaycastHit aHit;
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, aHit, 10, Physics::LayerMask(9)));
}

// A layer that touches no layer (areas, sensors, tap surfaces) is for queries only: every kind of
// query finds it where it is now, and once the table lets it touch a layer it collides and reports.
TEST_F(PhysicsWorld, ALayerThatTouchesNothingIsFoundByEveryQueryAndPairsOnceItTouches) {
  constexpr int kQuiet = 7;
  for (int i = 0; i < 32; ++i) GetScene().GetSettings().SetLayersTouch(kQuiet, i, false);
  SceneObject& aPad = Box("Pad", {0, -0.5f, 0}, {4, 1, 4}, false, kQuiet);
  SceneObject& aZone = Box("Zone", {6, 0, 0}, {1, 1, 1}, true, kQuiet);
  auto& aZoneLog = aZone.AddComponent<Recorder>();
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {});  // a body: rays go through the tree
  Build();

  RaycastHit aHit;
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, aHit, 10));
  EXPECT_EQ(aHit.GetObject()->Name(), "Zone");
  std::vector<RaycastHit> aHits;
  EXPECT_EQ(Physics::RaycastAll({-10, -0.25f, 0}, {1, 0, 0}, aHits, 30), 2);  // the pad, then the zone
  ASSERT_TRUE(Physics::SphereCast({0, -3, 0}, 0.5f, {0, 1, 0}, aHit, 10, Physics::LayerMask(kQuiet)));
  EXPECT_EQ(aHit.GetObject()->Name(), "Pad");
  ASSERT_TRUE(Physics::SphereCast({6, 0, 0}, 0.2f, {0, 1, 0}, aHit, 10));  // starts inside the zone
  EXPECT_EQ(aHit.GetObject()->Name(), "Zone");
  std::vector<Collider*> aNear;
  EXPECT_EQ(Physics::OverlapSphere({6, 0, 0.8f}, 0.5f, aNear), 1);

  // Moved, it is found at its new place and not at the old one, by each kind of query as the
  // first to look after the move (rays at its few objects, walks of the trees, sweeps, overlaps).
  const std::function<bool(Vec3)> kQueries[] = {
      [&](Vec3 p) { return Physics::Raycast(p + Vec3{0, 5, 0}, {0, -1, 0}, aHit, 10); },
      [&](Vec3 p) { return Physics::RaycastAll(p + Vec3{0, 5, 0}, {0, -1, 0}, aHits, 10, Physics::LayerMask(kQuiet)) == 1; },
      [&](Vec3 p) { return Physics::RaycastAll(p + Vec3{0, 5, 0}, {0, -1, 0}, aHits, 10) == 1; },
      [&](Vec3 p) { return Physics::SphereCast(p, 0.2f, {0, 1, 0}, aHit, 10); },
      [&](Vec3 p) { return Physics::OverlapSphere(p, 0.5f, aNear) == 1; },
  };
  Vec3 aWas{6, 0, 0};
  for (std::size_t i = 0; i < std::size(kQueries); ++i) {
    SCOPED_TRACE(i);
    const Vec3 aNow{6, 0, 5.0f * static_cast<float>(i + 1)};
    aZone.GetTransform().SetPosition(aNow);
    EXPECT_TRUE(kQueries[i](aNow));
    EXPECT_FALSE(kQueries[i](aWas));
    aWas = aNow;
  }
  aZone.GetTransform().SetPosition({6, 0, 5});

  // Touching nothing, the pad lets the ball fall through and the zone reports nothing.
  SceneObject& aPasser = Ball("Passer", {6, 3, 5}, {}, true);
  Build();
  Steps(50);
  EXPECT_LT(aBall.GetTransform().Position().y, -1);
  EXPECT_EQ(aZoneLog.mEnter, 0);

  // Once the table lets the layer touch the balls' layer, the pad holds a ball and the zone reports.
  GetScene().GetSettings().SetLayersTouch(kQuiet, 0, true);
  aBall.GetComponent<RigidBody>()->SetPosition({0, 1, 0});
  aBall.GetComponent<RigidBody>()->SetVelocity({});
  aPasser.GetComponent<RigidBody>()->SetPosition({6, 3, 5});
  aPasser.GetComponent<RigidBody>()->SetVelocity({});
  Steps(50);
  EXPECT_NEAR(aBall.GetTransform().Position().y, 0.25f, 0.02f);
  EXPECT_EQ(aZoneLog.mEnter, 1);
  EXPECT_EQ(aZoneLog.mExit, 1);
  EXPECT_EQ(aPad.GetComponent<BoxCollider>()->InWorld(), true);
}

// A query syncs only the layers it looks at; whatever it skipped, the next query on those layers
// or the next step sees, including a collider that moved onto a looked-at layer.
TEST_F(PhysicsWorld, AQueryOnSomeLayersLeavesNoOtherLayerBehind) {
  SceneObject& aA = Box("A", {3, 0, 0}, {1, 1, 1}, false, 2);
  SceneObject& aB = Box("B", {3, 0, 3}, {1, 1, 1}, false, 3);
  SceneObject& aBall = Ball("Ball", {0, 0, 6}, {}, false);
  aBall.SetLayer(3);
  Build();
  RaycastHit aHit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::LayerMask(2)));

  aA.GetTransform().SetPosition({5, 0, 0});
  aB.GetTransform().SetPosition({2, 0, 3});
  aBall.GetComponent<RigidBody>()->SetPosition({4, 0, 6});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::LayerMask(2)));
  EXPECT_NEAR(aHit.mDistance, 4.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {1, 0, 0}, aHit, 10, Physics::LayerMask(3)));
  EXPECT_NEAR(aHit.mDistance, 1.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 6}, {1, 0, 0}, aHit, 10, Physics::LayerMask(3)));
  EXPECT_EQ(aHit.GetObject()->Name(), "Ball");
  EXPECT_NEAR(aHit.mDistance, 3.75f, 1e-3f);

  // A moves onto layer 3 while B moves on: a layer-3 query sees both.
  aA.SetLayer(3);
  aA.GetTransform().SetPosition({1, 0, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {1, 0, 0}, aHit, 10, Physics::LayerMask(3)));
  EXPECT_EQ(aHit.GetObject()->Name(), "A");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::LayerMask(2)));

  // A turns into a trigger: a layer-3 query that leaves triggers out passes it and meets B.
  aA.GetComponent<BoxCollider>()->SetTrigger(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {1, 0, 0}, aHit, 10, Physics::LayerMask(3), false));
  EXPECT_EQ(aHit.GetObject()->Name(), "B");

  // A collider made after those queries is met by the next one on its layer, and goes with its object.
  SceneObject& aC = Box("C", {1, 0, 0}, {1, 1, 1}, false, 2);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::LayerMask(2)));
  EXPECT_EQ(aHit.GetObject()->Name(), "C");
  EXPECT_NEAR(aHit.mDistance, 0.5f, 1e-3f);
  Scene::Destroy(aC);
  GetScene().FlushDestroyed();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::LayerMask(2)));
}

TEST_F(PhysicsWorld, SceneGravityApplies) {
  GetScene().GetSettings().mGravity = {0, 0, 3};
  SceneObject& aBall = Ball("Ball", {0, 0, 0}, {});
  Steps(50);
  EXPECT_NEAR(aBall.GetComponent<RigidBody>()->Velocity().z, 3, 1e-3f);
  EXPECT_NEAR(aBall.GetComponent<RigidBody>()->Velocity().y, 0, 1e-6f);
}

// ---- continuous collision ----

struct TunnelCase {
  float mSpeed;
  float mThickness;
  bool mTrigger;
  bool mContinuous;
  enum Shape { Slab, Post, Bead } mShape = Slab;  // a box wall, an upright capsule, a sphere
  float mOffset = 0;                              // of the ball's path beside the target's centre
};

std::string Name(const ::testing::TestParamInfo<TunnelCase>& pInfo) {
  const TunnelCase& c = pInfo.param;
  const char* aShapes[] = {"Slab", "Post", "Bead"};
  return std::string(c.mTrigger ? "Sensor" : "Solid") + aShapes[c.mShape] + std::to_string(static_cast<int>(c.mThickness * 100)) +
         "At" + std::to_string(static_cast<int>(c.mSpeed)) + (c.mOffset != 0 ? "Grazing" : "") +
         (c.mContinuous ? "" : "Discrete");
}

class PhysicsWorldTunnel : public PhysicsWorld, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(PhysicsWorldTunnel, FastBallNeverPassesThroughThinWallOrSensor) {
  const TunnelCase& p = GetParam();
  // Several start offsets, so that the wall falls at every point of a step.
  int aUnseen = 0;
  for (int aOffset = 0; aOffset < 5; ++aOffset) {
    SCOPED_TRACE(aOffset);
    SetUp();
    const float aStart = -0.173f * static_cast<float>(aOffset);
    SceneObject* aTarget = nullptr;
    if (p.mShape == TunnelCase::Slab) {
      aTarget = &Box("Wall", {5, 1, 0}, {p.mThickness, 3, 3}, p.mTrigger);
    } else {
      aTarget = &GetScene().CreateObject("Wall");
      aTarget->GetTransform().SetPosition({5, 1, 0});
      vx::Collider* c = nullptr;
      if (p.mShape == TunnelCase::Post) {
        auto& aPost = aTarget->AddComponent<CapsuleCollider>();
        aPost.mRadius = p.mThickness / 2;
        aPost.mHeight = 2;
        c = &aPost;
      } else {
        auto& aBead = aTarget->AddComponent<SphereCollider>();
        aBead.mRadius = p.mThickness / 2;
        c = &aBead;
      }
      c->mIsTrigger = p.mTrigger;
    }
    auto& aWallLog = aTarget->AddComponent<Recorder>();
    SceneObject& aBall = Ball("Ball", {aStart, 1, p.mOffset}, {p.mSpeed, 0, 0}, false, 0.5f, p.mContinuous);
    auto& aBallLog = aBall.AddComponent<Recorder>();
    Steps(static_cast<int>(12.0f / p.mSpeed / kStep) + 2);
    const float x = aBall.GetTransform().Position().x;
    if (!p.mContinuous) {
      if (x > 5 && aWallLog.mEnter + aWallLog.mContacts.size() == 0) { ++aUnseen; }
    } else if (p.mTrigger) {
      EXPECT_GT(x, 5);  // passes a sensor...
      EXPECT_EQ(aWallLog.mEnter, 1);  // ...but is seen by it, once
      EXPECT_EQ(aBallLog.mEnter, 1);
      EXPECT_EQ(aWallLog.mExit, 1);
    } else {
      EXPECT_LT(x, 5 - p.mThickness / 2);
      EXPECT_EQ(aWallLog.mContacts.size(), 1u);
      EXPECT_EQ(aBallLog.mContacts.size(), 1u);
      if (p.mShape == TunnelCase::Slab) {
        EXPECT_LT(aBall.GetComponent<RigidBody>()->Velocity().x, -0.4f * p.mSpeed);  // bounced back
      }
    }
    TearDown();
  }
  // The control case: discrete steps alone let it through unseen from some starts.
  if (!p.mContinuous) {
    EXPECT_GT(aUnseen, 0);
  }
  SetUp();  // the fixture tears down once more
}

std::vector<TunnelCase> TunnelTable() {
  std::vector<TunnelCase> aCases;
  for (bool aTrigger : {false, true})
    for (float aThickness : {0.05f, 0.2f, 1.0f})
      for (float aSpeed : {15.0f, 40.0f, 80.0f}) aCases.push_back({aSpeed, aThickness, aTrigger, true});
  // A player's damage sensor is an upright capsule; a bead is a small sphere. Grazing passes
  // touch the edge only, within one step.
  for (bool aTrigger : {false, true}) {
    aCases.push_back({40, 0.2f, aTrigger, true, TunnelCase::Post});
    aCases.push_back({80, 0.2f, aTrigger, true, TunnelCase::Bead});
  }
  aCases.push_back({80, 0.2f, true, true, TunnelCase::Post, 0.3f});
  aCases.push_back({80, 0.2f, true, true, TunnelCase::Bead, 0.3f});
  aCases.push_back({40, 0.05f, true, false});
  aCases.push_back({80, 0.05f, false, false});
  return aCases;
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicsWorldTunnel, ::testing::ValuesIn(TunnelTable()), Name);

TEST_F(PhysicsWorld, FastBallsLethalSphereMeetsASolidSensorItWouldSkip) {
  // A thrown ball's trigger sphere (a child of the body) against a thin solid sensor that the ball
  // itself does not touch: the sweep of the trigger child reports it.
  Box("Sensor", {5, 2, 0}, {0.1f, 1, 3});
  SceneObject& aBall = Ball("Ball", {0, 1.2f, 0}, {40, 0, 0}, false, 0, true);
  SceneObject& aLethal = GetScene().CreateObject("Lethal", &aBall);
  auto& aSphere = aLethal.AddComponent<SphereCollider>();
  aSphere.mRadius = 0.6f;
  aSphere.mIsTrigger = true;
  auto& aLog = aLethal.AddComponent<Recorder>();
  auto& aBodyLog = aBall.GetComponent<Recorder>() ? *aBall.GetComponent<Recorder>() : aBall.AddComponent<Recorder>();
  Steps(20);
  EXPECT_EQ(aLog.mEnter, 1);
  EXPECT_EQ(aBodyLog.mEnter, 1);  // the body's object hears its trigger child too
  EXPECT_GT(aBall.GetTransform().Position().x, 5);
}

TEST_F(PhysicsWorld, FastBallMeetsTheCollidersThatAreThereWhenItPassesNotThoseSwitchedOff) {
  // Between two steps one wall and one sensor go and another of each comes, so the world holds
  // as many objects as before. The ball's steps of 0.8 never overlap any of them (each lies 0.4
  // from the nearest step's end): only the sweeps can see them.
  SceneObject& aBall = Ball("Ball", {0, 1, 0}, {40, 0, 0}, false, 0, true);
  auto& aLog = aBall.AddComponent<Recorder>();
  SceneObject& aGoneWall = Box("GoneWall", {4.4f, 1, 0}, {0.05f, 3, 3});
  SceneObject& aGoneSensor = Box("GoneSensor", {5.2f, 1, 0}, {0.05f, 3, 3}, true);
  Steps(1);
  aGoneWall.SetActive(false);
  aGoneSensor.SetActive(false);
  Box("LateSensor", {6.4f, 1, 0}, {0.05f, 3, 3}, true);
  Box("LateWall", {8.4f, 1, 0}, {0.05f, 3, 3});
  Steps(20);
  EXPECT_LT(aBall.GetTransform().Position().x, 8.4f);
  ASSERT_EQ(aLog.mContacts.size(), 1u);
  EXPECT_EQ(aLog.mContacts[0].mOther, "LateWall");
  ASSERT_EQ(aLog.mEnter, 1);
  EXPECT_EQ(aLog.mLog[0], "enter:LateSensor");
}

// ---- repeatability ----

uint64_t HashPoses(Scene& pScene) {
  uint64_t h = 1469598103934665603ull;
  auto aMix = [&h](float f) {
    h ^= std::bit_cast<uint32_t>(f);
    h *= 1099511628211ull;
  };
  for (RigidBody* rb : pScene.FindComponents<RigidBody>()) {
    const Vec3 p = rb->GetTransform().Position();
    const Quat q = rb->GetTransform().Rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) aMix(f);
  }
  return h;
}

TEST_F(PhysicsWorld, SameInputsGiveTheSamePosesAfterTenSeconds) {
  struct Run {
    uint64_t mStart, mEnd;
  };
  // pNudge shifts one ball's starting speed; everything else is the same scene.
  auto aRun = [this](float pNudge) {
    Floor();
    Box("WallA", {6, 1, 0}, {0.2f, 3, 12});
    Box("WallB", {-6, 1, 0}, {0.2f, 3, 12});
    Box("WallC", {0, 1, 6}, {12, 3, 0.2f});
    Box("WallD", {0, 1, -6}, {12, 3, 0.2f});
    Box("Zone", {0, 1, 0}, {2, 2, 2}, true).AddComponent<Recorder>();
    for (int i = 0; i < 8; ++i) {
      const float f = static_cast<float>(i);
      const float aNudge = i == 5 ? pNudge : 0.0f;
      SceneObject& b = Ball("Ball" + std::to_string(i), {-4 + f, 1 + 0.3f * f, 0.5f * f - 2},
                            {7 + f * 3 + aNudge, 0.5f * f, 13 - f * 2}, i % 2 == 0, 0.2f + 0.1f * f, i % 3 != 0);
      b.AddComponent<Recorder>();
    }
    Build();
    const uint64_t aStart = HashPoses(GetScene());
    std::vector<Vec3> aStartPositions;
    for (RigidBody* rb : GetScene().FindComponents<RigidBody>()) aStartPositions.push_back(rb->GetTransform().Position());
    Seconds(10);
    // Every ball travels: a world that only hashes the same numbers twice must not pass.
    const std::vector<RigidBody*> aBodies = GetScene().FindComponents<RigidBody>();
    EXPECT_EQ(aBodies.size(), 8u);
    for (size_t i = 0; i < aBodies.size() && i < aStartPositions.size(); ++i)
      EXPECT_GT((aBodies[i]->GetTransform().Position() - aStartPositions[i]).Length(), 0.5f) << aBodies[i]->GetObject().Name();
    const Run r{aStart, HashPoses(GetScene())};
    TearDown();
    SetUp();
    return r;
  };
  const Run aFirst = aRun(0);
  const Run aSecond = aRun(0);
  const Run aNudged = aRun(0.5f);
  EXPECT_EQ(aFirst.mEnd, aSecond.mEnd);
  EXPECT_NE(aFirst.mStart, aFirst.mEnd) << "nothing moved in ten seconds";
  EXPECT_EQ(aFirst.mStart, aNudged.mStart) << "the nudge changes a speed, not a pose";
  EXPECT_NE(aFirst.mEnd, aNudged.mEnd) << "another input gave the same poses";
}

}  // namespace
